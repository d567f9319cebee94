#include "main/mapscreen/help_mark.h"

#include <QFrame>
#include <QLabel>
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
    // room above, so a mark near a corner still shows its whole help.
    placePopover(frame, this, PopoverSide::above, PopoverAlign::centre);
    frame->show();
}

}  // namespace qor_app
