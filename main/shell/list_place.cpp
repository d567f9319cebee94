#include "main/shell/list_place.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QScrollBar>

namespace qor_app {

ListPlace ListPlace::of(const QAbstractItemView* view, int keyRole) {
    ListPlace place;
    place.scrolled_ = view->verticalScrollBar()->value();
    place.top_ = view->indexAt(QPoint(1, 1)).data(keyRole).toString();
    if (const QItemSelectionModel* selection = view->selectionModel()) {
        for (const QModelIndex& index : selection->selectedIndexes()) {
            const QString key = index.data(keyRole).toString();
            if (!key.isEmpty() && !place.selected_.contains(key)) {
                place.selected_ << key;
            }
        }
        place.current_ = selection->currentIndex().data(keyRole).toString();
    }
    return place;
}

void ListPlace::restore(QAbstractItemView* view, const std::function<QModelIndex(const QString&)>& rowOf) const {
    if (scrolled_ == 0 && selected_.isEmpty() && current_.isEmpty()) {
        return;  // at the top with nothing chosen: a refilled view starts there anyway
    }
    // Laid out now, so the scroll range is the refilled one before it is set.
    view->doItemsLayout();
    if (QItemSelectionModel* selection = view->selectionModel()) {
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
        selection->select(kept, QItemSelectionModel::ClearAndSelect | rows);
        const QModelIndex current = current_.isEmpty() ? QModelIndex() : rowOf(current_);
        if (current.isValid()) {
            selection->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
        }
    }
    const QModelIndex top = top_.isEmpty() ? QModelIndex() : rowOf(top_);
    if (top.isValid()) {
        view->scrollTo(top, QAbstractItemView::PositionAtTop);
    } else {
        view->verticalScrollBar()->setValue(scrolled_);
    }
}

}  // namespace qor_app
