#include "main/shell/synthetic_input.h"

#include <qpa/qwindowsysteminterface.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <QWindow>

namespace qor_app::synthetic {

namespace {

QWindow* windowOf(QWidget* target) {
    if (!target) {
        return nullptr;
    }
    QWidget* top = target->window();
    if (!top->windowHandle()) {
        top->winId();
    }
    return top->windowHandle();
}

struct Place {
    QWindow* window = nullptr;
    QPointF local;
    QPointF global;
};

Place placeOf(QWidget* target, QPoint point) {
    Place place;
    place.window = windowOf(target);
    if (!place.window) {
        return place;
    }
    QPoint inTarget = point.isNull() ? target->rect().center() : point;
    QPoint inWindow = target->mapTo(target->window(), inTarget);
    place.local = QPointF(inWindow);
    place.global = QPointF(target->mapToGlobal(inTarget));
    return place;
}

// Buttons held between a press and its release, as a real mouse reports them.
Qt::MouseButtons heldButtons;

// Lets events run until the condition holds or the time is up; says whether it holds.
template <typename Condition>
bool flushUntil(Condition done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    flush();
    while (!done() && timer.elapsed() < timeoutMs) {
        QThread::msleep(2);
        flush();
    }
    return done();
}

// A control made a moment ago is shown and laid out by posted events; a user
// presses it once it is drawn, so a press lets those run first (briefly).
void settle(QWidget* target) {
    QPointer<QWidget> alive(target);
    flushUntil([&alive] { return !alive || alive->isVisible(); }, 1000);
}

void mouse(QWidget* target, QPoint point, Qt::MouseButton button, QEvent::Type type,
           Qt::KeyboardModifiers modifiers) {
    if (type == QEvent::MouseButtonPress) {
        settle(target);
    }
    Place place = placeOf(target, point);
    if (!place.window) {
        return;
    }
    if (type == QEvent::MouseButtonPress) {
        heldButtons |= button;
    } else if (type == QEvent::MouseButtonRelease) {
        heldButtons &= ~Qt::MouseButtons(button);
    }
    QWindowSystemInterface::handleMouseEvent(place.window, place.local, place.global, heldButtons, button, type,
                                             modifiers);
    flush();
}

}  // namespace

void flush() {
    QWindowSystemInterface::flushWindowSystemEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void wait(int ms) {
    QElapsedTimer timer;
    timer.start();
    do {
        flush();
        QThread::msleep(5);
    } while (timer.elapsed() < ms);
    flush();
}

bool activate(QWidget* window, int timeoutMs) {
    window->show();
    window->raise();
    QWindow* handle = windowOf(window);
    QElapsedTimer timer;
    timer.start();
    flushUntil([handle] { return !handle || handle->isExposed(); }, timeoutMs);
    window->activateWindow();
    if (handle) {
        // Without a window manager nobody else gives the window the focus.
        QWindowSystemInterface::handleWindowActivated(handle, Qt::ActiveWindowFocusReason);
    }
    while (QApplication::activeWindow() != window && timer.elapsed() < timeoutMs) {
        window->activateWindow();
        wait(10);
    }
    return handle && handle->isExposed() && QApplication::activeWindow() == window;
}

void key(QWidget* target, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    QPointer<QWindow> window = windowOf(target);
    if (!window) {
        return;
    }
    QWindowSystemInterface::handleKeyEvent(window, QEvent::KeyPress, key, modifiers, text);
    flush();
    // The press may have closed its window (Escape or Return on a panel); the
    // release then goes where the focus went, as a real key's does.
    QWindow* releasedIn = window ? window.data() : QGuiApplication::focusWindow();
    if (releasedIn) {
        QWindowSystemInterface::handleKeyEvent(releasedIn, QEvent::KeyRelease, key, modifiers, text);
    }
    flush();
}

void type(QWidget* target, const QString& text) {
    for (QChar c : text) {
        int code = c.isLetter() ? c.toUpper().unicode() : c.unicode();
        key(target, code, Qt::NoModifier, QString(c));
    }
}

void click(QWidget* target, QPoint point, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    QPointer<QWidget> pressed(target);
    press(target, point, button, modifiers);
    // The press may have taken the control away (a panel closed, a view rebuilt).
    if (pressed) {
        release(target, point, button, modifiers);
    } else {
        heldButtons &= ~Qt::MouseButtons(button);
    }
}

void press(QWidget* target, QPoint point, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    mouse(target, point, button, QEvent::MouseButtonPress, modifiers);
}

void move(QWidget* target, QPoint point, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    Place place = placeOf(target, point);
    if (!place.window) {
        return;
    }
    heldButtons = buttons;
    QWindowSystemInterface::handleMouseEvent(place.window, place.local, place.global, buttons, Qt::NoButton,
                                             QEvent::MouseMove, modifiers);
    flush();
}

void release(QWidget* target, QPoint point, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    mouse(target, point, button, QEvent::MouseButtonRelease, modifiers);
}

void scroll(QWidget* target, QPoint point, QPoint angleDelta, Qt::KeyboardModifiers modifiers,
            QPoint pixelDelta) {
    Place place = placeOf(target, point);
    if (!place.window) {
        return;
    }
    QWindowSystemInterface::handleWheelEvent(place.window, place.local, place.global, pixelDelta, angleDelta,
                                             modifiers);
    flush();
}

}  // namespace qor_app::synthetic
