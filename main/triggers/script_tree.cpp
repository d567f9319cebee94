/*
 * Shows players, groups and scripts as rows, either in a tree or in a flat list that cannot be
 * chosen from. The model copies the players and nodes it is given, so its rows do not depend on
 * the source data afterwards; a row's id from the base class is also its position in rows_. For
 * each row the delegate works out a list of placed pieces, and painting, measuring and tooltips
 * all go through that one layout, so a tooltip answers exactly where its mark is drawn. The list
 * widget puts the same model and delegate in a view that is as tall as its rows.
 */
#include "main/triggers/script_tree.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontDatabase>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include "main/shell/accessibility_lookup.h"
#include "main/shell/text_colors.h"
#include "main/triggers/trigger_style.h"

namespace qor_app {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

constexpr int kGapPlayer = 6;
constexpr int kGapScript = 5;
constexpr int kIcon = 16;
constexpr int kBadgeIcon = 11;

QFont scaled(const QFont& base, double factor, bool mono = false) {
    QFont f = mono ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : base;
    // A font sized in pixels reports a point size of -1, so its size is left alone. A 10 point
    // base with factor 0.8 gives 8 points, for the fixed-width font too.
    if (base.pointSizeF() > 0) {
        f.setPointSizeF(base.pointSizeF() * factor);
    }
    return f;
}

QColor withAlpha(QColor c, double a) {
    c.setAlphaF(a);
    return c;
}

int advance(const QFont& font, const QString& text) { return QFontMetrics(font).horizontalAdvance(text); }

}  // namespace

// ---- Model ------------------------------------------------------------------

void ScriptTreeModel::add(const scripts::TreeEntry& entry, int parent, const MapScripts& scripts) {
    Row r;
    r.selection = entry.selection;
    r.disclosure = entry.disclosure;
    if (entry.selection.kind == scripts::Selection::Player) {
        // `item` is the position in this model's own vector, taken before the push. The entry's
        // index refers to the source data and must not be kept.
        r.item = players_.size();
        players_.push_back(scripts.players[entry.index]);
    } else {
        r.item = nodes_.size();
        nodes_.push_back(scripts.nodes[entry.index]);
    }
    // addRow and the push to rows_ must stay paired and come before the children: the new id has
    // to equal the position in rows_, and the children need it as their parent.
    const int at = addRow(parent);
    rows_.push_back(r);
    for (const scripts::TreeEntry& child : entry.children) {
        add(child, at, scripts);
    }
}

void ScriptTreeModel::setTree(const MapScripts& scripts, const std::vector<scripts::TreeEntry>& tree) {
    // The vectors are emptied and refilled inside one reset, so views never read them half filled.
    // Pointers handed out earlier by player() and node() do not survive this.
    beginResetModel();
    inTree_ = true;
    players_.clear();
    nodes_.clear();
    rows_.clear();
    clearRows();
    for (const scripts::TreeEntry& entry : tree) {
        add(entry, -1, scripts);
    }
    endResetModel();
}

void ScriptTreeModel::setList(std::vector<ScriptNode> nodes) {
    beginResetModel();
    inTree_ = false;
    players_.clear();
    nodes_ = std::move(nodes);
    rows_.clear();
    // Ids start again from 0 only if the base's rows are cleared together with rows_.
    clearRows();
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        addRow(-1);
        // Each row is at the top level and there are no players, so id, row and item are all the
        // same number i.
        rows_.push_back({.selection = {scripts::Selection::Node, nodes_[i].id}, .disclosure = false, .item = i});
    }
    endResetModel();
}

const ScriptTreeModel::Row* ScriptTreeModel::rowOf(const QModelIndex& index) const {
    const int id = rowId(index);
    // The pointer points into rows_ and is good only until the model is filled again.
    return id < 0 ? nullptr : &rows_[static_cast<std::size_t>(id)];
}

Qt::ItemFlags ScriptTreeModel::flags(const QModelIndex& index) const {
    if (!rowOf(index)) {
        return Qt::NoItemFlags;
    }
    // List rows stay enabled, so they are not drawn greyed out, but they cannot be selected.
    return inTree_ ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsEnabled;
}

