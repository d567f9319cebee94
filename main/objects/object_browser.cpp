/*
 * Shows the game's templates in three linked panes and keeps them in step with the editor model.
 * The side, search text and sort order decide which template indexes the table model holds, and
 * the selected name decides the detail. User input and model signals both end in the show
 * functions, which rebuild their pane from that state. Selection is kept by name, so it survives
 * filtering, sorting and reloading. While a pane is refilled, updating_ keeps the widgets' own
 * selection signals from being taken for the user's choice.
 */
#include "main/objects/object_browser.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QScrollBar>
#include <QScrollArea>
#include <QSplitter>
#include <QAbstractTableModel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "main/objects/layer_badge.h"
#include "main/objects/layer_fields.h"
#include "main/objects/object_detail.h"
#include "main/shell/accessibility_lookup.h"
#include "main/shell/content_view.h"
#include "main/shell/editor_command.h"
#include "main/shell/editor_model.h"
#include "main/shell/list_place.h"
#include "main/shell/sidebar_split.h"
#include "main/shell/row_text.h"

namespace qor_app {

namespace {

// Both roles lie above Qt::UserRole, clear of Qt's own. They must also differ from the
// accessibility role, which is stored or answered beside them on the same items.
constexpr int kTagRole = Qt::UserRole + 1;
constexpr int kNameRole = Qt::UserRole + 2;
using accessibility::kAccessibilityIdentifierRole;

QString qs(const std::string& text) { return QString::fromStdString(text); }

QString count(long long n) { return QString::number(n); }

// Passing the list to the constructor appends the row and makes the list its owner, so the order
// of calls is the order on screen. The tag, not the label, is what a choice is read from.
QListWidgetItem* sideRow(QListWidget* list, const QString& label, const std::string& tag, const QString& id) {
    auto* row = new QListWidgetItem(label, list);
    row->setData(kTagRole, qs(tag));
    row->setData(kAccessibilityIdentifierRole, id);
    return row;
}

}  // namespace

// The shown rows of the table, by index into the prepared templates: a
// keystroke replaces the index list, and cells are made only when drawn.
class ObjectTableModel : public QAbstractTableModel {
public:
    ObjectTableModel(const ObjectTable& table, QObject* parent) : QAbstractTableModel(parent), table_(table) {}

    // The reset makes the view drop its selection and current row, so the caller has to set them
    // again, as showTable does.
    void setShown(std::vector<int> shown) {
        beginResetModel();
        shown_ = std::move(shown);
        endResetModel();
    }
    const std::vector<int>& shown() const { return shown_; }

    // A table has no rows below a cell, hence 0 for a valid parent.
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(shown_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : kObjectColumnCount;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kObjectColumnCount) {
            return columnTitle(static_cast<ObjectColumn>(section));
        }
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    // Cells are worked out on each request from the template behind the shown row; nothing is
    // stored per cell. The row is checked against the shown list because it indexes that list
    // directly.
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount()) {
            return {};
        }
        const ObjectItem& item = table_.at(shown_[static_cast<std::size_t>(index.row())]);
        const auto column = static_cast<ObjectColumn>(index.column());
        // Only the map column carries a badge, and only for a layer that has a badge title. The
        // name below turns purple for any layer that is not empty, with or without a title.
        const bool badge = column == ObjectColumn::map && !layerBadgeTitle(item.layer).isEmpty();
        switch (role) {
        case Qt::DisplayRole:
            return cellText(item, column);
        // Answered in every column, so a row can be identified by its template name from any of
        // its cells.
        case kNameRole:
            return qs(item.name);
        case Qt::ForegroundRole:
            if (badge || (column == ObjectColumn::name && !item.layer.empty())) {
                return mapPurple();
            }
            return {};
        case Qt::BackgroundRole:
            if (badge) {
                QColor fill = mapPurple();
                fill.setAlphaF(0.22f);
                return fill;
            }
            return {};
        case Qt::TextAlignmentRole:
            if (column == ObjectColumn::cost) {
                return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
            }
            return {};
        // Badge cells are identified by layer, so rows of the same layer share that identifier;
        // name cells are identified by template.
        case kAccessibilityIdentifierRole:
            if (badge) {
                return QStringLiteral("objects.layer.") + qs(item.layer);
            }
            if (column == ObjectColumn::name) {
                return QStringLiteral("objects.object.") + qs(item.name);
            }
            return {};
        default:
            return {};
        }
    }

    QModelIndex rowOf(const QString& name) const {
        // The shown rows keep the sorted order: a binary search by place in it.
        const int row = table_.rowOf(name.toStdString());
        if (row < 0) {
            return {};
        }
        // Say the shown rows are 4, 0, 7 with ranks 2, 5, 9. Row 0 has rank 5, the search stops at
        // position 1 and finds row 0 there. A filtered-out row 3 of rank 6 stops at position 2,
        // where row 7 stands, so the result is an invalid index.
        const int rank = table_.rank(row);
        auto at = std::lower_bound(shown_.begin(), shown_.end(), rank,
                                   [this](int shown, int wanted) { return table_.rank(shown) < wanted; });
        return at != shown_.end() && *at == row
                   ? index(static_cast<int>(at - shown_.begin()), static_cast<int>(ObjectColumn::name))
                   : QModelIndex();
    }

