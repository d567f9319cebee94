// The map screen and the map browser on the real core: the list, opening a
// map from a row (on a full store too), the pane switch, the layer switches,
// the inspector column and the map's height as the window narrows and widens.

#include "main/mapscreen/map_screen.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QSettings>
#include <QSplitter>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/editor_core_c.h"
#include "fixtures/store_failure.h"
#include "fixtures/temp_dir.h"
#include "main/mapscreen/help_mark.h"
#include "main/mapscreen/map_browser.h"
#include "main/mapscreen/map_list_model.h"
#include "main/mapscreen/map_loading.h"
#include "main/mapscreen/map_pane.h"
#include "main/mapscreen/placement_bar.h"
#include "main/mapscreen/play_controls.h"
#include "main/mapview/map_renderer.h"
#include "main/mapview/map_view.h"
#include "main/shell/accessibility_lookup.h"
#include "main/shell/editor_command.h"
#include "main/shell/editor_model.h"
#include "main/shell/game_folders.h"
#include "main/shell/note_lines.h"
#include "main/shell/synthetic_input.h"
#include "main/shell/text_colors.h"
#include "map_screen_game.h"
#include "support/app_on_core.h"
#include "support/drawn.h"

namespace {

using qor_app::MapBrowser;
using qor_app::MapListItem;
using qor_app::MapPane;
using qor_app::MapScreen;
using qor_app_test::AppOnCore;
using qor_app_test::waitUntil;
namespace synthetic = qor_app::synthetic;

// The fixture game with two maps, opened before the first test uses it.
AppOnCore& mapApp() {
    AppOnCore& app = AppOnCore::get(qor_app_test::writeMapScreenGame);
    static bool opened =
        waitUntil([&app] { return app.model().status().state == "ready" && app.model().maps().size() >= 2; });
    if (!opened) {
        ADD_FAILURE() << "the fixture game did not open: " << app.model().status().message;
    }
    return app;
}

template <typename T>
T* child(QWidget* root, const char* name) {
    T* found = root->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

QModelIndex row(QListView* list, const QString& identifier) {
    const QModelIndexList found =
        list->model()->match(list->model()->index(0, 0), qor_app::accessibility::kAccessibilityIdentifierRole,
                             identifier, 1, Qt::MatchExactly);
    return found.isEmpty() ? QModelIndex() : found.front();
}

int count(QListView* list) {
    return list->model()->rowCount();
}

using qor_test::storeValue;

void clickRow(QListView* list, const QModelIndex& index) {
    list->scrollTo(index);
    synthetic::click(list->viewport(), list->visualRect(index).center());
    synthetic::flush();
}

std::string pathOf(const std::string& name) {
    for (const MapListItem& map : mapApp().model().maps()) {
        if (map.name == name) {
            return map.path;
        }
    }
    return {};
}

class MapScreenOnCore : public ::testing::Test {
protected:
    void SetUp() override {
        core = &mapApp();
        qor_app::userDefaults()->remove(QString::fromLatin1(qor_app::kMapPaneKey));
        browser = std::make_unique<MapBrowser>(core->model());
        browser->resize(1200, 760);
        ASSERT_TRUE(synthetic::activate(browser.get()));
        core->clearSent();
        core->refuse({});
    }

    void TearDown() override { core->refuse({}); }

    bool openByRow(const char* name) {
        auto* list = child<QListView>(browser.get(), "maps.list");
        const QModelIndex item = row(list, QStringLiteral("maps.item.") + QString::fromLatin1(name));
        if (!item.isValid()) {
            ADD_FAILURE() << "no row for " << name;
            return false;
        }
        clickRow(list, item);
        std::string path = pathOf(name);
        return waitUntil([&] {
            return core->model().appliedMapPath() == path && core->model().mapState() == "ready" &&
                   core->model().mapEditor().revision >= 0;
        });
    }

    // The bar under the map, as the window shows it; its note line says what
    // the editor last did.
    QLabel* showPlacementBar() {
        QWidget* slot = browser->mapScreen()->placementBarSlot();
        slot->layout()->addWidget(new qor_app::PlacementBar(core->model(), slot));
        return child<QLabel>(browser.get(), "placement.note");
    }

    // The map view over the open map, once it draws that map's scene.
    qor_app::MapView* showMapView() {
        qor_app::EditorModel& model = core->model();
        qor_app::MapView* view = qor_app::installMapView(model, browser->mapScreen()->mapViewSlot());
        const bool shown = waitUntil(
            [&] {
                return view->isVisible() && view->renderer() &&
                       view->renderer()->shownSceneKey() == model.mapScene().key;
            },
            60000);
        EXPECT_TRUE(shown) << "the map view draws the open map";
        return shown ? view : nullptr;
    }

    // The placement bar's tool button with that label.
    QToolButton* toolSegment(const char* label) {
        for (auto* button : child<QWidget>(browser.get(), "placement.tool")->findChildren<QToolButton*>()) {
            if (button->text() == QString::fromUtf8(label) && button->isVisible()) {
                return button;
            }
        }
        ADD_FAILURE() << "no tool segment " << label;
        return nullptr;
    }

    // The map opened from its row with one edit made, so it reads "Edited".
    bool openWithAnEdit(const char* name) {
        if (!openByRow(name)) {
            return false;
        }
        core->model().send(qor_app::editorCommand("map.world_info.set", {"mapName", "string", "MAP:Kept"}));
        return waitUntil([&] { return core->model().mapEdit().edited; });
    }

    AppOnCore* core = nullptr;
    std::unique_ptr<MapBrowser> browser;
};

TEST(MapPaneValues, RawValuesTitlesAndParsing) {
    struct Case {
        MapPane pane;
        const char* raw;
        const char* title;
    };
    const Case cases[] = {{MapPane::map, "Map", "Map"},
                          {MapPane::triggers, "Triggers", "Triggers"},
                          {MapPane::scripts, "Scripts", "Legacy scripts"}};
    for (const Case& c : cases) {
        EXPECT_EQ(qor_app::rawValue(c.pane), c.raw);
        EXPECT_EQ(qor_app::title(c.pane), c.title);
        EXPECT_EQ(qor_app::mapPaneFromRaw(c.raw), c.pane);
    }
    for (const char* other : {"scripts", "Legacy scripts", "Objects", "", "Map "}) {
        EXPECT_FALSE(qor_app::mapPaneFromRaw(other).has_value()) << other;
    }
}

TEST(MapBrowserFilter, SearchesNamesOnlyCaseIgnoredInListOrder) {
    const std::vector<MapListItem> maps = {
        {.id = 1, .path = "/g/Maps/alpine/alpine.map", .name = "alpine", .source = "game"},
        {.id = 2, .path = "/u/Maps/Desert/Desert.map", .name = "Desert Fury", .source = "user"},
        {.id = 3, .path = "/u/Maps/dESERT storm/x.map", .name = "dESERT storm", .source = "user"},
        {.id = 4, .path = "/u/desert/Lake.map", .name = "Lake", .source = "desert source"},
    };
    auto ids = [](const std::vector<MapListItem>& shown) {
        std::vector<std::int64_t> out;
        for (const MapListItem& map : shown) {
            out.push_back(map.id);
        }
        return out;
    };
    EXPECT_EQ(ids(qor_app::MapListModel::shownMaps(maps, QString())),
              (std::vector<std::int64_t>{1, 2, 3, 4}));
    EXPECT_EQ(ids(qor_app::MapListModel::shownMaps(maps, QStringLiteral("DESERT"))),
              (std::vector<std::int64_t>{2, 3}))
        << "the path and source of Lake hold the text, its name does not";
    EXPECT_EQ(ids(qor_app::MapListModel::shownMaps(maps, QStringLiteral("zz"))), std::vector<std::int64_t>{});
}

TEST(MapLoadingBar, ProgressIsClamped) {
    EXPECT_EQ(qor_app::MapLoading::barValue(1.3), 1000);
    EXPECT_EQ(qor_app::MapLoading::barValue(-0.2), 0);
    EXPECT_EQ(qor_app::MapLoading::barValue(0.5), 500);
    EXPECT_EQ(qor_app::MapLoading::barValue(std::nan("")), 0);
}

bool namesAMacKey(const QString& text) {
    for (QChar symbol : {QChar(0x2318), QChar(0x2325), QChar(0x21e7), QChar(0x2303)}) {
        if (text.contains(symbol)) {
            return true;
        }
    }
    return false;
}

// A map maker here holds Ctrl, Alt and Shift: the help names those keys.
TEST(MapHelpCaption, NamesCtrlAltAndShiftAndNoMacKey) {
    const QString& caption = MapScreen::helpCaption();
    EXPECT_FALSE(namesAMacKey(caption)) << caption.toStdString();
    EXPECT_EQ(
        caption,
        QStringLiteral("Drag or two-finger swipe to pan, Alt-drag or middle-drag to turn, pinch or mouse "
                       "wheel to zoom at the "
                       "cursor, click to select, Shift-click or Shift-drag to add. Right-click places, drag "
                       "the selection to move it, [ ] turn it, Delete removes it, Ctrl+C Ctrl+V Ctrl+D copy, "
                       "paste, duplicate, Ctrl+Z undoes. \"Start N\" marks start positions"));
}

TEST_F(MapScreenOnCore, TheCaptionAndTheToolTipsNameThisPlatformsKeys) {
    auto* caption = child<QLabel>(browser->mapScreen(), "map.helpCaption");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), MapScreen::helpCaption());

