#include "main/mapscreen/help_mark.h"

#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <QVBoxLayout>

namespace qor_app {

namespace {

constexpr int kTextWidth = 440;
constexpr int kMargin = 14;
constexpr int kMostHeight = 420;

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
    auto* frame = new QFrame(this, Qt::Popup);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(help_);
    label->setObjectName(objectName() + ".text");
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    label->setFixedWidth(kTextWidth + 2 * kMargin);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidget(label);
    const int textHeight = label->heightForWidth(label->width());
    scroll->setFixedSize(label->width() + scroll->verticalScrollBar()->sizeHint().width() * (textHeight > kMostHeight),
                         std::min(textHeight, kMostHeight));
    layout->addWidget(scroll);
    popover_ = frame;
    // Above the mark, its arrow edge at the bottom; below it when there is no
    // room above, and never past an edge of the screen's free area, so a mark
    // near a corner still shows its whole help.
    frame->adjustSize();
    QPoint at = mapToGlobal(QPoint(width() / 2 - frame->width() / 2, -frame->height()));
    if (const QScreen* shownOn = screen()) {
        const QRect free = shownOn->availableGeometry();
        if (at.y() < free.top()) {
            at.setY(mapToGlobal(QPoint(0, height())).y());
        }
        at.setX(std::clamp(at.x(), free.left(), std::max(free.left(), free.right() + 1 - frame->width())));
        at.setY(std::clamp(at.y(), free.top(), std::max(free.top(), free.bottom() + 1 - frame->height())));
    }
    frame->move(at);
    frame->show();
}

}  // namespace qor_app
