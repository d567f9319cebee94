#pragma once

// The Scripts screen's tree as a model over the map's script snapshot and the
// shaped tree of what the search shows, drawn by a delegate: players, their
// groups and scripts. Rows carry their identifiers ("scripts.player." + id,
// "scripts.node." + id) in kAccessibilityIdentifierRole, so the checks find
// them without a widget per row.

#include <QListView>
#include <QStyledItemDelegate>

#include <optional>
#include <vector>

#include "main/shell/store/map_scripts.h"
#include "main/triggers/row_tree_model.h"
#include "main/triggers/script_shape.h"

namespace qor_app {

class ScriptTreeModel : public RowTreeModel {
    Q_OBJECT
public:
    using RowTreeModel::RowTreeModel;

    // The rows anew; views keep what they restore themselves.
    void setTree(const MapScripts& scripts, const std::vector<scripts::TreeEntry>& tree);
    // A flat list of groups or scripts outside the tree (a group's scripts):
    // its rows carry the empty identifier, so the checks find only the tree's
    // rows by "scripts.node.", and they cannot be chosen.
    void setList(std::vector<ScriptNode> nodes);

    QModelIndex indexOf(const scripts::Selection& s) const;
    QModelIndex indexOf(const QString& identifier) const;
    std::optional<scripts::Selection> selection(const QModelIndex& index) const;
    // Whether the shaped tree marked the row as one that opens.
    bool opens(const QModelIndex& index) const;
    // What a row shows: one of the two is set.
    const ScriptPlayer* player(const QModelIndex& index) const;
    const ScriptNode* node(const QModelIndex& index) const;

    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Row {
        scripts::Selection selection;
        bool disclosure = false;
        std::size_t item = 0;  // into players_ or nodes_
    };
    const Row* rowOf(const QModelIndex& index) const;
    void add(const scripts::TreeEntry& entry, int parent, const MapScripts& scripts);

    std::vector<ScriptPlayer> players_;
    std::vector<ScriptNode> nodes_;
    std::vector<Row> rows_;  // by row id
    bool inTree_ = true;
};

// A player's row: the glyph of its kind, its label over its caption, the role
// badge and the problem badge at the right. A group's or script's row: its
// folder or file icon, its name (struck through and quiet when inactive), its
// tags, a group's script count and the problem badge. A tag's help shows as
// its tooltip.
class ScriptTreeDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    struct Piece {
        enum Kind { Text, Icon, Badge };
        Kind kind = Text;
        QString text;
        QRect rect;
        QFont font;
        QColor colour;
        QString help;     // its own tooltip; empty: the row's
        int icon = 0;     // a QStyle::StandardPixmap, for an icon
        qreal opacity = 1.0;
        bool fills = false;  // takes the width the marks leave
    };
    // What a row draws where, in the option's rectangle.
    std::vector<Piece> pieces(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};

// A group's scripts in the detail column, drawn by the tree's delegate: as tall
// as all its rows, so the column's own scroll view scrolls them, and only the
// rows in sight are drawn. Its rows show and cannot be chosen.
class ScriptRowList : public QListView {
    Q_OBJECT
public:
    explicit ScriptRowList(std::vector<ScriptNode> nodes, QWidget* parent = nullptr);

    ScriptTreeModel* rows() const { return rows_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    ScriptTreeModel* rows_;
};

}  // namespace qor_app
