#pragma once

// Synthetic input through the window system's own event queue, so focus,
// shortcuts, drags and popups behave as with a real mouse and keyboard.
// Under Xvfb there is no window manager: activate the window first, and
// flush between steps that depend on each other.

#include <QPoint>
#include <QString>
#include <Qt>

class QWidget;
class QWindow;

namespace qor_app::synthetic {

// Delivers what the queue holds and lets the event loop run once.
void flush();
// Runs the event loop for about `ms` milliseconds, flushing as it goes.
void wait(int ms);
// Shows, raises and activates the window and waits (up to timeoutMs) until it
// is exposed and has the focus.
bool activate(QWidget* window, int timeoutMs = 5000);

// A key press and release at the window that holds `target`, so it reaches
// the focus widget or a shortcut the way a real key does.
void key(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {});
// Each character typed as one key press and release.
void type(QWidget* target, const QString& text);

// A press and release of `button` at `point` in the widget's coordinates
// (its centre when point is null).
void click(QWidget* target, QPoint point = {}, Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void press(QWidget* target, QPoint point, Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void move(QWidget* target, QPoint point, Qt::MouseButtons buttons = Qt::NoButton,
          Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void release(QWidget* target, QPoint point, Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A wheel turn of `angleDelta` eighths of a degree (120 is one notch); a
// trackpad's scroll also carries `pixelDelta`. Handled before it returns.
void scroll(QWidget* target, QPoint point, QPoint angleDelta,
            Qt::KeyboardModifiers modifiers = Qt::NoModifier, QPoint pixelDelta = {});

}  // namespace qor_app::synthetic
