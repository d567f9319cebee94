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
    connect(&model_, &EditorModel::newMapsMadeChanged, this, [this] { newMapAsked_ = true; });
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (refilling_) {
            return;
        }
        const QModelIndexList chosen = list_->selectionModel()->selectedRows();
        if (!chosen.isEmpty()) {
            choose(chosen.front().data(MapListModel::idRole).toLongLong());
        }
    });
    refill();
}

void MapBrowser::refill() {
    // Refilling keeps the chosen row and the scroll position, and never counts as choosing.
    const ListPlace place = ListPlace::of(list_, MapListModel::pathRole);
    refilling_ = true;
    rows_->setMaps(model_.maps());
    rows_->setSearch(search_->text());
    for (const MapListItem& map : model_.maps()) {
        if (!selectedPath_.empty() && map.path == selectedPath_) {
            selection_ = map.id;
            break;
        }
    }
    showSelection();
    place.restore(list_);
    refilling_ = false;
}

void MapBrowser::followOpenMap() {
    // The open map's file is the one it was last saved to (Save As gives it a
    // new one), else the one it was read from. The highlight goes with that
    // file once a row was chosen here, and whenever the file was made here
    // (Save As, New Map); a map another program opened before any choice
    // highlights nothing, and a refused open keeps the chosen row.
    const std::string& state = model_.mapState();
    if (state == "error") {
        newMapAsked_ = false;
    }
    const std::string& map = model_.appliedMapPath();
    const std::string& saved = model_.mapEdit().savedPath;
    const std::string& file = saved.empty() ? map : saved;
    if (state != "ready" || file.empty() || file == followedPath_) {
        return;
    }
    const bool savedAnew = !saved.empty() && map == followedMap_;
    const bool made = savedAnew || std::exchange(newMapAsked_, false);
    followedPath_ = file;
    followedMap_ = map;
    if ((selectedPath_.empty() && !made) || file == selectedPath_) {
        return;
    }
    selectedPath_ = file;
    refilling_ = true;
    for (const MapListItem& item : model_.maps()) {
        if (item.path == file) {
            selection_ = item.id;
            break;
        }
    }
    showSelection();
    refilling_ = false;
}

void MapBrowser::showSelection() {
    const QModelIndex row = rowWithKey(list_, MapListModel::pathRole, QString::fromStdString(selectedPath_));
    if (!row.isValid()) {
        list_->selectionModel()->clear();
        return;
    }
    list_->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
}

void MapBrowser::choose(std::optional<std::int64_t> id) {
    if (!id || id == selection_) {
        return;
    }
    const std::optional<std::int64_t> previous = selection_;
    selection_ = id;
    for (const MapListItem& map : model_.maps()) {
        if (map.id == *id) {
            const std::string path = map.path;
            const std::string previousPath = selectedPath_;
            selectedPath_ = path;
            model_.askToSaveChanges([this, path] { model_.openMap(path); },
                                    [self = QPointer<MapBrowser>(this), previous, previousPath] {
                                        // Cancelled: the open map stays the chosen row.
                                        if (self) {
                                            self->selection_ = previous;
                                            self->selectedPath_ = previousPath;
                                            self->refilling_ = true;
                                            self->showSelection();
                                            self->refilling_ = false;
                                        }
                                    });
            return;
        }
    }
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
