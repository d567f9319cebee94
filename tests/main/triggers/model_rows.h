#pragma once

// Rows of an item view's model found by the identifiers they carry for
// assistive tools, the way the checks name them.

#include <QAbstractItemModel>
#include <QString>

#include "main/shell/accessibility_lookup.h"

namespace trigger_test {

// The first cell below `parent`, depth first, whose identifier is `id`; invalid when none.
inline QModelIndex rowById(const QAbstractItemModel* model, const QString& id, const QModelIndex& parent = {}) {
    for (int row = 0; model && row < model->rowCount(parent); ++row) {
        for (int column = 0; column < model->columnCount(parent); ++column) {
            const QModelIndex at = model->index(row, column, parent);
            if (at.data(qor_app::accessibility::kAccessibilityIdentifierRole).toString() == id) {
                return at;
            }
        }
        if (QModelIndex below = rowById(model, id, model->index(row, 0, parent)); below.isValid()) {
            return below;
        }
    }
    return {};
}

// The identifiers that start with `prefix`, depth first, without it.
inline QStringList idsWithPrefix(const QAbstractItemModel* model, const QString& prefix,
                                 const QModelIndex& parent = {}) {
    QStringList ids;
    for (int row = 0; model && row < model->rowCount(parent); ++row) {
        for (int column = 0; column < model->columnCount(parent); ++column) {
            const QString id =
                model->index(row, column, parent).data(qor_app::accessibility::kAccessibilityIdentifierRole).toString();
            if (id.startsWith(prefix)) {
                ids << id.mid(prefix.size());
            }
        }
        ids << idsWithPrefix(model, prefix, model->index(row, 0, parent));
    }
    return ids;
}

}  // namespace trigger_test
