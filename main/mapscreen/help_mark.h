#pragma once

// A small "?" button whose help shows as its hover text and accessible
// description; an empty help still shows the mark.

#include <QString>
#include <QToolButton>

namespace qor_app {

class HelpMark : public QToolButton {
    Q_OBJECT
public:
    HelpMark(const QString& id, QWidget* parent = nullptr);
    void setHelp(const QString& text);
    const QString& help() const { return help_; }

private:
    QString help_;
};

}  // namespace qor_app
