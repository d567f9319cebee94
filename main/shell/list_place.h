#pragma once

// What the user sees of a list across a refill of its model: the row at the
// top of the view and the selected and current rows, each found again by its
// key (a name), so a publication that refills a list neither jumps it to the
// top nor drops the user's row. A row that left keeps the scroll offset.

#include <QModelIndex>
#include <QString>
#include <QStringList>

#include <functional>

class QAbstractItemView;

namespace qor_app {

class ListPlace {
public:
    // Reads the keys of the view's rows from `keyRole`.
    static ListPlace of(const QAbstractItemView* view, int keyRole);
    // `rowOf` finds the row of a key in the refilled model (invalid when it left).
    void restore(QAbstractItemView* view, const std::function<QModelIndex(const QString&)>& rowOf) const;

private:
    QString top_;
    int scrolled_ = 0;
    QStringList selected_;
    QString current_;
};

}  // namespace qor_app
