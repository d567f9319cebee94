/*
 * Finds the text field that has the focus in the active window and acts on it: forwards an editing
 * slot by name, or makes it finish its edit. Both entry points do nothing when no window is
 * active.
 */
#include "main/shell/text_routing.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace qor_app {

namespace {

// The object whose undo/redo/copy/paste/selectAll slots edit the text.
QObject* textTarget(QWidget* widget) {
    if (!widget) {
        return nullptr;
    }
    if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QTextEdit*>(widget) ||
        qobject_cast<QPlainTextEdit*>(widget)) {
        return widget;
    }
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // Null for a combo box that is not editable, which then does not count as a text field.
        return combo->lineEdit();
    }
    if (qobject_cast<QAbstractSpinBox*>(widget)) {
        // The spin box's accessor for its line edit is protected, so it is looked up as a child.
        return widget->findChild<QLineEdit*>();
    }
    return nullptr;
}

}  // namespace

QWidget* focusedTextField() {
    QWidget* window = QApplication::activeWindow();
    if (!window) {
        return nullptr;
    }
    QWidget* focus = window->focusWidget();
    return textTarget(focus) ? focus : nullptr;
}

void commitFocusedField() {
    QWidget* window = QApplication::activeWindow();
    QWidget* focus = window ? window->focusWidget() : nullptr;
    // A window remembers its focus widget even while the keyboard focus is elsewhere.
    if (!focus || !focus->hasFocus()) {
        return;
    }
    focus->clearFocus();  // its focus-out runs now, before the save is sent
    focus->setFocus(Qt::OtherFocusReason);
}

bool forwardToTextField(const char* slot) {
    QObject* target = textTarget(focusedTextField());
    if (!target) {
        return false;
    }
    QMetaObject::invokeMethod(target, slot);
    return true;
}

}  // namespace qor_app
