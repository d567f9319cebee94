/*
 * Drives a MapEditor with pointer commands (press, drag, release, right-click) and checks what
 * comes out of its state and of the document underneath. A press fixes a gesture word, the first
 * drag turns it into its dragged form, and the release carries the gesture out and clears the
 * word. The scene hands the editor the ids under the pointer, so hits on objects are inputs here,
 * while hits on polygon triggers are worked out from the point and the radius. Results are read
 * back through the selection, the note, the undo steps and a text snapshot of the map. Brush
 * strokes hold an undo step open between press and release, so the document's depth must be back
 * at 0 after each of them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <optional>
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
using Ids = std::vector<int64_t>;

// Sample map: 1 tank at (55.5, 70.25), 2 and 3 waypoints (waypoint ids 1 and
// 2, linked both ways) at (20, 30) and (80, 60), 4 tree at (40, 41); teams
// "team" and "teamPlyrUSA"; polygon triggers 1 "Area A" (a triangle
// (0,0) (100,0) (100,100)), 2 "Lake" (water, (10,10) to (60,50)) and 3
// "River" (water, (0,20) to (40,30)).

MapEditor::Game testGame() {
    // The editor learns about roads through these two callbacks: one sorts a template name into
    // road, bridge or neither, the other names the type to use when a road tool is chosen with an
    // empty name.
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
    // Both answers must be names that roadKind above accepts for the same kind, or the default
    // would contradict the lookup.
    game.defaultRoad = [](bool bridge) { return std::string(bridge ? "Stone" : "TwoLane"); };
    return game;
}

// The names match the two teams of the sample map; "team" is also passed to open on its own.
const std::vector<std::string> kTeams = {"team", "teamPlyrUSA"};

// An editor on a fresh sample map, with the four pointer commands.
struct Scene {
    // The scene owns the document and the editor gets a plain pointer to it. Both members are
    // built before the constructor body runs, so open receives a finished document.
    MapEditor editor{testGame()};
    std::unique_ptr<MapDocument> doc = openSample();

    Scene() { editor.open(doc.get(), kTeams, "team", 50, 60); }

    // The ids are the objects under the pointer, first hit first, and the radius is the reach for
    // grabbing points and edges of the selected polygon trigger. An empty point stands for a
    // pointer that is off the ground.
    bool press(std::optional<PolygonPoint> point, Modifiers modifiers = {}, Ids ids = {}, float radius = 10) {
        return editor.run(MapEdit{Press{point, modifiers, std::move(ids), radius}});
    }
    bool drag(std::optional<PolygonPoint> point) { return editor.run(MapEdit{Drag{point}}); }
    // The ids given here are what a band holds at its end; they matter to a band and are ignored
    // by a pan.
    bool release(Ids ids = {}) { return editor.run(MapEdit{Release{std::move(ids)}}); }
    bool rightClick(std::optional<PolygonPoint> point, Ids ids = {}, float radius = 10) {
        return editor.run(MapEdit{RightClick{point, std::move(ids), radius}});
    }
    const MapEditor::State& state() const { return editor.state(); }
    // A missing object gives a far-off position instead of a null dereference, so a comparison
    // with a real position fails as a normal test failure.
    PolygonPoint at(int64_t id) const {
        const MapDocument::Object* record = doc->find(id);
        return record == nullptr ? PolygonPoint{-1e9f, -1e9f}
                                 : PolygonPoint{record->object.x, record->object.y};
    }
};

// Inheriting from Scene lets the test bodies call press, drag and the rest directly. GoogleTest
// builds a new fixture for each test, so no map or selection carries over between tests.
struct MapGesturesTest : ::testing::Test, Scene {};

// --- the word a press and its first drag give ---------------------------------

struct PressRow {
    // Also the trace text, so a failure inside the loop names its row.
    const char* name;
    const char* tool;  // a height tool word, or "object"
    Modifiers modifiers;
    // Ids reported under the pointer, which may include one the map does not hold, such as 99.
    Ids ids;
    // Objects selected before the press; whether the first pressed id is among them decides
    // between a move and a pan.
    Ids selection;
    std::optional<int32_t> polygon;  // selected polygon trigger
    PolygonPoint point;
    // The gesture word right after the press, then the one after the first drag. Brushes and the
    // ramp work from the press on, so their two words are equal.
    const char* pressed;
    const char* dragged;
};

// Modifiers are listed as shift, alt, cmd. The polygon rows rely on the triangle (0,0) (100,0)
// (100,100) and radius 10: (98,3) is about 3.6 from the corner (100,0) and takes the point; (50,2)
// is 2 from the bottom edge but 50 from a corner and takes the edge; (80,20) is 20 from the
// nearest edge, so it takes the whole outline. Objects come after points but before the outline,
// and shift comes before all of these.
const PressRow kPresses[] = {
    {"plain on empty ground", "object", {}, {}, {}, {}, {90, 5}, "press_pan", "pan"},
    {"plain on an unselected object", "object", {}, {4}, {1}, {}, {40, 41}, "press_pan", "pan"},
    {"plain on a selected object", "object", {}, {4, 1}, {1}, {}, {40, 41}, "press_move", "move"},
    {"dead ids are not pressed", "object", {}, {99}, {1}, {}, {40, 41}, "press_pan", "pan"},
    {"shift", "object", {true, false, false}, {1}, {1}, {}, {55, 70}, "press_band", "band"},
    {"shift and alt band, not orbit",
     "object",
     {true, true, false},
     {},
     {},
     {},
     {5, 5},
     "press_band",
     "band"},
    {"alt", "object", {false, true, false}, {1}, {1}, {}, {5, 5}, "press_orbit", "orbit"},
    {"cmd", "object", {false, false, true}, {}, {}, {}, {5, 5}, "press_orbit", "orbit"},
    {"raise brush", "raise", {}, {}, {}, {}, {30, 30}, "brush", "brush"},
    {"a height tool with alt orbits",
     "smooth",
     {false, true, false},
     {},
     {},
     {},
     {30, 30},
     "press_orbit",
     "orbit"},
    {"ramp", "ramp", {}, {1}, {1}, {}, {30, 30}, "ramp", "ramp"},
    {"inside the selected polygon trigger",
     "object",
     {},
     {},
     {},
     1,
     {80, 20},
     "press_polygon_move",
     "polygon_move"},
    {"on its edge", "object", {}, {}, {}, 1, {50, 2}, "press_polygon_insert", "polygon_insert"},
    {"on its point", "object", {}, {}, {}, 1, {98, 3}, "press_polygon_point", "polygon_point"},
    {"an object inside it wins over the outline", "object", {}, {1}, {}, 1, {80, 20}, "press_pan", "pan"},
    {"but not over a point of it",
     "object",
     {},
     {1},
     {},
     1,
     {99, 99},
     "press_polygon_point",
     "polygon_point"},
    {"shift skips the polygon trigger",
     "object",
     {true, false, false},
     {},
     {},
     1,
     {80, 20},
     "press_band",
     "band"},
};

// Each row runs the full cycle of press, drag and release on its own scene, because tools,
// selection and strokes would otherwise leak into the next row.
TEST_F(MapGesturesTest, APressAndItsFirstDragNameTheGesture) {
    const HeightTool heightTools[] = {HeightTool::raise, HeightTool::lower, HeightTool::plateau,
                                      HeightTool::smooth, HeightTool::ramp};
    const char* heightWords[] = {"raise", "lower", "plateau", "smooth", "ramp"};
    for (const PressRow& row : kPresses) {
        SCOPED_TRACE(row.name);
        Scene fresh;
        MapEditor& e = fresh.editor;
        // The word "object" matches none of the five, so those rows keep the tool that the editor
        // has after open.
        for (int i = 0; i < 5; ++i) {
            if (std::string(row.tool) == heightWords[i]) {
                ASSERT_TRUE(e.run(MapEdit{HeightEdit{UseHeightTool{heightTools[i]}}}));
            }
        }
        // Objects are selected first because selecting objects drops the selected polygon trigger;
        // in the other order the polygon rows would press with no trigger selected.
        e.select(row.selection);
        if (row.polygon) {
            ASSERT_TRUE(e.run(MapEdit{PolygonTriggerEdit{SelectPolygonTrigger{row.polygon, -1}}}));
        }
        EXPECT_TRUE(fresh.press(row.point, row.modifiers, row.ids));
        EXPECT_EQ(e.state().gesture, row.pressed);
        // One small drag is enough to leave the "press_" form; the distance moved is not what is
        // tested.
        fresh.drag(PolygonPoint{row.point.x + 5, row.point.y + 5});
        EXPECT_EQ(e.state().gesture, row.dragged);
        fresh.release();
        EXPECT_EQ(e.state().gesture, "") << "the release ends every gesture";
        // Checked for all rows, though it bites for the brush: its press opens a step that the
        // release has to close.
        EXPECT_EQ(fresh.doc->depth, 0) << "no undo step is left open";
    }
}

// --- clicks and bands -------------------------------------------------------------

struct ClickRow {
    // One row is select, press, an optional drag, then release. Pressed ids go with the press and
    // banded ids with the release, which is why a click row leaves the second list empty.
    const char* name;
    Ids selection;
    Modifiers modifiers;
    Ids pressed;
    bool dragged;
    Ids banded;
    Ids expected;
};

// Selections are ordered lists, so the expected order counts. In the band row {1} meets {4, 99, 1,
// 2}: 99 is no object and 1 is already in, so 4 and 2 are appended in the band's order, giving {1,
// 4, 2}. A plain click takes just the first pressed id, even when several pressed ids were
// selected.
const ClickRow kClicks[] = {
    {"a click selects the first object under it", {2}, {}, {4, 1}, false, {}, {4}},
    {"a click on the selection keeps only the first pressed", {1, 4}, {}, {4, 1}, false, {}, {4}},
    {"a click on empty ground selects nothing", {1, 4}, {}, {}, false, {}, {}},
    {"shift-click adds an unselected object at the end", {2}, {true, false, false}, {4}, false, {}, {2, 4}},
    {"shift-click removes a selected one", {2, 3, 4}, {true, false, false}, {3}, false, {}, {2, 4}},
    {"shift-click on nothing keeps the selection", {2, 3}, {true, false, false}, {}, false, {}, {2, 3}},
    {"a band adds what it holds after the selection",
     {1},
     {true, false, false},
     {},
     true,
     {4, 99, 1, 2},
     {1, 4, 2}},
    {"an orbit changes no selection", {1}, {false, true, false}, {4}, false, {}, {1}},
    {"a pan drag changes no selection", {1}, {}, {4}, true, {4}, {1}},
};

// The rows share one editor; selecting at the start of each row sets the state that the row needs.
TEST_F(MapGesturesTest, ClicksAndBandsSelect) {
    for (const ClickRow& row : kClicks) {
        SCOPED_TRACE(row.name);
        editor.select(row.selection);
        const std::string map = stateOf(*doc);
        // The point is the same for each row and no object stands there. Row one still selects
        // object 4, whose place is (40, 41), since the pressed ids alone say which object is hit.
        // The point also lies outside the three polygon triggers, so none of them can interfere.
        press(PolygonPoint{70, 90}, row.modifiers, row.pressed);
        if (row.dragged) {
            drag(PolygonPoint{75, 95});
        }
        release(row.banded);
        EXPECT_EQ(state().selection, row.expected);
        EXPECT_EQ(stateOf(*doc), map) << "selecting does not change the map";
    }
}

// Where areas overlap, the smallest one containing the point wins. The lake covers 50 x 40 = 2000
// and the triangle 100 x 100 / 2 = 5000, so (50,30), which is in both, gives the lake. The river
// ends at x = 40 and is not a candidate there, while (80,20) is inside the triangle alone.
TEST_F(MapGesturesTest, AClickOnEmptyGroundSelectsTheWaterAreaUnderItWhenAreasAreShown) {
    struct Row {
        const char* name;
        const char* tool;
        PolygonPoint point;
        std::optional<int32_t> expected;
    };
    const Row rows[] = {
        {"water tool: only water areas, the smallest", "water", {50, 30}, 2},
        {"water tool: the triangle is no water", "water", {80, 20}, std::nullopt},
        {"polygon tool: the lake is smaller than the triangle", "polygon", {50, 30}, 2},
        {"polygon tool: the triangle", "polygon", {80, 20}, 1},
        {"object tool with the layer hidden: nothing", "object", {50, 30}, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (std::string(row.tool) == "water") {
            editor.run(MapEdit{WaterEdit{UseWaterTool{}}});
        } else if (std::string(row.tool) == "polygon") {
            editor.run(MapEdit{PolygonTriggerEdit{UsePolygonTriggerTool{}}});
        } else {
            editor.run(MapEdit{UseObjectTool{}});
        }
        // Gives the click something to clear, and drops the polygon trigger that the previous row
        // selected.
        editor.select({1});
        ASSERT_TRUE(press(row.point));
        ASSERT_TRUE(release());
        EXPECT_TRUE(state().selection.empty());
        EXPECT_EQ(state().polygons.selected, row.expected);
        // The click chooses an area as a whole; -1 means that no single point of it is selected.
        EXPECT_EQ(state().polygons.point, -1);
    }
}

// --- moving the selection -----------------------------------------------------------

TEST_F(MapGesturesTest, MovingTheSelectionIsOneUndoStep) {
    // Two objects are selected but only the tree is pressed, which shows that pressing one member
    // moves them all.
    editor.select({1, 4});
    const std::string before = stateOf(*doc);
    const std::size_t steps = doc->undoSteps.size();
    ASSERT_TRUE(press(PolygonPoint{40, 41}, {}, {4}));
    EXPECT_EQ(state().gesture, "press_move");
    ASSERT_TRUE(drag(PolygonPoint{45, 38}));
    ASSERT_TRUE(drag(PolygonPoint{50, 31}));
    EXPECT_EQ(state().gesture, "move");
    // Press at (40, 41), last drag at (50, 31): 50 - 40 = 10 and 31 - 41 = -10. Adding up the
    // separate drags by mistake would still give this, but using just the last one would give (5,
    // -7).
    EXPECT_EQ(state().drag, (PolygonPoint{10, -10})) << "the offset is from the press, not the last drag";
    EXPECT_EQ(stateOf(*doc), before) << "nothing moves before the release";

    ASSERT_TRUE(release());
    EXPECT_EQ(state().drag, (PolygonPoint{0, 0}));
    // 55.5 + 10 = 65.5 and 70.25 - 10 = 60.25, so an object keeps its fraction and is not moved to
    // the pointer.
    EXPECT_EQ(at(1), (PolygonPoint{65.5f, 60.25f}));
    EXPECT_EQ(at(4), (PolygonPoint{50, 31}));
    EXPECT_EQ(at(2), (PolygonPoint{20, 30})) << "unselected objects stay";
    ASSERT_EQ(doc->undoSteps.size(), steps + 1) << "both moves are one step";
    const std::string moved = stateOf(*doc);

    // Selects something else first, so that the check after the undo proves the selection was set
    // again and not merely left alone.
    editor.select({2});
    ASSERT_TRUE(editor.run(MapEdit{Undo{}}));
    EXPECT_EQ(stateOf(*doc), before);
    EXPECT_EQ(state().selection, (Ids{1, 4})) << "undo selects what it changed back";
    ASSERT_TRUE(editor.run(MapEdit{Redo{}}));
    EXPECT_EQ(stateOf(*doc), moved);
}

TEST_F(MapGesturesTest, AMoveThatEndsWhereItBeganOrIsCancelledChangesNothing) {
    editor.select({1});
    const std::string before = stateOf(*doc);

    ASSERT_TRUE(press(PolygonPoint{55, 70}, {}, {1}));
    ASSERT_TRUE(drag(PolygonPoint{60, 70}));
    // Back on the press point. The gesture is already a move by now, so the release is not treated
    // as a click either.
    ASSERT_TRUE(drag(PolygonPoint{55, 70}));
    EXPECT_FALSE(release()) << "a zero offset is no move";
    EXPECT_TRUE(doc->undoSteps.empty());

    ASSERT_TRUE(press(PolygonPoint{55, 70}, {}, {1}));
    ASSERT_TRUE(drag(PolygonPoint{90, 90}));
    // The cancel ends the gesture and clears the offset at once. The mouse button is still down at
    // that moment, so the release that follows must find nothing to carry out.
    ASSERT_TRUE(editor.run(MapEdit{Cancel{}}));
    EXPECT_EQ(state().gesture, "");
    EXPECT_EQ(state().drag, (PolygonPoint{0, 0}));
    EXPECT_FALSE(release()) << "a cancelled move does nothing on release";
    EXPECT_EQ(stateOf(*doc), before);
    EXPECT_TRUE(doc->undoSteps.empty());
    EXPECT_EQ(state().selection, (Ids{1}));
}

TEST_F(MapGesturesTest, CancelKeepsCameraGesturesAndDropsHalfMadePlacements) {
    // Alt held, so this press starts an orbit.
    ASSERT_TRUE(press(PolygonPoint{5, 5}, {false, true, false}));
    ASSERT_TRUE(drag(PolygonPoint{6, 6}));
    ASSERT_TRUE(editor.run(MapEdit{Cancel{}}));
    EXPECT_EQ(state().gesture, "orbit") << "the view's own camera gesture runs on";
    release();

    ASSERT_TRUE(rightClick(PolygonPoint{10, 10}));  // no template: pending
    ASSERT_TRUE(state().pending.has_value());
    ASSERT_TRUE(state().picker);
    ASSERT_TRUE(editor.run(MapEdit{Cancel{}}));
    EXPECT_FALSE(state().pending.has_value());
    EXPECT_FALSE(state().picker);

    // An empty name makes the editor ask the game for its default road, here "TwoLane".
    editor.run(MapEdit{UseRoadTool{false, ""}});
    ASSERT_TRUE(rightClick(PolygonPoint{10, 10}));
    ASSERT_TRUE(state().roadStart.has_value());
    ASSERT_TRUE(editor.run(MapEdit{Cancel{}}));
    EXPECT_FALSE(state().roadStart.has_value());
}

// --- right-click placement -------------------------------------------------------------

TEST_F(MapGesturesTest, RightClickPlacesTheTemplateWithThePlacementSettings) {
    // The three settings are made before the click, and no object exists until the right-click
    // places one with all of them in a single undo step.
    ASSERT_TRUE(editor.run(MapEdit{ChooseTemplate{"TreePine01"}}));
    ASSERT_TRUE(editor.run(MapEdit{SetPlacementAngle{90}}));
    ASSERT_TRUE(editor.run(MapEdit{SetPlacementOwner{"teamPlyrUSA"}}));
    ASSERT_TRUE(rightClick(PolygonPoint{33, 44}));
    // The placed object becomes the selection, which is how the test finds its new id.
    ASSERT_EQ(state().selection.size(), 1u);
    const MapDocument::Object* placed = doc->find(state().selection[0]);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->object.templateName, "TreePine01");
    EXPECT_EQ(at(placed->id), (PolygonPoint{33, 44}));
    // The setting is in degrees and the object stores radians: 90 becomes pi / 2, about 1.5708.
    // The tolerance covers float rounding.
    EXPECT_NEAR(placed->object.angle, std::numbers::pi / 2, 1e-6);
    // The owner is not a field of the object but an entry among its properties.
    const DictValue* owner = findDictValue(placed->object.properties, "originalOwner");
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(owner->text(), "teamPlyrUSA");
    EXPECT_EQ(doc->undoSteps.size(), 1u);
}

TEST_F(MapGesturesTest, RightClickWithoutATemplateWaitsForOne) {
    // No template has been chosen yet, so the editor keeps the point, opens the picker and reports
    // success, all without touching the map.
    ASSERT_TRUE(rightClick(PolygonPoint{12, 34}));
    EXPECT_EQ(state().pending, (PolygonPoint{12, 34}));
    EXPECT_TRUE(state().picker);
    EXPECT_EQ(state().note, "Choose the object to place there");
    EXPECT_EQ(state().noteKind, "info");
    EXPECT_TRUE(doc->undoSteps.empty());

    // With a point pending, choosing a template also places it, so no second right-click is
    // needed.
    ASSERT_TRUE(editor.run(MapEdit{ChooseTemplate{"TreePine01"}}));
    EXPECT_FALSE(state().pending.has_value());
    EXPECT_FALSE(state().picker);
    ASSERT_EQ(state().selection.size(), 1u);
    EXPECT_EQ(at(state().selection[0]), (PolygonPoint{12, 34})) << "placed where the right-click was";
}

// A refusal returns false, leaves an error note and changes nothing. The click needs a point on
// the ground, and a road tool needs a road type before it accepts a start.
TEST_F(MapGesturesTest, RightClickRefusals) {
    struct Row {
        const char* name;
        MapEdit tool;
        std::optional<PolygonPoint> point;
        const char* note;
    };
    const Row rows[] = {
        {"off the ground", UseObjectTool{}, std::nullopt, "Right-click on the map's ground to place"},
        {"no road type in the game", UseRoadTool{false, ""}, PolygonPoint{1, 1}, "Choose a road type"},
        {"no bridge type in the game", UseRoadTool{true, ""}, PolygonPoint{1, 1}, "Choose a bridge type"},
    };
    MapEditor::Game noRoads = testGame();
    // An empty name from the game means it has no such type, so the empty name in the tool cannot
    // be filled in.
    noRoads.defaultRoad = [](bool) { return std::string(); };
    // A second editor on the fixture's document, needed because the callbacks are given when an
    // editor is built.
    MapEditor e(noRoads);
    e.open(doc.get(), kTeams, "team", 0, 0);
    const std::string before = stateOf(*doc);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(e.run(row.tool));
        EXPECT_FALSE(e.run(MapEdit{RightClick{row.point, {}, 10}}));
        EXPECT_EQ(e.state().note, row.note);
        EXPECT_EQ(e.state().noteKind, "error");
        EXPECT_FALSE(e.state().roadStart.has_value());
    }
    EXPECT_EQ(stateOf(*doc), before);
}

// The first right-click only remembers the start; the second creates both ends, links them and
// records one undo step.
TEST_F(MapGesturesTest, ARoadTakesTwoRightClicks) {
    ASSERT_TRUE(editor.run(MapEdit{UseRoadTool{false, ""}}));
    ASSERT_TRUE(rightClick(PolygonPoint{10, 10}));
    EXPECT_EQ(state().roadStart, (PolygonPoint{10, 10}));
    EXPECT_EQ(state().note, "Right-click where the road ends");

    // Half a unit off on each axis is about 0.7 away, which still counts as the same place.
    EXPECT_FALSE(rightClick(PolygonPoint{10.5f, 10.5f}));
    EXPECT_EQ(state().note, "The end is where the start is: right-click somewhere else");
    EXPECT_EQ(state().noteKind, "error");
    EXPECT_EQ(state().roadStart, (PolygonPoint{10, 10})) << "the first point stays";
    EXPECT_TRUE(doc->undoSteps.empty());

    ASSERT_TRUE(rightClick(PolygonPoint{50, 10}));
    EXPECT_FALSE(state().roadStart.has_value());
    ASSERT_EQ(state().selection.size(), 2u);
    const int64_t first = state().selection[0];
    // The two ends get neighbouring ids, start first.
    EXPECT_EQ(state().selection[1], first + 1);
    EXPECT_EQ(doc->find(first)->object.templateName, "TwoLane");
    // The flags tell the ends apart: 0x02 marks the start and 0x04 the end.
    EXPECT_EQ(doc->find(first)->object.flags, 0x02);
    EXPECT_EQ(doc->find(first + 1)->object.flags, 0x04);
    EXPECT_EQ(at(first + 1), (PolygonPoint{50, 10}));
    EXPECT_EQ(doc->roadPartner(first), first + 1);
    EXPECT_EQ(doc->undoSteps.size(), 1u) << "both ends are one step";

    ASSERT_TRUE(editor.run(MapEdit{UseRoadTool{true, ""}}));
    ASSERT_TRUE(rightClick(PolygonPoint{0, 0}));
    EXPECT_EQ(state().note, "Right-click where the bridge ends");
    // While a start is waiting, a delete cancels it and keeps the selected road. The second
    // delete, with nothing waiting, removes the selected objects.
    EXPECT_TRUE(editor.run(MapEdit{DeleteSelection{}}));
    EXPECT_EQ(state().note, "Bridge cancelled");
    EXPECT_FALSE(state().roadStart.has_value());
    EXPECT_EQ(state().selection.size(), 2u) << "the first delete only cancels the bridge";
    EXPECT_TRUE(editor.run(MapEdit{DeleteSelection{}}));
    EXPECT_TRUE(state().selection.empty());
    EXPECT_EQ(doc->find(first), nullptr);
}

TEST_F(MapGesturesTest, WaypointRightClicksPlaceAndLinkAPath) {
    ASSERT_TRUE(editor.run(MapEdit{UseWaypointTool{}}));
    // Links name waypoint ids, not object ids: objects 2 and 3 carry waypoint ids 1 and 2. A link
    // has a direction, so from and to cannot be swapped.
    const auto hasLink = [&](int32_t from, int32_t to) {
        return std::find(doc->links.begin(), doc->links.end(), WaypointLink{from, to}) != doc->links.end();
    };

    // Nothing selected: a lone new waypoint.
    ASSERT_TRUE(rightClick(PolygonPoint{5, 5}));
    ASSERT_EQ(state().selection.size(), 1u);
    const int64_t lone = state().selection[0];
    const int32_t loneW = doc->waypointId(lone);
    ASSERT_NE(loneW, 0);
    // The two are the sample map's own links, one in each direction between its waypoints.
    EXPECT_EQ(doc->links.size(), 2u) << "no link for the first waypoint of a path";

    // With it selected: the next one is linked from it, in the same step.
    const std::size_t steps = doc->undoSteps.size();
    ASSERT_TRUE(rightClick(PolygonPoint{15, 5}));
    // The new waypoint has taken over the selection, so another right-click would carry the path
    // on from here.
    const int64_t next = state().selection[0];
    EXPECT_TRUE(hasLink(loneW, doc->waypointId(next)));
    EXPECT_EQ(doc->undoSteps.size(), steps + 1);

    // Right-clicking an existing waypoint links to it; again removes the link.
    editor.select({2});
    // The tree 4 is reported first but is no waypoint; the click goes past it and uses 3.
    ASSERT_TRUE(rightClick(PolygonPoint{80, 60}, {4, 3}));
    EXPECT_EQ(state().note, "Link removed") << "1 -> 2 was in the map";
    EXPECT_FALSE(hasLink(1, 2));
    EXPECT_EQ(state().selection, (Ids{3}));
    // Linking moved the selection on to 3, so the starting waypoint must be selected again before
    // the link can be toggled back.
    editor.select({2});
    ASSERT_TRUE(rightClick(PolygonPoint{80, 60}, {3}));
    EXPECT_EQ(state().note, "Linked");
    EXPECT_TRUE(hasLink(1, 2));

    // The selected waypoint itself: only the hint, every time.
    const std::string map = stateOf(*doc);
    for (int i = 0; i < 2; ++i) {
        // The note text is the same both times, so only its serial shows that the hint was given
        // again.
        const int64_t serial = state().noteSerial;
        ASSERT_TRUE(rightClick(PolygonPoint{80, 60}, {3}));
        EXPECT_EQ(state().note,
                  "Right-click the ground for the next waypoint of the path, or a waypoint to link it");
        EXPECT_GT(state().noteSerial, serial);
    }
    EXPECT_EQ(stateOf(*doc), map);
    EXPECT_EQ(state().selection, (Ids{3}));
}

// --- terrain strokes ------------------------------------------------------------------

TEST_F(MapGesturesTest, AHeightStrokeIsOneUndoStepAndHoldsOffMapEdits) {
    // While the button is down the stroke owns the open undo step. Other terrain edits and undo
    // are refused until the release, but brush settings can still change.
    ASSERT_TRUE(editor.run(MapEdit{HeightEdit{UseHeightTool{HeightTool::raise}}}));
    const std::string before = stateOf(*doc);
    ASSERT_TRUE(press(PolygonPoint{30, 30}));
    EXPECT_EQ(doc->depth, 1) << "the press opened the stroke's step";

    // Refused because a map edit would otherwise end up inside the stroke's step.
    EXPECT_FALSE(editor.run(MapEdit{HeightEdit{RampTerrain{}}}));
    EXPECT_EQ(state().note, "Finish the stroke first");
    EXPECT_TRUE(editor.run(MapEdit{HeightEdit{SetHeightStrength{2}}})) << "settings are taken meanwhile";
    EXPECT_FALSE(editor.run(MapEdit{Undo{}})) << "no undo inside an open step";
    EXPECT_EQ(state().note, "Nothing to undo");

    // The drags extend the stroke inside the step that the press opened, so they add no steps of
    // their own.
    drag(PolygonPoint{35, 30});
    drag(PolygonPoint{40, 30});
    EXPECT_TRUE(release());
    EXPECT_EQ(doc->depth, 0);
    ASSERT_EQ(doc->undoSteps.size(), 1u) << "the stroke is one step";
    EXPECT_NE(stateOf(*doc), before);
    EXPECT_FALSE(state().note.empty()) << "the stroke's description";
    EXPECT_EQ(state().noteKind, "info");

    ASSERT_TRUE(editor.run(MapEdit{Undo{}}));
    EXPECT_EQ(stateOf(*doc), before);
    // The undo left no stroke behind, so this release has nothing to close and returns false.
    EXPECT_FALSE(release()) << "a release without a stroke does nothing";
}

TEST_F(MapGesturesTest, APressWhileAStrokeIsOpenClosesTheOldStroke) {
    ASSERT_TRUE(editor.run(MapEdit{HeightEdit{UseHeightTool{HeightTool::raise}}}));
    ASSERT_TRUE(press(PolygonPoint{30, 30}));
    ASSERT_TRUE(press(PolygonPoint{60, 50}));  // the first release never came
    // The depth is 1 and not 2: the old stroke's step was committed before the new one was opened.
    // Nesting them would leave a step open after the single release.
    EXPECT_EQ(doc->depth, 1);
    ASSERT_TRUE(release());
    EXPECT_EQ(doc->depth, 0) << "no step is left open";
    // Each press made a step of its own, so it takes two undos to get back to the start.
    EXPECT_EQ(doc->undoSteps.size(), 2u);
    ASSERT_TRUE(editor.run(MapEdit{Undo{}}));
    ASSERT_TRUE(editor.run(MapEdit{Undo{}}));
    EXPECT_TRUE(doc->undoSteps.empty());
}

// The passability brush follows the same rules as the height brush, but its note names the mode
// even when no cell changed.
TEST_F(MapGesturesTest, APassabilityStrokeIsOneUndoStepAndAlwaysNamesItsMode) {
    editor.usePassabilityTool();
    const std::string before = stateOf(*doc);
    ASSERT_TRUE(press(PolygonPoint{20, 20}));
    EXPECT_EQ(state().gesture, "passability");
    EXPECT_EQ(doc->depth, 1);
    EXPECT_FALSE(editor.run(MapEdit{HeightEdit{RampTerrain{}}})) << "no map edit while the brush is down";
    EXPECT_EQ(state().note, "Finish the stroke first");
    drag(PolygonPoint{40, 20});
    // The pointer leaves the ground in mid-stroke; the stroke stays open and what was painted so
    // far is kept.
    drag(std::nullopt);
    ASSERT_TRUE(release());
    EXPECT_EQ(doc->depth, 0);
    ASSERT_EQ(doc->undoSteps.size(), 1u);
    // Searching for the prefix at position 0 only tests that the note starts with it, so the cell
    // counts after it stay free.
    EXPECT_EQ(state().note.rfind("Passability brush: impassable: ", 0), 0u) << state().note;
    const std::string painted = stateOf(*doc);
    EXPECT_NE(painted, before);

    // The same cells again: nothing changes, the note still names the mode.
    ASSERT_TRUE(press(PolygonPoint{20, 20}));
    drag(PolygonPoint{40, 20});
    // False because no cell changed, and a step without changes is not added to the undo list.
    EXPECT_FALSE(release());
    EXPECT_EQ(state().note, "Passability brush: impassable: 0 cells became impassable (cliff), 0 passable");
    EXPECT_EQ(doc->undoSteps.size(), 1u) << "an empty stroke records no step";

    ASSERT_TRUE(editor.run(MapEdit{Undo{}}));
    EXPECT_EQ(stateOf(*doc), before);
    ASSERT_TRUE(editor.run(MapEdit{Redo{}}));
    EXPECT_EQ(stateOf(*doc), painted);
}

// Unlike a ramp edit, a delete is accepted during a stroke. It joins the open step, so one undo
// brings back both the heights and the objects.
TEST_F(MapGesturesTest, ADeleteWhileTheBrushIsDownJoinsTheStrokeAndLeavesNoDeadSelection) {
    ASSERT_TRUE(editor.run(MapEdit{HeightEdit{UseHeightTool{HeightTool::raise}}}));
    const std::string before = stateOf(*doc);
    ASSERT_TRUE(press(PolygonPoint{30, 30}));
    ASSERT_TRUE(editor.run(MapEdit{SelectAll{}}));
    ASSERT_TRUE(editor.run(MapEdit{DeleteSelection{}}));
    // The selection must be pruned right here and not at the release, or it would name objects
    // that no longer exist while the brush is still down.
    EXPECT_TRUE(state().selection.empty()) << "the deleted objects left the selection at once";
    EXPECT_EQ(doc->depth, 1) << "the stroke's step is still the open one";
    ASSERT_TRUE(release());
    EXPECT_EQ(doc->depth, 0);
    ASSERT_EQ(doc->undoSteps.size(), 1u);
    ASSERT_TRUE(editor.run(MapEdit{Undo{}}));
    EXPECT_EQ(stateOf(*doc), before);
    // The undo selects the objects that it restored.
    EXPECT_EQ(state().selection, (Ids{1, 2, 3, 4}));
}

// The stroke belongs to the old map. Opening another one must forget it, or the next release would
// try to close a step that the new document never opened.
TEST_F(MapGesturesTest, OpeningAMapForgetsTheStrokeInProgress) {
    ASSERT_TRUE(editor.run(MapEdit{HeightEdit{UseHeightTool{HeightTool::smooth}}}));
    ASSERT_TRUE(press(PolygonPoint{30, 30}));
    ASSERT_TRUE(editor.strokeOpen());
    std::unique_ptr<MapDocument> next = openSample();
    editor.open(next.get(), kTeams, "team", 0, 0);
    EXPECT_FALSE(editor.strokeOpen());
    EXPECT_EQ(state().gesture, "");
    // Empties the note so that the check below sees just what the next command leaves.
    editor.clearNote();
    // The result is not checked, because without ramp points the command may be turned down for
    // its own reasons; what counts is that the stroke is not the reason.
    editor.run(MapEdit{HeightEdit{RampTerrain{}}});
    EXPECT_NE(state().note, "Finish the stroke first") << "the new map is not held by the old stroke";
    EXPECT_FALSE(release());
    EXPECT_EQ(next->depth, 0);
}

TEST_F(MapGesturesTest, ThePaletteGivesTheFirstTextureOnlyWhileNoneIsChosen) {
    TexturePalette palette;
    // Two empty classes are enough, since the test reads no more than their number.
    palette.classes.resize(2);
    editor.setTexturePalette(palette, "GrassA");
    EXPECT_EQ(state().texture.texture, "GrassA");
    EXPECT_EQ(editor.texturePalette().classes.size(), 2u);
    // The palette itself is replaced each time, here by an empty one; the texture offered with it
    // is taken just when none is chosen.
    editor.setTexturePalette(TexturePalette{}, "SandB");
    EXPECT_EQ(state().texture.texture, "GrassA") << "a chosen texture stays";
    EXPECT_TRUE(editor.texturePalette().classes.empty());
}

// A ramp needs a start on the ground. If the press has none, the first drag that has one sets it,
// and later drags move the end alone.
TEST_F(MapGesturesTest, TheRampRunsFromThePressOrTheFirstDragPoint) {
    ASSERT_TRUE(editor.run(MapEdit{HeightEdit{UseHeightTool{HeightTool::ramp}}}));
    ASSERT_TRUE(press(std::nullopt));
    EXPECT_FALSE(state().rampFrom.has_value());
    // Still accepted, since the gesture is running, but it gives no start.
    EXPECT_TRUE(drag(std::nullopt));
    ASSERT_TRUE(drag(PolygonPoint{10, 10}));
    EXPECT_EQ(state().rampFrom, (PolygonPoint{10, 10})) << "the first drag point starts the ramp";
    ASSERT_TRUE(drag(PolygonPoint{60, 40}));
    EXPECT_EQ(state().rampFrom, (PolygonPoint{10, 10}));
    EXPECT_EQ(state().rampTo, (PolygonPoint{60, 40}));
    release();
    EXPECT_FALSE(state().rampFrom.has_value());
    EXPECT_FALSE(state().note.empty());
    EXPECT_EQ(doc->depth, 0);

    // Without any point the release has no ramp to make.
    ASSERT_TRUE(press(std::nullopt));
    EXPECT_FALSE(release());
}

// --- polygon triggers with the mouse -------------------------------------------------

TEST_F(MapGesturesTest, RightClicksDrawAPolygonTriggerAndDeleteTakesPointsBack) {
    ASSERT_TRUE(editor.run(MapEdit{PolygonTriggerEdit{UsePolygonTriggerTool{}}}));
    editor.select({1});
    ASSERT_TRUE(rightClick(PolygonPoint{20, 30}));
    EXPECT_EQ(state().note, "Point 1: right-click the next one");
    // Half a unit from the last point counts as the same point and is refused.
    EXPECT_FALSE(rightClick(PolygonPoint{20.5f, 30}));
    EXPECT_EQ(state().note, "That is the last point: right-click somewhere else");
    ASSERT_TRUE(rightClick(PolygonPoint{40, 30}));
    ASSERT_TRUE(rightClick(PolygonPoint{40, 50}));
    // From the third point on the hint also offers closing, since three points make a polygon.
    EXPECT_EQ(state().note,
              "Point 3: right-click the next one, or the first point (or Close) to make the polygon trigger");
    ASSERT_TRUE(rightClick(PolygonPoint{30, 60}));
    ASSERT_EQ(state().polygons.draft.size(), 4u);

    // While a draft exists, delete takes back its last point, here (30, 60), and leaves the
    // selected object alone.
    ASSERT_TRUE(editor.run(MapEdit{DeleteSelection{}}));
    EXPECT_EQ(state().note, "Removed the last point of the polygon trigger being drawn");
    EXPECT_EQ(state().polygons.draft.size(), 3u);
    EXPECT_EQ(state().selection, (Ids{1})) << "the delete took a draft point, not the object";

    const std::size_t polygons = doc->file.polygons.size();
    // From (20, 30) to (24, 33) is 4 across and 3 up, a distance of exactly 5, so a click right at
    // the radius still closes. The closing click adds no point, which leaves the three that were
    // drawn.
    ASSERT_TRUE(rightClick(PolygonPoint{24, 33}, {}, 5)) << "near the first point: the polygon closes";
    EXPECT_TRUE(state().polygons.draft.empty());
    ASSERT_EQ(doc->file.polygons.size(), polygons + 1);
    EXPECT_EQ(doc->file.polygons.back().points.size(), 3u);
    EXPECT_EQ(state().polygons.selected, doc->file.polygons.back().id);
    EXPECT_TRUE(state().selection.empty()) << "a newly selected polygon trigger takes the selection's place";
}

TEST_F(MapGesturesTest, DraggingTheSelectedPolygonTrigger) {
    // A triangle the sample map holds whole (x below 90, y below 70), so
    // every move lands on the map.
    ASSERT_TRUE(editor.run(MapEdit{PolygonTriggerEdit{SetPolygonTriggerPoints{1, {{0, 0}, {60, 0}, {60, 60}}}}}));
    ASSERT_TRUE(editor.run(MapEdit{PolygonTriggerEdit{SelectPolygonTrigger{1, -1}}}));
    // The lambda looks the trigger up afresh and returns a copy of its points, so a list kept from
    // it does not change with later edits.
    const auto points = [&] { return doc->findPolygon(1)->points; };

    // A point, dragged.
    ASSERT_TRUE(press(PolygonPoint{59, 1}));
    ASSERT_EQ(state().gesture, "press_polygon_point");
    ASSERT_TRUE(drag(PolygonPoint{54, 6}));
    EXPECT_EQ(state().drag, (PolygonPoint{-5, 5}));
    ASSERT_TRUE(release());
    // The point moves by the drag offset and does not jump to the pointer: (60, 0) plus (-5, 5) is
    // (55, 5), although the drag ended at (54, 6). The z is compared with itself, so this checks x
    // and y alone.
    EXPECT_EQ(points()[1], (MapPolygonPoint{55, 5, points()[1].z}));

    // An edge, clicked: a point is inserted where the press was.
    ASSERT_TRUE(press(PolygonPoint{30, 1}));
    ASSERT_EQ(state().gesture, "press_polygon_insert");
    ASSERT_TRUE(release());
    ASSERT_EQ(points().size(), 4u);
    EXPECT_EQ(points()[1].x, 30);
    EXPECT_EQ(points()[1].y, 1);

    // The whole outline, clicked without a drag: no change, no note.
    const std::size_t steps = doc->undoSteps.size();
    editor.clearNote();
    // Inside the outline and just over 10 from its slanted edge (15 / 1.414 is about 10.6), so the
    // press takes the whole outline and not an edge.
    ASSERT_TRUE(press(PolygonPoint{45, 30}));
    ASSERT_EQ(state().gesture, "press_polygon_move");
    EXPECT_TRUE(release());
    EXPECT_EQ(doc->undoSteps.size(), steps);
    EXPECT_EQ(state().note, "");

    // ... and dragged.
    const std::vector<MapPolygonPoint> before = points();
    // The same press, now with a drag of (10, -10) that is added to each of the four points.
    ASSERT_TRUE(press(PolygonPoint{45, 30}));
    ASSERT_TRUE(drag(PolygonPoint{55, 20}));
    ASSERT_TRUE(release());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(points()[i].x, before[i].x + 10) << "point " << i;
        EXPECT_EQ(points()[i].y, before[i].y - 10) << "point " << i;
    }

    // Undo of a polygon step selects that polygon trigger again.
    editor.select({1});
    EXPECT_FALSE(state().polygons.selected.has_value());
    ASSERT_TRUE(editor.run(MapEdit{Undo{}}));
    EXPECT_EQ(state().polygons.selected, 1);
    EXPECT_EQ(state().selection, (Ids{1}))
        << "the undone step changed no object: the selection is only pruned";
}

// The water tool draws with the same right-clicks as the polygon tool, but the result is marked as
// water and its points take the tool's height.
TEST_F(MapGesturesTest, WaterAreaRightClicksDrawAtTheToolHeight) {
    ASSERT_TRUE(editor.run(MapEdit{WaterEdit{UseWaterTool{}}}));
    ASSERT_TRUE(editor.run(MapEdit{WaterEdit{SetWaterToolHeight{42}}}));
    ASSERT_TRUE(rightClick(PolygonPoint{20, 30}));
    ASSERT_TRUE(rightClick(PolygonPoint{40, 30}));
    ASSERT_TRUE(rightClick(PolygonPoint{40, 50}));
    // About 1.4 from the first point and within the default radius of 10, so this click closes the
    // area.
    ASSERT_TRUE(rightClick(PolygonPoint{21, 31}));
    ASSERT_TRUE(state().polygons.draft.empty());
    const MapPolygon& made = doc->file.polygons.back();
    EXPECT_TRUE(made.water);
    ASSERT_EQ(made.points.size(), 3u);
    for (const MapPolygonPoint& point : made.points) {
        EXPECT_EQ(point.z, 42);
    }

    // Changing the mode drops a half-drawn area.
    ASSERT_TRUE(rightClick(PolygonPoint{70, 60}));
    ASSERT_EQ(state().polygons.draft.size(), 1u);
    ASSERT_TRUE(editor.run(MapEdit{WaterEdit{ChooseWaterToolMode{1}}}));
    EXPECT_TRUE(state().polygons.draft.empty());
}

}  // namespace
}  // namespace qor_editor
