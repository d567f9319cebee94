#pragma once

// A tree model whose rows live in one vector, each knowing its parent and its
// place under it. A model derives from it, adds its rows parent first inside
// a reset, and keeps what each row shows in a vector of its own by row id.

#include <QAbstractItemModel>

#include <vector>

namespace qor_app {

class RowTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    using QAbstractItemModel::QAbstractItemModel;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;

protected:
    void clearRows();
    // A row at the end of `parent`'s rows (-1: at the top); its id, counted from 0.
    int addRow(int parent);
    // The id of the row an index shows; -1 for none.
    int rowId(const QModelIndex& index) const;
    QModelIndex indexOfRow(int id) const;
    int rowTotal() const { return static_cast<int>(places_.size()); }

private:
    struct Place {
        int parent = -1;
        int row = 0;
        std::vector<int> children;
    };
    std::vector<Place> places_;
    std::vector<int> top_;
};

}  // namespace qor_app
