#pragma once

// The text field of every numeric or text option: it shows the value its
// owner formats from what the core published, lets the user type freely and
// hands the typed text over on Return, and when the user leaves the field
// (Tab, a click elsewhere in its window) unless the text is the value shown
// or the text just handed over. A new value replaces whatever was typed.
// The text goes with the completion of the line its owner sends for it, so
// every field settles to the core's answer the same way.

#include <QLineEdit>
#include <QString>
#include <functional>
#include <optional>
#include <string>

namespace qor_app {

class CommitField : public QLineEdit {
    Q_OBJECT
public:
    // The completion of the line a commit sends: once the core has answered
    // and what it published is applied, the field shows the core's value, so
    // a refused text does not stay as if it had been taken.
    using Settle = std::function<void(const std::string& reply)>;
    using Commit = std::function<void(const std::string& typed, Settle settle)>;

    CommitField(const QString& title, const QString& identifier, Commit commit, QWidget* parent = nullptr);

    // Shows the value when it differs from the one shown last.
    void setValue(const QString& value);
    const QString& value() const { return value_; }
    // Drops what was typed and handed over and shows the value again: for an
    // owner whose field now edits another thing, so that text typed for the
    // one before is not taken for it.
    void restart();
    // The text handed over last, until the core's answer to it is shown;
    // else the value. A line that resends this field's value beside another
    // carries it, so it does not undo a text taken a moment before.
    QString taken() const { return sent_.value_or(value_); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void take();
    void hand(const QString& text);
    Settle settleWhenAnswered();

    QString value_;
    Commit commit_;
    std::optional<QString> sent_;  // handed over: leaving with it sends nothing more
};

}  // namespace qor_app
