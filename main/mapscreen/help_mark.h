#pragma once

// A small "?" button whose help shows as its hover text and accessible
// description, and, when clicked, in a popover whose text can be scrolled,
// selected and copied; an empty help still shows the mark. The popover's
// text carries the mark's identifier followed by ".text".

#include <QPointer>
#include <QString>
#include <QToolButton>

class QFrame;

namespace qor_app {

class HelpMark : public QToolButton {
    Q_OBJECT
public:
    HelpMark(const QString& id, QWidget* parent = nullptr);
    HelpMark(const QString& text, const QString& id, QWidget* parent);
    void setHelp(const QString& text);
    const QString& help() const { return help_; }

    // The open popover, or null while it is closed.
    QFrame* popover() const { return popover_; }
    void togglePopover();

private:
    QString help_;
    QPointer<QFrame> popover_;
};

}  // namespace qor_app
