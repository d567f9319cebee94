#include "main/mapscreen/map_browser.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <utility>

#include "main/mapscreen/map_list_model.h"
#include "main/mapscreen/map_properties_sheet.h"
#include "main/mapscreen/map_screen.h"
#include "main/mapscreen/new_map_sheet.h"
#include "main/shell/content_view.h"
#include "main/shell/editor_model.h"
#include "main/shell/list_place.h"
#include "main/shell/sidebar_split.h"

namespace qor_app {

namespace {

constexpr int kPadX = 6;
constexpr int kPadY = 3;
constexpr int kLineGap = 1;

// Name in the body font; under it the source, elided in the middle, and the
// file kind, which is never elided: a map's .map and .qormap differ only there.
class MapRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int width = QFontMetrics(option.font).horizontalAdvance(index.data(Qt::DisplayRole).toString());
        return {width + 2 * kPadX, mapRowHeight(option.font)};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QString name = item.text;
        item.text.clear();
        QStyle* style = item.widget ? item.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);

        const MapRowLayout layout = mapRowLayout(item.font, item.rect);
        const bool selected = item.state & QStyle::State_Selected;
        painter->save();
        painter->setPen(item.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->setFont(item.font);
        painter->drawText(layout.name, Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(item.font).elidedText(name, Qt::ElideRight, layout.name.width()));

        const QFont small = mapRowDetailFont(item.font);
        const QFontMetrics metrics(small);
        painter->setFont(small);
        painter->setPen(item.palette.color(selected ? QPalette::HighlightedText : QPalette::PlaceholderText));
        const QString kind = index.data(MapListModel::kindRole).toString();
        const QString tail = kind.isEmpty() ? QString() : QStringLiteral(" \u00b7 ") + kind;
        const int room = std::max(0, layout.detail.width() - metrics.horizontalAdvance(tail));
        const QString source =
            metrics.elidedText(index.data(MapListModel::sourceRole).toString(), Qt::ElideMiddle, room);
        painter->drawText(layout.detail, Qt::AlignLeft | Qt::AlignVCenter, source + tail);
        painter->restore();
    }
};

}  // namespace

QFont mapRowDetailFont(QFont font) {
    font.setPointSizeF(font.pointSizeF() * 0.8);
    return font;
}

int mapRowHeight(const QFont& font) {
    return 2 * kPadY + QFontMetrics(font).height() + kLineGap + QFontMetrics(mapRowDetailFont(font)).height();
}

MapRowLayout mapRowLayout(const QFont& font, const QRect& row) {
    const int nameHeight = QFontMetrics(font).height();
    const int detailHeight = QFontMetrics(mapRowDetailFont(font)).height();
    const QRect inner = row.adjusted(kPadX, kPadY, -kPadX, -kPadY);
    MapRowLayout layout;
    layout.name = QRect(inner.left(), inner.top(), inner.width(), nameHeight);
    layout.detail = QRect(inner.left(), layout.name.bottom() + 1 + kLineGap, inner.width(), detailHeight);
    return layout;
}

MapBrowser::MapBrowser(EditorModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("maps.browser"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* split = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(split);

    auto* sidebar = new QWidget(split);
    sidebar->setMinimumWidth(200);
    auto* column = new QVBoxLayout(sidebar);
    column->setContentsMargins(6, 6, 0, 6);
    search_ = new QLineEdit(sidebar);
    search_->setObjectName(QStringLiteral("maps.search"));
    search_->setPlaceholderText(QStringLiteral("Map name"));
    search_->setClearButtonEnabled(true);
    column->addWidget(search_);
    rows_ = new MapListModel(this);
    list_ = new QListView(sidebar);
    list_->setObjectName(QStringLiteral("maps.list"));
    list_->setModel(rows_);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Every row is as high as the delegate's two lines: the view lays out
    // hundreds of rows without asking each one.
    list_->setUniformItemSizes(true);
    list_->setItemDelegate(new MapRowDelegate(list_));
    column->addWidget(list_, 1);
    screen_ = new MapScreen(model_, split);
    split->addWidget(sidebar);
    split->addWidget(screen_);
    split->setStretchFactor(1, 1);
    split->setSizes({260, 900});
    markSidebarSplit(split, 260);

    connect(search_, &QLineEdit::textChanged, this, &MapBrowser::refill);
    connect(&model_, &EditorModel::mapsChanged, this, &MapBrowser::refill);
    connect(&model_, &EditorModel::mapStateChanged, this, &MapBrowser::followOpenMap);
    connect(&model_, &EditorModel::mapSceneChanged, this, &MapBrowser::followOpenMap);
    connect(&model_, &EditorModel::mapEditChanged, this, &MapBrowser::followOpenMap);
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (refilling_) {
            return;
        }
        const QModelIndexList chosen = list_->selectionModel()->selectedRows();
        if (chosen.isEmpty()) {
            // A row is unchosen only by choosing another: the open map stays highlighted.
            showSelection();
            return;
        }
        choose(chosen.front());
    });
    // A second click soon after the first comes as a double click, which
    // leaves the selection alone: on a row the highlight has just left (the
    // core went elsewhere) it still chooses.
    connect(list_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& row) {
        if (!row.isValid() || list_->selectionModel()->isSelected(row)) {
            return;
        }
        refilling_ = true;
        list_->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
        refilling_ = false;
        choose(row);
    });
    refill();
}

