#pragma once

// Where a list view stands and what it has selected, by the keys of its rows
// (a name), so a refill that replaces every row (a new publication, another
// filter) leaves the view where the user left it instead of at its top, and
// keeps the user's row selected.

#include <QModelIndex>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class QAbstractItemView;

namespace qor_app {

class ListPlace {
public:
    // The row at the top of the view and how far it is scrolled past, and the
    // keys of the selected and current rows.
    static ListPlace of(const QAbstractItemView* view, int keyRole);

    // The same top row at the same offset when it is still listed; otherwise
    // the scroll position as it was, as far as the new rows reach.
    void restore(QAbstractItemView* view) const;
    // The same, finding rows by `rowOf` (invalid when the key left), and the
    // selected and current rows again. A view that stood at its top with
    // nothing chosen is left as the refill made it.
    void restore(QAbstractItemView* view, const std::function<QModelIndex(const QString&)>& rowOf) const;

private:
    void scrollBack(QAbstractItemView* view, const QModelIndex& top) const;

    int keyRole_ = 0;
    QVariant topKey_;
    int offset_ = 0;
    int scrolled_ = 0;
    QStringList selected_;
    QString current_;
};

// The first row whose keyRole data equals key; invalid when none has it.
QModelIndex rowWithKey(const QAbstractItemView* view, int keyRole, const QVariant& key);

}  // namespace qor_app
