#include "main/mapscreen/commit_field.h"

#include <QPointer>
#include <QShowEvent>

namespace qor_app {

CommitField::CommitField(const QString& title, const QString& identifier, Commit commit, QWidget* parent)
    : QLineEdit(parent), commit_(std::move(commit)) {
    setObjectName(identifier);
    setPlaceholderText(title);
    setAccessibleName(title);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Sent untrimmed and unchecked: the core judges the text and names what is wrong.
    connect(this, &QLineEdit::returnPressed, this, [this] {
        if (commit_) {
            commit_(text().toStdString());
        }
    });
}

void CommitField::setValue(const QString& value) {
    if (value == value_) {
        return;
    }
    value_ = value;
    setText(value);
}

std::function<void(const std::string&)> CommitField::settleWhenAnswered() {
    return [field = QPointer<CommitField>(this)](const std::string&) {
        if (field) {
            field->setText(field->value_);
        }
    };
}

void CommitField::showEvent(QShowEvent* event) {
    // A field that reappears starts from the value again.
    if (!event->spontaneous()) {
        setText(value_);
    }
    QLineEdit::showEvent(event);
}

}  // namespace qor_app
