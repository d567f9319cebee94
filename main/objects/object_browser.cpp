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
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "main/objects/layer_badge.h"
#include "main/objects/layer_fields.h"
#include "main/objects/object_detail.h"
#include "main/shell/accessibility_lookup.h"
#include "main/shell/content_view.h"
#include "main/shell/editor_command.h"
#include "main/shell/editor_model.h"

namespace qor_app {

namespace {

constexpr int kTagRole = Qt::UserRole + 1;
using accessibility::kAccessibilityIdentifierRole;

QString qs(const std::string& text) { return QString::fromStdString(text); }

QString count(long long n) { return QString::number(n); }

QListWidgetItem* sideRow(QListWidget* list, const QString& label, const std::string& tag, const QString& id) {
    auto* row = new QListWidgetItem(label, list);
    row->setData(kTagRole, qs(tag));
    row->setData(kAccessibilityIdentifierRole, id);
    return row;
}

}  // namespace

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
    table_ = new QTableWidget(0, kObjectColumnCount, middle);
    table_->setObjectName(QStringLiteral("objects.table"));
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->setMinimumWidth(420);
    QStringList titles;
    for (int c = 0; c < kObjectColumnCount; ++c) {
        titles << columnTitle(static_cast<ObjectColumn>(c));
    }
    table_->setHorizontalHeaderLabels(titles);
    table_->horizontalHeader()->setSortIndicatorShown(true);
    table_->horizontalHeader()->setSectionsClickable(true);
    table_->horizontalHeader()->setSortIndicator(static_cast<int>(ObjectColumn::name), Qt::AscendingOrder);
    table_->setColumnWidth(static_cast<int>(ObjectColumn::map), 64);
    table_->setColumnWidth(static_cast<int>(ObjectColumn::cost), 50);
    middleColumn->addWidget(table_);

    detailArea_ = new QScrollArea(split);
    detailArea_->setWidgetResizable(true);
    detailArea_->setMinimumWidth(320);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 3);
    split->setStretchFactor(2, 2);
    split->setSizes({240, 600, 420});

    connect(sidebar_, &QListWidget::itemSelectionChanged, this, &ObjectBrowser::sidebarChosen);
    connect(searchField_, &QLineEdit::textChanged, this, &ObjectBrowser::setSearch);
    connect(table_, &QTableWidget::itemSelectionChanged, this, &ObjectBrowser::tableChosen);
    connect(table_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { sortBy(static_cast<ObjectColumn>(section)); });
    auto objectsMoved = [this] {
        showSidebar();
        showTable();
        showDetail();
    };
    connect(&model_, &EditorModel::objectsChanged, this, objectsMoved);
    connect(&model_, &EditorModel::mapStateChanged, this, objectsMoved);
    connect(&model_, &EditorModel::mapSceneChanged, this, &ObjectBrowser::showSidebar);
    objectsMoved();
}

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
    search_ = text;
    if (searchField_->text() != text) {
        searchField_->setText(text);
    }
    showTable();
}

void ObjectBrowser::select(const std::string& name) {
    if (selection_ == name) {
        return;
    }
    selection_ = name;
    showTable();
    showDetail();
}

