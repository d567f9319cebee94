#pragma once

// A small "?" button whose help shows as its hover text and accessible
// description, and, when clicked, in a popover whose text can be scrolled,
// selected and copied; an empty help still shows the mark. The popover's
// text carries the mark's identifier followed by ".text".

#include <QElapsedTimer>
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

// The popover of the help marks a list draws in its rows, one open at a
// time. The press on a mark that closed its popover (replayed to the list, or
// reaching it after its window was raised, which closes the popover first)
// does not open it again.
class RowHelp : public QObject {
    Q_OBJECT
public:
    explicit RowHelp(QWidget* owner);

    // Closes the open popover; else opens the help of mark `id` beside the
    // rectangle, its text carrying `id` + ".text".
    void toggle(const QString& id, const QString& text, const QRect& anchorOnScreen);
    HelpPopover* popover() const { return open_; }

private:
    QWidget* owner_;
    QPointer<HelpPopover> open_;
    QString closedId_;
    QElapsedTimer closedAt_;
};

}  // namespace qor_app
