#pragma once

// One editable value of the map's own definition of an object. It shows the
// value the store holds and hands a changed, trimmed text on when the user
// presses Return or leaves the field; what it hands on is the core's to
// check. A new value from the store replaces whatever was typed; a row
// rebuilt by a publication takes over the text typed and not yet sent.

#include <QLineEdit>

#include <functional>
#include <optional>
#include <string>

class QFormLayout;
class QLabel;

namespace qor_app {

class LayerField : public QLineEdit {
    Q_OBJECT
public:
    using Commit = std::function<void(const std::string& text)>;

    LayerField(const QString& title, const QString& value, const QString& identifier, Commit commit,
               QWidget* parent = nullptr);

    void setPrompt(const QString& prompt) { setPlaceholderText(prompt); }
    // Points; none leaves the width free.
    void setFieldWidth(std::optional<double> width);
    void setChanged(bool changed);
    bool changed() const { return changed_; }
    // A value from the store: shown at once, typed text is dropped.
    void setValue(const QString& value);
    const QString& value() const { return value_; }

    // The label of the row the field stands in, coloured with it; none for a bare field.
    QLabel* rowLabel() const { return label_; }
    // Adds the labelled row to a form; a bare field is added without it.
    void addRow(QFormLayout* form);

    // Trims and hands the text on unless it is the shown value.
    void send();
    // The core refused what was handed on: the next Return or leaving the
    // field hands the same text on again.
    void refused() { sent_.reset(); }
    // The store could not record what was handed on: the field shows the
    // value the map holds again.
    void restore();
    // For a field about to go: it hands nothing on any more.
    void retire() { commit_ = {}; }

    // Text typed and not handed on yet, so the field that replaces this one
    // while the user types (a publication rebuilds the rows) keeps it.
    struct Draft {
        QString text;
        int cursor = 0;
        int selectionStart = -1;
        int selectionLength = 0;
    };
    std::optional<Draft> draft() const;
    void takeDraft(const Draft& draft);

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString title_;
    QString value_;
    Commit commit_;
    std::optional<QString> sent_;  // handed on: the store's answer to it is not a draft
    QLabel* label_ = nullptr;
    bool changed_ = false;
};

}  // namespace qor_app
