/*
 * Turns a tree of rows into Qt indexes, using a row's position in one flat list as its id and
 * carrying it in the index. Each place knows its parent, its row among its siblings and its
 * children, so no lookup has to search. addRow and clearRows send no signals, so a caller with a
 * view attached must wrap them in a model reset.
 */
#include "main/triggers/row_tree_model.h"

namespace qor_app {

void RowTreeModel::clearRows() {
    places_.clear();
    top_.clear();
}

// A negative parent adds a top row. After two top rows, 0 and 1, addRow(0) returns id 2, at row 0
// under the first.
int RowTreeModel::addRow(int parent) {
    const int id = static_cast<int>(places_.size());
    // The parent's list first: the new place may move every place.
    std::vector<int>& siblings = parent < 0 ? top_ : places_[static_cast<std::size_t>(parent)].children;
    const int row = static_cast<int>(siblings.size());
    siblings.push_back(id);
    places_.push_back({parent, row, {}});
    return id;
}

int RowTreeModel::rowId(const QModelIndex& index) const {
    // Turns away indexes of other models and ids past the end, such as those kept from before
    // clearRows.
    if (!index.isValid() || index.model() != this || index.internalId() >= places_.size()) {
        return -1;
    }
    return static_cast<int>(index.internalId());
}

QModelIndex RowTreeModel::indexOfRow(int id) const {
    if (id < 0 || id >= rowTotal()) {
        return {};
    }
    return createIndex(places_[static_cast<std::size_t>(id)].row, 0, static_cast<quintptr>(id));
}

QModelIndex RowTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0) {
        return {};
    }
    const std::vector<int>* rows = &top_;
    if (parent.isValid()) {
        const int id = rowId(parent);
        if (id < 0) {
            return {};
        }
        rows = &places_[static_cast<std::size_t>(id)].children;
    }
    if (row >= static_cast<int>(rows->size())) {
        return {};
    }
    return createIndex(row, 0, static_cast<quintptr>((*rows)[static_cast<std::size_t>(row)]));
}

QModelIndex RowTreeModel::parent(const QModelIndex& child) const {
    const int id = rowId(child);
    // A top row's parent is negative, which indexOfRow turns into the invalid index Qt expects.
    return id < 0 ? QModelIndex() : indexOfRow(places_[static_cast<std::size_t>(id)].parent);
}

int RowTreeModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) {
        return static_cast<int>(top_.size());
    }
    const int id = rowId(parent);
    return id < 0 || parent.column() != 0 ? 0 : static_cast<int>(places_[static_cast<std::size_t>(id)].children.size());
}

int RowTreeModel::columnCount(const QModelIndex&) const { return 1; }

}  // namespace qor_app