QModelIndex ScriptTreeModel::indexOf(const scripts::Selection& s) const {
    // A linear search that returns the first match, or an invalid index when the selection has no
    // row, for instance after a search has filtered it out.
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].selection == s) {
            return indexOfRow(static_cast<int>(i));
        }
    }
    return {};
}

QModelIndex ScriptTreeModel::indexOf(const QString& identifier) const {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        // The identifier is rebuilt for each row compared, so nothing has to be kept in step with
        // rows_.
        if (scripts::identifier(rows_[i].selection) == identifier) {
            return indexOfRow(static_cast<int>(i));
        }
    }
    return {};
}

std::optional<scripts::Selection> ScriptTreeModel::selection(const QModelIndex& index) const {
    const Row* r = rowOf(index);
    return r ? std::optional(r->selection) : std::nullopt;
}

bool ScriptTreeModel::opens(const QModelIndex& index) const {
    const Row* r = rowOf(index);
    return r && r->disclosure;
}

const ScriptPlayer* ScriptTreeModel::player(const QModelIndex& index) const {
    const Row* r = rowOf(index);
    // Null for a node row as well as for an invalid index; data() and the delegate use this to
    // tell the two kinds of row apart.
    return r && r->selection.kind == scripts::Selection::Player ? &players_[r->item] : nullptr;
}

const ScriptNode* ScriptTreeModel::node(const QModelIndex& index) const {
    const Row* r = rowOf(index);
    return r && r->selection.kind == scripts::Selection::Node ? &nodes_[r->item] : nullptr;
}

QVariant ScriptTreeModel::data(const QModelIndex& index, int role) const {
    const Row* r = rowOf(index);
    if (!r) {
        return {};
    }
    if (role == accessibility::kAccessibilityIdentifierRole) {
        // An identifier depends only on kind and id, so a script with a row in both the tree and a
        // list would give the same one twice; list rows therefore give an empty one.
        return inTree_ ? scripts::identifier(r->selection) : QString();
    }
    if (const ScriptPlayer* p = player(index)) {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return q(p->label);
        case Qt::ToolTipRole:
            return q(p->hint);
        case Qt::AccessibleDescriptionRole: {
            // What the row shows besides the name, for assistive tools.
            QStringList shown{scripts::playerCaption(*p)};
            if (QString mark = scripts::roleCaption(p->role); !mark.isEmpty()) {
                shown << mark;
            }
            return shown.join(QStringLiteral(" \u00B7 "));
        }
        default:
            return {};
        }
    }
    // The row is valid and not a player, so item is a position in nodes_.
    const ScriptNode& n = nodes_[r->item];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return scripts::nodeName(n);
    case Qt::ToolTipRole:
        return q(n.label);
    case Qt::AccessibleDescriptionRole: {
        // The marks the row draws after the name: tags, a group's count, problems.
        QStringList shown;
        for (const scripts::TagText& t : scripts::rowTags(n)) {
            shown << t.text;
        }
        if (n.isGroup()) {
            shown << QString::number(static_cast<qlonglong>(n.scriptCount));
        }
        if (n.problemCount >= 1) {
            shown << QString::number(static_cast<qlonglong>(n.problemCount));
        }
        return shown.join(QStringLiteral(" \u00B7 "));
    }
    default:
        return {};
    }
}

// ---- Delegate ---------------------------------------------------------------

