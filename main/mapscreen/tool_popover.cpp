#include "main/mapscreen/tool_popover.h"

#include <QHideEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "main/mapscreen/popover_placement.h"

namespace qor_app {

ToolPopover::ToolPopover(QWidget* anchor, QWidget* content) : QFrame(anchor, Qt::Popup), anchor_(anchor) {
    setFrameShape(QFrame::StyledPanel);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    content->setParent(this);
    layout->addWidget(content);
}

void ToolPopover::showUnderAnchor() {
    placePopover(this, anchor_, PopoverSide::below, PopoverAlign::leading);
    show();
}

void ToolPopover::closeQuietly() {
    quiet_ = true;
    close();
}

void ToolPopover::mousePressEvent(QMouseEvent* event) {
    // A press on the button that opened it only closes it: replayed, the
    // press would open it again at once.
    QPoint onAnchor = anchor_->mapFromGlobal(event->globalPosition().toPoint());
    if (!rect().contains(event->position().toPoint()) && anchor_->rect().contains(onAnchor)) {
        setAttribute(Qt::WA_NoMouseReplay);
    }
    QFrame::mousePressEvent(event);
}

void ToolPopover::hideEvent(QHideEvent* event) {
    QFrame::hideEvent(event);
    if (!quiet_) {
        quiet_ = true;  // one report, however the close goes on
        emit dismissed();
    }
}

}  // namespace qor_app
