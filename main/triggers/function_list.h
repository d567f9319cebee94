#pragma once

// The New line sheet's list of trigger functions as a model over the
// section's choices, filtered by the search in place, drawn by a delegate.
// Column 0 is a function ("newLine.function." + id), column 1 its help mark
// ("newLine.help." + id), drawn and hit-tested by the delegate; a function
// without help has an empty, inert mark cell. No widget per row: a keystroke
// of the search only swaps the list of shown rows.

#include <QAbstractTableModel>
#include <QStyledItemDelegate>

#include <string>
#include <vector>

#include "main/shell/store/map_triggers.h"

namespace qor_app {

class FunctionListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role {
        kFunctionIdRole = Qt::UserRole + 1,  // the row's function id, on both cells
        kHintRole,                           // the hint under the name
        kDefaultTextRole,                    // what picking the function puts into the line
    };
    enum Column { kFunctionColumn = 0, kHelpColumn = 1 };

    using QAbstractTableModel::QAbstractTableModel;

    // The functions that fit the section, in their order; the search stays.
    void setChoices(std::vector<TriggerFunctionItem> choices);
    // The shown rows: the choices whose search key holds the text, lower-cased.
    void setSearch(const QString& search);

    const TriggerFunctionItem* function(const QModelIndex& index) const;
    QModelIndex functionIndex(const QString& functionId, int column = kFunctionColumn) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void refilter();

    std::vector<TriggerFunctionItem> choices_;
    std::vector<QString> keys_;       // the search key of each choice
    std::vector<std::size_t> shown_;  // indices into choices_
    QString needle_;
};

// A function row: "Category: Name" and, below it, the hint in the caption
// font and the secondary colour; a help cell: the "?" mark, for functions
// with help. A click on the mark reports the cell.
class FunctionListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int kHelpColumnWidth = 26;
    // Where a help cell draws its mark, in the cell's rectangle.
    static QRect markRect(const QRect& cell);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

signals:
    // The mark of the help cell was clicked.
    void helpClicked(const QModelIndex& index);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
};

}  // namespace qor_app