    qor_app::PlacementBar bar(core->model());
    qor_app::PlayToolbar play(core->model());
    const struct {
        QWidget* root;
        const char* control;
        const char* tip;
    } cases[] = {
        {&bar, "placement.undo", "Undo (Ctrl+Z)"},
        {&bar, "placement.redo", "Redo (Ctrl+Shift+Z)"},
        {&bar, "placement.saveAs", "Save the map with its edits and preview (Ctrl+Shift+S)"},
        {&play, "toolbar.play", "Play the map in the game, with its unsaved edits (Ctrl+R)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        auto* control = child<QWidget>(c.root, c.control);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->toolTip(), QString::fromLatin1(c.tip));
        EXPECT_FALSE(namesAMacKey(control->toolTip()));
    }
}

TEST_F(MapScreenOnCore, TheListShowsTheGamesMapsAndARowOpensItsMapOnce) {
    auto* list = child<QListView>(browser.get(), "maps.list");
    ASSERT_TRUE(row(list, QStringLiteral("maps.item.Alpine Assault")).isValid());
    ASSERT_TRUE(row(list, QStringLiteral("maps.item.Tournament Desert")).isValid());
    if (core->model().mapState() == "idle") {
        EXPECT_EQ(child<QLabel>(browser.get(), "map.stateText")->text(), "Choose a map");
    }

    ASSERT_TRUE(openByRow("Alpine Assault"));
    std::vector<std::string> sent = core->sentLines();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "map.open\t" + pathOf("Alpine Assault")), 1);
    EXPECT_FALSE(child<QLabel>(browser.get(), "map.stateText")->isVisible());

    // The chosen row again: no second open.
    core->clearSent();
    clickRow(list, row(list, QStringLiteral("maps.item.Alpine Assault")));
    synthetic::wait(300);
    for (const std::string& line : core->sentLines()) {
        EXPECT_NE(line.rfind("map.open", 0), 0u) << line;
    }

    // Filtering keeps the open map; clearing the search opens nothing.
    auto* search = child<QLineEdit>(browser.get(), "maps.search");
    search->setText(QStringLiteral("DESERT"));
    EXPECT_EQ(count(list), 1);
    search->setText(QStringLiteral("no such map"));
    EXPECT_EQ(count(list), 0);
    search->clear();
    synthetic::wait(200);
    EXPECT_EQ(browser->selection(),
              row(list, QStringLiteral("maps.item.Alpine Assault")).data(Qt::UserRole + 1).toLongLong());
    EXPECT_EQ(core->model().appliedMapPath(), pathOf("Alpine Assault"));

    ASSERT_TRUE(openByRow("Tournament Desert"));
    ASSERT_TRUE(openByRow("Alpine Assault")) << "another row and back opens the first map again";
}

// The game's own paths are lower-cased; the panel names the map as listed.
TEST_F(MapScreenOnCore, TheLoadingPanelShowsTheMapsNameAsListed) {
    const std::string path = pathOf("Alpine Assault");
    ASSERT_FALSE(path.empty());
    core->model().openMap(path);
    EXPECT_EQ(core->model().mapLoadingName(), "Alpine Assault");
    auto* loading = child<QWidget>(browser.get(), "map.loading");
    ASSERT_NE(loading, nullptr);
    const auto labels = loading->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QLabel* label) {
        return label->text() == QStringLiteral("Opening Alpine Assault\u2026");
    })) << "the panel's title";
    EXPECT_TRUE(waitUntil([&] { return core->model().mapState() == "ready"; }));
}