void MapBrowser::refill() {
    // Refilling keeps the chosen row and the scroll position, and never counts as choosing.
    const ListPlace place = ListPlace::of(list_, MapListModel::pathRole);
    refilling_ = true;
    rows_->setMaps(model_.maps());
    rows_->setSearch(search_->text());
    refilling_ = false;
    followOpenMap();
    showSelection();
    refilling_ = true;
    place.restore(list_);
    refilling_ = false;
}

std::string MapBrowser::shownMapFile() const {
    // The map the core holds, though the store shows the open it refused.
    if (!model_.keptMapPath().empty()) {
        return model_.keptMapPath();
    }
    if (const std::optional<std::string>& refused = model_.refusedMapOpen()) {
        return *refused;
    }
    // Save As gives the open map a file of its own; until then it is the
    // file it was read from.
    const std::string& saved = model_.mapEdit().savedPath;
    return saved.empty() ? model_.appliedMapPath() : saved;
}

void MapBrowser::followOpenMap() {
    // While a chosen row waits for the question or for its map, the row stays.
    if (choosing_ || model_.mapRequest()) {
        return;
    }
    std::string file = shownMapFile();
    if (file == selectedPath_) {
        return;
    }
    selectedPath_ = std::move(file);
    showSelection();
}

void MapBrowser::showSelection() {
    // Showing the highlight never counts as choosing.
    const bool refilling = std::exchange(refilling_, true);
    selection_.reset();
    for (const MapListItem& map : model_.maps()) {
        if (!selectedPath_.empty() && map.path == selectedPath_) {
            selection_ = map.id;
            break;
        }
    }
    const QModelIndex row = rowWithKey(list_, MapListModel::pathRole, QString::fromStdString(selectedPath_));
    if (!row.isValid() || selectedPath_.empty()) {
        list_->selectionModel()->clear();
    } else {
        list_->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
    }
    refilling_ = refilling;
}

void MapBrowser::choose(const QModelIndex& row) {
    const std::string path = row.data(MapListModel::pathRole).toString().toStdString();
    const std::string previous = selectedPath_;
    selectedPath_ = path;
    selection_ = row.data(MapListModel::idRole).toLongLong();
    if (path == previous || (!model_.mapRequest() && path == shownMapFile())) {
        return;  // the map the window shows already
    }
    choosing_ = true;
    const QPointer<MapBrowser> self(this);
    EditorModel& model = model_;
    model_.askToSaveChanges(
        [self, &model, path] {
            if (self) {
                self->choosing_ = false;
            }
            model.openMap(path);
        },
        [self, previous] {
            // Cancelled: the open map stays the chosen row, and whatever
            // the core did meanwhile shows.
            if (self) {
                self->choosing_ = false;
                self->selectedPath_ = previous;
                self->showSelection();
                self->followOpenMap();
            }
        });
}

MapBrowser* installMapBrowser(EditorModel& model, ContentView& window) {
    auto* browser = new MapBrowser(model);
    window.setScreen(EditorMode::maps, browser);
    // The Maps mode's sheets come with it.
    installNewMapSheet(model, window);
    installMapPropertiesSheet(model, window);
    return browser;
}

}  // namespace qor_app
