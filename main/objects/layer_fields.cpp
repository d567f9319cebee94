/*
 * A line edit that tracks two texts besides the one typed: value_, the last value given by the
 * store, and sent_, the text handed on and still unanswered. Return and loss of focus both end in
 * send, which compares the trimmed entry with the two and calls the commit callback only for
 * something new. setValue, restore and refused clear sent_, while draft and takeDraft carry unsent
 * typing from one field to its replacement.
 */
#include "main/objects/layer_fields.h"

#include <QFocusEvent>
#include <QFormLayout>
#include <QLabel>

#include "main/objects/layer_badge.h"
#include "main/objects/layer_values.h"

namespace qor_app {

LayerField::LayerField(const QString& title, const QString& value, const QString& identifier, Commit commit,
                       QWidget* parent)
    : QLineEdit(parent), title_(title), value_(value), commit_(std::move(commit)) {
    setObjectName(identifier);
    setAccessibleName(title);
    setToolTip(title);
    setText(value);
    setFieldWidth(90);
    connect(this, &QLineEdit::returnPressed, this, &LayerField::send);
}

void LayerField::setFieldWidth(std::optional<double> width) {
    if (width) {
        setFixedWidth(static_cast<int>(*width));
    } else {
        // setFixedWidth pins both the minimum and the maximum, so both have to be released.
        setMinimumWidth(0);
        setMaximumWidth(QWIDGETSIZE_MAX);
    }
}

void LayerField::setChanged(bool changed) {
    changed_ = changed;
    markMapValue(this, changed);
    if (label_) {
        markMapValue(label_, changed);
    }
}

void LayerField::setValue(const QString& value) {
    // An equal value returns early, leaving typed text and a pending sent_ untouched.
    if (value == value_) {
        return;
    }
    value_ = value;
    sent_.reset();
    setText(value);
}

void LayerField::restore() {
    if (!sent_) {
        return;
    }
    sent_.reset();
    setText(value_);
}

void LayerField::addRow(QFormLayout* form) {
    label_ = new QLabel(title_, form->parentWidget());
    label_->setTextFormat(Qt::PlainText);
    form->addRow(label_, this);
    // Applies a mark that setChanged stored before the label existed.
    markMapValue(label_, changed_);
}

void LayerField::send() {
    QString trimmed = trimmedEntry(text());
    // Leaving the field before the answer to Return must not send it twice.
    if (trimmed == value_ || (sent_ && trimmed == *sent_)) {
        return;
    }
    if (commit_) {
        // Recorded before the callback runs, so that an answer given inside it can clear sent_
        // without being overwritten afterwards.
        sent_ = trimmed;
        commit_(trimmed.toStdString());
    }
}

std::optional<LayerField::Draft> LayerField::draft() const {
    QString trimmed = trimmedEntry(text());
    if (trimmed == value_ || (sent_ && trimmed == *sent_)) {
        return std::nullopt;
    }
    // The comparison uses the trimmed text, but the draft keeps the raw text because the cursor
    // and selection positions count its blanks.
    return Draft{text(), cursorPosition(), selectionStart(), static_cast<int>(selectedText().size())};
}

void LayerField::takeDraft(const Draft& draft) {
    // Comes first because setText moves the cursor to the end. value_ stays as it was, so the
    // draft still counts as unsent.
    setText(draft.text);
    if (draft.selectionStart >= 0 && draft.selectionLength > 0) {
        setSelection(draft.selectionStart, draft.selectionLength);
    } else {
        setCursorPosition(draft.cursor);
    }
}

void LayerField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // The field's own context menu or another application taking the window
    // leaves the user still editing here.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason) {
        return;
    }
    send();
}

}  // namespace qor_app
