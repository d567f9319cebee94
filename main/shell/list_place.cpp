/*
 * Records a view's scroll position, selection and current row as keys, since model indexes do not
 * survive a refill, and puts them back by looking the keys up in the new rows. Take the place with
 * of before the refill and call restore after it.
 */
#include "main/shell/list_place.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QScrollBar>

namespace qor_app {

ListPlace ListPlace::of(const QAbstractItemView* view, int keyRole) {
    ListPlace place;
    place.keyRole_ = keyRole;
    place.scrolled_ = view->verticalScrollBar()->value();
    // An empty view has no row here; topKey_ then stays invalid and scrollBack falls back on
    // scrolled_.
    const QModelIndex top = view->indexAt(QPoint(1, 1));
    if (top.isValid()) {
        place.topKey_ = top.data(keyRole);
        place.offset_ = view->visualRect(top).top();
    }
    if (const QItemSelectionModel* selection = view->selectionModel()) {
        for (const QModelIndex& index : selection->selectedIndexes()) {
            const QString key = index.data(keyRole).toString();
            // Several selected cells of one row can share a key, which is kept once.
            if (!key.isEmpty() && !place.selected_.contains(key)) {
                place.selected_ << key;
            }
        }
        place.current_ = selection->currentIndex().data(keyRole).toString();
    }
    return place;
}

void ListPlace::scrollBack(QAbstractItemView* view, const QModelIndex& top) const {
    QScrollBar* bar = view->verticalScrollBar();
    if (!top.isValid()) {
        bar->setValue(scrolled_);
        return;
    }
    // Puts the row's top at the view's edge where the range allows. With an offset_ of -7 and the
    // row now at 0, the bar then moves 7 further.
    view->scrollTo(top, QAbstractItemView::PositionAtTop);
    // A row scrolled partly out keeps its part out.
    bar->setValue(bar->value() + view->visualRect(top).top() - offset_);
}

void ListPlace::restore(QAbstractItemView* view) const {
    scrollBack(view, topKey_.isValid() ? rowWithKey(view, keyRole_, topKey_) : QModelIndex());
}

void ListPlace::restore(QAbstractItemView* view, const std::function<QModelIndex(const QString&)>& rowOf) const {
    if (scrolled_ == 0 && selected_.isEmpty() && current_.isEmpty()) {
        return;  // at the top with nothing chosen: a refilled view starts there anyway
    }
    // Laid out now, so the scroll range is the refilled one before it is set.
    view->doItemsLayout();
    if (QItemSelectionModel* selection = view->selectionModel()) {
        // NoUpdate is zero, so it adds nothing to the flags below.
        const QItemSelectionModel::SelectionFlags rows =
            view->selectionBehavior() == QAbstractItemView::SelectRows ? QItemSelectionModel::Rows
                                                                        : QItemSelectionModel::NoUpdate;
        QItemSelection kept;
        for (const QString& key : selected_) {
            const QModelIndex index = rowOf(key);
            if (index.isValid()) {
                kept.select(index, index);
            }
        }
        // Replaces the selection in one step; if no key is left, it ends up empty.
        selection->select(kept, QItemSelectionModel::ClearAndSelect | rows);
        const QModelIndex current = current_.isEmpty() ? QModelIndex() : rowOf(current_);
        if (current.isValid()) {
            // Moves the current row without touching the selection just made.
            selection->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
        }
    }
    const QString top = topKey_.toString();
    // Last, because making a row current can itself scroll the view.
    scrollBack(view, top.isEmpty() ? QModelIndex() : rowOf(top));
}

QModelIndex rowWithKey(const QAbstractItemView* view, int keyRole, const QVariant& key) {
    const QAbstractItemModel* model = view->model();
    // An invalid key would equal the missing data of a row without this role, so it is refused.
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