std::vector<ScriptTreeDelegate::Piece> ScriptTreeDelegate::pieces(const QStyleOptionViewItem& option,
                                                                  const QModelIndex& index) const {
    // Rectangles are in the coordinates of option.rect, and the order of the pieces is the order
    // they are painted in. An index from another model, a proxy included, gives no pieces.
    std::vector<Piece> out;
    const auto* model = qobject_cast<const ScriptTreeModel*>(index.model());
    if (!model) {
        return out;
    }
    const bool selected = option.state & QStyle::State_Selected;
    const QColor primary = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    const QColor quiet = selected ? withAlpha(primary, 0.75) : withAlpha(primary, 0.55);
    const QFont body = option.font;
    // The inset of 2 at the sides and 1 above and below is what sizeHint adds back as 4 and 2.
    const QRect box = option.rect.adjusted(2, 1, -2, -1);
    const int middle = box.center().y();
    auto text = [&](const QString& t, const QFont& font, const QColor& colour, int x, int top, int height) {
        Piece p;
        p.text = t;
        p.font = font;
        p.colour = colour;
        p.rect = QRect(x, top, advance(font, t), height);
        return p;
    };
    auto problem = [&](std::int64_t count, int right) {
        // The warning icon, two points, then the count; its left edge is returned.
        const QFont small = scaled(body, 0.8);
        Piece number = text(QString::number(static_cast<qlonglong>(count)), small, text_colors::warningOrange(), 0,
                            box.top(), box.height());
        // The number is built at x 0 for its width and then moved to end at `right`. If it ends at
        // 197 and is 8 wide it starts at 190, and the icon takes 177 to 187, leaving two free
        // pixels between them.
        number.rect.moveRight(right);
        number.help = scripts::problemBadgeHelp();
        Piece icon;
        icon.kind = Piece::Icon;
        icon.icon = QStyle::SP_MessageBoxWarning;
        icon.rect = QRect(number.rect.left() - 2 - kBadgeIcon, middle - kBadgeIcon / 2, kBadgeIcon, kBadgeIcon);
        icon.help = number.help;
        out.push_back(icon);
        out.push_back(number);
        return icon.rect.left();
    };

    if (const ScriptPlayer* p = model->player(index)) {
        const QString icon = scripts::playerIcon(*p);
        // Glyphs stand in for the person and dashed-circle symbols.
        const QString glyph = icon == "circle.dashed" ? QStringLiteral("\u25CC")
                              : icon == "person.fill" ? QStringLiteral("\u25CF")
                                                      : QStringLiteral("\u25CB");
        out.push_back(text(glyph, body, quiet, box.left(), box.top(), box.height()));
        // QRect::right() is the last pixel inside the rectangle, hence the + 1 here and the
        // matching - 1 wherever something is placed to the left of a piece.
        const int x = out.back().rect.right() + 1 + kGapPlayer;
        QFont semibold = body;
        semibold.setWeight(QFont::DemiBold);
        const QFont small = scaled(body, 0.85);
        const int nameHeight = QFontMetrics(semibold).height();
        const int captionHeight = QFontMetrics(small).height();
        // Name, one pixel and caption are centred as one block: heights of 16 and 13 make 30, so
        // the name starts 15 above the middle.
        const int top = middle - (nameHeight + 1 + captionHeight) / 2;
        // A position and not a pointer, because later pushes may move the vector's contents.
        // giveWay counts on the caption directly following the name.
        const std::size_t name = out.size();
        out.push_back(text(q(p->label), semibold, primary, x, top, nameHeight));
        out.push_back(text(scripts::playerCaption(*p), small, p->hasNothing() && !selected ? withAlpha(primary, 0.35) : quiet,
                           x, top + nameHeight + 1, captionHeight));
        int right = box.right();
        // The name and caption give way to the badges in a narrow tree.
        auto giveWay = [&out, name, x](int limit) {
            for (std::size_t i = name; i < name + 2; ++i) {
                out[i].fills = true;
                // With x at 30 and a text ending at 150, a limit of 120 cuts it to 120. A limit of
                // 10 leaves one pixel at x, so the rectangle never turns inside out.
                out[i].rect.setRight(std::max(x, std::min(out[i].rect.right(), limit)));
            }
        };
        // Badges are placed from the right edge inwards, each moving `right` to the last pixel the
        // next one may use.
        if (p->problemCount >= 1) {
            right = problem(p->problemCount, right) - 1 - kGapPlayer;
        }
        if (const QString mark = scripts::roleCaption(p->role); !mark.isEmpty()) {
            const QFont badgeFont = scaled(body, 0.8);
            Piece badge = text(mark, badgeFont, primary, 0, 0, QFontMetrics(badgeFont).height() + 2);
            badge.kind = Piece::Badge;
            // The extra 10 become 5 on each side, because paint centres the text of a badge.
            badge.rect.setWidth(badge.rect.width() + 10);
            badge.rect.moveRight(right);
            badge.rect.moveTop(middle - badge.rect.height() / 2);
            out.push_back(badge);
            right = badge.rect.left() - 1 - kGapPlayer;
        }
        // Called without badges too, so that a long name or caption is cut at the row's own edge.
        giveWay(right);
        return out;
    }

    // Anything that is not a player is read as a node here, so the index must be a valid row.
    const ScriptNode* n = model->node(index);
    Piece icon;
    icon.kind = Piece::Icon;
    icon.icon = n->isGroup() ? QStyle::SP_DirIcon : QStyle::SP_FileIcon;
    icon.opacity = n->active ? 1.0 : 0.4;
    icon.rect = QRect(box.left(), middle - kIcon / 2, kIcon, kIcon);
    out.push_back(icon);
    const int nameLeft = icon.rect.right() + 1 + kGapScript;

    // The marks at the right, left to right: the tags, a group's count, the problem badge.
    std::vector<Piece> marks;
    const QFont tagFont = scaled(body, 0.8, true);
    for (const scripts::TagText& t : scripts::rowTags(*n)) {
        Piece tag = text(t.text, tagFont, primary, 0, 0, QFontMetrics(tagFont).height());
        tag.kind = Piece::Badge;
        tag.help = t.help;
        tag.rect.setWidth(tag.rect.width() + 6);
        tag.rect.moveTop(middle - tag.rect.height() / 2);
        marks.push_back(tag);
    }
    if (n->isGroup()) {
        marks.push_back(text(QString::number(static_cast<qlonglong>(n->scriptCount)), scaled(body, 0.85), quiet, 0,
                             box.top(), box.height()));
    }
    int right = box.right();
    if (n->problemCount >= 1) {
        right = problem(n->problemCount, right) - 1 - kGapScript;
    }
    // Placed from the right, so the list is walked backwards to read in its own order: with S, D
    // and 5s, the 5s goes to the edge first and S ends up leftmost.
    for (auto mark = marks.rbegin(); mark != marks.rend(); ++mark) {
        mark->rect.moveRight(right);
        right = mark->rect.left() - 1 - kGapScript;
        out.push_back(*mark);
    }
    QFont name = body;
    // An inactive script is struck through and drawn in the quiet colour, along with its faded
    // icon.
    name.setStrikeOut(!n->active);
    Piece shown = text(scripts::nodeName(*n), name, n->active ? primary : quiet, nameLeft, box.top(), box.height());
    shown.fills = true;
    // The name takes what the marks leave, after a small gap before them.
    shown.rect.setRight(std::max(nameLeft, right - 4));
    out.push_back(shown);
    return out;
}

