/*
 * Keeps the offered functions, one search key for each and the positions of those that match the
 * current needle; the filtered positions turn a view's row into a function. Setting the choices or
 * the search rebuilds those positions inside a model reset, so a view drops its selection then and
 * its owner has to put it back by function id. The delegate reads titles, hints and help state
 * through the model's roles and flags. The enabled flag of a help cell decides both whether its
 * mark is painted and whether a click on it counts.
 */
#include "main/triggers/function_list.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include "main/shell/accessibility_lookup.h"
#include "main/triggers/trigger_style.h"
#include "main/triggers/trigger_shape.h"

namespace qor_app {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

constexpr int kPadX = 6;
constexpr int kPadY = 3;
constexpr int kMarkSide = 16;
constexpr int kMarkSlack = 4;  // a click this near the mark still hits it

QString title(const TriggerFunctionItem& f) { return q(f.category) + ": " + q(f.name); }

}  // namespace

// ---- Model ------------------------------------------------------------------

void FunctionListModel::setChoices(std::vector<TriggerFunctionItem> choices) {
    // The reset spans the refilter too: until that has run, shown_ holds positions in the old
    // choices, which may lie past the end of a shorter new list.
    beginResetModel();
    choices_ = std::move(choices);
    // keys_[i] belongs to choices_[i]. refilter walks both with one counter, so they must keep the
    // same order and length.
    keys_.clear();
    keys_.reserve(choices_.size());
    for (const TriggerFunctionItem& f : choices_) {
        keys_.push_back(triggers::functionSearchKey(f));
    }
    refilter();
    endResetModel();
}

void FunctionListModel::setSearch(const QString& search) {
    const QString needle = search.toLower();
    // Compared after lower-casing, so a change of case alone causes no reset and leaves the view's
    // selection as it is.
    if (needle == needle_) {
        return;
    }
    beginResetModel();
    needle_ = needle;
    refilter();
    endResetModel();
}

// Sends no signals, so it may run only between beginResetModel and endResetModel. With the keys
// "wait" and "move" and the needle "mo", shown_ becomes {1}: row 0 is then choice 1. An empty
// needle shows all choices in their order.
void FunctionListModel::refilter() {
    shown_.clear();
    for (std::size_t i = 0; i < choices_.size(); ++i) {
        if (needle_.isEmpty() || keys_[i].contains(needle_)) {
            shown_.push_back(i);
        }
    }
}

// Gives null for an invalid, nested or out-of-range index, which the callers take as "no such
// row". The pointer leads into choices_ and holds only until the next setChoices.
const TriggerFunctionItem* FunctionListModel::function(const QModelIndex& index) const {
    if (!index.isValid() || index.parent().isValid() || index.row() < 0 ||
        index.row() >= static_cast<int>(shown_.size())) {
        return nullptr;
    }
    return &choices_[shown_[static_cast<std::size_t>(index.row())]];
}

// Searches the shown rows only, so a function that the search hides gives an invalid index, just
// like an unknown id.
QModelIndex FunctionListModel::functionIndex(const QString& functionId, int column) const {
    const std::string id = functionId.toStdString();
    for (std::size_t row = 0; row < shown_.size(); ++row) {
        if (choices_[shown_[row]].functionId == id) {
            return index(static_cast<int>(row), column);
        }
    }
    return {};
}

// No row has children, which keeps the list flat even in a tree view.
int FunctionListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

int FunctionListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