// The counts line under the map follows the map's edits as the store holds
// it, the row GET /state reads: a placement, a waypoint, a water area and an
// undo each move it, with no reopen.
TEST_F(MapScreenOnCore, TheCountsLineUnderTheMapFollowsItsEditsAsTheStoreHoldsThem) {
    const std::string store = qor_editor_db_path();
    qor_app::EditorModel& model = core->model();
    ASSERT_TRUE(openByRow("Tournament Desert"));
    auto* message = child<QLabel>(browser.get(), "map.message");
    struct Counts {
        int objects = -1;
        int waterAreas = -1;
    };
    auto stored = [&] { return storeValue(store, "SELECT message FROM map"); };
    auto countsOf = [](const std::string& line) {
        Counts counts;
        const std::size_t objects = line.find(" objects, ");
        const std::size_t water = line.find(" water areas");
        if (objects != std::string::npos && water != std::string::npos) {
            counts.objects = std::stoi(line.substr(line.rfind(' ', objects - 1) + 1));
            counts.waterAreas = std::stoi(line.substr(line.rfind(' ', water - 1) + 1));
        }
        return counts;
    };
    struct Case {
        const char* edit;
        std::vector<std::string> lines;
        int objects;  // how the counts move
        int waterAreas;
    };
    const std::vector<Case> cases = {
        {"a placement", {"map.place\tSampleTank\t30\t30\t0\t"}, 1, 0},
        {"a waypoint", {"placement.waypoint", "map.click_right\t50\t40"}, 1, 0},
        {"a water area", {"water.area\tTide Pool\t20\trect:10,10,40,40"}, 0, 1},
        {"its undo", {"map.undo"}, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        const std::string before = stored();
        const Counts was = countsOf(before);
        ASSERT_GE(was.objects, 0) << before;
        ASSERT_EQ(message->text().toStdString(), before) << "the window shows the store's line to begin with";
        for (const std::string& line : c.lines) {
            model.send(line);
        }
        ASSERT_TRUE(waitUntil([&] {
            const Counts now = countsOf(stored());
            return now.objects == was.objects + c.objects && now.waterAreas == was.waterAreas + c.waterAreas;
        })) << stored();
        EXPECT_TRUE(waitUntil([&] { return message->text().toStdString() == stored(); }))
            << "the window says \"" << message->text().toStdString() << "\" where the store says \""
            << stored() << "\"";
        EXPECT_EQ(model.mapMessage(), stored());
    }
    model.send("placement.object");
}

// What the window and the agent say of a map the core kept through a refused
// open while the store does not show it.
std::string keptWords(const std::string& name) {
    return name + " is kept with its edits; it shows again once the store takes writes";
}

// Gives the store its room back at the end of a test that fills it, and
// drops the line hook it left, so the tests after it find the core as usual.
struct StoreRoomAtEnd {
    AppOnCore* core;
    std::string store;
    ~StoreRoomAtEnd() {
        core->afterTaken({}, {});
        qor_test::healStoreWrites(store);
    }
};

// A store on a disk full to its last page. An open the store refuses at once
// says why, and the map open before stays the core's, edits and all: the
// window shows it again, ready to edit, and goes on showing its edits once
// there is room. An open
// whose "loading" row fits but nothing after it leaves the store saying
// "loading"; the window leaves "Opening..." at once all the same and says
// why. The core kept its map there too: once there is room the window shows
// it again, and the next open works.
TEST_F(MapScreenOnCore, AnOpenOnAFullStoreLeavesOpeningAtOnceAndSaysWhy) {
    const std::string store = qor_editor_db_path();
    const StoreRoomAtEnd room{core, store};
    qor_app::EditorModel& model = core->model();
    ASSERT_TRUE(openWithAnEdit("Alpine Assault"));
    const std::string why = "cannot write the store " + store + ": the disk is full";
    auto* list = child<QListView>(browser.get(), "maps.list");
    auto* stateText = child<QLabel>(browser.get(), "map.stateText");
    auto* loading = child<QWidget>(browser.get(), "map.loading");
    auto shows = [&](const std::string& text) {
        return waitUntil([&] { return stateText->isVisible() && stateText->text().toStdString() == text; });
    };

    const std::string kept = model.mapScene().key;
    const int undoCount = model.mapEdit().undoCount;
    qor_test::failMapRowWrites(store);
    clickRow(list, row(list, QStringLiteral("maps.item.Tournament Desert")));
    const std::string refusal = "map.open: error:store_write: " + why;
    EXPECT_TRUE(waitUntil([&] { return model.mapMessage() == refusal && !model.mapRequest(); }))
        << model.mapMessage();
    EXPECT_EQ(storeValue(store, "SELECT name || '|' || state || '|' || edited FROM map"),
              "Alpine Assault|ready|1");
    EXPECT_EQ(model.mapState(), "ready");
    EXPECT_EQ(model.appliedMapPath(), pathOf("Alpine Assault"));
    EXPECT_EQ(model.mapScene().key, kept);
    EXPECT_TRUE(model.mapEdit().edited);
    EXPECT_FALSE(stateText->isVisible());
    EXPECT_FALSE(loading->isVisible());
    EXPECT_TRUE(browser->mapScreen()->mapViewSlot()->isVisible());
    EXPECT_TRUE(browser->mapScreen()->placementBarSlot()->isEnabled()) << "its tools on";
    EXPECT_EQ(child<QLabel>(browser.get(), "map.message")->text().toStdString(), refusal);
    qor_test::healStoreWrites(store);
    model.send(qor_app::editorCommand("map.world_info.set", {"mapName", "string", "MAP:Again"}));
    EXPECT_TRUE(waitUntil([&] { return model.mapEdit().undoCount == undoCount + 1; }))
        << "the kept map's edits show";
    EXPECT_EQ(model.mapState(), "ready");

    // The row of the open map does not reopen it: the other row does.
    core->afterTaken("map.open", [store] { qor_test::failMapRowWrites(store); });
    clickRow(list, row(list, QStringLiteral("maps.item.Tournament Desert")));
    EXPECT_TRUE(shows("error: " + why + "\n" + keptWords("Alpine Assault")))
        << stateText->text().toStdString();
    EXPECT_EQ(model.mapState(), "error");
    EXPECT_FALSE(loading->isVisible());
    EXPECT_EQ(storeValue(store, "SELECT state FROM map"), "loading") << "what the store itself still says";

    // The core kept the map it held: once there is room the store shows it
    // again, and so does the window, edits and all.
    qor_test::healStoreWrites(store);
    EXPECT_TRUE(waitUntil([&] {
        return model.mapState() == "ready" && model.appliedMapPath() == pathOf("Alpine Assault");
    })) << model.mapState()
        << " " << model.appliedMapPath();
    EXPECT_EQ(model.mapEdit().undoCount, undoCount + 1);
    EXPECT_TRUE(model.mapEdit().edited);
    EXPECT_EQ(storeValue(store, "SELECT name || '|' || state || '|' || edited FROM map"),
              "Alpine Assault|ready|1");
    EXPECT_TRUE(browser->mapScreen()->placementBarSlot()->isEnabled()) << "its tools on";
    EXPECT_TRUE(openByRow("Tournament Desert"));
}

// An edit refused on a full store, then another map's open refused part way:
// the window says which map the core kept, with its edits, and that it shows
// again once the store takes writes. Once it does, the map is back, edited,
// and the store's red line beside the tools gives way by itself, no edit
// needed, to the line that says which map was not opened, why, and that the
// kept one is back.
TEST_F(MapScreenOnCore, AMapKeptThroughARefusedOpenIsSaidAndOnceItIsBackTheLineSaysWhatBecameOfTheOpen) {
    const std::string store = qor_editor_db_path();
    const StoreRoomAtEnd room{core, store};
    qor_app::EditorModel& model = core->model();
    auto* note = showPlacementBar();
    ASSERT_TRUE(openWithAnEdit("Alpine Assault"));
    const std::string why = "error: cannot write the store " + store + ": the disk is full";
    auto* stateText = child<QLabel>(browser.get(), "map.stateText");
    auto* list = child<QListView>(browser.get(), "maps.list");

    qor_test::failEditStateWrites(store);
    model.send(qor_app::editorCommand("map.world_info.set", {"mapName", "string", "MAP:Lost"}));
    ASSERT_TRUE(waitUntil([&] { return note->isVisible() && note->text().toStdString() == why; }))
        << note->text().toStdString();
    // Still full: the open's "loading" row fits, nothing after it.
    qor_test::healStoreWrites(store);
    qor_test::failStoreWrites(store, "BEFORE INSERT ON map_editor");
    core->afterTaken("map.open", [store] { qor_test::failMapRowWrites(store); });
    clickRow(list, row(list, QStringLiteral("maps.item.Tournament Desert")));
    EXPECT_TRUE(waitUntil([&] {
        return stateText->isVisible() &&
               stateText->text().toStdString() == why + "\n" + keptWords("Alpine Assault");
    })) << stateText->text().toStdString();
    const QModelIndexList highlighted = list->selectionModel()->selectedRows();
    ASSERT_EQ(highlighted.size(), 1) << "the list highlights the map the core holds";
    EXPECT_EQ(highlighted.front().data(qor_app::MapListModel::pathRole).toString().toStdString(),
              pathOf("Alpine Assault"));

    core->afterTaken({}, {});
    qor_test::healStoreWrites(store);
    EXPECT_TRUE(waitUntil([&] {
        return model.mapState() == "ready" && model.appliedMapPath() == pathOf("Alpine Assault");
    })) << model.mapState()
        << " " << model.appliedMapPath();
    EXPECT_TRUE(model.mapEdit().edited);
    const std::string told = pathOf("Tournament Desert") +
                             " was not opened: " + why.substr(std::string("error: ").size()) +
                             ". Alpine Assault is back with its edits";
    EXPECT_TRUE(waitUntil([&] { return note->text().toStdString() == told; }, 5000))
        << note->text().toStdString();
    EXPECT_EQ(model.note().text, told) << "the core's note, not the store's word kept by the window";
    EXPECT_EQ(storeValue(store, "SELECT note FROM map_editor"), told) << "what GET /state reads";
}

// Another map's open refused part way, then a line the store takes while
// the map is kept: once the map is back, the line beside the tools says
// which map was not opened, why, and that the kept one is back, as GET
// /state says it, and the move made meanwhile is in the map.
TEST_F(MapScreenOnCore, AKeptMapBackAfterALineSaysWhatBecameOfTheOpen) {
    const std::string store = qor_editor_db_path();
    const StoreRoomAtEnd room{core, store};
    qor_app::EditorModel& model = core->model();
    auto* note = showPlacementBar();
    ASSERT_TRUE(openWithAnEdit("Alpine Assault"));
    ASSERT_FALSE(model.mapScene().objects.empty());
    const qor_app::MapObjectItem moved = model.mapScene().objects.front();
    const std::string id = std::to_string(moved.id);
    const std::string why = "cannot write the store " + store + ": the disk is full";
    auto* list = child<QListView>(browser.get(), "maps.list");
    // Counted before the refused open: until the window has its reply, it
    // shows the loading row's count, not the kept map's.
    const int undoCount = model.mapEdit().undoCount;

    // Full: the open's "loading" row fits, nothing after it.
    qor_test::failStoreWrites(store, "BEFORE INSERT ON map_editor");
    core->afterTaken("map.open", [store] { qor_test::failMapRowWrites(store); });
    clickRow(list, row(list, QStringLiteral("maps.item.Tournament Desert")));
    ASSERT_TRUE(waitUntil([&] { return model.keptMapPath() == pathOf("Alpine Assault"); }))
        << model.mapMessage();
    // Then room for small writes, not for the kept map's terrain.
    core->afterTaken({}, {});
    struct SmallRoom {
        std::string store;
        ~SmallRoom() { qor_test::executeOnStore(store, "DROP TRIGGER IF EXISTS test_room_for_small_writes"); }
    } smallRoom{store};
    qor_test::executeOnStore(store,
                             "CREATE TRIGGER test_room_for_small_writes BEFORE INSERT ON map_terrain "
                             "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END");
    qor_test::healStoreWrites(store);
    model.send(qor_app::editorCommand("map.move", {id, "32.0", "30.0"}));
    ASSERT_TRUE(waitUntil([&] { return model.mapEdit().undoCount == undoCount + 1; }))
        << "the core took the move: " << model.mapEdit().undoCount << " steps";

    ASSERT_FALSE(model.keptMapPath().empty()) << "still kept";
    qor_test::executeOnStore(store, "DROP TRIGGER test_room_for_small_writes");
    const std::string told =
        pathOf("Tournament Desert") + " was not opened: " + why + ". Alpine Assault is back with its edits";
    EXPECT_TRUE(waitUntil([&] {
        return model.appliedMapPath() == pathOf("Alpine Assault") && model.keptMapPath().empty() &&
               note->text().toStdString() == told;
    })) << note->text().toStdString();
    EXPECT_EQ(model.note().kind, "error");
    EXPECT_EQ(storeValue(store, "SELECT note FROM map_editor"), told) << "what GET /state reads";
    EXPECT_TRUE(model.mapEdit().edited);
    EXPECT_EQ(storeValue(store, "SELECT x FROM map_objects WHERE id = " + id), "32.0")
        << "the move made while kept";
}

// A refused edit stays said beside the tools once the store takes writes
// again, and the next line the store takes moves the line on, whether or
// not that line sets a note: a move, a world info edit as the inspectors
// send it. The line says what the store's note says, as GET /state does.
TEST_F(MapScreenOnCore, TheNextLineTheStoreTakesMovesARefusalOn) {
    const std::string store = qor_editor_db_path();
    const StoreRoomAtEnd room{core, store};
    qor_app::EditorModel& model = core->model();
    auto* note = showPlacementBar();
    ASSERT_TRUE(openByRow("Alpine Assault"));
    ASSERT_FALSE(model.mapScene().objects.empty());
    const qor_app::MapObjectItem object = model.mapScene().objects.front();
    const std::string id = std::to_string(object.id);
    const std::string why = "error: cannot write the store " + store + ": the disk is full";
    auto moveTo = [&](float x) {
        return qor_app::editorCommand(
            "map.move", {id, qor_app::EditorModel::number(x), qor_app::EditorModel::number(30.0f)});
    };
    struct Case {
        const char* name;
        std::string line;
    };
    const Case cases[] = {
        {"a move", moveTo(44.0f)},
        {"a world info edit",
         qor_app::editorCommand("map.world_info.set", {"mapName", "string", "MAP:Moved"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The note empty, as an edit leaves it.
        model.send(moveTo(40.0f));
        ASSERT_TRUE(waitUntil([&] { return model.note().text.empty() && model.storeFailure().empty(); }))
            << model.note().text;

        qor_test::failEveryStoreWrite(store);
        model.send(moveTo(42.0f));
        ASSERT_TRUE(waitUntil([&] { return note->isVisible() && note->text().toStdString() == why; }))
            << note->text().toStdString();
        qor_test::healStoreWrites(store);
        ASSERT_TRUE(waitUntil([&] {
            return model.storeFailure().empty() && storeValue(store, "SELECT revision FROM map_editor") ==
                                                       std::to_string(model.mapEditor().revision);
        }));
        EXPECT_EQ(note->text().toStdString(), why) << "said with no line sent";

        const int undoCount = model.mapEdit().undoCount;
        model.send(c.line);
        EXPECT_TRUE(waitUntil([&] {
            return model.mapEdit().undoCount == undoCount + 1 && note->text().toStdString() != why &&
                   note->text().toStdString() == storeValue(store, "SELECT note FROM map_editor");
        })) << note->text().toStdString();
        EXPECT_NE(model.note().kind, "error");
    }
}

// A save that could not write its file, then an edit the store refuses,
// then room: once the store's word goes, the failed save is not said again,
// beside the tools, under the bar or in the note GET /state reads, as if it
// had just failed: the store's refusal of the edit replaced it, and the bar
// goes on saying that.
TEST_F(MapScreenOnCore, AFailedSaveReplacedByARefusedEditIsNotSaidAgainOnceThereIsRoom) {
    const std::string store = qor_editor_db_path();
    const StoreRoomAtEnd room{core, store};
    qor_app::EditorModel& model = core->model();
    auto* note = showPlacementBar();
    ASSERT_TRUE(openWithAnEdit("Alpine Assault"));
    auto* message = child<QLabel>(browser.get(), "map.message");

    // A file where the save's folder would go: the deep folder cannot be made.
    const qor_test::TempDir elsewhere;
    const std::filesystem::path blocked = elsewhere.write("Blocked", "not a folder");
    model.saveMapTo(blocked / "Deep" / "M1" / "M1.qormap");
    ASSERT_TRUE(waitUntil([&] { return note->text().contains(QStringLiteral("M1.qormap")); }))
        << note->text().toStdString();
    ASSERT_EQ(model.note().kind, "error");

    const std::string why = "error: cannot write the store " + store + ": the disk is full";
    qor_test::failEditStateWrites(store);
    model.send(qor_app::editorCommand("map.world_info.set", {"mapName", "string", "MAP:Lost"}));
    ASSERT_TRUE(waitUntil([&] { return note->text().toStdString() == why; })) << note->text().toStdString();

    qor_test::healStoreWrites(store);
    ASSERT_TRUE(waitUntil([&] {
        return model.storeFailure().empty() &&
               !message->text().contains(QStringLiteral("cannot write the store"));
    })) << message->text().toStdString();
    // The refused edit is still said beside the tools, in the store's words.
    EXPECT_EQ(note->text().toStdString(), why);
    EXPECT_EQ(model.note().text, why);
    EXPECT_FALSE(message->text().contains(QStringLiteral("M1.qormap"))) << message->text().toStdString();
    EXPECT_EQ(storeValue(store, "SELECT note FROM map_editor").find("M1.qormap"), std::string::npos)
        << "GET /state's note";
    EXPECT_TRUE(model.mapEdit().edited);
}

// An edit on a full store: the core takes it back, so the window keeps the
// map as the store and the core hold it, says in words that the store cannot
// be written, and shows the map's own message again once an edit is stored.
TEST_F(MapScreenOnCore, AnEditOnAFullStoreIsRefusedInWordsAndTheMapStaysAsItIs) {
    const std::string store = qor_editor_db_path();
    const StoreRoomAtEnd room{core, store};
    qor_app::EditorModel& model = core->model();
    ASSERT_TRUE(openWithAnEdit("Alpine Assault"));
    const int undoCount = model.mapEdit().undoCount;
    const std::string own = model.mapMessage();
    const std::string why = "error: cannot write the store " + store + ": the disk is full";
    auto* message = child<QLabel>(browser.get(), "map.message");

    qor_test::failEditStateWrites(store);
    model.send(qor_app::editorCommand("map.world_info.set", {"mapName", "string", "MAP:Lost"}));
    EXPECT_TRUE(waitUntil([&] { return message->text().toStdString() == why; }))
        << message->text().toStdString();
    EXPECT_EQ(model.mapEdit().undoCount, undoCount) << "nothing the core holds is hidden";
    EXPECT_TRUE(model.mapEdit().edited);
    EXPECT_EQ(model.mapState(), "ready");
    EXPECT_TRUE(browser->mapScreen()->placementBarSlot()->isEnabled());

    qor_test::healStoreWrites(store);
    model.send(qor_app::editorCommand("map.world_info.set", {"mapName", "string", "MAP:Again"}));
    EXPECT_TRUE(waitUntil([&] { return model.mapEdit().undoCount == undoCount + 1; }));
    EXPECT_TRUE(waitUntil([&] {
        return model.mapMessage().find("cannot write the store") == std::string::npos;
    })) << model.mapMessage();
    EXPECT_FALSE(own.empty());
}

// Room made on a full store with no edit after it: the core finds out by a
// small write of its own, so the window's "cannot write the store" goes
// within a few seconds, without the user's next edit, and the map's own
// message shows again.
TEST_F(MapScreenOnCore, TheFullStoresWordGoesOnceThereIsRoomWithoutAnEdit) {
    const std::string store = qor_editor_db_path();
    const StoreRoomAtEnd room{core, store};
    qor_app::EditorModel& model = core->model();
    ASSERT_TRUE(openWithAnEdit("Alpine Assault"));
    const std::string own = model.mapMessage();
    const std::string why = "error: cannot write the store " + store + ": the disk is full";
    auto* message = child<QLabel>(browser.get(), "map.message");

    qor_test::failEditStateWrites(store);
    model.send(qor_app::editorCommand("map.world_info.set", {"mapName", "string", "MAP:Lost"}));
    ASSERT_TRUE(waitUntil([&] { return message->text().toStdString() == why; }))
        << message->text().toStdString();

    core->clearSent();
    qor_test::healStoreWrites(store);
    EXPECT_TRUE(waitUntil([&] { return message->text().toStdString() == own; }, 5000))
        << message->text().toStdString();
    EXPECT_EQ(model.mapMessage(), own);
    EXPECT_TRUE(core->sentLines().empty()) << "no line was needed";
    EXPECT_TRUE(model.mapEdit().edited);
}

// A tool chosen on a full store: the core takes it back, and the bar says
// why beside the tools, in red, as the message row does, while the tool the
// map has stays chosen. Room made, the next tool is taken and the word goes.
TEST_F(MapScreenOnCore, AToolClickOnAFullStoreSaysWhyBesideTheTools) {
    const std::string store = qor_editor_db_path();
    const StoreRoomAtEnd room{core, store};
    qor_app::EditorModel& model = core->model();
    QWidget* slot = browser->mapScreen()->placementBarSlot();
    slot->layout()->addWidget(new qor_app::PlacementBar(model, slot));
    ASSERT_TRUE(openByRow("Alpine Assault"));
    // Through another tool, so the core's note moves on from any refusal before.
    model.chooseTool("raise");
    model.chooseTool("object");
    ASSERT_TRUE(
        waitUntil([&] { return model.mapEditor().tool == "object" && model.note().kind != "error"; }));
    const std::string why = "error: cannot write the store " + store + ": the disk is full";
    auto* note = child<QLabel>(browser.get(), "placement.note");
    auto segment = [&](const char* label) { return toolSegment(label); };

    for (const char* tool : {"Waypoint", "Heights"}) {
        SCOPED_TRACE(tool);
        qor_test::failEveryStoreWrite(store);
        synthetic::click(segment(tool));
        EXPECT_TRUE(waitUntil([&] {
            return note->isVisible() && note->text().toStdString() == why &&
                   note->palette().color(note->foregroundRole()) == qor_app::text_colors::errorRed();
        })) << note->text().toStdString();
        EXPECT_EQ(child<QLabel>(browser.get(), "map.message")->text().toStdString(), why);
        // Drawn with the store's file and the reason whole, whatever its
        // folders, also in the smallest window the app allows.
        for (const QSize& size : {QSize(1200, 760), qor_app_test::drawn::kWindowSizes.front()}) {
            browser->resize(size);
            synthetic::flush();
            QString drawn =
                qor_app::shownNoteLines(*note, qor_app::roomLines(*note)).join(QString()).remove(' ');
            const QString file = QString::fromStdString(std::filesystem::path(store).filename().string());
            EXPECT_TRUE(drawn.contains(file + QStringLiteral(":thediskisfull"))) << drawn.toStdString();
            EXPECT_TRUE(drawn.startsWith(QStringLiteral("error:cannotwritethestore"))) << drawn.toStdString();
        }
        browser->resize(1200, 760);
        EXPECT_EQ(model.mapEditor().tool, "object");
        EXPECT_TRUE(segment("Object")->isChecked());
        EXPECT_FALSE(segment(tool)->isChecked());

        // Room made, the next tool is taken and its hint takes the word's place.
        qor_test::healStoreWrites(store);
        model.chooseTool("raise");
        EXPECT_TRUE(waitUntil([&] {
            return note->text().toStdString() != why && model.mapEditor().tool == "raise";
        })) << "the word goes";
        model.chooseTool("object");
        ASSERT_TRUE(waitUntil([&] { return model.mapEditor().tool == "object"; }));
    }
}

// A game open on a full store that takes the open map with it: the core
// holds no map, though the store, which cannot take even the error row, still
// shows it ready. The window shows no map and the reason, as the agent does,
// and the store says the same once there is room.
TEST_F(MapScreenOnCore, AGameOpenOnAFullStoreShowsTheMapItDroppedAsGone) {
    const std::string store = qor_editor_db_path();
    const StoreRoomAtEnd room{core, store};
    qor_app::EditorModel& model = core->model();
    ASSERT_TRUE(openByRow("Alpine Assault"));
    const std::string why = "error: cannot write the store " + store + ": the disk is full";
    auto* stateText = child<QLabel>(browser.get(), "map.stateText");

    core->afterTaken("game.open", [store] { qor_test::failMapRowWrites(store); });
    model.send(qor_app::editorCommand("game.open", {core->gameDir().string()}));
    EXPECT_TRUE(waitUntil([&] { return model.mapState() == "error"; })) << model.mapState();
    EXPECT_EQ(model.mapMessage(), why);
    EXPECT_EQ(storeValue(store, "SELECT state FROM map"), "ready") << "what the store itself still says";
    EXPECT_FALSE(model.canEditMap());
    EXPECT_FALSE(browser->mapScreen()->placementBarSlot()->isEnabled()) << "its tools off";
    EXPECT_TRUE(child<QListView>(browser.get(), "maps.list")->selectionModel()->selectedIndexes().isEmpty())
        << "no row is the core's map";
    EXPECT_TRUE(waitUntil([&] { return stateText->isVisible() && stateText->text().toStdString() == why; }))
        << stateText->text().toStdString();

    qor_test::healStoreWrites(store);
    EXPECT_TRUE(waitUntil([&] { return storeValue(store, "SELECT state FROM map") == "error"; }));
    EXPECT_EQ(storeValue(store, "SELECT message FROM map"), why);
    EXPECT_TRUE(waitUntil([&] { return model.status().state == "error"; })) << model.status().state;
    EXPECT_EQ(model.mapState(), "error");
    EXPECT_EQ(model.mapMessage(), why);

    // The game and the map open again.
    model.openGame(core->gameDir().string());
    ASSERT_TRUE(waitUntil([&] { return model.status().state == "ready" && model.maps().size() >= 2; }));
    EXPECT_TRUE(openByRow("Alpine Assault"));
}

// Each stored chunk's revision and vertices by its row id.
std::map<std::int64_t, std::pair<std::int64_t, std::string>> storedChunks(const std::string& store) {
    std::map<std::int64_t, std::pair<std::int64_t, std::string>> chunks;
    sqlite3* db = nullptr;
    sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT id, revision, vertices FROM map_terrain", -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, 2));
        chunks[sqlite3_column_int64(stmt, 0)] = {
            sqlite3_column_int64(stmt, 1),
            std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(stmt, 2)))};
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return chunks;
}

// Whether the map view's scene holds every stored chunk at its stored revision.
bool sceneFollowsTheStore(const qor_app::MapScene& scene,
                          const std::map<std::int64_t, std::pair<std::int64_t, std::string>>& chunks) {
    if (scene.terrainIds.size() != chunks.size() || scene.terrainRevisions.size() != chunks.size()) {
        return false;
    }
    for (std::size_t i = 0; i < scene.terrainIds.size(); ++i) {
        const auto found = chunks.find(scene.terrainIds[i]);
        if (found == chunks.end() || found->second.first != scene.terrainRevisions[i]) {
            return false;
        }
    }
    return true;
}

std::string vertexBytes(const std::map<std::int64_t, std::pair<std::int64_t, std::string>>& chunks) {
    std::string bytes;
    for (const auto& [id, chunk] : chunks) {
        bytes += std::to_string(id) + ":" + chunk.second;
    }
    return bytes;
}

// Updates until the stored chunks stop changing and the view draws them:
// the drags sent so far have all been run.
std::map<std::int64_t, std::pair<std::int64_t, std::string>> settledChunks(const qor_app::EditorModel& model,
                                                                           const std::string& store) {
    std::string last;
    int same = 0;
    waitUntil([&] {
        const auto now = storedChunks(store);
        const std::string bytes = vertexBytes(now);
        same = bytes == last ? same + 1 : 0;
        last = bytes;
        synthetic::wait(50);
        return same >= 6 && sceneFollowsTheStore(model.mapScene(), now);
    });
    return storedChunks(store);
}

// Every write an edit makes goes through these rows.
void fillTheDiskForEdits(const std::string& store) {
    qor_test::failStoreWrites(store, "BEFORE UPDATE ON map");
    qor_test::failStoreWrites(store, "BEFORE UPDATE ON map_terrain");
    qor_test::failStoreWrites(store, "BEFORE INSERT ON map_editor");
    qor_test::failStoreWrites(store, "BEFORE UPDATE ON map_editor");
}

// Something the user did on a full store, refused, and then the store takes
// writes again by itself (the core's own small write), as a disk with a
// little room does a second later: the window goes on saying why beside the
// tools, in red, so the tool that did not change, the Fill that filled
// nothing and the stroke that painted nothing are never left unexplained.
// The word gives way once the core's note moves on.
TEST_F(MapScreenOnCore, ARefusalStaysSaidOnceTheStoreTakesWritesAgainByItself) {
    const std::string store = qor_editor_db_path();
    const StoreRoomAtEnd room{core, store};
    qor_app::EditorModel& model = core->model();
    auto* note = showPlacementBar();
    ASSERT_TRUE(openByRow("Alpine Assault"));
    qor_app::MapView* view = showMapView();
    ASSERT_TRUE(view);
    const std::string why = "error: cannot write the store " + store + ": the disk is full";
    auto* message = child<QLabel>(browser.get(), "map.message");
    const QPoint middle(view->width() / 2, view->height() / 2);
    auto saysWhy = [&] {
        return note->isVisible() && note->text().toStdString() == why &&
               note->palette().color(note->foregroundRole()) == qor_app::text_colors::errorRed() &&
               model.note().text == why && model.note().kind == "error";
    };

    ASSERT_FALSE(model.mapScene().objects.empty());
    const std::string objectId = std::to_string(model.mapScene().objects.front().id);

    struct Case {
        const char* name;
        std::vector<std::string> setup;  // stored before the store fills
        std::string tool;                // chosen by the setup, and still after the refusal
        std::function<void()> act;
        std::size_t selected = 0;  // objects the setup leaves selected
    };
    const std::vector<Case> cases = {
        {"a click that closes the inspector, dropping the selection",
         {"placement.object", "selection.set\t" + objectId},
         "object",
         [&] {
             auto* close = child<QToolButton>(browser.get(), "map.inspector.close");
             ASSERT_TRUE(waitUntil([&] { return model.mapSelection().size() == 1 && close->isVisible(); }));
             synthetic::click(close);
         },
         1},
        {"a click on Heights",
         {"placement.object"},
         "object",
         [&] { synthetic::click(toolSegment("Heights")); }},
        {"a click on Object",
         {"terrain.tool\traise"},
         "raise",
         [&] { synthetic::click(toolSegment("Object")); }},
        {"a click on Textures",
         {"terrain.tool\tpaint", "placement.object"},
         "object",
         [&] { synthetic::click(toolSegment("Textures")); }},
        {"a Fill click with a texture the map lacks",
         {"terrain.tool\tfill", "terrain.texture\tSampleRock"},
         "fill",
         [&] { synthetic::click(view, middle); }},
        {"a long paint stroke with a texture the map lacks",
         {"terrain.tool\tpaint", "terrain.texture\tSampleRock", "terrain.brush\tround\t30\t0"},
         "paint",
         [&] {
             synthetic::press(view, middle);
             QPoint at = middle;
             for (int k = 0; k < 12; ++k) {
                 at += QPoint(4, 2);
                 synthetic::move(view, at, Qt::LeftButton);
                 synthetic::wait(30);
             }
             synthetic::release(view, at);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& line : c.setup) {
            model.send(line);
        }
        ASSERT_TRUE(waitUntil([&] {
            return model.mapEditor().tool == c.tool && model.note().kind != "error" &&
                   model.storeFailure().empty() && model.mapSelection().size() == c.selected;
        })) << model.mapEditor().tool
            << " " << model.note().text;
        const std::string own = message->text().toStdString();
        const auto chunks = settledChunks(model, store);
        const int undoCount = model.mapEdit().undoCount;
        const std::vector<std::int64_t> selection = model.mapSelection();

        qor_test::failEveryStoreWrite(store);
        c.act();
        synthetic::flush();
        EXPECT_TRUE(waitUntil(saysWhy)) << note->text().toStdString();

        qor_test::healStoreWrites(store);
        // The core found room by its own small write, and the window holds
        // the editor row that write stored.
        EXPECT_TRUE(waitUntil([&] {
            return model.storeFailure().empty() && message->text().toStdString() == own &&
                   storeValue(store, "SELECT revision FROM map_editor") ==
                       std::to_string(model.mapEditor().revision);
        })) << message->text().toStdString();
        EXPECT_TRUE(saysWhy()) << "still said: " << note->text().toStdString();
        EXPECT_EQ(model.mapEditor().tool, c.tool) << "the tool the store and the core hold";
        EXPECT_EQ(model.mapSelection(), selection) << "the selection the store and the core hold";
        EXPECT_EQ(model.mapEdit().undoCount, undoCount) << "nothing was made";
        EXPECT_EQ(vertexBytes(settledChunks(model, store)), vertexBytes(chunks)) << "nothing was painted";

        // The next thing the core notes takes the word's place.
        model.send("selection.set\t");
        model.chooseTool(c.tool == "raise" ? "smooth" : "raise");
        EXPECT_TRUE(waitUntil([&] {
            return note->text().toStdString() != why && model.note().kind != "error";
        })) << note->text().toStdString();
    }
    model.chooseTool("object");
    EXPECT_TRUE(waitUntil([&] { return model.mapEditor().tool == "object"; }));
}

// A paint stroke with a texture the map lacks, pressed while the store takes
// writes and released once it refuses them: the release is refused, and the
// stroke ends at what the store took, its first half, as one undo step. Once
// the store takes writes again, the map view shows that half, with no edit
// after it, and the note says the rest was not made.
TEST_F(MapScreenOnCore, AStrokeWhoseReleaseIsRefusedKeepsWhatTheStoreTookOnceThereIsRoom) {
    const std::string store = qor_editor_db_path();
    const StoreRoomAtEnd room{core, store};
    qor_app::EditorModel& model = core->model();
    ASSERT_TRUE(openByRow("Alpine Assault"));
    const std::string tool = model.mapEditor().tool;
    const std::string why = "error: cannot write the store " + store + ": the disk is full";
    for (const char* line :
         {"terrain.tool\tpaint", "terrain.texture\tSampleRock", "terrain.brush\tround\t30\t0"}) {
        model.send(line);
    }
    ASSERT_TRUE(waitUntil([&] { return model.mapEditor().tool == "paint"; }));
    const auto before = storedChunks(store);
    const int undoCount = model.mapEdit().undoCount;
    ASSERT_TRUE(waitUntil([&] { return sceneFollowsTheStore(model.mapScene(), storedChunks(store)); }));

    model.send("map.press\t30\t40");
    model.send("map.drag\t40\t30");
    ASSERT_TRUE(waitUntil([&] {
        return vertexBytes(storedChunks(store)) != vertexBytes(before) &&
               sceneFollowsTheStore(model.mapScene(), storedChunks(store));
    })) << "the stroke's first half drawn: "
        << model.mapEditor().note;
    const auto firstHalf = settledChunks(model, store);

    fillTheDiskForEdits(store);
    model.send("map.release");
    EXPECT_TRUE(waitUntil([&] { return model.mapMessage() == why; })) << model.mapMessage();

    core->clearSent();
    qor_test::healStoreWrites(store);
    EXPECT_TRUE(waitUntil([&] { return model.mapEdit().undoCount == undoCount + 1; }))
        << "the first half is one undo step";
    EXPECT_TRUE(waitUntil([&] {
        const auto now = storedChunks(store);
        return vertexBytes(now) == vertexBytes(firstHalf) && sceneFollowsTheStore(model.mapScene(), now);
    })) << "the view draws the first half";
    EXPECT_TRUE(waitUntil([&] {
        return model.note().text.find("the rest of the stroke was not made") != std::string::npos;
    })) << model.note().text;
    EXPECT_TRUE(core->sentLines().empty()) << "no edit after the refusal";

    model.undo();
    EXPECT_TRUE(waitUntil([&] {
        const auto now = storedChunks(store);
        return model.mapEdit().undoCount == undoCount && vertexBytes(now) == vertexBytes(before) &&
               sceneFollowsTheStore(model.mapScene(), now);
    })) << "undone to the ground before the press";
    model.chooseTool(tool);
    EXPECT_TRUE(waitUntil([&] { return model.mapEditor().tool == tool; }));
}

// A raise stroke dragged with the mouse in the map view, the store filling up
// part way: the drags the store took stay as one undo step, and once there
// is room the view draws them, the map's heights hold them, and the note
// says the rest was not made. Undo and redo walk that step.
TEST_F(MapScreenOnCore, AMouseStrokeWhoseLaterDragsAreRefusedKeepsTheTakenPartOnceThereIsRoom) {
    const std::string store = qor_editor_db_path();
    const StoreRoomAtEnd room{core, store};
    qor_app::EditorModel& model = core->model();
    ASSERT_TRUE(openByRow("Alpine Assault"));
    qor_app::MapView* view = showMapView();
    ASSERT_TRUE(view);
    const std::string tool = model.mapEditor().tool;
    for (const char* line : {"terrain.tool\traise", "terrain.brush\tround\t60\t0", "terrain.strength\t5"}) {
        model.send(line);
    }
    ASSERT_TRUE(waitUntil([&] { return model.mapEditor().tool == "raise"; }));
    const auto before = settledChunks(model, store);
    const qor_app::Bytes heights = model.mapScene().heights;
    const int undoCount = model.mapEdit().undoCount;
    const std::string why = "error: cannot write the store " + store + ": the disk is full";

    // Raise repeats at most every 60 ms while the mouse is held.
    const QPoint down(view->width() / 2, view->height() / 2);
    synthetic::press(view, down);
    QPoint at = down;
    auto dragBy = [&](int steps) {
        for (int k = 0; k < steps; ++k) {
            at += QPoint(4, 2);
            synthetic::move(view, at, Qt::LeftButton);
            synthetic::wait(100);
        }
    };
    dragBy(4);
    ASSERT_TRUE(waitUntil([&] { return vertexBytes(storedChunks(store)) != vertexBytes(before); }))
        << "the drags drew: " << model.note().text;
    const auto taken = settledChunks(model, store);

    fillTheDiskForEdits(store);
    dragBy(4);
    synthetic::release(view, at);
    EXPECT_TRUE(waitUntil([&] { return model.mapMessage() == why; })) << model.mapMessage();
    EXPECT_TRUE(waitUntil([&] {
        return model.mapEdit().undoCount == undoCount + 1 && model.mapEdit().edited;
    })) << "the drags the core holds are one step, before the store can say so";

    qor_test::healStoreWrites(store);
    EXPECT_TRUE(waitUntil([&] { return model.mapEdit().undoCount == undoCount + 1; }))
        << "the drags the store took are one undo step";
    EXPECT_TRUE(waitUntil([&] {
        const auto now = storedChunks(store);
        return vertexBytes(now) == vertexBytes(taken) && sceneFollowsTheStore(model.mapScene(), now) &&
               view->renderer()->shownSceneKey() == model.mapScene().key;
    })) << "the view draws the ground as the taken drags left it";
    EXPECT_TRUE(waitUntil([&] { return model.mapScene().heights != heights; }))
        << "the map's heights hold them";
    EXPECT_TRUE(waitUntil([&] {
        return model.note().text.rfind("Raise: the rest of the stroke was not made", 0) == 0;
    })) << model.note().text;
    // The core says the stroke's end at once, as GET /state does; the
    // store's row shows the stroke over once it takes writes.
    EXPECT_TRUE(waitUntil([&] { return model.mapGesture().kind.empty(); })) << "the stroke is over";

    model.undo();
    EXPECT_TRUE(waitUntil([&] {
        const auto now = storedChunks(store);
        return model.mapEdit().undoCount == undoCount && vertexBytes(now) == vertexBytes(before) &&
               model.mapScene().heights == heights;
    })) << "undone to the ground before the press";
    model.redo();
    EXPECT_TRUE(waitUntil([&] {
        return model.mapEdit().undoCount == undoCount + 1 &&
               vertexBytes(storedChunks(store)) == vertexBytes(taken);
    })) << "redone";
    model.undo();
    EXPECT_TRUE(waitUntil([&] { return model.mapEdit().undoCount == undoCount; }));
    model.chooseTool(tool);
    EXPECT_TRUE(waitUntil([&] { return model.mapEditor().tool == tool; }));
}

// Heights, Raise, a brush 60 wide: a width typed into the bar and left by
// Tab, or by the press on the map that starts the stroke, is the width the
// core holds and the stroke uses, as if Return had been pressed.
TEST_F(MapScreenOnCore, AWidthTypedAndLeftWithoutReturnIsTheWidthTheStrokeUses) {
    qor_app::EditorModel& model = core->model();
    ASSERT_TRUE(openByRow("Alpine Assault"));
    showPlacementBar();
    qor_app::MapView* view = showMapView();
    ASSERT_TRUE(view);
    const std::string tool = model.mapEditor().tool;
    for (const char* line : {"terrain.tool\traise", "terrain.brush\tround\t60\t0", "terrain.strength\t5"}) {
        model.send(line);
    }
    ASSERT_TRUE(waitUntil([&] {
        return model.mapEditor().tool == "raise" && model.mapEditor().heights.brushWidth == 60 &&
               browser->findChild<QLineEdit*>(QStringLiteral("heights.width"));
    }));
    auto* width = child<QLineEdit>(browser.get(), "heights.width");
    ASSERT_TRUE(waitUntil([&] { return width->text() == "60"; }));

    // A click on the map's middle: the samples it raised, then undone.
    const QPoint middle(view->width() / 2, view->height() / 2);
    auto stroke = [&](const std::function<void()>& press) {
        const qor_app::Bytes before = model.mapScene().heights;
        const int undoCount = model.mapEdit().undoCount;
        press();
        // The stroke is over and its one step drawn.
        EXPECT_TRUE(waitUntil([&] {
            return model.mapEdit().undoCount == undoCount + 1 && model.mapGesture().kind.empty() &&
                   model.mapScene().heights != before;
        })) << model.note().text;
        const qor_app::Bytes after = model.mapScene().heights;
        std::size_t raised = 0;
        for (std::size_t i = 0; i < std::min(before.size(), after.size()); ++i) {
            raised += before[i] != after[i] ? 1 : 0;
        }
        model.undo();
        EXPECT_TRUE(waitUntil([&] { return model.mapScene().heights == before; }));
        return raised;
    };
    auto click = [&] { synthetic::click(view, middle); };
    model.send("terrain.brush\tround\t20\t0");
    ASSERT_TRUE(waitUntil([&] { return model.mapEditor().heights.brushWidth == 20; }));
    const std::size_t narrow = stroke(click);
    model.send("terrain.brush\tround\t60\t0");
    ASSERT_TRUE(
        waitUntil([&] { return model.mapEditor().heights.brushWidth == 60 && width->text() == "60"; }));
    ASSERT_NE(stroke(click), narrow) << "the two widths raise different samples";

    struct Way {
        const char* name;
        std::function<void()> leaveAndPress;
    };
    const std::vector<Way> ways = {
        {"Tab, then a click on the map",
         [&] {
             synthetic::key(width, Qt::Key_Tab);
             EXPECT_TRUE(waitUntil([&] { return model.mapEditor().heights.brushWidth == 20; }))
                 << "the core holds the typed width before the stroke";
             click();
         }},
        {"the click on the map itself", click},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        core->clearSent();
        synthetic::click(width);
        width->selectAll();
        synthetic::type(width, QStringLiteral("20"));
        EXPECT_EQ(stroke(way.leaveAndPress), narrow);
        EXPECT_EQ(model.mapEditor().heights.brushWidth, 20);
        EXPECT_EQ(width->text(), "20");
        const std::vector<std::string> lines = core->sentLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), "terrain.brush\tround\t20\t0") << "the width goes ahead of the press";
        model.send("terrain.brush\tround\t60\t0");
        ASSERT_TRUE(
            waitUntil([&] { return model.mapEditor().heights.brushWidth == 60 && width->text() == "60"; }));
    }
    model.chooseTool(tool);
    EXPECT_TRUE(waitUntil([&] { return model.mapEditor().tool == tool; }));
}

TEST_F(MapScreenOnCore, PaneSwitchIsStoredAndHidesTheMapRows) {
    ASSERT_TRUE(openByRow("Alpine Assault"));
    MapScreen* screen = browser->mapScreen();
    EXPECT_EQ(screen->pane(), MapPane::map);
    synthetic::click(child<QToolButton>(browser.get(), "map.pane.Scripts"));
    synthetic::flush();
    EXPECT_EQ(screen->pane(), MapPane::scripts);
    EXPECT_EQ(qor_app::userDefaults()->value(QString::fromLatin1(qor_app::kMapPaneKey)).toString(),
              "Scripts");
    EXPECT_TRUE(screen->scriptsSlot()->isVisible());
    EXPECT_FALSE(screen->triggersSlot()->isVisible());
    EXPECT_FALSE(child<QWidget>(browser.get(), "map.layerRow")->isVisible());
    EXPECT_FALSE(screen->placementBarSlot()->isVisible());
    auto* count = child<QLabel>(browser.get(), "map.scriptCount");
    EXPECT_TRUE(count->isVisible());
    EXPECT_TRUE(count->text().startsWith("scripts: ") && count->text().endsWith(", read-only"))
        << count->text().toStdString();
    EXPECT_TRUE(screen->mapViewSlot()->isVisibleTo(screen)) << "the map view stays under every pane";

    // A new screen starts on the stored pane; any other stored text gives Map.
    MapScreen again(core->model());
    EXPECT_EQ(again.pane(), MapPane::scripts);
    qor_app::userDefaults()->setValue(QString::fromLatin1(qor_app::kMapPaneKey), QStringLiteral("Objects"));
    EXPECT_EQ(MapScreen::storedPane(), MapPane::map);
    screen->setPane(MapPane::map);
    EXPECT_TRUE(child<QWidget>(browser.get(), "map.layerRow")->isVisible());
}

TEST_F(MapScreenOnCore, CoreOwnedLayerSwitchesShowThePublishedFlag) {
    ASSERT_TRUE(openByRow("Alpine Assault"));
    auto* passability = child<QCheckBox>(browser.get(), "map.showPassability");
    auto* polygons = child<QCheckBox>(browser.get(), "map.showPolygons");
    ASSERT_FALSE(passability->isChecked());

    core->refuse("terrain.passability_overlay");
    synthetic::click(passability);
    synthetic::wait(400);
    EXPECT_FALSE(passability->isChecked()) << "a refused line leaves the box as published";
    EXPECT_FALSE(core->model().mapEditor().passabilityShown);

    core->refuse({});
    core->clearSent();
    synthetic::click(passability);
    ASSERT_TRUE(waitUntil([&] { return core->model().mapEditor().passabilityShown; }));
    EXPECT_TRUE(passability->isChecked());
    synthetic::click(polygons);
    ASSERT_TRUE(waitUntil([&] { return core->model().polygonTriggerEditor().shown; }));
    EXPECT_TRUE(polygons->isChecked());
    std::vector<std::string> sent = core->sentLines();
    EXPECT_NE(std::find(sent.begin(), sent.end(), "terrain.passability_overlay\t1"), sent.end());
    EXPECT_NE(std::find(sent.begin(), sent.end(), "polygon.show\t1"), sent.end());

    synthetic::click(passability);
    ASSERT_TRUE(waitUntil([&] { return !core->model().mapEditor().passabilityShown; }));
    EXPECT_FALSE(passability->isChecked());

    // The view-only switches send nothing.
    core->clearSent();
    auto* models = child<QCheckBox>(browser.get(), "map.showModels");
    EXPECT_TRUE(models->isChecked());
    synthetic::click(models);
    synthetic::wait(200);
    EXPECT_FALSE(browser->mapScreen()->showModels());
    EXPECT_TRUE(core->sentLines().empty());

    auto* help = child<qor_app::HelpMark>(browser.get(), "map.help.passability_overlay");
    EXPECT_TRUE(help->isVisible());
    EXPECT_FALSE(help->help().isEmpty()) << "the core has a help row for the overlay";
}

TEST_F(MapScreenOnCore, CoreOwnedLayerSwitchesReachTheCoreFromAnAccessibilityToggle) {
    ASSERT_TRUE(openByRow("Alpine Assault"));
    struct Row {
        const char* box;
        const char* word;
        std::function<bool()> published;
    } rows[] = {
        {"map.showPassability", "terrain.passability_overlay",
         [&] { return core->model().mapEditor().passabilityShown; }},
        {"map.showPolygons", "polygon.show", [&] { return core->model().polygonTriggerEditor().shown; }},
    };
    for (const Row& row : rows) {
        auto* box = child<QCheckBox>(browser.get(), row.box);
        const bool was = box->isChecked();
        ASSERT_EQ(was, row.published()) << row.box;
        core->clearSent();
        QAccessibleInterface* element = QAccessible::queryAccessibleInterface(box);
        ASSERT_TRUE(element && element->actionInterface()) << row.box;
        element->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        ASSERT_TRUE(waitUntil([&] { return row.published() != was; })) << row.box;
        EXPECT_EQ(box->isChecked(), !was) << row.box;
        std::vector<std::string> sent = core->sentLines();
        std::string line = std::string(row.word) + (was ? "\t0" : "\t1");
        EXPECT_NE(std::find(sent.begin(), sent.end(), line), sent.end()) << row.box;
    }
}

TEST_F(MapScreenOnCore, ClosingTheInspectorClearsTheSelectionAndThePolygonLayer) {
    ASSERT_TRUE(openByRow("Alpine Assault"));
    bool shown = false;
    core->model().send("polygon.show\t1", [&](const std::string&) { shown = true; });
    ASSERT_TRUE(waitUntil([&] { return shown && core->model().polygonTriggerEditor().visible; }));
    MapScreen* screen = browser->mapScreen();
    ASSERT_TRUE(waitUntil([&] { return screen->inspectorColumn()->isVisible(); }));

    core->clearSent();
    synthetic::click(child<QToolButton>(browser.get(), "map.inspector.close"));
    ASSERT_TRUE(waitUntil([&] { return !core->model().polygonTriggerEditor().shown; }));
    EXPECT_EQ(core->sentLines(), (std::vector<std::string>{"selection.set\t", "polygon.show\t0"}));
    synthetic::wait(200);
    EXPECT_FALSE(screen->inspectorColumn()->isVisible());
}

// The list highlights the file that is open now: the saved file after Save
// As (the map was read from another), the new map after New Map; whether the
// map was chosen in the list or opened another way. Highlighting opens nothing.
TEST_F(MapScreenOnCore, TheListHighlightsTheFileNowOpenAfterSaveAsAndNewMap) {
    auto* list = child<QListView>(browser.get(), "maps.list");
    ASSERT_NE(list, nullptr);
    auto highlighted = [&list] {
        const QModelIndexList rows = list->selectionModel()->selectedRows();
        return rows.size() == 1 ? rows.front().data(qor_app::MapListModel::pathRole).toString().toStdString()
                                : std::string("(") + std::to_string(rows.size()) + " rows)";
    };
    struct Case {
        const char* label;
        bool chosenInTheList;
        bool newMap;
        const char* name;
    };
    const Case cases[] = {
        {"Save As of a chosen map", true, false, "Highlight Saved"},
        {"Save As of a map opened elsewhere", false, false, "Highlight Elsewhere"},
        {"New Map", true, true, "Highlight New"},
    };
    qor_app::EditorModel& model = core->model();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::filesystem::path file =
            model.userMapsFolder() / c.name / (std::string(c.name) + ".qormap");
        std::error_code ignored;
        std::filesystem::remove_all(file.parent_path(), ignored);
        // Each case from a browser that has chosen nothing yet.
        browser = std::make_unique<MapBrowser>(model);
        browser->resize(1200, 760);
        ASSERT_TRUE(synthetic::activate(browser.get()));
        list = child<QListView>(browser.get(), "maps.list");
        if (c.chosenInTheList) {
            ASSERT_TRUE(openByRow("Tournament Desert"));
            ASSERT_EQ(highlighted(), pathOf("Tournament Desert"));
        } else {
            model.openMap(pathOf("Tournament Desert"));
            ASSERT_TRUE(
                waitUntil([&] { return model.mapState() == "ready" && model.mapEditor().revision >= 0; }));
        }
        core->clearSent();
        if (c.newMap) {
            model.createMap(c.name, "40", "30", "10", "10", "SampleGrass", 2, false);
        } else {
            model.send(qor_app::editorCommand("map.save_as", {c.name}));  // what the Save As sheet sends
        }
        EXPECT_TRUE(waitUntil([&] { return highlighted() == file.string(); }, 30000))
            << "highlighted " << highlighted() << "; " << model.mapEditor().note;
        EXPECT_EQ(model.mapEdit().savedPath, file.string());
        std::optional<std::int64_t> listed;
        for (const MapListItem& map : model.maps()) {
            if (map.path == file.string()) {
                listed = map.id;
            }
        }
        EXPECT_EQ(browser->selection(), listed);
        synthetic::wait(200);
        for (const std::string& line : core->sentLines()) {
            EXPECT_NE(line.rfind("map.open", 0), 0u) << "the highlight opened a map: " << line;
        }
        std::filesystem::remove_all(file.parent_path(), ignored);
    }
    model.send(qor_app::editorCommand("maps.user", {model.userMapsFolder().string()}));
}

