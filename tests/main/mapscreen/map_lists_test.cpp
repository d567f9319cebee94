// The map list and the polygon-trigger list as drawn and as they follow the
// model's publications: rows told apart by what they draw, rows as high as
// their text, and the scroll position, selection and highlight kept when the
// rows are published again.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QScrollBar>

#include <memory>
#include <string>
#include <vector>

#include "main/mapscreen/map_browser.h"
#include "main/mapscreen/polygon_panel.h"
#include "main/shell/accessibility_lookup.h"
#include "main/shell/editor_model.h"
#include "main/shell/store/store_changes.h"
#include "main/shell/synthetic_input.h"

namespace {

using qor_app::EditorModel;
using qor_app::MapListItem;
using qor_app::MapPolygonTrigger;
namespace synthetic = qor_app::synthetic;

QAbstractItemView* listIn(QWidget* root, const char* name) {
    auto* list = root->findChild<QAbstractItemView*>(QString::fromLatin1(name));
    EXPECT_NE(list, nullptr) << name;
    return list;
}

QModelIndex rowOf(QAbstractItemView* list, int role, const QVariant& key) {
    QAbstractItemModel* model = list->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 0).data(role) == key) {
            return model->index(row, 0);
        }
    }
    return {};
}

QModelIndex rowNamed(QAbstractItemView* list, const QString& identifier) {
    return rowOf(list, qor_app::accessibility::kAccessibilityIdentifierRole, identifier);
}

bool inView(QAbstractItemView* list, const QModelIndex& index) {
    return index.isValid() && list->viewport()->rect().contains(list->visualRect(index));
}

std::vector<MapListItem> numberedMaps(int count, std::int64_t firstId) {
    std::vector<MapListItem> maps;
    for (int i = 0; i < count; ++i) {
        const std::string name = "Map " + std::to_string(1000 + i);
        maps.push_back({firstId + i, "/game/Maps/" + name + "/" + name + ".map", name, "Zero Hour"});
    }
    return maps;
}

// A batch as the store reader hands it over: the map list and the open map.
void publish(EditorModel& model, std::optional<std::vector<MapListItem>> maps, const std::string& openPath) {
    qor_app::StoreChanges batch;
    batch.maps = std::move(maps);
    batch.mapPath = openPath;
    if (!openPath.empty()) {
        batch.map = qor_app::StoreChanges::OpenedMap{};
        batch.map->state = "ready";
        batch.map->scene.key = openPath + "#1";
    }
    model.apply(std::move(batch));
}

class MapListOnScreen : public ::testing::Test {
protected:
    void show(std::vector<MapListItem> maps) {
        model.setMaps(std::move(maps));
        browser = std::make_unique<qor_app::MapBrowser>(model);
        browser->resize(1000, 600);
        ASSERT_TRUE(synthetic::activate(browser.get()));
        list = listIn(browser.get(), "maps.list");
    }

    // The highlighted row's number, -1 for none.
    int highlighted() const {
        const QModelIndexList chosen = list->selectionModel()->selectedIndexes();
        return chosen.size() == 1 ? chosen.front().row() : -1;
    }

    EditorModel model;
    std::unique_ptr<qor_app::MapBrowser> browser;
    QAbstractItemView* list = nullptr;
};

TEST_F(MapListOnScreen, AMapsTwoFilesAreDrawnAsTwoDifferentRows) {
    const std::string folder = "/home/u/Maps/[RANK] Arctic Lagoon ZH v2/[RANK] Arctic Lagoon ZH v2";
    show({{1, folder + ".map", "[RANK] Arctic Lagoon ZH v2", "User maps"},
          {2, folder + ".qormap", "[RANK] Arctic Lagoon ZH v2", "User maps"}});
    const QModelIndex first = list->model()->index(0, 0);
    const QModelIndex second = list->model()->index(1, 0);
    ASSERT_TRUE(first.isValid() && second.isValid());
    // Both keep the one identifier the name gives them.
    EXPECT_EQ(first.data(qor_app::accessibility::kAccessibilityIdentifierRole).toString(),
              "maps.item.[RANK] Arctic Lagoon ZH v2");
    EXPECT_EQ(second.data(qor_app::accessibility::kAccessibilityIdentifierRole),
              first.data(qor_app::accessibility::kAccessibilityIdentifierRole));
    const QImage drawn = list->viewport()->grab().toImage();
    const QRect a = list->visualRect(first);
    const QRect b = list->visualRect(second);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_NE(drawn.copy(a), drawn.copy(b)) << "the two rows look the same";
}

