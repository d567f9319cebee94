/*
 * Lays controls out from left to right and wraps them onto further lines. One routine does the
 * wrapping both for measuring and for placing, so the height reported for a width matches the
 * lines placed at that width. The layout owns its items and deletes those it still holds when it
 * is destroyed; empty items, such as hidden widgets, take no room.
 */
#include "main/mapscreen/flow_layout.h"

#include <QWidget>
#include <algorithm>

namespace qor_app {

FlowLayout::FlowLayout(QWidget* parent, int spacing, int lineSpacing)
    : QLayout(parent), lineSpacing_(lineSpacing) {
    setContentsMargins(0, 0, 0, 0);
    setSpacing(spacing);
}

FlowLayout::~FlowLayout() {
    for (QLayoutItem* item : items_) {
        delete item;
    }
}

void FlowLayout::addItem(QLayoutItem* item) {
    items_.push_back(item);
}

int FlowLayout::count() const {
    return static_cast<int>(items_.size());
}

QLayoutItem* FlowLayout::itemAt(int index) const {
    return index >= 0 && index < count() ? items_[static_cast<std::size_t>(index)] : nullptr;
}

// Ownership passes to the caller, as the destructor no longer sees the item. Later items move down
// one index.
QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= count()) {
        return nullptr;
    }
    QLayoutItem* item = items_[static_cast<std::size_t>(index)];
    items_.erase(items_.begin() + index);
    return item;
}

int FlowLayout::heightForWidth(int width) const {
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::sizeHint() const {
    // The width of a single unwrapped line: widths 40, 50 and 30 with spacing 10 ask for 140.
    int width = 0;
    int height = 0;
    int shown = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) {
            continue;
        }
        QSize hint = item->sizeHint();
        width += hint.width() + (shown++ > 0 ? spacing() : 0);
        height = std::max(height, hint.height());
    }
    QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

QSize FlowLayout::minimumSize() const {
    QSize size;
    for (QLayoutItem* item : items_) {
        if (!item->isEmpty()) {
            size = size.expandedTo(item->minimumSize());
        }
    }
    QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool place) const {
    QRect inside = rect.marginsRemoved(contentsMargins());
    int x = inside.x();
    int y = inside.y();
    int lineHeight = 0;
    // One line at a time, so the controls of a line share its middle.
    std::vector<std::pair<QLayoutItem*, QSize>> line;
    auto finish = [&] {
        if (place) {
            int left = inside.x();
            for (auto& [item, hint] : line) {
                item->setGeometry(QRect(QPoint(left, y + (lineHeight - hint.height()) / 2), hint));
                left += hint.width() + spacing();
            }
        }
        line.clear();
    };
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) {
            continue;
        }
        // An item wider than the line is narrowed to it, which can make it taller, so its height
        // is asked for again at that width.
        QSize hint = item->sizeHint().boundedTo(QSize(inside.width(), QWIDGETSIZE_MAX));
        if (item->hasHeightForWidth()) {
            hint.setHeight(item->heightForWidth(hint.width()));
        }
        // x already includes the gap after the previous item. At width 100 and spacing 10, widths
        // 40 and 50 end exactly at 100 and share a line; a following 30 would start at 110 and
        // wraps.
        if (!line.empty() && x + hint.width() > inside.x() + inside.width()) {
            // Must run before y and lineHeight change, since it centres the finished line with
            // both.
            finish();
            y += lineHeight + lineSpacing_;
            x = inside.x();
            lineHeight = 0;
        }
        line.emplace_back(item, hint);
        x += hint.width() + spacing();
        lineHeight = std::max(lineHeight, hint.height());
    }
    finish();
    QMargins margins = contentsMargins();
    return y + lineHeight - rect.y() + margins.bottom();
}

}  // namespace qor_app
