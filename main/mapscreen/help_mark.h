#pragma once

// A small "?" button whose help shows as its hover text and accessible
// description, and, when clicked, in a popover whose text can be scrolled,
// selected and copied; an empty help still shows the mark. The popover's
// text carries the mark's identifier followed by ".text".

#include <QFrame>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QToolButton>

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

// The popover of a help text, beside a rectangle on the screen (a mark, or
// a mark drawn in a list row): the text scrolls, can be selected and copied,
// and carries the identifier `textId`. A press on the anchor only closes it.
class HelpPopover : public QFrame {
    Q_OBJECT
public:
    HelpPopover(const QString& text, const QString& textId, const QRect& anchorOnScreen, QWidget* parent);

signals:
    void hidden();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QRect anchor_;
};

}  // namespace qor_app
