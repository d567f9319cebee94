/*
 * Shows a snapshot of triggers as a tree of category and trigger rows. The model copies the
 * snapshot and keeps one node for each row, found by row id, and its lookups and roles all go
 * through that node. The delegate lays a row out in pieces(), and measuring, painting and the
 * accessible parts all use that one layout, so they agree on where a text stands. The order of the
 * pieces is a contract: painting and rowParts() pick the name and the caption texts by position.
 * The view keeps category rows from disturbing the selection.
 */
#include "main/triggers/trigger_tree.h"

#include <QApplication>
#include <QPainter>

#include "main/shell/accessibility_lookup.h"
#include "main/triggers/trigger_shape.h"
#include "main/triggers/trigger_style.h"

namespace qor_app {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

constexpr int kPadX = 2;
constexpr int kPadY = 2;
constexpr int kGap = 6;
// The side of the folder and warning icons, and the least height of a row's content. pieces()
// leaves room for the folder and paint() draws it there, so both depend on this value.
constexpr int kIcon = 14;

}  // namespace

// ---- Model ------------------------------------------------------------------

void TriggerTreeModel::setSnapshot(const MapTriggers& t) {
    // Nodes refer to triggers by index, so both lists are replaced inside one reset and no view
    // sees new nodes with old triggers. The reset also drops the views' selection and expansion.
    beginResetModel();
    triggers_ = t.triggers;
    nodes_.clear();
    clearRows();
    auto add = [this](Node n, int parent) {
        // The row id has to equal the node's place in nodes_, so one addRow() goes with one
        // push_back(). If the groups are triggers 0 and 2 without a category and then a category
        // holding trigger 1, the ids are 0 and 1, 2 for the category and 3 for its row, and
        // nodes_[3].trigger is 1.
        const int at = addRow(parent);
        nodes_.push_back(std::move(n));
        return at;
    };
    for (const triggers::TreeGroup& g : triggers::treeGroups(t)) {
        // A group without a category name gets no row of its own; its triggers stay at the top
        // level under parent -1.
        int parent = -1;
        if (!g.category.empty()) {
            Node category;
            category.isCategory = true;
            category.category = g.category;
            category.purple = g.purple;
            category.failed = g.failed;
            parent = add(std::move(category), -1);
        }
        // These indices are used on triggers_ later, which works because it is a copy of
        // t.triggers in the same order.
        for (std::size_t i : g.triggers) {
            Node row;
            row.trigger = i;
            add(std::move(row), parent);
        }
    }
    endResetModel();
}

const TriggerTreeModel::Node* TriggerTreeModel::node(const QModelIndex& index) const {
    // An index without a row gives a negative id and so null, which the callers test for. The
    // pointer holds only until the next setSnapshot().
    const int id = rowId(index);
    return id < 0 ? nullptr : &nodes_[static_cast<std::size_t>(id)];
}

bool TriggerTreeModel::hasChildren(const QModelIndex& parent) const {
    // The invalid index stands for the root, which has children just when there are rows.
    if (!parent.isValid()) {
        return rowCount() > 0;
    }
    const Node* p = node(parent);
    return p && p->isCategory;
}

const TriggerItem* TriggerTreeModel::trigger(const QModelIndex& index) const {
    const Node* n = node(index);
    // Points into triggers_, so it must not be kept across a setSnapshot().
    return n && !n->isCategory ? &triggers_[n->trigger] : nullptr;
}

bool TriggerTreeModel::isCategory(const QModelIndex& index) const {
    const Node* n = node(index);
    return n && n->isCategory;
}

bool TriggerTreeModel::categoryPurple(const QModelIndex& index) const {
    const Node* n = node(index);
    return n && n->isCategory && n->purple;
}

bool TriggerTreeModel::categoryFailed(const QModelIndex& index) const {
    const Node* n = node(index);
    return n && n->isCategory && n->failed;
}

QModelIndex TriggerTreeModel::triggerIndex(const std::string& name) const {
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        const Node& n = nodes_[i];
        if (!n.isCategory && triggers_[n.trigger].name == name) {
            // The place in nodes_ is the row id, so the loop counter leads straight to the model
            // index.
            return indexOfRow(static_cast<int>(i));
        }
    }
    return {};
}

QModelIndex TriggerTreeModel::categoryIndex(const std::string& name) const {
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        // The isCategory test matters for an empty name: trigger nodes have an empty category and
        // would match. As it is, an empty name finds nothing, because unnamed groups get no
        // category row.
        if (nodes_[i].isCategory && nodes_[i].category == name) {
            return indexOfRow(static_cast<int>(i));
        }
    }
    return {};
}

