/*
 * Remembers a scroll position by the key of the top row, since row numbers and indexes do not
 * outlast a refill. Take the place before the rows are replaced and restore it afterwards, with a
 * scroll bar that counts pixels.
 */
#include "main/mapscreen/list_place.h"

#include <QAbstractItemView>
#include <QScrollBar>

namespace qor_app {

ListPlace ListPlace::of(const QAbstractItemView* view, int keyRole) {
    ListPlace place;
    place.keyRole_ = keyRole;
    place.scrolled_ = view->verticalScrollBar()->value();
    const QModelIndex top = view->indexAt(QPoint(1, 1));
    if (top.isValid()) {
        // An empty view leaves the key unset, and restore() then uses the plain bar value.
        place.topKey_ = top.data(keyRole);
        place.offset_ = view->visualRect(top).top();
    }
    return place;
}

void ListPlace::restore(QAbstractItemView* view) const {
    const QModelIndex top = topKey_.isValid() ? rowWithKey(view, keyRole_, topKey_) : QModelIndex();
    QScrollBar* bar = view->verticalScrollBar();
    if (!top.isValid()) {
        bar->setValue(scrolled_);
        return;
    }
    // With 8 pixels of the row scrolled out, offset_ is -8; once the row stands at 0, the bar
    // moves on by 0 + 8.
    view->scrollTo(top, QAbstractItemView::PositionAtTop);
    // A row scrolled partly out keeps its part out.
    bar->setValue(bar->value() + view->visualRect(top).top() - offset_);
}

QModelIndex rowWithKey(const QAbstractItemView* view, int keyRole, const QVariant& key) {
    const QAbstractItemModel* model = view->model();
    if (!model || !key.isValid()) {
        return {};
    }
    const int rows = model->rowCount(view->rootIndex());
    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = model->index(row, 0, view->rootIndex());
        if (index.data(keyRole) == key) {
            return index;
        }
    }
    return {};
}

}  // namespace qor_app
