#pragma once

// The Triggers pane's tree as a model over the snapshot, drawn by a delegate:
// the uncategorised triggers first, then each category with its triggers.
// Rows carry their accessibility identifiers ("triggers.tree." + name,
// "triggers.category." + name) in kAccessibilityIdentifierRole and the
// identifiers of the marks they show in kRowMarksRole, so the checks find
// them without a widget per row. Categories are not selectable: a click on
// one leaves the selected trigger selected.

#include <QStyledItemDelegate>
#include <QTreeView>

#include <string>
#include <vector>

#include "main/shell/accessibility_lookup.h"
#include "main/shell/store/map_triggers.h"
#include "main/triggers/row_tree_model.h"

namespace qor_app {

class TriggerTreeModel : public RowTreeModel {
    Q_OBJECT
public:
    enum Role {
        kNameRole = Qt::UserRole + 1,  // a trigger's name (none for a category)
        kCategoryRole,                 // a category's name (none for a trigger)
        kRowMarksRole,                 // identifiers of the marks the row shows
    };

    using RowTreeModel::RowTreeModel;

    // The rows anew from a snapshot; views keep what they restore themselves.
    void setSnapshot(const MapTriggers& triggers);

    // The first row of the trigger of that exact name; invalid when none.
    QModelIndex triggerIndex(const std::string& name) const;
    QModelIndex categoryIndex(const std::string& name) const;
    // The trigger a row shows; none for a category.
    const TriggerItem* trigger(const QModelIndex& index) const;
    bool isCategory(const QModelIndex& index) const;
    bool categoryPurple(const QModelIndex& index) const;
    bool categoryFailed(const QModelIndex& index) const;

    // A category shows its disclosure mark even while it holds no trigger.
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Node {
        std::string category;       // for a category row
        std::size_t trigger = 0;    // index into triggers_, for a trigger row
        bool isCategory = false;
        bool purple = false;
        bool failed = false;
    };
    const Node* node(const QModelIndex& index) const;

    std::vector<TriggerItem> triggers_;
    std::vector<Node> nodes_;  // by row id
};

// A tree view in which landing on a row that cannot be selected (a
// category's label) changes no selection.
class TriggerTreeView : public QTreeView {
    Q_OBJECT
public:
    using QTreeView::QTreeView;

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;
};

// One row: the run position, the bolt, the name (purple when the map owns
// it, struck through when off), "errors: N" and the failed mark; a category's
// folder, name and failed mark. On a selected row every mark keeps a colour
// that reads on the selection.
class TriggerTreeDelegate : public QStyledItemDelegate, public accessibility::RowPartSource {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // A trigger's name as an element of its own ("triggers.tree.name." and
    // the name) whose value says how it is drawn: "purple" or "plain".
    std::vector<accessibility::RowPart> rowParts(const QAbstractItemView& view,
                                                 const QModelIndex& index) const override;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    struct Piece {
        QString text;
        QRect rect;
        QColor colour;
    };
    // What a row draws where, in the option's rectangle: texts with their colours.
    std::vector<Piece> pieces(const QStyleOptionViewItem& option, const QModelIndex& index) const;
};

}  // namespace qor_app