private:
    const ObjectTable& table_;
    std::vector<int> shown_;
};

namespace {

// A cell: the item's panel (its background and the selection) and its text
// from the row text cache, in its foreground colour or the selection's.
class ObjectCellDelegate : public RowPanelDelegate {
public:
    using RowPanelDelegate::RowPanelDelegate;

    // The panel goes first, as the text is drawn over it. A selected cell ignores the model's
    // foreground colour, so purple names take the highlight's text colour.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QStyleOptionViewItem cell = drawPanel(painter, option, index);
        const QWidget* view = option.widget;
        QStyle* style = view ? view->style() : QApplication::style();
        const bool selected = cell.state & QStyle::State_Selected;
        QColor ink = cell.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        if (!selected) {
            if (QVariant foreground = index.data(Qt::ForegroundRole); foreground.canConvert<QColor>()) {
                ink = foreground.value<QColor>();
            }
        }
        // The same side margin as Qt's own item text: the style's focus frame margin plus one.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        painter->save();
        painter->setPen(ink);
        texts_.draw(painter, cell.rect.adjusted(margin, 0, -margin, 0), cell.text, cell.font, cell.displayAlignment);
        painter->restore();
    }

private:
    // Mutable because paint is const and yet fills the cache.
    mutable RowTextCache texts_;
};

}  // namespace

// Builds the panes, then connects them, then fills them once by hand, since the model's signals
// report only later changes. The model is kept by reference and must outlive the browser.
ObjectBrowser::ObjectBrowser(EditorModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("objects.browser"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* split = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(split);

    sidebar_ = new QListWidget(split);
    sidebar_->setObjectName(QStringLiteral("objects.sidebar"));
    sidebar_->setSelectionMode(QAbstractItemView::SingleSelection);
    sidebar_->setMinimumWidth(200);

    auto* middle = new QWidget(split);
    auto* middleColumn = new QVBoxLayout(middle);
    middleColumn->setContentsMargins(0, 0, 0, 0);
    searchField_ = new QLineEdit(middle);
    searchField_->setObjectName(QStringLiteral("objects.search"));
    searchField_->setPlaceholderText(QStringLiteral("Name, model or KindOf"));
    searchField_->setClearButtonEnabled(true);
    middleColumn->addWidget(searchField_);
    rows_ = new ObjectTableModel(table_, this);
    tableView_ = new QTableView(middle);
    tableView_->setObjectName(QStringLiteral("objects.table"));
    tableView_->setModel(rows_);
    tableView_->setItemDelegate(new ObjectCellDelegate(tableView_));
    tableView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableView_->setSelectionMode(QAbstractItemView::SingleSelection);
    tableView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableView_->setWordWrap(false);
    tableView_->verticalHeader()->hide();
    // Rows of one height: nothing is measured per row, at 20,000 rows too.
    tableView_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The height follows the font: a font 16 pixels high gives rows of 24.
    tableView_->verticalHeader()->setDefaultSectionSize(tableView_->fontMetrics().height() + 8);
    // By pixel, as the map list: the wheel and the scroll bar move the rows
    // smoothly, and scroll offsets are points, not rows.
    tableView_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    tableView_->setMinimumWidth(420);
    // The arrow is only a sign here. Qt's own sorting is not turned on; a click on a heading goes
    // to sortBy, which reorders the indexes and moves the arrow itself.
    tableView_->horizontalHeader()->setSortIndicatorShown(true);
    tableView_->horizontalHeader()->setSectionsClickable(true);
    tableView_->horizontalHeader()->setSortIndicator(static_cast<int>(ObjectColumn::name), Qt::AscendingOrder);
    tableView_->setColumnWidth(static_cast<int>(ObjectColumn::map), 64);
    tableView_->setColumnWidth(static_cast<int>(ObjectColumn::cost), 50);
    middleColumn->addWidget(tableView_);

    detailArea_ = new QScrollArea(split);
    detailArea_->setWidgetResizable(true);
    detailArea_->setMinimumWidth(320);
    // A factor of 0 keeps the sidebar at its width when the window grows; the table and the detail
    // share the extra room.
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 3);
    split->setStretchFactor(2, 2);
    split->setSizes({240, 600, 420});
    markSidebarSplit(split, 240);

    connect(sidebar_, &QListWidget::itemSelectionChanged, this, &ObjectBrowser::sidebarChosen);
    connect(searchField_, &QLineEdit::textChanged, this, &ObjectBrowser::setSearch);
    // The view gets its selection model from setModel, so this must come after it. Setting another
    // model later would leave this connection on the old selection model.
    connect(tableView_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &ObjectBrowser::tableChosen);
    connect(tableView_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { sortBy(static_cast<ObjectColumn>(section)); });
    // A change of map state runs all three as well: the sidebar's map row depends on it, and the
    // detail is rebuilt for it. A change of scene touches only the sidebar, which shows the map's
    // name.
    auto objectsMoved = [this] {
        showSidebar();
        showTable(true);
        showDetail();
    };
    connect(&model_, &EditorModel::objectsChanged, this, objectsMoved);
    connect(&model_, &EditorModel::mapStateChanged, this, objectsMoved);
    connect(&model_, &EditorModel::mapSceneChanged, this, &ObjectBrowser::showSidebar);
    objectsMoved();
}