// The tool bar's rows follow its width; the window growing back in both
// directions lays the column out bottom first, which is where a stale height
// used to stay with the map.
TEST_F(MapScreenOnCore, NarrowingAndWideningTheWindowGivesTheMapItsHeightBack) {
    ASSERT_TRUE(openByRow("Alpine Assault"));
    MapScreen* screen = browser->mapScreen();
    QWidget* slot = screen->placementBarSlot();
    auto* bar = new qor_app::PlacementBar(core->model(), slot);
    slot->layout()->addWidget(bar);
    auto* split = browser->findChild<QSplitter*>();
    ASSERT_NE(split, nullptr);
    auto sidebar = [split](int width) {
        QList<int> sizes = split->sizes();
        int total = sizes[0] + sizes[1];
        split->setSizes({width, total - width});
    };
    QWidget* area = child<QWidget>(browser.get(), "map.area");
    // The map area ends where the tool bar's slot starts, and the whole column is laid out.
    auto laidOut = [&] {
        return area->geometry().bottom() + 1 == slot->geometry().top() &&
               slot->geometry().bottom() + 1 ==
                   child<QWidget>(browser.get(), "map.layerRow")->geometry().top();
    };
    // The window's own least size would keep it wide: the narrowest the app allows is far less.
    browser->setMinimumSize(400, 400);
    const QSize wide(1920, 1050);
    browser->resize(wide);
    sidebar(0);
    synthetic::wait(300);
    ASSERT_TRUE(waitUntil([&] { return bar->toolsPerRow() == 8 && laidOut(); }, 5000));
    const int full = screen->mapViewSlot()->height();
    const int fullBar = bar->height();

    struct Case {
        int width;
        int height;
        int sidebarWhileNarrow;  // shown and hidden again before widening
        bool fewerToolsARow;
    };
    const Case cases[] = {
        {.width = 1000, .height = 1050, .sidebarWhileNarrow = 0, .fewerToolsARow = false},
        {.width = 1000, .height = 700, .sidebarWhileNarrow = 0, .fewerToolsARow = false},
        {.width = 800, .height = 700, .sidebarWhileNarrow = 240, .fewerToolsARow = true},
        {.width = 700, .height = 1050, .sidebarWhileNarrow = 0, .fewerToolsARow = true},
        {.width = 600, .height = 650, .sidebarWhileNarrow = 0, .fewerToolsARow = true},
        {.width = 450, .height = 700, .sidebarWhileNarrow = 200, .fewerToolsARow = true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        browser->resize(c.width, c.height);
        synthetic::wait(300);
        if (c.sidebarWhileNarrow > 0) {
            sidebar(c.sidebarWhileNarrow);
            synthetic::wait(300);
            sidebar(0);
            synthetic::wait(300);
        }
        EXPECT_TRUE(waitUntil(laidOut, 5000)) << "narrow";
        EXPECT_EQ(bar->toolsPerRow() < 8, c.fewerToolsARow) << bar->toolsPerRow();
        EXPECT_GT(bar->height(), fullBar) << "the narrow bar takes a second line";

        browser->resize(wide);
        EXPECT_TRUE(waitUntil([&] { return screen->mapViewSlot()->height() == full && laidOut(); }, 5000))
            << "the map view came back " << screen->mapViewSlot()->height() << " high, first " << full;
        EXPECT_EQ(bar->toolsPerRow(), 8);
        EXPECT_EQ(bar->height(), fullBar);
    }
}

}  // namespace