// The row as the list's delegate draws it into a rectangle of the given height.
QImage drawnRow(QAbstractItemView* list, const QModelIndex& index, int height) {
    QStyleOptionViewItem option;
    option.initFrom(list->viewport());
    option.widget = list;
    option.font = list->font();
    option.state = QStyle::State_Enabled;
    option.rect = QRect(0, 0, list->visualRect(index).width(), height);
    QImage image(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    list->itemDelegate()->paint(&painter, option, index);
    return image;
}

TEST_F(MapListOnScreen, EveryRowHoldsBothOfItsLines) {
    std::vector<MapListItem> maps = numberedMaps(12, 1);
    for (MapListItem& map : maps) {
        map.source = "Typography maps (jpg)";  // descenders at the bottom of the second line
    }
    show(maps);
    const QFont font = list->font();
    const int name = QFontMetrics(font).height();
    const int detail = QFontMetrics(qor_app::mapRowDetailFont(font)).height();
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        SCOPED_TRACE(row);
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        // The name's line and the smaller source line, one under the other.
        EXPECT_GE(rect.height(), name + detail);
        // Drawn at its own height, the row shows all that it shows with room to spare.
        const QModelIndex index = list->model()->index(row, 0);
        const QImage tall = drawnRow(list, index, 3 * rect.height());
        EXPECT_EQ(drawnRow(list, index, rect.height()), tall.copy(0, 0, tall.width(), rect.height()))
            << "a line is clipped at the row's bottom";
        const qor_app::MapRowLayout layout = qor_app::mapRowLayout(font, rect);
        EXPECT_TRUE(rect.contains(layout.name)) << "name line outside its row";
        EXPECT_TRUE(rect.contains(layout.detail)) << "source line outside its row";
        EXPECT_GE(layout.detail.height(), detail);
        EXPECT_GE(layout.detail.top(), layout.name.bottom());
    }
}

TEST_F(MapListOnScreen, TheOpenMapStaysHighlightedWhenTheListIsRenumbered) {
    std::vector<MapListItem> maps = numberedMaps(5, 1);
    const std::string open = maps[2].path;
    show(maps);
    const QModelIndex chosen = rowNamed(list, QStringLiteral("maps.item.Map 1002"));
    synthetic::click(list->viewport(), list->visualRect(chosen).center());
    ASSERT_EQ(model.mapRequest(), open);
    publish(model, std::nullopt, open);
    ASSERT_FALSE(model.mapRequest().has_value());

    // The core relists (another map saved): every id is new.
    std::vector<MapListItem> relisted = numberedMaps(5, 101);
    relisted.push_back({200, "/home/u/Maps/Mine/Mine.qormap", "Map 0500", "User maps"});
    publish(model, relisted, open);
    EXPECT_EQ(highlighted(), 2);
    EXPECT_EQ(browser->selection(), 103);
    EXPECT_FALSE(model.mapRequest().has_value()) << "a relist opened the map again";

    // Saved as its own file: the highlight goes with the open map.
    const std::string saved = "/home/u/Maps/Map 1002/Map 1002.qormap";
    relisted.push_back({201, saved, "Map 1002", "User maps"});
    publish(model, relisted, saved);
    EXPECT_EQ(highlighted(), 6);
    EXPECT_EQ(browser->selection(), 201);
    EXPECT_FALSE(model.mapRequest().has_value());
}

// The highlight is the row of the map the core has open, whoever opened it,
// and none while the list lacks that map; any other row opens its map.
TEST_F(MapListOnScreen, TheHighlightFollowsTheMapTheCoreHasOpen) {
    const std::vector<MapListItem> maps = numberedMaps(5, 1);
    show(maps);
    publish(model, std::nullopt, maps[1].path);  // another program's open
    EXPECT_EQ(highlighted(), 1);
    EXPECT_EQ(browser->selection(), 2);
    EXPECT_FALSE(model.mapRequest().has_value()) << "following is no choice";

    publish(model, std::nullopt, "/elsewhere/Outside/Outside.map");
    EXPECT_EQ(highlighted(), -1);
    EXPECT_FALSE(browser->selection().has_value());

    // The row highlighted before opens its map again.
    synthetic::click(list->viewport(), list->visualRect(list->model()->index(1, 0)).center());
    EXPECT_EQ(model.mapRequest(), maps[1].path);
    EXPECT_EQ(highlighted(), 1) << "the chosen row shows while its map loads";
    publish(model, std::nullopt, maps[1].path);
    ASSERT_FALSE(model.mapRequest().has_value());
    EXPECT_EQ(highlighted(), 1);

    // The open map's own row asks for nothing.
    synthetic::click(list->viewport(), list->visualRect(list->model()->index(1, 0)).center());
    EXPECT_FALSE(model.mapRequest().has_value());
    // No map open: no row.
    qor_app::StoreChanges closed;
    closed.map = qor_app::StoreChanges::OpenedMap{};
    closed.map->state = "idle";
    model.apply(std::move(closed));
    EXPECT_EQ(highlighted(), -1);
}

