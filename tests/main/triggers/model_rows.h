#pragma once

// Rows of an item view's model found by the identifiers they carry for
// assistive tools, the way the checks name them.

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QString>
#include <QWidget>

#include "main/shell/accessibility_lookup.h"
#include "main/shell/synthetic_input.h"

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

// The row below `root` (in any of its item views) that carries `id`, and its view.
inline QModelIndex rowIn(QWidget* root, const QString& id, QAbstractItemView** view = nullptr) {
    for (QAbstractItemView* v : root ? root->findChildren<QAbstractItemView*>() : QList<QAbstractItemView*>{}) {
        if (QModelIndex at = rowById(v->model(), id); at.isValid()) {
            if (view) {
                *view = v;
            }
            return at;
        }
    }
    return {};
}

// A click on that row, scrolled into sight, as a user's; false when no row carries `id`.
inline bool clickRow(QWidget* root, const QString& id) {
    QAbstractItemView* view = nullptr;
    const QModelIndex at = rowIn(root, id, &view);
    if (!at.isValid()) {
        return false;
    }
    view->scrollTo(at);
    qor_app::synthetic::click(view->viewport(), view->visualRect(at).center());
    qor_app::synthetic::flush();
    return true;
}

}  // namespace trigger_test
