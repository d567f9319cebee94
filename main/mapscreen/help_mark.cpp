/*
 * Opens a help text in a popover, either from a button or, through RowHelp, from a mark that a
 * list paints itself. HelpPopover is a Qt::Popup that deletes itself on closing, so both openers
 * hold it in a QPointer and read from that pointer whether a toggle closes or opens. A click that
 * dismisses the popover must not open it again: the popover holds back the replay of a press on
 * its anchor, and RowHelp also ignores a toggle that follows the closing too soon.
 */
#include "main/mapscreen/help_mark.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "main/mapscreen/popover_placement.h"

namespace qor_app {

namespace {

constexpr int kTextWidth = 440;
constexpr int kMargin = 14;
constexpr int kMostHeight = 420;
// A toggle of the same mark counts as the press that closed it while less than this has passed:
// 399 ms is ignored, 400 ms opens.
constexpr int kClosingPress = 400;  // ms

}  // namespace

HelpMark::HelpMark(const QString& id, QWidget* parent) : QToolButton(parent) {
    setObjectName(id);
    setText(QStringLiteral("?"));
    setIcon(style()->standardIcon(QStyle::SP_MessageBoxQuestion));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setAutoRaise(true);
    connect(this, &QToolButton::clicked, this, &HelpMark::togglePopover);
}

HelpMark::HelpMark(const QString& text, const QString& id, QWidget* parent) : HelpMark(id, parent) {
    setHelp(text);
}

void HelpMark::setHelp(const QString& text) {
    help_ = text;
    setToolTip(text);
    setAccessibleDescription(text);
}

void HelpMark::togglePopover() {
    if (popover_) {
        popover_->close();
        return;
    }
    // The rectangle is in screen coordinates because the popover compares it with the global
    // position of a press.
    popover_ = new HelpPopover(help_, objectName() + ".text", QRect(mapToGlobal(QPoint(0, 0)), size()), this);
    popover_->show();
}

HelpPopover::HelpPopover(const QString& text, const QString& textId, const QRect& anchorOnScreen, QWidget* parent)
    : QFrame(parent, Qt::Popup), anchor_(anchorOnScreen) {
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(text);
    label->setObjectName(textId);
    label->setWordWrap(true);
    // Plain text, so a help that contains angle brackets shows them instead of being read as
    // markup.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    // The width is fixed first because the height of wrapped text follows from it: 440 plus two
    // margins of 14 makes 468.
    label->setFixedWidth(kTextWidth + 2 * kMargin);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidget(label);
    const int textHeight = label->heightForWidth(label->width());
    // The comparison counts as 0 or 1. Text 300 high gets a box of 300 and no extra width; text
    // 600 high gets 420 and the width of the scroll bar, which would otherwise cover part of the
    // label.
    scroll->setFixedSize(label->width() + scroll->verticalScrollBar()->sizeHint().width() * (textHeight > kMostHeight),
                         std::min(textHeight, kMostHeight));
    layout->addWidget(scroll);
    // Above the mark, its arrow edge at the bottom; below it when there is no
    // room above, so a mark near a corner still shows its whole help.
    placePopover(this, anchor_, PopoverSide::above, PopoverAlign::centre);
}

void HelpPopover::hideEvent(QHideEvent* event) {
    QFrame::hideEvent(event);
    emit hidden();
}

void HelpPopover::mousePressEvent(QMouseEvent* event) {
    // A press on the mark that opened it only closes it: replayed, the press
    // would open it again at once.
    if (!rect().contains(event->position().toPoint()) &&
        anchor_.contains(event->globalPosition().toPoint())) {
        // Set before the base handler runs, since that handler closes a popup on an outside press
        // and the attribute is read on closing.
        setAttribute(Qt::WA_NoMouseReplay);
    }
    QFrame::mousePressEvent(event);
}

RowHelp::RowHelp(QWidget* owner) : QObject(owner), owner_(owner) {}

void RowHelp::toggle(const QString& id, const QString& text, const QRect& anchorOnScreen) {
    if (open_) {
        open_->close();
        return;
    }
    // The timer is invalid until a popover has closed once, so a first toggle always passes.
    // Another mark's id passes at once too.
    if (id == closedId_ && closedAt_.isValid() && closedAt_.elapsed() < kClosingPress) {
        return;
    }
    open_ = new HelpPopover(text, id + QStringLiteral(".text"), anchorOnScreen, owner_);
    connect(open_, &HelpPopover::hidden, this, [this, id] {
        closedId_ = id;
        closedAt_.start();
    });
    open_->show();
}

}  // namespace qor_app