TEST_F(MapListOnScreen, ARelistKeepsTheScrollPosition) {
    show(numberedMaps(177, 1));
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum() / 2);
    const int scrolled = list->verticalScrollBar()->value();
    const QModelIndex top = list->indexAt(QPoint(1, 1));
    ASSERT_GT(scrolled, 0);
    publish(model, numberedMaps(177, 1001), {});
    EXPECT_EQ(list->verticalScrollBar()->value(), scrolled);
    EXPECT_EQ(list->indexAt(QPoint(1, 1)).data(Qt::DisplayRole), top.data(Qt::DisplayRole));
}

std::vector<MapPolygonTrigger> triggers(int count) {
    std::vector<MapPolygonTrigger> all;
    for (int i = 0; i < count; ++i) {
        MapPolygonTrigger polygon;
        polygon.id = 500 + i;
        polygon.position = i;
        polygon.name = "Area " + std::to_string(i);
        polygon.kind = "area";
        polygon.points = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
        all.push_back(polygon);
    }
    return all;
}

class PolygonListOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        qor_app::PolygonTriggerEditorState editor;
        editor.shown = true;
        editor.visible = true;
        editor.selected = 540;
        model.setPolygonTriggerEditor(editor);
        setTriggers(triggers(60));
        panel = std::make_unique<qor_app::PolygonPanel>(model);
        panel->resize(340, 700);
        ASSERT_TRUE(synthetic::activate(panel.get()));
        list = listIn(panel.get(), "polygons.list");
    }

    void setTriggers(std::vector<MapPolygonTrigger> all) {
        model.updateMapScene([&all](qor_app::MapScene& scene) { scene.polygonTriggers = std::move(all); });
    }

    QModelIndex row(std::int64_t id) { return rowNamed(list, QStringLiteral("polygons.row.") + QString::number(id)); }
    bool selected(std::int64_t id) { return list->selectionModel()->isSelected(row(id)); }

    EditorModel model;
    std::unique_ptr<qor_app::PolygonPanel> panel;
    QAbstractItemView* list = nullptr;
};

TEST_F(PolygonListOnScreen, PublicationsKeepTheScrollPositionAndTheSelectedRowInView) {
    ASSERT_TRUE(selected(540));
    ASSERT_TRUE(inView(list, row(540))) << "the selected row is brought into view";
    const int scrolled = list->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);

    // A rename elsewhere, a trigger added at the end, one removed above.
    std::vector<MapPolygonTrigger> all = triggers(60);
    all[3].name = "Renamed";
    all[3].changed = true;
    setTriggers(all);
    EXPECT_EQ(list->verticalScrollBar()->value(), scrolled);
    EXPECT_TRUE(selected(540));
    EXPECT_EQ(row(503).data(Qt::DisplayRole).toString(), "Renamed");

    all.push_back(triggers(61).back());
    setTriggers(all);
    EXPECT_EQ(list->verticalScrollBar()->value(), scrolled);
    EXPECT_TRUE(selected(540));
    EXPECT_TRUE(inView(list, row(540)));

    all.erase(all.begin() + 1);
    setTriggers(all);
    EXPECT_TRUE(selected(540));
    EXPECT_TRUE(inView(list, row(540)));

    // Scrolled away by the user: a publication leaves the list where it is.
    list->verticalScrollBar()->setValue(0);
    all[4].name = "Again";
    setTriggers(all);
    EXPECT_EQ(list->verticalScrollBar()->value(), 0);

    // A selection made on the map is brought into view.
    qor_app::PolygonTriggerEditorState editor = model.polygonTriggerEditor();
    editor.selected = 558;
    model.setPolygonTriggerEditor(editor);
    EXPECT_TRUE(selected(558));
    EXPECT_TRUE(inView(list, row(558)));
}

int purplePixels(const QImage& image, const QRect& rect) {
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > c.green() + 60 && c.blue() > c.green() + 90) {
                ++count;
            }
        }
    }
    return count;
}

TEST_F(PolygonListOnScreen, AChangedNameIsPurpleExceptOnTheSelection) {
    std::vector<MapPolygonTrigger> all = triggers(60);
    all[40].changed = true;
    all[41].changed = true;
    setTriggers(all);
    list->scrollTo(row(541));
    const QImage drawn = list->viewport()->grab().toImage();
    EXPECT_GT(purplePixels(drawn, list->visualRect(row(541))), 10) << "an unselected changed name is purple";
    EXPECT_EQ(purplePixels(drawn, list->visualRect(row(540))), 0) << "the selected one takes the selection's text";
}

}  // namespace
