#pragma once

// Where a list view stands and what it has selected, by the keys of its rows,
// so a refill that replaces every row (a new publication, another filter)
// leaves the view where the user left it instead of at its top.

#include <QVariant>

class QAbstractItemView;
class QModelIndex;

namespace qor_app {

class ListPlace {
public:
    // The row at the top of the view and how far it is scrolled past.
    static ListPlace of(const QAbstractItemView* view, int keyRole);

    // The same top row at the same offset when it is still listed; otherwise
    // the scroll position as it was, as far as the new rows reach.
    void restore(QAbstractItemView* view) const;

private:
    int keyRole_ = 0;
    QVariant topKey_;
    int offset_ = 0;
    int scrolled_ = 0;
};

// The first row whose keyRole data equals key; invalid when none has it.
QModelIndex rowWithKey(const QAbstractItemView* view, int keyRole, const QVariant& key);

}  // namespace qor_app