QSize ScriptTreeDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto* model = qobject_cast<const ScriptTreeModel*>(index.model());
    if (!model) {
        return QStyledItemDelegate::sizeHint(option, index);
    }
    QFont semibold = option.font;
    semibold.setWeight(QFont::DemiBold);
    // These heights must agree with the ones pieces() stacks: 16 + 1 + 13 is 30, and 32 with the
    // inset.
    const int height = model->player(index)
                           ? QFontMetrics(semibold).height() + 1 + QFontMetrics(scaled(option.font, 0.85)).height()
                           : std::max(kIcon, QFontMetrics(option.font).height());
    // Measured in a wide rectangle: every piece at its own width, the name at its full one.
    QStyleOptionViewItem wide = option;
    wide.rect = QRect(0, 0, 10000, height + 2);
    int width = 4;
    for (const Piece& p : pieces(wide, index)) {
        // A piece that gives way may have been stretched or cut, so its text is measured again;
        // the others already have their own width.
        width += (p.fills ? advance(p.font, p.text) : p.rect.width()) + kGapPlayer;
    }
    return {width, height + 2};
}

void ScriptTreeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem item = option;
    // The filled-in copy serves the background only; the pieces are laid out from the option as
    // passed, as they are in helpEvent.
    initStyleOption(&item, index);
    style::drawRowBackground(painter, item);
    // An option may come without a widget, and then the application's style supplies the icons.
    QStyle* style = item.widget ? item.widget->style() : QApplication::style();

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QColor badgeBack = withAlpha(option.palette.color(QPalette::Text), 0.15);
    for (const Piece& p : pieces(option, index)) {
        switch (p.kind) {
        case Piece::Icon:
            painter->setOpacity(p.opacity);
            style->standardIcon(static_cast<QStyle::StandardPixmap>(p.icon)).paint(painter, p.rect);
            // The painter is shared by all pieces, so a faded icon would fade everything after it
            // without this.
            painter->setOpacity(1.0);
            break;
        case Piece::Badge: {
            // A badge 15 high gets a radius of 7, one 12 high a radius of 3.
            const qreal radius = p.rect.height() >= 14 ? 7 : 3;
            painter->setPen(Qt::NoPen);
            painter->setBrush(badgeBack);
            painter->drawRoundedRect(p.rect, radius, radius);
            painter->setFont(p.font);
            painter->setPen(p.colour);
            painter->drawText(p.rect, Qt::AlignCenter, p.text);
            break;
        }
        case Piece::Text: {
            // Only a text that gives way to the marks is cut short, when it must be.
            const QFontMetrics metrics(p.font);
            const bool cut = p.fills && metrics.horizontalAdvance(p.text) > p.rect.width();
            painter->setFont(p.font);
            painter->setPen(p.colour);
            // A text that fits is drawn without clipping, so glyphs reaching past their measured
            // width are not shaved off.
            painter->drawText(p.rect, Qt::AlignLeft | Qt::AlignVCenter | (cut ? 0 : Qt::TextDontClip),
                              cut ? metrics.elidedText(p.text, Qt::ElideRight, p.rect.width()) : p.text);
            break;
        }
        }
    }
    painter->restore();
}

