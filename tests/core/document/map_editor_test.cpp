/*
 * Checks the map editor's state and the rules around it: defaults, notes, selection, tools,
 * opening another map, and edits that report in words. Commands pass through run, which refuses
 * those that need a map when none is open, and afterwards clears outdated notes and prunes the
 * selection. State is a value that is copied and compared, so a change is noticed by inequality;
 * noteSerial and selectionRevision make repeated notes and real selection changes visible. Tests
 * call editor methods directly to see their own effect and wrap them in run to see the clean-up as
 * well.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/document/map_document.h"
#include "core/document/map_editor.h"
#include "document_test_support.h"
#include "fixtures/script_builder.h"
#include "fixtures/temp_dir.h"

namespace qor_editor {
namespace {

using document_test::openDocument;
using document_test::openSample;
using State = MapEditor::State;

// Sample map: 1 tank, 2 and 3 waypoints, 4 tree; teams "team" and "teamPlyrUSA".

MapEditor::Game testGame() {
    // Two road names are known here, so that a kept road type can be told from the default
    // TwoLane.
    MapEditor::Game game;
    game.roadKind = [](const std::string& name) {
        if (name == "TwoLane" || name == "Dirt") {
            return MapEditor::RoadKind::road;
        }
        if (name == "Stone") {
            return MapEditor::RoadKind::bridge;
        }
        return MapEditor::RoadKind::none;
    };
    game.defaultRoad = [](bool bridge) { return std::string(bridge ? "Stone" : "TwoLane"); };
    // A fixed clock makes the time read through clockTime predictable.
    game.now = [] { return int64_t{1000}; };
    return game;
}

const std::vector<std::string> kTeams = {"team", "teamPlyrUSA"};

// The editor starts without a map even though the sample is already parsed. A test may put another
// document into doc, as the script import does, but has to do so before openSampleMap, since open
// takes the address doc holds at that moment.
struct MapEditorTest : ::testing::Test {
    MapEditor editor{testGame()};
    std::unique_ptr<MapDocument> doc = openSample();

    void openSampleMap() { editor.open(doc.get(), kTeams, "team", 50, 60); }
    // A tool or setting command: needs no map.
    bool setting(const std::function<void()>& change) {
        // The flag false lets the command run without a map. The lambda reports success itself
        // because change gives no result, so a true from setting says that run let the command
        // through.
        return editor.run(false, [&] {
            change();
            return true;
        });
    }
};

TEST(MapEditorState, StartsWithTheDefaultsOfANewEditor) {
    const MapEditor editor{testGame()};
    const State& s = editor.state();
    EXPECT_EQ(s.tool, "object");
    EXPECT_EQ(s.templateName, "");
    EXPECT_EQ(s.roadType, "");
    EXPECT_EQ(s.team, "");
    EXPECT_EQ(s.angle, 0.0);
    EXPECT_FALSE(s.picker);
    EXPECT_FALSE(s.pending);
    EXPECT_FALSE(s.roadStart);
    EXPECT_EQ(s.gesture, "");
    EXPECT_EQ(s.drag, (PolygonPoint{0, 0}));
    EXPECT_EQ(s.note, "");
    EXPECT_EQ(s.noteKind, "");
    EXPECT_EQ(s.noteSerial, 0);
    EXPECT_TRUE(s.selection.empty());
    EXPECT_EQ(s.selectionRevision, 0);
    EXPECT_EQ(s.clipboardCount, 0u);

    EXPECT_FALSE(s.polygons.shown);
    EXPECT_FALSE(s.polygons.selected);
    // A point index of -1 means no point, since 0 is the first one; the optional fields stay empty
    // instead.
    EXPECT_EQ(s.polygons.point, -1);
    EXPECT_TRUE(s.polygons.draft.empty());
    EXPECT_FALSE(s.polygons.draftHeight);
    EXPECT_EQ(s.polygons.press, (PolygonPoint{0, 0}));

    EXPECT_EQ(s.water.mode, 0);
    // The water tool hands this height on to the draft it starts, so the 7 turns up again as
    // draftHeight in the water tool's test.
    EXPECT_EQ(s.water.height, 7);

    EXPECT_EQ(s.heights.shape, BrushShape::round);
    EXPECT_EQ(s.heights.width, 3);
    EXPECT_EQ(s.heights.feather, 3);
    EXPECT_EQ(s.heights.strength, 3);
    EXPECT_EQ(s.heights.target, 16);
    EXPECT_EQ(s.heights.smoothRate, 2);
    EXPECT_EQ(s.heights.smoothRadius, 1);
    EXPECT_EQ(s.heights.rampWidth, 40.0f);

    EXPECT_EQ(s.texture.texture, "");
    EXPECT_EQ(s.passability.mode, PassabilityMode::impassable);
    EXPECT_FALSE(s.passability.overlay);

    EXPECT_FALSE(s.rampFrom);
    EXPECT_EQ(s.rampTo, (PolygonPoint{0, 0}));

    EXPECT_EQ(editor.document(), nullptr);
    EXPECT_EQ(editor.viewCentre(), (PolygonPoint{0, 0}));
}

TEST(MapEditorState, EqualityComparesEveryField) {
    struct Row {
        const char* field;
        std::function<void(State&)> change;
    };
    // Each row moves one field off its default. The optionals get a value that is itself zero, so
    // their rows fail if the comparison treats an empty optional like a zero one. A field added to
    // State needs a row here, or this test won't notice that it is left out of the comparison.
    const Row rows[] = {
        {"tool", [](State& s) { s.tool = "water"; }},
        {"templateName", [](State& s) { s.templateName = "Tank"; }},
        {"roadType", [](State& s) { s.roadType = "TwoLane"; }},
        {"team", [](State& s) { s.team = "team"; }},
        {"angle", [](State& s) { s.angle = 0.5; }},
        {"picker", [](State& s) { s.picker = true; }},
        {"pending present", [](State& s) { s.pending = PolygonPoint{0, 0}; }},
        {"roadStart present", [](State& s) { s.roadStart = PolygonPoint{0, 0}; }},
        {"gesture", [](State& s) { s.gesture = "brush"; }},
        {"drag x", [](State& s) { s.drag.x = 1; }},
        {"drag y", [](State& s) { s.drag.y = -1; }},
        {"note", [](State& s) { s.note = "x"; }},
        {"noteKind", [](State& s) { s.noteKind = "info"; }},
        {"noteSerial", [](State& s) { s.noteSerial = 1; }},
        {"selection", [](State& s) { s.selection = {1}; }},
        {"selectionRevision", [](State& s) { s.selectionRevision = 1; }},
        {"clipboardCount", [](State& s) { s.clipboardCount = 1; }},
        {"polygons.shown", [](State& s) { s.polygons.shown = true; }},
        {"polygons.selected", [](State& s) { s.polygons.selected = 0; }},
        {"polygons.point", [](State& s) { s.polygons.point = 0; }},
        {"polygons.draft", [](State& s) { s.polygons.draft = {{0, 0}}; }},
        {"polygons.draftHeight", [](State& s) { s.polygons.draftHeight = 0; }},
        {"polygons.press", [](State& s) { s.polygons.press = {0, 2}; }},
        {"water.mode", [](State& s) { s.water.mode = 1; }},
        {"water.height", [](State& s) { s.water.height = 8; }},
        {"heights.shape", [](State& s) { s.heights.shape = BrushShape::square; }},
        {"heights.width", [](State& s) { s.heights.width = 4; }},
        {"heights.feather", [](State& s) { s.heights.feather = 4; }},
        {"heights.strength", [](State& s) { s.heights.strength = 4; }},
        {"heights.target", [](State& s) { s.heights.target = 17; }},
        {"heights.smoothRate", [](State& s) { s.heights.smoothRate = 3; }},
        {"heights.smoothRadius", [](State& s) { s.heights.smoothRadius = 2; }},
        {"heights.rampWidth", [](State& s) { s.heights.rampWidth = 40.5f; }},
        {"texture", [](State& s) { s.texture.texture = "Grass"; }},
        {"passability.mode", [](State& s) { s.passability.mode = PassabilityMode::passable; }},
        {"passability.overlay", [](State& s) { s.passability.overlay = true; }},
        {"rampFrom present", [](State& s) { s.rampFrom = PolygonPoint{0, 0}; }},
        {"rampTo", [](State& s) { s.rampTo = {3, 0}; }},
    };
    const State base;
    for (const Row& row : rows) {
        State changed;
        // Inequality is tried from both sides, then the changed state is copied by assignment; a
        // field lost in the copy would make it unequal again.
        row.change(changed);
        EXPECT_FALSE(changed == base) << row.field;
        EXPECT_FALSE(base == changed) << row.field;
        State copy;
        copy = changed;
        EXPECT_TRUE(copy == changed) << row.field;
    }

    // Present optionals compare their values; draft points compare in order.
    struct Pair {
        const char* field;
        std::function<void(State&)> a;
        std::function<void(State&)> b;
    };
    // Both sides hold a value here, so presence alone can't tell them apart. Selection and draft
    // hold the same entries in another order: 1, 2 against 2, 1 must count as different.
    const Pair pairs[] = {
        {"pending", [](State& s) { s.pending = PolygonPoint{1, 2}; }, [](State& s) { s.pending = PolygonPoint{1, 3}; }},
        {"roadStart", [](State& s) { s.roadStart = PolygonPoint{1, 2}; },
         [](State& s) { s.roadStart = PolygonPoint{2, 2}; }},
        {"rampFrom", [](State& s) { s.rampFrom = PolygonPoint{1, 2}; },
         [](State& s) { s.rampFrom = PolygonPoint{1, 2.5f}; }},
        {"polygons.selected", [](State& s) { s.polygons.selected = 4; },
         [](State& s) { s.polygons.selected = 5; }},
        {"polygons.draft order", [](State& s) { s.polygons.draft = {{1, 2}, {3, 4}}; },
         [](State& s) { s.polygons.draft = {{3, 4}, {1, 2}}; }},
        {"selection order", [](State& s) { s.selection = {1, 2}; }, [](State& s) { s.selection = {2, 1}; }},
    };
    for (const Pair& pair : pairs) {
        State a;
        State b;
        pair.a(a);
        pair.b(b);
        EXPECT_FALSE(a == b) << pair.field;
        State same;
        pair.a(same);
        EXPECT_TRUE(a == same) << pair.field;
    }
}

TEST(MapEditorState, VisibilityAndToolPredicates) {
    // The first two flags are inputs besides the tool; the other five are the answers expected.
    struct Row {
        const char* tool;
        bool polygonsShown;
        bool overlay;
        bool polygons;
        bool water;
        bool passability;
        bool height;
        bool texture;
    };
    // Showing polygon triggers also shows the water areas, but the water tool shows water alone.
    // Either the overlay or the tool is enough for passability. No row is both a height and a
    // texture tool, and road is neither.
    const Row rows[] = {
        {"object", false, false, false, false, false, false, false},
        {"object", true, false, true, true, false, false, false},
        {"object", false, true, false, false, true, false, false},
        {"polygon", false, false, true, true, false, false, false},
        {"water", false, false, false, true, false, false, false},
        {"passability", false, false, false, false, true, false, false},
        {"raise", false, false, false, false, false, true, false},
        {"lower", false, false, false, false, false, true, false},
        {"plateau", false, false, false, false, false, true, false},
        {"smooth", false, false, false, false, false, true, false},
        {"ramp", false, false, false, false, false, true, false},
        {"paint", false, false, false, false, false, false, true},
        {"fill", false, false, false, false, false, false, true},
        {"eyedropper", false, false, false, false, false, false, true},
        {"blend", false, false, false, false, false, false, true},
        {"cliff_texture", false, false, false, false, false, false, true},
        {"road", false, false, false, false, false, false, false},
    };
    for (const Row& row : rows) {
        State s;
        s.tool = row.tool;
        s.polygons.shown = row.polygonsShown;
        s.passability.overlay = row.overlay;
        const std::string name = std::string(row.tool) + (row.polygonsShown ? " shown" : "") +
                                 (row.overlay ? " overlay" : "");
        EXPECT_EQ(s.polygonTriggersVisible(), row.polygons) << name;
        EXPECT_EQ(s.waterAreasVisible(), row.water) << name;
        EXPECT_EQ(s.passabilityVisible(), row.passability) << name;
        EXPECT_EQ(s.heightTool(), row.height) << name;
        EXPECT_EQ(s.textureTool(), row.texture) << name;
    }
}

TEST_F(MapEditorTest, EveryNoteCountsAsNewAndAnEmptyNoteHasNoLevel) {
    editor.setNote("Linked", "info");
    EXPECT_EQ(editor.state().note, "Linked");
    EXPECT_EQ(editor.state().noteKind, "info");
    EXPECT_EQ(editor.state().noteSerial, 1);

    // The copy is taken before the same note is set again; text and kind are equal, so noteSerial
    // is the one field that makes the states differ.
    const State before = editor.state();
    editor.setNote("Linked", "info");
    EXPECT_EQ(editor.state().noteSerial, 2);
    EXPECT_FALSE(editor.state() == before) << "the same text again must republish";

    // An empty text drops the kind it was given, so error doesn't stay behind without words.
    editor.setNote("", "error");
    EXPECT_EQ(editor.state().note, "");
    EXPECT_EQ(editor.state().noteKind, "");
    EXPECT_EQ(editor.state().noteSerial, 3);

    editor.setNote("Nope", "error");
    editor.clearNote();
    EXPECT_EQ(editor.state().note, "");
    EXPECT_EQ(editor.state().noteKind, "");
    // Setting Nope was the fourth note and clearing it the fifth: a direct clearNote counts as
    // well.
    EXPECT_EQ(editor.state().noteSerial, 5);
}

TEST_F(MapEditorTest, ToolOutcomesBecomeNotesByTheirTwoRules) {
    struct Row {
        const char* name;
        bool polygonRule;
        bool ok;
        const char* text;
        bool error;
        const char* note;  // nullptr: the standing note stays
        const char* kind;
    };
    // The two rules differ in one case: an error without text leaves the standing note under the
    // texture rule but clears it under the polygon rule. Success without text keeps the note under
    // both.
    const Row rows[] = {
        {"texture ok with text", false, true, "Painted", false, "Painted", "info"},
        {"texture error with text", false, false, "Refused: x", true, "Refused: x", "error"},
        {"texture error without text", false, false, "", true, nullptr, nullptr},
        {"texture ok without text", false, true, "", false, nullptr, nullptr},
        {"polygon ok with text", true, true, "Moved", false, "Moved", "info"},
        {"polygon error with text", true, false, "Too close", true, "Too close", "error"},
        {"polygon error without text clears", true, false, "", true, "", ""},
        {"polygon ok without text", true, true, "", false, nullptr, nullptr},
    };
    for (const Row& row : rows) {
        // A known note is set for each row so that left alone and replaced can be told apart by
        // text and by serial; both setting and clearing raise the serial by one.
        editor.setNote("standing", "info");
        const int64_t serial = editor.state().noteSerial;
        const bool result = row.polygonRule ? editor.notedAsPolygon(row.ok, row.text, row.error)
                                            : editor.notedAsTexture(row.ok, row.text, row.error);
        EXPECT_EQ(result, row.ok) << row.name;
        if (row.note == nullptr) {
            EXPECT_EQ(editor.state().note, "standing") << row.name;
            EXPECT_EQ(editor.state().noteSerial, serial) << row.name;
        } else {
            EXPECT_EQ(editor.state().note, row.note) << row.name;
            EXPECT_EQ(editor.state().noteKind, row.kind) << row.name;
            EXPECT_EQ(editor.state().noteSerial, serial + 1) << row.name;
        }
    }
}

TEST_F(MapEditorTest, OpenResetsTheInteractionAndKeepsTheSettings) {
    openSampleMap();
    editor.select({1, 4});
    editor.setPlacementAngle(45);
    editor.useRoadTool(true, "Stone");
    // With the bridge tool a right click that hits no object starts the bridge and stores its
    // first end in roadStart, which open has to drop.
    ASSERT_TRUE(editor.run(MapEdit{commands::RightClick{PolygonPoint{10, 10}, {}}}));
    ASSERT_TRUE(editor.state().roadStart);
    editor.showPicker();
    // Objects 1 and 4 must still be selected after the tool change and the right click, or the
    // emptied selection further down would prove nothing.
    ASSERT_EQ(editor.state().selection, (std::vector<int64_t>{1, 4}));
    const int64_t revision = editor.state().selectionRevision;
    const int64_t serial = editor.state().noteSerial;

    auto other = openSample();
    editor.open(other.get(), {"team", "teamPlyrUSA"}, "teamPlyrUSA", 7, 8);
    const State& s = editor.state();
    EXPECT_EQ(editor.document(), other.get());
    EXPECT_EQ(editor.viewCentre(), (PolygonPoint{7, 8}));
    EXPECT_TRUE(s.selection.empty());
    // Emptying a selection of two ids is one change, so the revision rises once.
    EXPECT_EQ(s.selectionRevision, revision + 1);
    EXPECT_FALSE(s.picker);
    EXPECT_FALSE(s.pending);
    EXPECT_FALSE(s.roadStart);
    EXPECT_FALSE(s.rampFrom);
    EXPECT_EQ(s.gesture, "");
    EXPECT_EQ(s.drag, (PolygonPoint{0, 0}));
    EXPECT_FALSE(s.polygons.selected);
    EXPECT_EQ(s.polygons.point, -1);
    EXPECT_TRUE(s.polygons.draft.empty());
    // Carried over.
    EXPECT_EQ(s.tool, "bridge");
    EXPECT_EQ(s.roadType, "Stone");
    EXPECT_EQ(s.angle, 45.0);
    // The default passed in is teamPlyrUSA; the owner chosen earlier wins as long as the new map
    // has it.
    EXPECT_EQ(s.team, "team") << "a team of the new map stays";
    EXPECT_EQ(s.note, "") << "no bridge is begun on this map";
    EXPECT_EQ(s.noteSerial, serial + 1);

    // An empty selection stays empty without counting as a change.
    editor.open(nullptr, {}, "", 0, 0);
    EXPECT_EQ(editor.state().selectionRevision, revision + 1);
    EXPECT_EQ(editor.document(), nullptr);
    EXPECT_EQ(editor.state().team, "") << "no team list: the default owner";
}

// The map that opens starts without anything said of the one before (a road
// begun on it, a placement or path waiting there, a copy, an error, a
// warning, its save, another part's edit); the hint of the chosen tool still
// fits the next map and carries over.
TEST_F(MapEditorTest, OpenClearsTheNotesOfTheMapBeforeAndKeepsAToolsHint) {
    // The lambda must return nothing for ASSERT_TRUE to compile, and a failure there leaves the
    // lambda alone, not the test.
    auto rightClick = [](MapEditor& e, PolygonPoint point, std::vector<int64_t> ids = {}) {
        ASSERT_TRUE(e.run(MapEdit{commands::RightClick{point, std::move(ids)}})) << e.state().note;
    };
    // With mapOpens false, open gets nullptr; then even a save's note is kept, since no other map
    // begins.
    struct Row {
        const char* name;
        std::function<void(MapEditor&)> say;
        bool mapOpens;
        bool kept;
    };
    const Row rows[] = {
        {"the height brush's hint", [](MapEditor& e) { e.useHeightTool(0); }, true, true},
        {"the ramp's hint", [](MapEditor& e) { e.useHeightTool(4); }, true, true},
        {"the eyedropper's hint", [](MapEditor& e) { e.useTextureTool(2); }, true, true},
        {"the passability brush's hint", [](MapEditor& e) { e.usePassabilityTool(); }, true, true},
        {"the polygon tool's hint", [](MapEditor& e) { e.usePolygonTriggerTool(); }, true, true},
        {"the water tool's hint", [](MapEditor& e) { e.useWaterTool(); }, true, true},
        {"a started road",
         [&](MapEditor& e) {
             e.useRoadTool(false, "TwoLane");
             rightClick(e, {10, 10});
         },
         true, false},
        {"a started bridge",
         [&](MapEditor& e) {
             e.useRoadTool(true, "Stone");
             rightClick(e, {10, 10});
         },
         true, false},
        {"a placement waiting for its object",
         [&](MapEditor& e) {
             e.useObjectTool();
             rightClick(e, {10, 10});
         },
         true, false},
        {"a waypoint path going on",
         [&](MapEditor& e) {
             e.useWaypointTool();
             rightClick(e, {10, 10}, {2});
         },
         true, false},
        {"a copy",
         [](MapEditor& e) {
             e.select({1});
             ASSERT_TRUE(e.run(MapEdit{commands::Copy{}}));
         },
         true, false},
        {"nothing to undo", [](MapEditor& e) { EXPECT_FALSE(e.run(MapEdit{commands::Undo{}})); }, true, false},
        {"another part's edit", [](MapEditor& e) { e.setNote("Undone: remove Tank from the layer", "info"); },
         true, false},
        {"an error", [](MapEditor& e) { e.setNote("No such object", "error"); }, true, false},
        {"a warning", [](MapEditor& e) { e.setNote("Started. Warning: no AI", "warning"); }, true, false},
        {"a save", [](MapEditor& e) { e.setNote("Saved /m/A.qormap", "info"); }, true, false},
        {"a save's warning", [](MapEditor& e) { e.setNote("Saved /m/A.qormap. Warning: 1", "warning"); }, true,
         false},
        {"a hint after a save",
         [](MapEditor& e) {
             e.setNote("Saved /m/A.qormap", "info");
             // The last note decides: the hint replaced the save's text, so it is kept. In the
             // next row the order is reversed and so is the outcome.
             e.useHeightTool(0);
         },
         true, true},
        {"a save after a hint",
         [](MapEditor& e) {
             e.useHeightTool(0);
             e.setNote("Saved /m/A.qormap", "info");
         },
         true, false},
        {"a save, then no map", [](MapEditor& e) { e.setNote("Saved /m/A.qormap", "info"); }, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        openSampleMap();
        // What the previous row left behind is cleared, so the note read after say was set in this
        // row.
        editor.clearNote();
        row.say(editor);
        const std::string note = editor.state().note;
        // An empty note here would let a row that expects clearing pass without anything to clear.
        ASSERT_FALSE(note.empty());
        auto other = openSample();
        editor.open(row.mapOpens ? other.get() : nullptr, {"team"}, "team", 7, 8);
        EXPECT_EQ(editor.state().note, row.kept ? note : "");
        EXPECT_EQ(editor.state().noteKind.empty(), !row.kept);
        EXPECT_FALSE(editor.state().roadStart) << "a road begun on the map before";
        EXPECT_FALSE(editor.state().pending);
    }
}

TEST_F(MapEditorTest, TheOwnerFallsBackToTheDefaultWhenTheMapLacksIt) {
    struct Row {
        const char* name;
        std::vector<std::string> teams;
        const char* owner;
    };
    const Row rows[] = {
        {"kept", {"team", "teamPlyrUSA"}, "teamPlyrUSA"},
        {"missing", {"team", "teamPlyrGLA"}, "team"},
        {"empty list", {}, "team"},
    };
    for (const Row& row : rows) {
        openSampleMap();
        // An empty list makes the editor take the default, which is the way in to set teamPlyrUSA;
        // the second call then shows that a listed owner survives even though the default is team.
        editor.setTeams({}, "teamPlyrUSA");
        editor.setTeams({"team", "teamPlyrUSA"}, "team");
        ASSERT_EQ(editor.state().team, "teamPlyrUSA");
        editor.setTeams(row.teams, "team");
        EXPECT_EQ(editor.state().team, row.owner) << row.name;
        EXPECT_EQ(editor.teams(), row.teams) << row.name;

        // The same rows go through open, which must reach the same owner as setTeams.
        editor.setTeams({}, "teamPlyrUSA");
        editor.open(doc.get(), row.teams, "team", 0, 0);
        EXPECT_EQ(editor.state().team, row.owner) << row.name << " (open)";
    }
}

TEST_F(MapEditorTest, MapCommandsWithoutAMapAreRefused) {
    EXPECT_FALSE(editor.run(MapEdit{ImportScripts{"x.scb", ""}}));
    EXPECT_EQ(editor.state().note, "No map is open");
    EXPECT_EQ(editor.state().noteKind, "error");
    EXPECT_EQ(editor.state().noteSerial, 1);

    bool ran = false;
    // The lambda would set ran and succeed; run has to refuse before calling it.
    EXPECT_FALSE(editor.run(true, [&] { return ran = true; }));
    EXPECT_FALSE(ran);
    EXPECT_EQ(editor.state().noteSerial, 2) << "a repeated refusal is a new note";

    EXPECT_TRUE(setting([&] { editor.setPlacementAngle(30); }));
    EXPECT_EQ(editor.state().angle, 30.0);

    // The object edits themselves refuse too, without touching anything.
    EXPECT_FALSE(editor.moveObject(1, 0, 0));
    // These calls go past run and its check, so the methods need a check of their own before they
    // reach for the document.
    EXPECT_FALSE(editor.setWorldInfo(DictValue{"x", int32_t{1}}));
    EXPECT_EQ(editor.state().note, "No map is open");
}

TEST_F(MapEditorTest, ScriptImportAlwaysReplacesTheNoteAndIsOneStep) {
    qor_test::MapSpec spec = qor_test::sampleMapSpec();
    const qor_test::StoredScripts scripts = qor_test::sampleStoredScripts();
    // The lambda holds scripts by reference, so scripts must still be alive when the map is built
    // from spec.
    spec.sidesChildren = [&](DataChunkWriter& writer) { qor_test::writePlayerScriptsList(writer, scripts); };
    doc = openDocument(spec);
    openSampleMap();
    const qor_test::TempDir dir;
    DataChunkWriter writer;
    // The file holds one team and no scripts, which gives the zeros and the singular "1 team" in
    // the note below.
    writer.openChunk("ScriptTeams", 1);
    writer.writeDict({{"teamName", AsciiText{"teamImported"}},
                      {"teamOwner", AsciiText{"PlyrUSA"}},
                      {"teamIsSingleton", false}});
    writer.closeChunk();
    const std::filesystem::path file = dir.write("teams.scb", writer.file());

    editor.select({1});
    editor.setNote("standing", "error");
    const std::size_t teams = doc->file.teams.size();
    EXPECT_TRUE(editor.run(MapEdit{ImportScripts{file.string(), ""}}));
    EXPECT_EQ(editor.state().note, "Imported 0 scripts and 0 script groups for 0 players, 1 team");
    EXPECT_EQ(editor.state().noteKind, "info");
    EXPECT_EQ(doc->file.teams.size(), teams + 1);
    EXPECT_EQ(editor.state().selection, (std::vector<int64_t>{1})) << "pruning keeps live objects";
    // This undo also matters further down: it makes the team missing again, so the next good
    // import has something to add.
    ASSERT_TRUE(doc->undo());
    EXPECT_EQ(doc->file.teams.size(), teams);

    // A refusal is an error note and leaves the map alone.
    const uint64_t revision = doc->revision;
    EXPECT_FALSE(editor.run(MapEdit{ImportScripts{(dir / "missing.scb").string(), ""}}));
    EXPECT_EQ(editor.state().noteKind, "error");
    // rfind with position 0 looks at the start of the text alone; the rest names a path in the
    // temporary directory, which can differ from run to run.
    EXPECT_EQ(editor.state().note.rfind("scripts.import: cannot read ", 0), 0u) << editor.state().note;
    EXPECT_EQ(doc->revision, revision);

    // Nothing to import is not an error, and not a change either.
    EXPECT_TRUE(editor.run(MapEdit{ImportScripts{file.string(), ""}}));
    // The import just before added the team, so this one finds it present and returns false with
    // an info note: false alone doesn't mean an error.
    EXPECT_FALSE(editor.run(MapEdit{ImportScripts{file.string(), ""}}));
    EXPECT_EQ(editor.state().noteKind, "info");
    EXPECT_EQ(editor.state().note.rfind("scripts.import: nothing to import", 0), 0u) << editor.state().note;
}

TEST_F(MapEditorTest, AToolChangeClearsAStandingNoteUnlessTheCommandLeftOne) {
    editor.setNote("Choose a road type", "error");
    // Inside run, a change of tool that brings no note of its own removes the standing one. The
    // ramp below does bring a hint, which therefore stays, and setting the angle changes no tool,
    // so the hint outlives that too.
    EXPECT_TRUE(setting([&] { editor.useWaypointTool(); }));
    EXPECT_EQ(editor.state().tool, "waypoint");
    EXPECT_EQ(editor.state().note, "");

    EXPECT_TRUE(setting([&] { editor.useHeightTool(4); }));
    EXPECT_EQ(editor.state().note, "Press at one end of the ramp and release at the other");
    EXPECT_EQ(editor.state().noteKind, "info");

    // No tool change: the note stands.
    EXPECT_TRUE(setting([&] { editor.setPlacementAngle(10); }));
    EXPECT_EQ(editor.state().note, "Press at one end of the ramp and release at the other");

    // An empty note is not cleared again (the serial stays).
    editor.clearNote();
    // clearNote itself raises the serial, so it is read after that call. The tool then goes from
    // ramp to object with nothing to clear, and no further count is spent.
    const int64_t serial = editor.state().noteSerial;
    EXPECT_TRUE(setting([&] { editor.useObjectTool(); }));
    EXPECT_EQ(editor.state().noteSerial, serial);
}

TEST_F(MapEditorTest, AMapChangePrunesTheSelectionAndClearsAStaleNote) {
    openSampleMap();
    editor.select({1, 4});
    editor.setNote("Nothing selected to turn", "info");
    const int64_t revision = editor.state().selectionRevision;

    // Deleting 4 inside run sets off the clean-up: the dead id leaves the selection, and the note,
    // which spoke of the map as it was, goes too.
    EXPECT_TRUE(editor.run(true, [&] { return editor.deleteObject(4); }));
    EXPECT_EQ(editor.state().selection, (std::vector<int64_t>{1}));
    EXPECT_EQ(editor.state().selectionRevision, revision + 1);
    EXPECT_EQ(editor.state().note, "");

    // A refusal changes no map and keeps its own note.
    EXPECT_FALSE(editor.run(true, [&] { return editor.deleteObject(4); }));
    // The id is dead by now, so the map stays as it is; the clean-up for a changed map must not
    // wipe the reason for the refusal.
    EXPECT_EQ(editor.state().note, "No such object");
    EXPECT_EQ(editor.state().noteKind, "error");

    // A map change that leaves its own note keeps it.
    EXPECT_TRUE(editor.run(true, [&] {
        return editor.setWorldInfo(DictValue{"mapName", AsciiText{"MAP:Other"}});
    }));
    // The edit set this note while it ran, so the clean-up has to tell it from one that stood
    // before.
    EXPECT_EQ(editor.state().note, "WorldInfo: mapName = MAP:Other");
    EXPECT_EQ(editor.state().clipboardCount, 0u);
}

TEST_F(MapEditorTest, TheWaterToolGivesTheDraftItsHeight) {
    EXPECT_TRUE(setting([&] { editor.useWaterTool(); }));
    // No map is needed for this: the draft takes water.height, which is 7 by default.
    EXPECT_EQ(editor.state().polygons.draftHeight, 7);
    EXPECT_EQ(editor.state().note,
              "Right-click the water area's points on the ground; right-click the first one (or Close) to make it");

    EXPECT_TRUE(setting([&] { editor.chooseWaterToolMode(1); }));
    // Choosing the mode stores it; the hint that goes with mode 1 is read after the tool is taken
    // again.
    EXPECT_EQ(editor.state().water.mode, 1);
    EXPECT_TRUE(setting([&] { editor.useWaterTool(); }));
    EXPECT_EQ(editor.state().note,
              "Right-click the ground under the water: the water area is traced where its height meets the ground");
    EXPECT_EQ(editor.state().polygons.draftHeight, 7);

    EXPECT_TRUE(setting([&] { editor.usePolygonTriggerTool(); }));
    // The polygon tool empties draftHeight, so a height left by the water tool doesn't carry over
    // into its drafts.
    EXPECT_FALSE(editor.state().polygons.draftHeight);
    EXPECT_EQ(editor.state().tool, "polygon");
    EXPECT_TRUE(editor.state().polygonTriggersVisible());
}

TEST_F(MapEditorTest, SelectionKeepsLiveIdsOnceAndCountsOnlyRealChanges) {
    openSampleMap();
    ASSERT_TRUE(doc->remove(3));
    // 3 was removed in the document, 99 isn't in it and the second 4 is a repeat; 4, 1 is left,
    // and the whole call counts as one change.
    editor.select({4, 1, 4, 3, 99});
    EXPECT_EQ(editor.state().selection, (std::vector<int64_t>{4, 1}));
    EXPECT_EQ(editor.state().selectionRevision, 1);
    EXPECT_TRUE(editor.selected(1));
    EXPECT_FALSE(editor.selected(3));

    editor.select({4, 1});
    EXPECT_EQ(editor.state().selectionRevision, 1) << "same ids, same order";
    editor.select({1, 4});
    EXPECT_EQ(editor.state().selectionRevision, 2) << "the order counts";
    // Both ids are alive, so pruning finds nothing to drop and the revision stays at 2.
    editor.prune();
    EXPECT_EQ(editor.state().selectionRevision, 2);

    // Selecting an unknown id is not ignored: it replaces the selection with an empty one, which
    // is a change.
    editor.select({99});
    EXPECT_TRUE(editor.state().selection.empty());
    EXPECT_EQ(editor.state().selectionRevision, 3);

    // Without a map nothing can be selected.
    editor.open(nullptr, {}, "", 0, 0);
    editor.select({1});
    EXPECT_TRUE(editor.state().selection.empty());
    // Both open and select find an empty selection and leave it empty, so the count stays at 3.
    EXPECT_EQ(editor.state().selectionRevision, 3);
}

TEST_F(MapEditorTest, RoadToolsKeepAFittingTypeAndOtherwiseTakeTheGamesFirst) {
    struct Row {
        const char* name;
        const char* before;
        bool bridge;
        const char* given;
        const char* after;
        const char* tool;
    };
    // An empty given name sets off the choice. Dirt is a road, so for the bridge tool it gives way
    // to Stone, and Stone gives way to TwoLane for the road tool; Gone is of no kind and fits
    // neither. Dirt is kept for the road tool although the default is TwoLane.
    const Row rows[] = {
        {"named road", "", false, "Dirt", "Dirt", "road"},
        {"named bridge", "TwoLane", true, "Stone", "Stone", "bridge"},
        {"road kept", "Dirt", false, "", "Dirt", "road"},
        {"bridge kept", "Stone", true, "", "Stone", "bridge"},
        {"road for a bridge tool", "Dirt", true, "", "Stone", "bridge"},
        {"bridge for a road tool", "Stone", false, "", "TwoLane", "road"},
        {"unknown type", "Gone", false, "", "TwoLane", "road"},
        {"none yet", "", true, "", "Stone", "bridge"},
    };
    for (const Row& row : rows) {
        MapEditor fresh{testGame()};
        // The earlier type is put in through the road tool even when it is a bridge or unknown,
        // which works because a given name isn't checked. With an empty name the call would pick
        // TwoLane, so it is left out for the row that has no type yet.
        if (row.before[0] != '\0') {
            fresh.useRoadTool(false, row.before);
        }
        fresh.showPicker();
        fresh.useRoadTool(row.bridge, row.given);
        EXPECT_EQ(fresh.state().roadType, row.after) << row.name;
        EXPECT_EQ(fresh.state().tool, row.tool) << row.name;
        EXPECT_FALSE(fresh.state().picker) << row.name;
    }

    // A Game built without callbacks holds empty std::function objects, and calling one throws.
    // The road tools therefore need the game's callbacks when no type is given.
    MapEditor noGame{MapEditor::Game{}};
    EXPECT_THROW(noGame.useRoadTool(false, ""), std::bad_function_call);
}

TEST_F(MapEditorTest, ToolChoicesNameTheirToolAndHelp) {
    struct Row {
        std::function<void(MapEditor&)> choose;
        const char* tool;
        const char* note;
    };
    // The number selects the tool: 0 to 4 for both height and texture, in the order of the rows.
    // The hints are compared word for word, so a reworded hint has to change here too.
    const Row rows[] = {
        {[](MapEditor& e) { e.useHeightTool(0); }, "raise", "Press and drag on the ground; the whole stroke is one undo step"},
        {[](MapEditor& e) { e.useHeightTool(1); }, "lower", "Press and drag on the ground; the whole stroke is one undo step"},
        {[](MapEditor& e) { e.useHeightTool(2); }, "plateau", "Press and drag on the ground; the whole stroke is one undo step"},
        {[](MapEditor& e) { e.useHeightTool(3); }, "smooth", "Press and drag on the ground; the whole stroke is one undo step"},
        {[](MapEditor& e) { e.useHeightTool(4); }, "ramp", "Press at one end of the ramp and release at the other"},
        {[](MapEditor& e) { e.useTextureTool(0); }, "paint",
         "Press and drag on the ground to paint; the edges are blended when you release (one undo step)"},
        {[](MapEditor& e) { e.useTextureTool(1); }, "fill", "Click a region of one texture: it takes the texture to paint with"},
        {[](MapEditor& e) { e.useTextureTool(2); }, "eyedropper", "Click the ground: its texture becomes the one to paint with"},
        {[](MapEditor& e) { e.useTextureTool(3); }, "blend", "Click a region of one texture: its edges are blended outward"},
        {[](MapEditor& e) { e.useTextureTool(4); }, "cliff_texture",
         "Click a cliff: its texture is stretched along the slope over the steep cells of that texture"},
        {[](MapEditor& e) { e.usePassabilityTool(); }, "passability",
         "Press and drag on the ground: the cells under the brush become impassable (one undo step); red cells are "
         "impassable"},
        {[](MapEditor& e) { e.usePolygonTriggerTool(); }, "polygon",
         "Right-click the polygon trigger's points on the ground; right-click the first one (or Close) to make it"},
        {[](MapEditor& e) { e.useObjectTool(); }, "object", ""},
        {[](MapEditor& e) { e.useWaypointTool(); }, "waypoint", ""},
    };
    for (const Row& row : rows) {
        MapEditor fresh{testGame()};
        // Starting on the waypoint tool with the picker open makes each choice but the waypoint's
        // own a change of tool. The object and waypoint rows have no hint, so their note and kind
        // stay empty.
        fresh.useWaypointTool();
        fresh.showPicker();
        const bool ran = fresh.run(false, [&] {
            row.choose(fresh);
            return true;
        });
        EXPECT_TRUE(ran) << row.tool;
        EXPECT_EQ(fresh.state().tool, row.tool);
        EXPECT_EQ(fresh.state().note, row.note) << row.tool;
        EXPECT_EQ(fresh.state().noteKind, row.note[0] == '\0' ? "" : "info") << row.tool;
        EXPECT_FALSE(fresh.state().picker) << row.tool << ": placement reset";
    }

    // Both numbers are one step outside 0 to 4. The tool is still object afterwards, so a refused
    // number must not leave a half-made choice.
    EXPECT_THROW(editor.useHeightTool(5), std::out_of_range);
    EXPECT_THROW(editor.useTextureTool(-1), std::out_of_range);
    EXPECT_EQ(editor.state().tool, "object");
}

TEST_F(MapEditorTest, SingleObjectEditsRefuseUnknownIds) {
    openSampleMap();
    struct Row {
        const char* name;
        std::function<bool()> edit;
    };
    const Row rows[] = {
        {"move", [&] { return editor.moveObject(99, 1, 2); }},
        {"rotate", [&] { return editor.rotateObject(99, 1); }},
        {"delete", [&] { return editor.deleteObject(99); }},
        {"delete a deleted one", [&] {
             // The tree is removed in the document when the row runs, so its entry is still listed
             // but dead; that has to count as unknown as well.
             doc->remove(4);
             return editor.deleteObject(4);
         }},
    };
    for (const Row& row : rows) {
        editor.clearNote();
        EXPECT_FALSE(editor.run(true, row.edit)) << row.name;
        EXPECT_EQ(editor.state().note, "No such object") << row.name;
        EXPECT_EQ(editor.state().noteKind, "error") << row.name;
    }

    EXPECT_TRUE(editor.run(true, [&] { return editor.moveObject(1, 33, 44); }));
    EXPECT_EQ(doc->find(1)->object.x, 33.0f);
    EXPECT_TRUE(editor.run(true, [&] { return editor.placeObject("Tree", 5, 6, 0.5f, "team"); }));
    // The size is checked first because reading element 0 of an empty vector is undefined.
    ASSERT_EQ(editor.state().selection.size(), 1u);
    const MapDocument::Object* placed = doc->find(editor.state().selection[0]);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->object.templateName, "Tree");
    EXPECT_EQ(placed->object.angle, 0.5f);
}

TEST_F(MapEditorTest, WorldInfoEditsCheckTheMapNameAndReportWhatChanged) {
    openSampleMap();
    struct Row {
        const char* name;
        DictValue value;
        bool result;
        const char* note;
        const char* kind;
    };
    // The rows build on one another: "same again" needs the label row before it. The check for
    // plain ASCII applies to mapName, while a tab in compression is accepted. Byte 0x7f is 127,
    // the first one past the end of the allowed range at 126.
    const Row rows[] = {
        {"label", {"mapName", AsciiText{"MAP:MyMap"}}, true, "WorldInfo: mapName = MAP:MyMap", "info"},
        {"same again", {"mapName", AsciiText{"MAP:MyMap"}}, false, "WorldInfo's mapName is MAP:MyMap already", "info"},
        {"tab", {"mapName", AsciiText{"MAP:\tX"}}, false,
         "mapName is a label of plain ASCII letters on one line, such as MAP:MyMap", "error"},
        {"byte above 126", {"mapName", AsciiText{"MAP:\x7f"}}, false,
         "mapName is a label of plain ASCII letters on one line, such as MAP:MyMap", "error"},
        {"not ascii text", {"mapName", UnicodeText{"MAP:X"}}, false,
         "mapName is a string (an ASCII label such as MAP:MyMap)", "error"},
        {"not text", {"mapName", int32_t{3}}, false, "mapName is a string (an ASCII label such as MAP:MyMap)", "error"},
        {"other entry", {"myEntry", int32_t{1}}, true, "WorldInfo: myEntry = 1", "info"},
        {"other entry any bytes", {"compression", AsciiText{"a\tb"}}, true, "WorldInfo: compression = a\tb", "info"},
    };
    for (const Row& row : rows) {
        const uint64_t revision = doc->revision;
        EXPECT_EQ(editor.run(true, [&] { return editor.setWorldInfo(row.value); }), row.result) << row.name;
        EXPECT_EQ(editor.state().note, row.note) << row.name;
        EXPECT_EQ(editor.state().noteKind, row.kind) << row.name;
        // The revision moves exactly when the edit reports true, so a refused or repeated value
        // doesn't count as a change of the map.
        EXPECT_EQ(doc->revision != revision, row.result) << row.name;
    }
    const DictValue* name = findDictValue(doc->file.worldInfo, "mapName");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->toString(), "MAP:MyMap");

    // myEntry is there from the table above; the second removal has nothing left to remove.
    EXPECT_TRUE(editor.run(true, [&] { return editor.unsetWorldInfo("myEntry"); }));
    EXPECT_EQ(editor.state().note, "WorldInfo: myEntry removed");
    EXPECT_EQ(editor.state().noteKind, "info");
    EXPECT_FALSE(editor.run(true, [&] { return editor.unsetWorldInfo("myEntry"); }));
    EXPECT_EQ(editor.state().note, "WorldInfo has no myEntry");
    EXPECT_EQ(editor.state().noteKind, "error");
}

TEST_F(MapEditorTest, AMapWithoutWorldInfoRefusesWorldInfoEntries) {
    qor_test::MapSpec spec = qor_test::sampleMapSpec();
    // Here the chunk itself is missing, so there is no place to store an entry and even a
    // well-formed label is refused.
    spec.withWorldInfo = false;
    auto bare = openDocument(spec);
    editor.open(bare.get(), kTeams, "team", 0, 0);
    EXPECT_FALSE(editor.run(true, [&] { return editor.setWorldInfo(DictValue{"mapName", AsciiText{"MAP:X"}}); }));
    EXPECT_EQ(editor.state().note, "This map file has no WorldInfo chunk");
    EXPECT_EQ(editor.state().noteKind, "error");
}

TEST_F(MapEditorTest, AreaToolOutcomesNoteAndSelect) {
    openSampleMap();
    struct Row {
        const char* name;
        bool ok;
        int64_t id;
        std::vector<int64_t> selection;
    };
    // The number is the id to select, used when the outcome is good and the id isn't 0. In the
    // other two rows object 1 stays selected. 3 has to be a live object, as select drops unknown
    // ids.
    const Row rows[] = {
        {"placed a waypoint", true, 3, {3}},
        {"nothing to select", true, 0, {1}},
        {"refused", false, 3, {1}},
    };
    for (const Row& row : rows) {
        editor.select({1});
        EXPECT_EQ(editor.startPositionDone(row.ok, "Start", !row.ok, row.id), row.ok) << row.name;
        EXPECT_EQ(editor.state().selection, row.selection) << row.name;
        EXPECT_EQ(editor.state().noteKind, row.ok ? "info" : "error") << row.name;
    }

    // Without a polygon trigger selected afterwards the objects stay selected.
    editor.select({1, 4});
    EXPECT_TRUE(editor.polygonCommandDone(false, true, "", false));
    EXPECT_EQ(editor.state().selection, (std::vector<int64_t>{1, 4}));
    // A failure without text follows the polygon rule: the error note "Start", left by the table's
    // last row, is gone afterwards.
    EXPECT_FALSE(editor.polygonCommandDone(false, false, "", true));
    EXPECT_EQ(editor.state().note, "");
    EXPECT_EQ(editor.state().noteKind, "");
}

TEST(MapEditorClock, TheClockGivesTimesOnlyWhenTheGameHasOne) {
    const MapEditor timed{testGame()};
    EXPECT_EQ(timed.clockTime(), 1000);
    const MapEditor untimed{MapEditor::Game{}};
    // A missing clock gives no value instead of throwing, unlike the missing road callbacks.
    EXPECT_FALSE(untimed.clockTime());
}

}  // namespace
}  // namespace qor_editor