void ObjectBrowser::sortBy(ObjectColumn column) {
    sortOrder_ = sortedBy(sortOrder_, column);
    const ObjectSortKey& first = sortOrder_.front();
    QSignalBlocker blocker(table_->horizontalHeader());
    table_->horizontalHeader()->setSortIndicator(static_cast<int>(first.column),
                                                 first.ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    showTable();
}

std::vector<std::string> ObjectBrowser::shownNames() const { return shown_; }

void ObjectBrowser::showSidebar() {
    updating_ = true;
    QSignalBlocker blocker(sidebar_);
    sidebar_->clear();
    const auto& objects = model_.objects();
    std::vector<QListWidgetItem*> rows;
    rows.push_back(sideRow(sidebar_, QStringLiteral("All objects (") + count(static_cast<long long>(objects.size())) +
                                         QLatin1Char(')'),
                           kAllSides, QStringLiteral("objects.side.all")));
    if (model_.mapState() == "ready") {
        rows.push_back(sideRow(sidebar_,
                               QStringLiteral("This map: ") + qs(model_.mapScene().name) + QStringLiteral(" (") +
                                   count(mapLayerCount(objects)) + QLatin1Char(')'),
                               kMapLayer, QStringLiteral("objects.side.map")));
    }
    auto* header = new QListWidgetItem(QStringLiteral("Side"), sidebar_);
    header->setFlags(Qt::NoItemFlags);
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    for (const SideCount& side : objectSides(objects)) {
        QString label = side.side.empty() ? QStringLiteral("(no side)") : qs(side.side);
        rows.push_back(sideRow(sidebar_, label + QStringLiteral(" (") + count(side.count) + QLatin1Char(')'), side.side,
                               QStringLiteral("objects.side.") + qs(side.side)));
    }
    if (side_) {
        for (QListWidgetItem* row : rows) {
            if (row->data(kTagRole).toString().toStdString() == *side_) {
                row->setSelected(true);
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

void ObjectBrowser::showTable() {
    updating_ = true;
    QSignalBlocker blocker(table_);
    auto items = shownObjects(model_.objects(), side_, search_, sortOrder_);
    shown_.clear();
    table_->clearContents();
    table_->setRowCount(static_cast<int>(items.size()));
    int selectedRow = -1;
    for (int r = 0; r < static_cast<int>(items.size()); ++r) {
        const ObjectItem& item = *items[static_cast<std::size_t>(r)];
        shown_.push_back(item.name);
        for (int c = 0; c < kObjectColumnCount; ++c) {
            auto column = static_cast<ObjectColumn>(c);
            auto* cell = new QTableWidgetItem(cellText(item, column));
            if (column == ObjectColumn::map && !item.layer.empty() && !cell->text().isEmpty()) {
                cell->setForeground(mapPurple());
                QColor fill = mapPurple();
                fill.setAlphaF(0.22f);
                cell->setBackground(fill);
                cell->setData(kAccessibilityIdentifierRole, QStringLiteral("objects.layer.") + qs(item.layer));
            } else if (column == ObjectColumn::name) {
                cell->setData(kAccessibilityIdentifierRole, QStringLiteral("objects.object.") + qs(item.name));
                if (!item.layer.empty()) {
                    cell->setForeground(mapPurple());
                }
            }
            if (column == ObjectColumn::cost) {
                cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            table_->setItem(r, c, cell);
        }
        if (selection_ && item.name == *selection_) {
            selectedRow = r;
        }
    }
    if (selectedRow >= 0) {
        table_->selectRow(selectedRow);
    } else {
        table_->clearSelection();
    }
    updating_ = false;
}

void ObjectBrowser::tableChosen() {
    if (updating_) {
        return;
    }
    auto rows = table_->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        return;  // the detail stays until another template is chosen
    }
    int row = rows.front().row();
    if (row >= 0 && row < static_cast<int>(shown_.size())) {
        selection_ = shown_[static_cast<std::size_t>(row)];
        showDetail();
    }
}

void ObjectBrowser::showDetail() {
    const ObjectItem* item = nullptr;
    if (selection_) {
        for (const ObjectItem& candidate : model_.objects()) {
            if (candidate.name == *selection_) {
                item = &candidate;
                break;
            }
        }
    }
    if (!item) {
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
        QTimer::singleShot(0, detailArea_, [area = detailArea_, scrolled] { area->verticalScrollBar()->setValue(scrolled); });
    }
    if (changed) {
        choose(sameTemplate);
    }
}

void ObjectBrowser::choose(bool again) {
    model_.showModel(&detail_->item());
    // Behind the Maps screen the map's tool is the user's: an undo there of a
    // layer edit must not switch it to placing objects and drop its note.
    if (again && !isVisible()) {
        return;
    }
    model_.send(editorCommand("placement.template", {detail_->item().name}));
}

ObjectBrowser* installObjectBrowser(EditorModel& model, ContentView& window) {
    auto* browser = new ObjectBrowser(model);
    window.setScreen(EditorMode::objects, browser);
    return browser;
}

}  // namespace qor_app
