/*
 * Runs the editor's commands as records: each edit is wrapped in a MapEdit, handed to run, and
 * judged by the result, the note and the state or document afterwards. Commands that touch the map
 * or the selection are refused with a note while no map is open, whereas tool and placement
 * settings still work. The fixture holds one editor and one parsed sample map, and a test that
 * needs the map calls openSampleMap first.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/document/map_document.h"
#include "core/document/map_editor.h"
#include "document_test_support.h"

namespace qor_editor {
namespace {

using namespace qor_editor::commands;
using document_test::openSample;
using document_test::stateOf;

// Sample map: 1 tank, 2 and 3 waypoints, 4 tree; teams "team" and "teamPlyrUSA".

MapEditor::Game testGame() {
    // Three kinds of name are told apart: a road, a bridge and anything else, which is none. The
    // default for an empty type follows the bridge flag.
    MapEditor::Game game;
    game.roadKind = [](const std::string& name) {
        if (name == "TwoLane") {
            return MapEditor::RoadKind::road;
        }
        if (name == "Stone") {
            return MapEditor::RoadKind::bridge;
        }
        return MapEditor::RoadKind::none;
    };
    game.defaultRoad = [](bool bridge) { return std::string(bridge ? "Stone" : "TwoLane"); };
    return game;
}

const std::vector<std::string> kTeams = {"team", "teamPlyrUSA"};

// The fixture owns the document and the editor gets a plain pointer to it. The map is parsed at
// once but not opened, so a test without openSampleMap runs an editor that has no map.
struct MapEditorCommandsTest : ::testing::Test {
    MapEditor editor{testGame()};
    std::unique_ptr<MapDocument> doc = openSample();

    void openSampleMap() { editor.open(doc.get(), kTeams, "team", 50, 60); }
};

// The word serves as the failure label; the edit is what runs.
struct GestureRow {
    const char* word;
    MapEdit edit;
};

// The gestures and the selection commands: each needs an open map.
const GestureRow kGestures[] = {
    {"map.undo", Undo{}},
    {"map.redo", Redo{}},
    {"map.press", Press{PolygonPoint{1, 2}, {}, {1}, 10}},
    {"map.drag", Drag{PolygonPoint{1, 2}}},
    {"map.release", Release{{1}}},
    {"map.click_right", RightClick{PolygonPoint{1, 2}, {}, 10}},
    {"edit.delete", DeleteSelection{}},
    {"edit.rotate", RotateSelection{90}},
    {"edit.copy", Copy{}},
    {"edit.paste", Paste{}},
    {"edit.duplicate", Duplicate{}},
    {"edit.cancel", Cancel{}},
    {"selection.owner", SetOwner{"team"}},
    {"selection.height", SetHeight{5}},
    {"selection.angle", SetAngle{90}},
    {"selection.property", SetProperty{DictValue{"objectName", AsciiText{"X"}}}},
    {"selection.unset", UnsetProperty{"objectName"}},
    {"waypoint.link", LinkWaypoints{}},
};

TEST_F(MapEditorCommandsTest, WithoutAMapOnlyTheSettingsRun) {
    for (const GestureRow& row : kGestures) {
        EXPECT_FALSE(editor.run(row.edit)) << row.word;
        EXPECT_EQ(editor.state().note, "No map is open") << row.word;
    }
    const MapEdit mapEdits[] = {
        PlaceObject{"Tree", 1, 2, 0, ""},
        MoveObject{1, 0, 0},
        RotateObject{1, 0},
        DeleteObject{1},
        SelectAll{},
        SetSelection{{1}},
        SetWorldInfo{DictValue{"x", int32_t{1}}},
        UnsetWorldInfo{"x"},
        ImportScripts{"x.scb", ""},
    };
    for (const MapEdit& edit : mapEdits) {
        // Clearing first means the text read afterwards comes from this edit and not from the one
        // before.
        editor.clearNote();
        EXPECT_FALSE(editor.run(edit)) << "alternative " << edit.index();
        EXPECT_EQ(editor.state().note, "No map is open") << "alternative " << edit.index();
        EXPECT_EQ(editor.state().noteKind, "error") << "alternative " << edit.index();
    }

    // Their order decides the end state: the road tool's empty type takes the default bridge
    // Stone, ChooseTemplate and CancelPlacement come after the picker was opened, and
    // UseObjectTool follows the road tool without touching its type.
    const MapEdit settings[] = {
        UseWaypointTool{},
        UseRoadTool{true, ""},
        SetPlacementAngle{30},
        ShowPicker{},
        SetPlacementOwner{"anyone"},
        ChooseTemplate{"Tree"},
        CancelPlacement{},
        UseObjectTool{},
        ClearNote{},
    };
    for (const MapEdit& edit : settings) {
        EXPECT_TRUE(editor.run(edit)) << "alternative " << edit.index();
    }
    const MapEditor::State& s = editor.state();
    EXPECT_EQ(s.tool, "object");
    EXPECT_EQ(s.roadType, "Stone");
    EXPECT_EQ(s.angle, 30.0);
    EXPECT_EQ(s.team, "anyone") << "without a map any owner is taken";
    EXPECT_EQ(s.templateName, "Tree");
    EXPECT_FALSE(s.picker);
    EXPECT_EQ(s.note, "");
}

TEST_F(MapEditorCommandsTest, PlacementSettingsFollowTheirRecords) {
    openSampleMap();
    EXPECT_TRUE(editor.run(MapEdit{UseRoadTool{false, ""}}));
    EXPECT_EQ(editor.state().tool, "road");
    EXPECT_EQ(editor.state().roadType, "TwoLane");
    // A type given by name is taken as it stands: the game's roadKind gives none for Custom and
    // the command still succeeds.
    EXPECT_TRUE(editor.run(MapEdit{UseRoadTool{true, "Custom"}}));
    EXPECT_EQ(editor.state().tool, "bridge");
    EXPECT_EQ(editor.state().roadType, "Custom");
    EXPECT_TRUE(editor.run(MapEdit{UseWaypointTool{}}));
    EXPECT_EQ(editor.state().tool, "waypoint");

    EXPECT_TRUE(editor.run(MapEdit{ShowPicker{}}));
    EXPECT_TRUE(editor.state().picker);
    EXPECT_TRUE(editor.run(MapEdit{ChooseTemplate{"AmericaTankCrusader"}}));
    EXPECT_EQ(editor.state().tool, "object") << "choosing a template takes the object tool";
    EXPECT_EQ(editor.state().templateName, "AmericaTankCrusader");
    EXPECT_FALSE(editor.state().picker);

    EXPECT_TRUE(editor.run(MapEdit{ShowPicker{}}));
    EXPECT_TRUE(editor.run(MapEdit{CancelPlacement{}}));
    EXPECT_FALSE(editor.state().picker);

    EXPECT_TRUE(editor.run(MapEdit{SetPlacementOwner{"teamPlyrUSA"}}));
    EXPECT_EQ(editor.state().team, "teamPlyrUSA");
    // With a map open the owner is checked against the team list passed to open; in the test above
    // there is no list to check against.
    EXPECT_FALSE(editor.run(MapEdit{SetPlacementOwner{"teamPlyrChina"}}));
    EXPECT_EQ(editor.state().note, "This map has no team teamPlyrChina");
    EXPECT_EQ(editor.state().noteKind, "error");
    EXPECT_EQ(editor.state().team, "teamPlyrUSA") << "a refused owner keeps the old one";

    EXPECT_TRUE(editor.run(MapEdit{ClearNote{}}));
    EXPECT_EQ(editor.state().note, "");
    EXPECT_EQ(editor.state().noteKind, "");

    // The angle is stored as given, with no turn into a positive range.
    EXPECT_TRUE(editor.run(MapEdit{SetPlacementAngle{-45.5}}));
    EXPECT_EQ(editor.state().angle, -45.5);
}

TEST_F(MapEditorCommandsTest, SelectionRecordsKeepLiveIdsInOrder) {
    openSampleMap();
    // The repeated 4 and the unknown 99 drop out, and the order of first mention stays.
    EXPECT_TRUE(editor.run(MapEdit{SetSelection{{4, 2, 4, 99}}}));
    EXPECT_EQ(editor.state().selection, (std::vector<int64_t>{4, 2}));
    const int64_t revision = editor.state().selectionRevision;
    EXPECT_TRUE(editor.run(MapEdit{SetSelection{{4, 2}}}));
    EXPECT_EQ(editor.state().selectionRevision, revision) << "the same selection is no change";

    // Removal goes straight to the document, past the editor, and leaves a dead entry in the list
    // that SelectAll has to skip.
    ASSERT_TRUE(doc->remove(3));
    EXPECT_TRUE(editor.run(MapEdit{SelectAll{}}));
    EXPECT_EQ(editor.state().selection, (std::vector<int64_t>{1, 2, 4})) << "every live object in map order";

    EXPECT_TRUE(editor.run(MapEdit{SetSelection{{}}}));
    EXPECT_TRUE(editor.state().selection.empty());
}

TEST_F(MapEditorCommandsTest, ObjectAndWorldInfoRecordsEditTheMap) {
    openSampleMap();
    EXPECT_TRUE(editor.run(MapEdit{PlaceObject{"Tree", 5, 6, 0.5f, "team"}}));
    // Placing selects the new object, which is how the test learns its id.
    ASSERT_EQ(editor.state().selection.size(), 1u);
    const int64_t placed = editor.state().selection[0];
    ASSERT_NE(doc->find(placed), nullptr);
    EXPECT_EQ(doc->find(placed)->object.templateName, "Tree");
    EXPECT_EQ(doc->find(placed)->object.angle, 0.5f) << "a placed angle is radians, unchanged";

    EXPECT_TRUE(editor.run(MapEdit{MoveObject{placed, 33, 44}}));
    EXPECT_EQ(doc->find(placed)->object.x, 33.0f);
    EXPECT_EQ(doc->find(placed)->object.y, 44.0f);
    // The angle replaces the old one: adding would give 0.5 + 1.25 = 1.75.
    EXPECT_TRUE(editor.run(MapEdit{RotateObject{placed, 1.25f}}));
    EXPECT_NEAR(doc->find(placed)->object.angle, 1.25f, 1e-6);
    EXPECT_TRUE(editor.run(MapEdit{DeleteObject{placed}}));
    EXPECT_EQ(doc->find(placed), nullptr);
    EXPECT_TRUE(editor.state().selection.empty()) << "the deleted object left the selection";

    // A negative id, the placeholders' id 0 and the id of an object just deleted all count as
    // unknown.
    const MapEdit unknownIds[] = {MoveObject{-1, 0, 0}, RotateObject{0, 1}, DeleteObject{placed}};
    for (const MapEdit& edit : unknownIds) {
        editor.clearNote();
        EXPECT_FALSE(editor.run(edit)) << "alternative " << edit.index();
        EXPECT_EQ(editor.state().note, "No such object") << "alternative " << edit.index();
    }

    EXPECT_TRUE(editor.run(MapEdit{SetWorldInfo{DictValue{"mapName", AsciiText{"MAP:Hills"}}}}));
    EXPECT_EQ(editor.state().note, "WorldInfo: mapName = MAP:Hills");
    // The refusal leaves the first value in place, which is why the next removal still finds
    // mapName and the one after it fails.
    EXPECT_FALSE(editor.run(MapEdit{SetWorldInfo{DictValue{"mapName", int32_t{2}}}}));
    EXPECT_EQ(editor.state().note, "mapName is a string (an ASCII label such as MAP:MyMap)");
    EXPECT_TRUE(editor.run(MapEdit{UnsetWorldInfo{"mapName"}}));
    EXPECT_EQ(editor.state().note, "WorldInfo: mapName removed");
    EXPECT_FALSE(editor.run(MapEdit{UnsetWorldInfo{"mapName"}}));
    EXPECT_EQ(editor.state().note, "WorldInfo has no mapName");
    EXPECT_EQ(editor.state().noteKind, "error");
}

}  // namespace
}  // namespace qor_editor