// Refills the sidebar too, so that a side set from code is marked there. The detail stays, even if
// its template no longer passes the filter.
void ObjectBrowser::setSide(std::optional<std::string> side) {
    if (side == side_) {
        return;
    }
    side_ = std::move(side);
    showSidebar();
    showTable();
}

void ObjectBrowser::setSearch(const QString& text) {
    if (text == search_) {
        return;
    }
    // Stored before the field is set: setText emits textChanged, which calls this function again,
    // and the comparison above then ends that second call.
    search_ = text;
    if (searchField_->text() != text) {
        searchField_->setText(text);
    }
    showTable();
}

// The name need not be in the table. If the filter hides it, nothing is marked or scrolled to, but
// the detail still shows the template when the model has it.
void ObjectBrowser::select(const std::string& name) {
    if (selection_ == name) {
        return;
    }
    selection_ = name;
    showTable();
    if (QModelIndex row = rows_->rowOf(QString::fromStdString(name)); row.isValid()) {
        tableView_->scrollTo(row);
    }
    showDetail();
}

void ObjectBrowser::sortBy(ObjectColumn column) {
    sortOrder_ = sortedBy(sortOrder_, column);
    const ObjectSortKey& first = sortOrder_.front();
    QSignalBlocker blocker(tableView_->horizontalHeader());
    tableView_->horizontalHeader()->setSortIndicator(static_cast<int>(first.column),
                                                     first.ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    // This changes the ranks, while rowOf's binary search needs the shown rows in rank order.
    // showTable must therefore renew them before any row is looked up.
    table_.setSortOrder(sortOrder_);
    showTable();
    // Another order: the selected row stays in sight, else the top shows.
    const QModelIndex selected = selection_ ? rows_->rowOf(QString::fromStdString(*selection_)) : QModelIndex();
    if (selected.isValid()) {
        tableView_->scrollTo(selected);
    } else {
        tableView_->scrollToTop();
    }
}

std::vector<std::string> ObjectBrowser::shownNames() const {
    std::vector<std::string> names;
    names.reserve(rows_->shown().size());
    for (int row : rows_->shown()) {
        names.push_back(table_.at(row).name);
    }
    return names;
}

// Rebuilds the whole list, as counts, sides and the map row can all change. The list's signals are
// blocked meanwhile, so clearing it does not reset the chosen side.
void ObjectBrowser::showSidebar() {
    updating_ = true;
    QSignalBlocker blocker(sidebar_);
    sidebar_->clear();
    const auto& objects = model_.objects();
    std::vector<QListWidgetItem*> rows;
    rows.push_back(sideRow(sidebar_, QStringLiteral("All objects (") + count(static_cast<long long>(objects.size())) +
                                         QLatin1Char(')'),
                           kAllSides, QStringLiteral("objects.side.all")));
    // The map row exists only while a map is ready.
    if (model_.mapState() == "ready") {
        rows.push_back(sideRow(sidebar_,
                               QStringLiteral("This map: ") + qs(model_.mapScene().name) + QStringLiteral(" (") +
                                   count(mapLayerCount(objects)) + QLatin1Char(')'),
                               kMapLayer, QStringLiteral("objects.side.map")));
    }
    // A heading without item flags can be neither chosen nor reached by keyboard. It is left out
    // of rows, so the search for the chosen side's tag passes it by.
    auto* header = new QListWidgetItem(QStringLiteral("Side"), sidebar_);
    header->setFlags(Qt::NoItemFlags);
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    // Templates without a side get a readable label, but their tag stays empty, and the filter
    // works on the tag.
    for (const SideCount& side : objectSides(objects)) {
        QString label = side.side.empty() ? QStringLiteral("(no side)") : qs(side.side);
        rows.push_back(sideRow(sidebar_, label + QStringLiteral(" (") + count(side.count) + QLatin1Char(')'), side.side,
                               QStringLiteral("objects.side.") + qs(side.side)));
    }
    // If no row carries the tag, nothing is marked and side_ keeps its value.
    if (side_) {
        for (QListWidgetItem* row : rows) {
            if (row->data(kTagRole).toString().toStdString() == *side_) {
                row->setSelected(true);
                // NoUpdate moves the keyboard position to the row without changing the selection
                // made just above.
                sidebar_->setCurrentItem(row, QItemSelectionModel::NoUpdate);
            }
        }
    }
    updating_ = false;
}

void ObjectBrowser::sidebarChosen() {
    if (updating_) {
        return;
    }
    auto chosen = sidebar_->selectedItems();
    // A side that disappeared (the map closed) keeps filtering until another is chosen.
    side_ = chosen.isEmpty() ? std::nullopt : std::optional(chosen.front()->data(kTagRole).toString().toStdString());
    showTable();
}

// A new side, search or order only picks the indexes again; the templates are prepared anew only
// when newObjects is set. Ends with the view's selection matching selection_.
void ObjectBrowser::showTable(bool newObjects) {
    updating_ = true;
    // Read before the rows change under the view.
    const ListPlace place = ListPlace::of(tableView_, kNameRole);
    if (newObjects) {
        // Until setShown runs, the table model still holds indexes into the previous templates, so
        // nothing may read cells between these two calls.
        table_.setObjects(model_.objects());
    }
    rows_->setShown(table_.shown(side_, search_));
    // The place is found again by template name, since the row numbers from before the reset no
    // longer hold.
    place.restore(tableView_, [this](const QString& name) { return rows_->rowOf(name); });
    // The browser's selection is the one shown, also when it changed meanwhile.
    const QModelIndex selected = selection_ ? rows_->rowOf(QString::fromStdString(*selection_)) : QModelIndex();
    QItemSelectionModel* chosen = tableView_->selectionModel();
    if (selected.isValid()) {
        chosen->select(selected, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        chosen->setCurrentIndex(selected, QItemSelectionModel::NoUpdate);
    } else {
        // Only the view's marking goes. selection_ keeps the name, so the row is marked again once
        // a filter lets it through.
        chosen->clearSelection();
    }
    updating_ = false;
}

// Handles a choice made in the table itself, so the rows need no refill. Changes made by showTable
// are ignored through updating_.
void ObjectBrowser::tableChosen() {
    if (updating_) {
        return;
    }
    auto rows = tableView_->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        return;  // the detail stays until another template is chosen
    }
    int row = rows.front().row();
    if (row >= 0 && row < static_cast<int>(rows_->shown().size())) {
        selection_ = table_.at(rows_->shown()[static_cast<std::size_t>(row)]).name;
        showDetail();
    }
}

// Ends in one of four ways: the placeholder, no change at all, new values put into the present
// widgets, or a rebuilt detail that takes over what the user had open, typed and focused.
void ObjectBrowser::showDetail() {
    const ObjectItem* item = nullptr;
    if (selection_) {
        // Searched in the model's full list, not in the shown rows, so a template hidden by the
        // filter keeps its detail.
        for (const ObjectItem& candidate : model_.objects()) {
            if (candidate.name == *selection_) {
                item = &candidate;
                break;
            }
        }
    }
    if (!item) {
        // Cleared because setWidget below deletes the old detail. The selection is kept, so the
        // detail comes back if a later load has the template again.
        detail_ = nullptr;
        auto* empty = new QLabel(QStringLiteral("Select an object"));
        empty->setTextFormat(Qt::PlainText);
        empty->setObjectName(QStringLiteral("objects.detail.empty"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setForegroundRole(QPalette::PlaceholderText);
        detailArea_->setWidget(empty);
        return;
    }
    bool changed = !detail_ || !(detail_->item() == *item);
    // The map state is compared with the one stored on the detail when it was built. If only that
    // moved, the detail is rebuilt, but the template is not chosen again.
    bool mapMoved = detail_ && detail_->property("mapState").toString() != qs(model_.mapState());
    if (!changed && !mapMoved) {
        return;
    }
    bool sameTemplate = detail_ && detail_->item().name == item->name;
    // New values with the same rows go into the widgets already there: a
    // rebuilt detail is laid out anew after it is shown, so a click made
    // meanwhile would land on another row, and keys would reach a field on
    // its way out.
    if (sameTemplate && !mapMoved && detail_->update(*item)) {
        choose(true);
        return;
    }
    // The same template with other rows (an edit came back): keep the place
    // and the focus the user had in it.
    int scrolled = sameTemplate ? detailArea_->verticalScrollBar()->value() : 0;
    // Focus, drafts and opened groups must be read now, while the old detail exists; setWidget
    // deletes it further down. They are matched by object name, so an unnamed field cannot be
    // carried over.
    QWidget* focus = QApplication::focusWidget();
    QString focused = sameTemplate && focus && detail_->isAncestorOf(focus) ? focus->objectName() : QString();
    // What is being typed goes over to the new fields, unsent.
    std::vector<std::pair<QString, LayerField::Draft>> drafts;
    if (sameTemplate) {
        for (auto* field : detail_->findChildren<LayerField*>()) {
            if (auto draft = field->draft(); draft && !field->objectName().isEmpty()) {
                drafts.emplace_back(field->objectName(), *draft);
            }
        }
    }
    // Groups the user opened (the map.ini view) stay open.
    std::vector<std::pair<QString, bool>> toggles;
    if (sameTemplate) {
        for (auto* button : detail_->findChildren<QAbstractButton*>()) {
            if (button->isCheckable() && button->objectName().startsWith(QStringLiteral("mapobj."))) {
                toggles.emplace_back(button->objectName(), button->isChecked());
            }
        }
    }
    ObjectItem shown = *item;
    // A copy's completion may come after this browser is gone.
    detail_ = new ObjectDetail(model_, shown, [browser = QPointer<ObjectBrowser>(this)](const std::string& name) {
        if (browser) {
            browser->select(name);
        }
    });
    // Stored on the widget, so the next call can tell which map state this detail was built for.
    detail_->setProperty("mapState", qs(model_.mapState()));
    detailArea_->setWidget(detail_);
    if (sameTemplate) {
        for (const auto& [name, checked] : toggles) {
            if (auto* again = detail_->findChild<QAbstractButton*>(name)) {
                again->setChecked(checked);
            }
        }
        for (const auto& [name, draft] : drafts) {
            if (auto* again = detail_->findChild<LayerField*>(name)) {
                again->takeDraft(draft);
            }
        }
        if (!focused.isEmpty()) {
            if (auto* again = detail_->findChild<QWidget*>(focused)) {
                again->setFocus();
            }
        }
        // Put off until the event loop runs again, because a scroll bar clamps its value to its
        // range and the new detail has not been laid out yet. With the scroll area as context, the
        // call is dropped if the area is gone by then.
        QTimer::singleShot(0, detailArea_, [area = detailArea_, scrolled] { area->verticalScrollBar()->setValue(scrolled); });
    }
    if (changed) {
        choose(sameTemplate);
    }
}

void ObjectBrowser::choose(bool again) {
    // Needs a detail in place; both calls in showDetail come after that is certain. The preview is
    // renewed even when the browser is hidden, and a newly chosen template is also sent to the
    // placement tool then.
    model_.showModel(&detail_->item());
    // Behind the Maps screen the map's tool is the user's: an undo there of a
    // layer edit must not switch it to placing objects and drop its note.
    if (again && !isVisible()) {
        return;
    }
    model_.send(editorCommand("placement.template", {detail_->item().name}));
}

// The browser is made without a parent and handed to the window as its screen for this mode. The
// returned pointer lets the caller drive it, for example to select a template by name.
ObjectBrowser* installObjectBrowser(EditorModel& model, ContentView& window) {
    auto* browser = new ObjectBrowser(model);
    window.setScreen(EditorMode::objects, browser);
    return browser;
}

}  // namespace qor_app