bool ScriptTreeDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) {
    if (event && view && event->type() == QEvent::ToolTip) {
        for (const Piece& p : pieces(option, index)) {
            // The first piece with help under the pointer wins. Elsewhere on the row the base
            // class takes over and shows the model's own tooltip.
            if (!p.help.isEmpty() && p.rect.contains(event->pos())) {
                QToolTip::showText(event->globalPos(), p.help, view);
                return true;
            }
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

// ---- A list of rows outside the tree -------------------------------------------

ScriptRowList::ScriptRowList(std::vector<ScriptNode> nodes, QWidget* parent)
    : QListView(parent), rows_(new ScriptTreeModel(this)) {
    rows_->setList(std::move(nodes));
    setModel(rows_);
    setItemDelegate(new ScriptTreeDelegate(this));
    // The view may measure one row for all because the list holds only node rows, whose height
    // depends on the font alone.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Nothing can scroll into sight, so the widget must get its full height; the fixed vertical
    // policy and the two size hints see to that.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The rows lie on the detail column as its other texts do, and a pointer
    // over one marks nothing: they cannot be chosen.
    viewport()->setAttribute(Qt::WA_Hover, false);
    viewport()->setAutoFillBackground(false);
    QPalette clear = palette();
    // The view fills its background from Base, so it has to be transparent for the column behind
    // to show.
    clear.setColor(QPalette::Base, Qt::transparent);
    setPalette(clear);
}

QSize ScriptRowList::sizeHint() const {
    const int count = rows_->rowCount();
    const int row = count == 0 ? 0 : sizeHintForRow(0);
    // Five rows of 18 give 90 plus the frame, and an empty list takes no height beyond the frame.
    return {QListView::sizeHint().width(), row * count + 2 * frameWidth()};
}

// The width may shrink to nothing, as names are cut to fit, but the height may not, or the last
// rows would be out of reach.
QSize ScriptRowList::minimumSizeHint() const { return {0, sizeHint().height()}; }

}  // namespace qor_app
