/*
 * Shows the game's templates as a searchable list and emits the clicked one's name. A change of
 * the search text or of the model's objects ends in showRows(), which asks the TemplateFilter for
 * the matching row numbers and gives them to the TemplateListModel. That model stores only those
 * numbers and reads names and sides from the filter when the view asks. The delegate paints each
 * row from the model's roles, so no row has a widget of its own.
 */
#include "main/mapscreen/template_picker.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>


#include "main/shell/accessibility_lookup.h"
#include "main/shell/editor_model.h"
#include "main/shell/list_place.h"
#include "main/shell/row_text.h"

namespace qor_app {

// The shown rows of the filter, by index: a keystroke replaces the index list
// and nothing else.
class TemplateListModel : public QAbstractListModel {
public:
    TemplateListModel(const TemplateFilter& templates, QObject* parent)
        : QAbstractListModel(parent), templates_(templates) {}

    // The numbers are rows of the filter, not of the list: with {4, 9} shown, list row 1 is
    // template 9. The reset tells the view to drop its indexes, which would otherwise point at
    // other templates.
    void setShown(std::vector<int> shown) {
        beginResetModel();
        shown_ = std::move(shown);
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(shown_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount()) {
            return {};
        }
        const int at = shown_[static_cast<std::size_t>(index.row())];
        switch (role) {
        case Qt::DisplayRole:
        case TemplatePicker::kNameRole:
            return QString::fromStdString(templates_.name(at));
        case Qt::ToolTipRole:
            return QString::fromStdString(templates_.name(at));
        case accessibility::kAccessibilityIdentifierRole:
            return QStringLiteral("picker.item.") + QString::fromStdString(templates_.name(at));
        case kSideRole:
            return QString::fromStdString(templates_.side(at));
        default:
            return {};
        }
    }

    QModelIndex rowOf(const QString& name) const {
        // The shown rows keep the templates' order: a binary search.
        const int row = templates_.rowOf(name.toStdString());
        // With {2, 5, 9} shown, row 5 is found at place 1, while row 6 lands on 9 and fails the
        // equality test. An unknown name gives -1, which the test for row >= 0 turns away. For a
        // duplicate name only its first template is looked for, so the result is invalid when the
        // search hides that one.
        auto at = std::lower_bound(shown_.begin(), shown_.end(), row);
        return row >= 0 && at != shown_.end() && *at == row ? index(static_cast<int>(at - shown_.begin()))
                                                            : QModelIndex();
    }

    // One above TemplatePicker::kNameRole; the two must differ, since data() tells them apart by
    // number.
    static constexpr int kSideRole = Qt::UserRole + 2;

private:
    const TemplateFilter& templates_;
    std::vector<int> shown_;
};

namespace {

// One row: the name, flexible space, the side in the caption font and the
// secondary colour; the whole row is the click target.
class TemplateRowDelegate : public RowPanelDelegate {
public:
    using RowPanelDelegate::RowPanelDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        drawPanel(painter, option, index);

        const bool selected = option.state & QStyle::State_Selected;
        const QRect inner = option.rect.adjusted(kMargin, 0, -kMargin, 0);
        const QString side = index.data(TemplateListModel::kSideRole).toString();
        QFont caption = option.font;
        caption.setPointSizeF(caption.pointSizeF() * kCaptionScale);
        // A long side gets at most half of the row, so that the name keeps the other half.
        const int sideWidth = side.isEmpty() ? 0 : std::min(inner.width() / 2, sideWidth_(side, caption));
        painter->save();
        // On a selected row both texts take the highlight's text colour, as the dimmer one is
        // meant for the plain background.
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::PlaceholderText));
        // QRect::right() is the last pixel inside, hence the + 1. With inner starting at 6 and 328
        // wide, right() is 333, and a side 60 wide covers 274 to 333.
        texts_.draw(painter, QRect(inner.right() + 1 - sideWidth, inner.top(), sideWidth, inner.height()), side, caption,
                    Qt::AlignRight);
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        // The name ends one margin before the side: 328 less 60 and 6 leaves it 262 pixels.
        // Without a side it has the whole width.
        const QRect nameRect = inner.adjusted(0, 0, side.isEmpty() ? 0 : -(sideWidth + kMargin), 0);
        texts_.draw(painter, nameRect, index.data(Qt::DisplayRole).toString(), option.font, Qt::AlignLeft);
        painter->restore();
    }

    // Rows take the list's width as it lays them out; asking for more would
    // only bring a horizontal scroll bar.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {1, option.fontMetrics.height() + 2 * kVerticalMargin};
    }

private:
    // The few sides of the game, measured once each.
    int sideWidth_(const QString& side, const QFont& font) const {
        // The key is the side alone, so a width holds for the font it was first measured with. The
        // caption font is expected to be the same in every call.
        auto found = sideWidths_.find(side);
        if (found == sideWidths_.end()) {
            found = sideWidths_.insert(side, QFontMetrics(font).horizontalAdvance(side) + 1);
        }
        return *found;
    }

    // Both caches are filled while painting, which is const, and so have to be mutable.
    mutable RowTextCache texts_;
    mutable QHash<QString, int> sideWidths_;
    static constexpr int kMargin = 6;
    static constexpr int kVerticalMargin = 3;
    static constexpr qreal kCaptionScale = 0.85;
};

}  // namespace

TemplatePicker::TemplatePicker(EditorModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("picker"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(8, 8, 8, 8);
    stack->setSpacing(6);
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("picker.search"));
    search_->setPlaceholderText(QStringLiteral("Name or side"));
    stack->addWidget(search_);
    rows_ = new TemplateListModel(templates_, this);
    list_ = new QListView(this);
    list_->setObjectName(QStringLiteral("picker.list"));
    list_->setFixedSize(340, 420);
    // Lets the view measure one row and use that size for the rest. This holds because sizeHint()
    // looks at the font and never at the row's text.
    list_->setUniformItemSizes(true);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setItemDelegate(new TemplateRowDelegate(list_));
    list_->setModel(rows_);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    stack->addWidget(list_, 0, Qt::AlignHCenter);

    // The search text and the objects reach the list by separate slots, as a keystroke needs a new
    // selection of rows but no new search keys.
    connect(search_, &QLineEdit::textChanged, this, &TemplatePicker::filter);
    connect(&model_, &EditorModel::objectsChanged, this, &TemplatePicker::refill);
    connect(list_, &QListView::clicked, this,
            [this](const QModelIndex& index) { emit chosen(index.data(kNameRole).toString().toStdString()); });
    refill();
}

void TemplatePicker::refill() { showRows(true); }

void TemplatePicker::filter() { showRows(false); }

void TemplatePicker::showRows(bool newTemplates) {
    // Read before the rows change under the view.
    const ListPlace place = ListPlace::of(list_, kNameRole);
    if (newTemplates) {
        templates_.setTemplates(model_.objects());
    }
    // Has to follow setTemplates() in the same call: the old row numbers could lie past the end of
    // a shorter template list. The current search text is applied again, so new objects don't undo
    // a search.
    rows_->setShown(templates_.shown(search_->text()));
    // The place is held by name, since a list row stands for another template after each search.
    // rowOf() gives an invalid index for a name that is no longer shown.
    place.restore(list_, [this](const QString& name) { return rows_->rowOf(name); });
}

}  // namespace qor_app