Qt::ItemFlags TriggerTreeModel::flags(const QModelIndex& index) const {
    const Node* n = node(index);
    if (!n) {
        return Qt::NoItemFlags;
    }
    // A category stays enabled, so it can still be opened and closed.
    // TriggerTreeView::selectionCommand() tests for the missing selectable flag.
    return n->isCategory ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QVariant TriggerTreeModel::data(const QModelIndex& index, int role) const {
    const Node* n = node(index);
    if (!n) {
        return {};
    }
    if (n->isCategory) {
        const QString name = q(n->category);
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return name;
        case accessibility::kAccessibilityIdentifierRole:
            return QStringLiteral("triggers.category.") + name;
        case kCategoryRole:
            return name;
        case kRowMarksRole:
            // A category lists only its failed mark; a trigger row below also lists its name,
            // which rowParts() offers under the same identifier.
            return n->failed ? QStringList{QStringLiteral("triggers.categoryFailed.") + name} : QStringList{};
        case Qt::ToolTipRole:
            return n->failed ? QStringLiteral("A trigger in it failed in the last test play") : QVariant();
        case Qt::AccessibleDescriptionRole: {
            QStringList shown{n->purple ? QStringLiteral("purple") : QStringLiteral("plain")};
            if (n->failed) {
                shown << QStringLiteral("A trigger in it failed in the last test play");
            }
            return shown.join(QStringLiteral(", "));
        }
        default:
            return {};
        }
    }
    const TriggerItem& t = triggers_[n->trigger];
    const QString name = q(t.name);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return name;
    case accessibility::kAccessibilityIdentifierRole:
        return QStringLiteral("triggers.tree.") + name;
    case kNameRole:
        return name;
    case kRowMarksRole: {
        QStringList marks{QStringLiteral("triggers.tree.name.") + name};
        if (t.failed) {
            marks << QStringLiteral("triggers.failed.") + name;
        }
        return marks;
    }
    case Qt::ToolTipRole:
        // Positions count from 0 and are shown from 1, so position 0 reads "Runs 1 in the map's
        // run order".
        return QStringLiteral("Runs %1 in the map's run order").arg(t.position + 1);
    case Qt::AccessibleDescriptionRole: {
        // What the row shows beside the name, for assistive tools and the checks.
        QStringList shown{QStringLiteral("%1.").arg(t.position + 1),
                          t.purple ? QStringLiteral("purple") : QStringLiteral("plain")};
        if (!t.enabled) {
            shown << QStringLiteral("off");
        }
        if (t.errorCount >= 1) {
            shown << QStringLiteral("errors: %1").arg(t.errorCount);
        }
        if (t.failed) {
            shown << QStringLiteral("failed in test play");
        }
        return shown.join(QStringLiteral(", "));
    }
    default:
        return {};
    }
}

// ---- View -------------------------------------------------------------------

QItemSelectionModel::SelectionFlags TriggerTreeView::selectionCommand(const QModelIndex& index,
                                                                      const QEvent* event) const {
    // The base class could answer with a command that clears the selection, and the chosen trigger
    // would be lost; NoUpdate leaves it. An invalid index, as from a click on empty space, still
    // goes to the base class.
    if (index.isValid() && !(index.flags() & Qt::ItemIsSelectable)) {
        return QItemSelectionModel::NoUpdate;
    }
    return QTreeView::selectionCommand(index, event);
}

// ---- Delegate ---------------------------------------------------------------

QSize TriggerTreeDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    int width = 2 * kPadX;
    for (const Piece& p : pieces(option, index)) {
        // The pieces lie in the view's coordinates, so the row's left edge is taken off, and
        // right() is the last pixel inside, hence the 1. A text 30 wide at x 2 in a row starting
        // at 0 ends at 31 and needs 31 - 0 + 1 + 2 = 34.
        width = std::max(width, p.rect.right() - option.rect.left() + 1 + kPadX);
    }
    const QFontMetrics metrics(option.font);
    // A font 17 high gives a row of 17 + 2 * 2 = 21; a font below 14 leaves room for the icon.
    return {width, std::max(metrics.height(), kIcon) + 2 * kPadY};
}

