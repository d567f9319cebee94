#pragma once

// The text field of every numeric or text option: it shows the value its
// owner formats from what the core published, lets the user type freely and
// hands the typed text over only on Return. A new value replaces whatever was
// typed; losing the focus commits nothing.

#include <QLineEdit>
#include <QString>
#include <functional>
#include <string>

namespace qor_app {

class CommitField : public QLineEdit {
    Q_OBJECT
public:
    using Commit = std::function<void(const std::string& typed)>;

    CommitField(const QString& title, const QString& identifier, Commit commit, QWidget* parent = nullptr);

    // Shows the value when it differs from the one shown last.
    void setValue(const QString& value);
    const QString& value() const { return value_; }
    // The completion of the line a commit sent: once the core has answered
    // and what it published is applied, the field shows the core's value, so
    // a refused text does not stay as if it had been taken.
    std::function<void(const std::string& reply)> settleWhenAnswered();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString value_;
    Commit commit_;
};

}  // namespace qor_app
