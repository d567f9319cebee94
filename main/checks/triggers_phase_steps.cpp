/*
 * Coroutine wrappers that forward the steps of a check to TriggersCheck and UICheck and return
 * what the awaited call reports. Those that take texts copy them into named locals first, so the
 * strings live in the coroutine frame until the awaited call has finished.
 */
#include "main/checks/triggers_phase_steps.h"

#include <QApplication>
#include <QString>
#include <functional>
#include <string>

#include "main/checks/triggers_check.h"
#include "main/checks/ui_check.h"

namespace qor_app::checks {

Async<bool> pressStep(TriggersCheck& check, const char* identifier, const char* label) {
    QString id = QString::fromUtf8(identifier);
    std::string text = label;
    bool pressed = co_await check.press(id, text);
    co_return pressed;
}

Async<bool> sheetStep(TriggersCheck& check, const char* identifier) {
    QString id = QString::fromUtf8(identifier);
    bool up = co_await check.sheetUp(id);
    co_return up;
}

Async<bool> waitShown(TriggersCheck& check, const char* label, const char* identifier, double seconds,
                      bool shown) {
    std::string text = label;
    // Captures the bare pointer and converts it on each call, so the characters have to outlive
    // the wait, as a literal does. With `shown` false the condition holds once nothing visible
    // carries the identifier.
    std::function<bool()> condition = [identifier, shown] {
        return TriggersCheck::visible(QString::fromUtf8(identifier)) == shown;
    };
    bool held = co_await check.wait(text, seconds, condition);
    co_return held;
}

Async<bool> fillStep(TriggersCheck&, const char* label, const char* identifier, const char* text,
                     bool returnKey) {
    QString name = QString::fromUtf8(label);
    QString id = QString::fromUtf8(identifier);
    QString typed = QString::fromUtf8(text);
    bool filled = co_await UICheck::fill(name, id, typed, returnKey);
    co_return filled;
}

Async<bool> escapeStep(TriggersCheck& check) {
    // A sheet takes the keys of its parent window, which it blocks; a popover
    // open over either gets them first.
    QWidget* front = QApplication::activeModalWidget();
    // Without a modal widget the active window gets the key, and the check's own window stands in
    // when no window is active.
    if (!front) {
        front = QApplication::activeWindow() ? QApplication::activeWindow() : check.window();
    }
    UICheck::post(Qt::Key_Escape, Qt::NoModifier, front, QString(QChar(0x1b)));
    co_await TriggersCheck::settle(0.5);
    co_return true;
}

}  // namespace qor_app::checks