// Places the texts from left to right, none of them cut to the row's width. A trigger row gives
// the position, the bolt and the name as pieces 0 to 2, then the error count and the failed mark
// if they apply; a category gives its name alone. A new piece ahead of the name would shift the
// numbers that paint() and rowParts() use.
std::vector<TriggerTreeDelegate::Piece> TriggerTreeDelegate::pieces(const QStyleOptionViewItem& option,
                                                                    const QModelIndex& index) const {
    std::vector<Piece> out;
    const auto* model = qobject_cast<const TriggerTreeModel*>(index.model());
    // The index has to come straight from the tree model; through a proxy model the cast fails and
    // the row has no pieces.
    if (!model) {
        return out;
    }
    const bool selected = option.state & QStyle::State_Selected;
    const QColor background = option.palette.color(QPalette::Active, QPalette::Highlight);
    const QColor selectedText = option.palette.color(QPalette::Active, QPalette::HighlightedText);
    const QColor primary = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    // Marks keep their meaning on the selection in a shade that reads there.
    auto ink = [&](const QColor& mark) { return selected ? style::readableOn(mark, background, selectedText) : mark; };
    QColor secondary = option.palette.color(QPalette::Text);
    secondary.setAlphaF(0.55f);
    // The faded colour is made from the normal text colour, so a selected row uses the selection's
    // own text colour at full strength instead.
    const QColor quiet = selected ? selectedText : secondary;

    const QFont body = option.font;
    const QFont small = style::captionFont(option.font);
    const QRect box = option.rect.adjusted(kPadX, 0, -kPadX, 0);
    int x = box.left();
    auto place = [&](const QString& text, const QFont& font, const QColor& colour) {
        // The width holds only for this font, so paint() has to choose the same one for the piece.
        // With x at 2, a position text 12 wide puts the bolt at 2 + 12 + 6 = 20.
        const int width = QFontMetrics(font).horizontalAdvance(text);
        out.push_back({text, QRect(x, box.top(), width, box.height()), colour});
        x += width + kGap;
    };
    if (model->isCategory(index)) {
        // In a row starting at 0 the name then begins at 2 + 14 + 6 = 22.
        x += kIcon + kGap;  // the folder
        place(index.data(Qt::DisplayRole).toString(), body,
              model->categoryPurple(index) ? ink(style::purple()) : primary);
        return out;
    }
    // Needs an index that belongs to a row: an invalid one is no category either, and trigger()
    // gives null for it.
    const TriggerItem* t = model->trigger(index);
    place(QStringLiteral("%1.").arg(t->position + 1), small, quiet);
    place(QString::fromUtf8("\u26A1"), body, t->enabled ? primary : quiet);
    place(index.data(Qt::DisplayRole).toString(), body, t->purple ? ink(style::purple()) : primary);
    if (t->errorCount >= 1) {
        place(QStringLiteral("errors: %1").arg(t->errorCount), small, ink(style::red()));
    }
    if (t->failed) {
        place(QString::fromUtf8("\u26A0 failed in test play"), small, ink(style::red()));
    }
    return out;
}

// Lays the row out again outside of painting, so the name's rectangle comes from the same pieces()
// call that paint() uses. Categories have no parts.
std::vector<accessibility::RowPart> TriggerTreeDelegate::rowParts(const QAbstractItemView& view,
                                                                  const QModelIndex& index) const {
    const auto* model = qobject_cast<const TriggerTreeModel*>(index.model());
    const TriggerItem* t = model ? model->trigger(index) : nullptr;
    if (!t) {
        return {};
    }
    // The option the view paints the row with, as far as the places depend on it.
    QStyleOptionViewItem option;
    option.initFrom(&view);
    // Has to follow initFrom(), which sets the rectangle to that of the whole view. The part's
    // rectangle is therefore in the viewport's coordinates, like visualRect().
    option.rect = view.visualRect(index);
    option.font = view.font();
    if (view.selectionModel() && view.selectionModel()->isSelected(index)) {
        option.state |= QStyle::State_Selected;
    }
    const std::vector<Piece> shown = pieces(option, index);
    // Guards the access to shown[2] below.
    if (shown.size() < 3) {
        return {};
    }
    const QString name = q(t->name);
    // The name is the third piece, after the run position and the bolt; it is
    // drawn in the purple exactly when the map owns the trigger.
    return {{QStringLiteral("triggers.tree.name.") + name, name,
             t->purple ? QStringLiteral("purple") : QStringLiteral("plain"), shown[2].rect}};
}

void TriggerTreeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The filled-in copy serves the background and the style; the pieces are laid out from the
    // option as passed, as in sizeHint().
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    style::drawRowBackground(painter, item);
    QStyle* style = item.widget ? item.widget->style() : QApplication::style();

    const auto* model = qobject_cast<const TriggerTreeModel*>(index.model());
    const std::vector<Piece> shown = pieces(option, index);
    // The view paints its rows with one painter, so the font and pen set here must not carry over
    // to the next row.
    painter->save();
    if (model && model->isCategory(index)) {
        // Centres the icon on the row: in one 20 high starting at y 0, center().y() is 9 and the
        // folder's top is 9 - 7 = 2.
        const QRect folder(option.rect.left() + kPadX, option.rect.center().y() - kIcon / 2, kIcon, kIcon);
        style->standardIcon(QStyle::SP_DirIcon).paint(painter, folder);
        if (model->categoryFailed(index) && !shown.empty()) {
            // The category's name is its only piece, so the warning stands right after it.
            const QRect mark(shown.back().rect.right() + kGap, folder.top(), kIcon, kIcon);
            style->standardIcon(QStyle::SP_MessageBoxWarning).paint(painter, mark);
        }
    }
    const TriggerItem* t = model ? model->trigger(index) : nullptr;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const Piece& p = shown[i];
        QFont font = option.font;
        // Repeats the fonts pieces() measured with: the position (0) and the marks from 3 on are
        // small, the bolt and the name are not. For a category t is null, so its name keeps the
        // body font.
        const bool caption = t && (i == 0 || i >= 3);
        if (caption) {
            font = style::captionFont(font);
        }
        // The name (third piece of a trigger row) is struck through when the trigger is off.
        font.setStrikeOut(t && i == 2 && !t->enabled);
        painter->setFont(font);
        painter->setPen(p.colour);
        painter->drawText(p.rect, Qt::AlignLeft | Qt::AlignVCenter, p.text);
    }
    painter->restore();
}

}  // namespace qor_app