Qt::ItemFlags FunctionListModel::flags(const QModelIndex& index) const {
    const TriggerFunctionItem* f = function(index);
    if (!f) {
        return Qt::NoItemFlags;
    }
    // A mark can be clicked but not selected, so using it does not select the help cell. Without
    // help the cell has no flags at all, and paint and editorEvent then skip it.
    if (index.column() == kHelpColumn) {
        return f->help.empty() ? Qt::NoItemFlags : Qt::ItemIsEnabled;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QVariant FunctionListModel::data(const QModelIndex& index, int role) const {
    const TriggerFunctionItem* f = function(index);
    if (!f) {
        return {};
    }
    const QString id = q(f->functionId);
    // Answered before the columns part, so the place in the list can be found again from either
    // cell.
    if (role == kFunctionIdRole) {
        return id;
    }
    if (index.column() == kHelpColumn) {
        if (f->help.empty()) {
            return {};
        }
        switch (role) {
        case Qt::AccessibleTextRole:
            return QStringLiteral("?");
        case Qt::AccessibleDescriptionRole:
        case Qt::ToolTipRole:
            return q(f->help);
        case accessibility::kAccessibilityIdentifierRole:
            return QStringLiteral("newLine.help.") + id;
        default:
            return {};
        }
    }
    switch (role) {
    case Qt::DisplayRole:
        return title(*f);
    case Qt::AccessibleTextRole:
        // What the row shows, as the row's button used to read.
        return title(*f) + "\n" + q(f->hint);
    case kHintRole:
        return q(f->hint);
    case kDefaultTextRole:
        return q(f->defaultText);
    case accessibility::kAccessibilityIdentifierRole:
        return QStringLiteral("newLine.function.") + id;
    default:
        return {};
    }
}

// ---- Delegate ---------------------------------------------------------------

QRect FunctionListDelegate::markRect(const QRect& cell) {
    // Leaves at least 2 pixels free above and below: a cell 18 high gets a mark of 14, one of 20
    // or more the full 16.
    const int side = std::min(kMarkSide, cell.height() - 4);
    return {cell.center().x() - side / 2, cell.center().y() - side / 2, side, side};
}

// Must use the same fonts and padding as paint. Both columns return the same height, since the row
// holds two text lines whichever cell is measured.
QSize FunctionListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int height = QFontMetrics(option.font).height() + QFontMetrics(style::captionFont(option.font)).height() + 2 * kPadY;
    if (index.column() == FunctionListModel::kHelpColumn) {
        return {kHelpColumnWidth, height};
    }
    const int width = std::max(QFontMetrics(option.font).horizontalAdvance(index.data(Qt::DisplayRole).toString()),
                               QFontMetrics(style::captionFont(option.font))
                                   .horizontalAdvance(index.data(FunctionListModel::kHintRole).toString()));
    return {width + 2 * kPadX, height};
}

void FunctionListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    style::drawRowBackground(painter, item);
    QStyle* style = item.widget ? item.widget->style() : QApplication::style();
    if (index.column() == FunctionListModel::kHelpColumn) {
        if (index.flags() & Qt::ItemIsEnabled) {
            style->standardIcon(QStyle::SP_MessageBoxQuestion).paint(painter, markRect(option.rect));
        }
        return;
    }
    const bool selected = option.state & QStyle::State_Selected;
    const QColor primary = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    QColor secondary = primary;
    if (!selected) {
        // On the highlight the hint keeps full opacity; elsewhere it is the text colour at 55
        // percent.
        secondary.setAlphaF(0.55f);
    }
    const QFont body = option.font;
    const QFont small = style::captionFont(option.font);
    const QRect box = option.rect.adjusted(kPadX, kPadY, -kPadX, -kPadY);
    const int bodyHeight = QFontMetrics(body).height();
    // The view paints its other cells with the same painter, so font and pen are put back at the
    // end.
    painter->save();
    painter->setFont(body);
    painter->setPen(primary);
    // The title takes one body line and the hint the rest. With a body line of 17 and a caption
    // line of 13 the row is 36 high, the box inside the padding 30, and the hint gets its 13.
    painter->drawText(QRect(box.left(), box.top(), box.width(), bodyHeight), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(body).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                    box.width()));
    painter->setFont(small);
    painter->setPen(secondary);
    painter->drawText(QRect(box.left(), box.top() + bodyHeight, box.width(), box.height() - bodyHeight),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(small).elidedText(index.data(FunctionListModel::kHintRole).toString(),
                                                     Qt::ElideRight, box.width()));
    painter->restore();
}

bool FunctionListDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) {
    // The view hands on a release only when it completes a click on this cell.
    if (event->type() == QEvent::MouseButtonRelease && index.column() == FunctionListModel::kHelpColumn &&
        (index.flags() & Qt::ItemIsEnabled)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Grows the full 16 pixel mark to a target of 24 by 24, which still fits the 26 pixel
        // column.
        const QRect mark = markRect(option.rect).adjusted(-kMarkSlack, -kMarkSlack, kMarkSlack, kMarkSlack);
        if (mouse->button() == Qt::LeftButton && mark.contains(mouse->position().toPoint())) {
            emit helpClicked(index);
            // True marks the release as handled; other events go on to the base class.
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

}  // namespace qor_app
