#include "main/mapscreen/commit_field.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPointer>
#include <QShowEvent>

namespace qor_app {

CommitField::CommitField(const QString& title, const QString& identifier, Commit commit, QWidget* parent)
    : QLineEdit(parent), commit_(std::move(commit)) {
    setObjectName(identifier);
    setPlaceholderText(title);
    setAccessibleName(title);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Return hands the text over even when it is the value shown.
    connect(this, &QLineEdit::returnPressed, this, [this] { hand(text()); });
}

void CommitField::setValue(const QString& value) {
    if (value == value_) {
        return;
    }
    value_ = value;
    sent_.reset();
    setText(value);
}

void CommitField::restart() {
    sent_.reset();
    setText(value_);
}

CommitField::Settle CommitField::settleWhenAnswered() {
    return [field = QPointer<CommitField>(this)](const std::string&) {
        if (field) {
            field->sent_.reset();
            field->setText(field->value_);
        }
    };
}

void CommitField::take() {
    // Left as shown, or as just handed over, there is nothing to take.
    if (text() == value_ || (sent_ && text() == *sent_)) {
        return;
    }
    hand(text());
}

void CommitField::hand(const QString& text) {
    // Sent untrimmed and unchecked: the core judges the text and names what is wrong.
    if (commit_) {
        sent_ = text;
        commit_(text.toStdString(), settleWhenAnswered());
    }
}

bool CommitField::eventFilter(QObject* watched, QEvent* event) {
    // A press elsewhere in the window leaves the field also where what is
    // pressed takes no focus (a segment, a label, the bar's free room); its
    // text goes ahead of what the press does.
    if (event->type() == QEvent::MouseButtonPress) {
        auto* pressed = qobject_cast<QWidget*>(watched);
        if (pressed != nullptr && pressed != this && !isAncestorOf(pressed) && pressed->window() == window() &&
            isVisible()) {
            take();
        }
    }
    return QLineEdit::eventFilter(watched, event);
}

void CommitField::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    qApp->installEventFilter(this);
}

void CommitField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    qApp->removeEventFilter(this);
    // The field's own menu, or another window taking the focus, leaves the
    // user still editing here; a field going away takes nothing.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason ||
        !isVisible()) {
        return;
    }
    take();
}

void CommitField::showEvent(QShowEvent* event) {
    // A field that reappears starts from the value again.
    if (!event->spontaneous()) {
        setText(value_);
    }
    QLineEdit::showEvent(event);
}

}  // namespace qor_app
