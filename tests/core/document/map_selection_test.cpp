/*
 * A MapEditor works on a freshly opened sample map, and the tests send it the commands that act on
 * a selection: delete, turn, change, link, copy, paste and duplicate. A command goes in through
 * run, which reports success, while the outcome is read from the editor's state (selection, note,
 * clipboard count) and from the document (objects, links, undo steps). Two rules recur: a
 * successful change is one undo step however many objects it touches, and a refused one leaves the
 * map as it was. Undo and redo also set the selection, to those changed objects that are live
 * afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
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

// Sample map: 1 tank at (55.5, 70.25) owned by "teamPlyrUSA", 2 and 3
// waypoints (waypoint ids 1 and 2, linked both ways), 4 tree at (40, 41);
// teams "team" and "teamPlyrUSA"; polygon trigger 1 "Area A".

MapEditor::Game testGame() {
    // Stands in for the game's data: whatever the name, it is a plain road, and the default road
    // is "TwoLane".
    MapEditor::Game game;
    game.roadKind = [](const std::string&) { return MapEditor::RoadKind::road; };
    game.defaultRoad = [](bool) { return std::string("TwoLane"); };
    return game;
}

// The same teams as in the sample map; the editor is told them on opening.
const std::vector<std::string> kTeams = {"team", "teamPlyrUSA"};

// googletest builds a new fixture for each test, so ids, undo steps and clipboard start afresh.
struct MapSelectionTest : ::testing::Test {
    MapEditor editor{testGame()};
    std::unique_ptr<MapDocument> doc = openSample();

    // The editor gets a plain pointer and the fixture keeps ownership. 50, 60 is the view centre,
    // where a paste without a point lands.
    void SetUp() override { editor.open(doc.get(), kTeams, "team", 50, 60); }
    const MapEditor::State& state() const { return editor.state(); }
    // The id must belong to a live object, since the result of find is used unchecked.
    const MapObject& object(int64_t id) const { return doc->find(id)->object; }
    // Goes straight to the document and not through the editor, so the new object is not selected.
    // It does add to the undo history, so tests that use it count steps from a baseline. An id of
    // 0 means the placing failed.
    int64_t place(float x, float y, float angle = 0) {
        const int64_t id = doc->place("TreePine01", x, y, angle, "team", 0, 0, nullptr);
        EXPECT_NE(id, 0);
        return id;
    }
};

// --- refusals ---------------------------------------------------------------------

struct RefusalRow {
    // A label for failure messages; the command itself is in edit.
    const char* word;
    MapEdit edit;
    const char* note;
    // Compared with noteKind: "info" or "error".
    const char* level;
};

// With nothing selected (and an empty clipboard and history), every group
// command is refused with its own note and leaves the map alone.
const RefusalRow kRefusals[] = {
    {"edit.delete", DeleteSelection{}, "Nothing selected to delete", "info"},
    {"edit.rotate", RotateSelection{90}, "Nothing selected to turn", "info"},
    {"edit.copy", Copy{}, "Nothing selected to copy", "error"},
    {"edit.paste", Paste{}, "Nothing to paste: copy objects first", "info"},
    {"edit.duplicate", Duplicate{}, "Nothing selected to duplicate", "error"},
    {"selection.owner", SetOwner{"team"}, "Nothing selected to give an owner", "error"},
    {"selection.owner of no team", SetOwner{"teamPlyrChina"}, "This map has no team teamPlyrChina", "error"},
    {"selection.height", SetHeight{5}, "Nothing selected to raise", "error"},
    {"selection.angle", SetAngle{90}, "Nothing selected to turn", "error"},
    {"selection.property", SetProperty{DictValue{"objectName", AsciiText{"X"}}}, "Nothing selected to change",
     "error"},
    {"selection.unset", UnsetProperty{"objectName"}, "Nothing selected to change", "error"},
    {"waypoint.link", LinkWaypoints{}, "Select two waypoints to link", "error"},
    {"map.undo", Undo{}, "Nothing to undo", "info"},
    {"map.redo", Redo{}, "Nothing to redo", "info"},
};

TEST_F(MapSelectionTest, GroupCommandsWithNothingToWorkOnAreRefusedWithTheirNotes) {
    const std::string before = stateOf(*doc);
    for (const RefusalRow& row : kRefusals) {
        // The serial must grow even if the text stays the same, as it does for the two property
        // rows in a row. Without it a repeated refusal could not be told from an old note.
        const int64_t serial = state().noteSerial;
        EXPECT_FALSE(editor.run(row.edit)) << row.word;
        EXPECT_EQ(state().note, row.note) << row.word;
        EXPECT_EQ(state().noteKind, row.level) << row.word;
        EXPECT_GT(state().noteSerial, serial) << row.word;
    }
    // Compared once at the end, which covers the whole run of refusals.
    EXPECT_EQ(stateOf(*doc), before);
    EXPECT_TRUE(doc->undoSteps.empty());
}

TEST_F(MapSelectionTest, LinkingNeedsExactlyTwoWaypoints) {
    // One waypoint, a waypoint with a tree, no waypoint, and two waypoints with a tree: the last
    // shows that other objects are not simply ignored.
    const Ids refused[] = {{2}, {2, 4}, {1, 4}, {2, 3, 4}};
    for (const Ids& selection : refused) {
        editor.select(selection);
        EXPECT_FALSE(editor.run(MapEdit{LinkWaypoints{}})) << selection.size() << " selected";
        EXPECT_EQ(state().note, "Select two waypoints to link");
    }
    EXPECT_TRUE(doc->undoSteps.empty());

    // Selection order gives the direction: object 3 has waypoint id 2 and object 2 has waypoint id
    // 1, so this is the link 2 -> 1. Links hold waypoint ids, not object ids.
    editor.select({3, 2});
    ASSERT_TRUE(editor.run(MapEdit{LinkWaypoints{}}));
    EXPECT_EQ(doc->links, (std::vector<WaypointLink>{{1, 2}})) << "2 -> 1 was toggled off";
    // The same command again adds the link back, now at the end of the list.
    ASSERT_TRUE(editor.run(MapEdit{LinkWaypoints{}}));
    EXPECT_EQ(doc->links, (std::vector<WaypointLink>{{1, 2}, {2, 1}}));
}

// --- the selection itself -------------------------------------------------------------

TEST_F(MapSelectionTest, SelectingObjectsDeselectsThePolygonTriggerButSelectingNothingDoesNot) {
    // Trigger 1 with its point 0 selected, so that both parts of the polygon selection can be seen
    // to stay or go.
    ASSERT_TRUE(editor.run(MapEdit{PolygonTriggerEdit{SelectPolygonTrigger{1, 0}}}));
    editor.select({});
    EXPECT_EQ(state().polygons.selected, 1);
    EXPECT_EQ(state().polygons.point, 0);
    // No object has the id 99, so this counts as an empty selection.
    editor.select({99});
    EXPECT_EQ(state().polygons.selected, 1) << "only dead ids: nothing selected";
    editor.select({4});
    EXPECT_FALSE(state().polygons.selected.has_value());
    // -1 means that no point is selected.
    EXPECT_EQ(state().polygons.point, -1);
}

TEST_F(MapSelectionTest, TheMiddleIsTheMeanOfLiveObjectsOrTheViewCentre) {
    // (55.5 + 40) / 2 = 47.75 and (70.25 + 41) / 2 = 55.625.
    EXPECT_EQ(editor.middle({1, 4}), (PolygonPoint{47.75f, 55.625f}));
    // The dead id is left out of the count as well as the sum, or the result would be halved.
    EXPECT_EQ(editor.middle({4, 99}), (PolygonPoint{40, 41}));
    EXPECT_EQ(editor.middle({99}), (PolygonPoint{50, 60}));
    EXPECT_EQ(editor.middle({}), (PolygonPoint{50, 60}));
}

// --- delete and turn -------------------------------------------------------------------

TEST_F(MapSelectionTest, DeletingTheSelectionIsOneStepAndUndoSelectsItAgain) {
    // Neither sorted nor of one kind: the tree comes before a waypoint that has links.
    editor.select({4, 2});
    const std::string before = stateOf(*doc);
    ASSERT_TRUE(editor.run(MapEdit{DeleteSelection{}}));
    EXPECT_EQ(doc->find(4), nullptr);
    EXPECT_EQ(doc->find(2), nullptr);
    EXPECT_TRUE(doc->links.empty()) << "the deleted waypoint took its links along";
    EXPECT_TRUE(state().selection.empty());
    ASSERT_EQ(doc->undoSteps.size(), 1u);

    ASSERT_TRUE(editor.run(MapEdit{Undo{}}));
    // The full state is compared, so the links must come back along with the objects.
    EXPECT_EQ(stateOf(*doc), before);
    EXPECT_EQ(state().selection, (Ids{4, 2})) << "in the order the step changed them";
    ASSERT_TRUE(editor.run(MapEdit{Redo{}}));
    EXPECT_TRUE(state().selection.empty()) << "the redone deletion leaves nothing live to select";
}

TEST_F(MapSelectionTest, DeleteTakesTheSelectedPolygonTriggerBeforeObjects) {
    // A point of -1 selects the polygon trigger as a whole, so the delete removes all of it.
    ASSERT_TRUE(editor.run(MapEdit{PolygonTriggerEdit{SelectPolygonTrigger{2, -1}}}));
    ASSERT_TRUE(editor.run(MapEdit{DeleteSelection{}}));
    EXPECT_EQ(doc->findPolygon(2), nullptr);
    EXPECT_FALSE(state().polygons.selected.has_value());
    EXPECT_EQ(state().noteKind, "info");
    // rfind from position 0 tests for a prefix, which leaves the rest of the note free.
    EXPECT_EQ(state().note.rfind("Deleted polygon trigger 'Lake'", 0), 0u) << state().note;

    ASSERT_TRUE(editor.run(MapEdit{Undo{}}));
    EXPECT_NE(doc->findPolygon(2), nullptr);
    EXPECT_EQ(state().polygons.selected, 2) << "undo selects the polygon trigger it brought back";

    // With a point selected only that point goes, down to three.
    ASSERT_TRUE(editor.run(MapEdit{PolygonTriggerEdit{SelectPolygonTrigger{2, 1}}}));
    ASSERT_TRUE(editor.run(MapEdit{DeleteSelection{}}));
    // The polygon trigger had four points, so this delete is still allowed.
    EXPECT_EQ(doc->findPolygon(2)->points.size(), 3u);
    ASSERT_TRUE(editor.run(MapEdit{PolygonTriggerEdit{SelectPolygonTrigger{2, 0}}}));
    // Another delete would leave two points, which no longer enclose an area.
    EXPECT_FALSE(editor.run(MapEdit{DeleteSelection{}})) << "a polygon trigger keeps three points";
    EXPECT_EQ(state().noteKind, "error");
    EXPECT_EQ(doc->findPolygon(2)->points.size(), 3u);
}

TEST_F(MapSelectionTest, TurningSeveralObjectsTurnsThemAboutTheirMiddle) {
    // The two lie 10 units either side of their middle at (40, 50). Their different angles, in
    // radians, show that each is turned from its own and not set to a common one.
    const int64_t a = place(30, 50, 0.25f);
    const int64_t b = place(50, 50, -0.5f);
    editor.select({a, b});
    const std::string before = stateOf(*doc);
    // Placing the two objects has already filled the history, so the turn is counted from here.
    const std::size_t steps = doc->undoSteps.size();
    ASSERT_TRUE(editor.run(MapEdit{RotateSelection{90}}));
    // Object a starts 10 units to -x of the middle, and a quarter turn takes it 10 units to -y,
    // from (30, 50) to (40, 40).
    EXPECT_NEAR(object(a).x, 40, 1e-4);
    EXPECT_NEAR(object(a).y, 40, 1e-4);
    EXPECT_NEAR(object(b).x, 40, 1e-4) << "10 units to +x of the middle ends 10 units to +y";
    EXPECT_NEAR(object(b).y, 60, 1e-4);
    EXPECT_NEAR(object(a).angle, 0.25 + std::numbers::pi / 2, 1e-5);
    EXPECT_NEAR(object(b).angle, -0.5 + std::numbers::pi / 2, 1e-5);
    EXPECT_EQ(doc->undoSteps.size(), steps + 1);
    ASSERT_TRUE(editor.run(MapEdit{Undo{}}));
    EXPECT_EQ(stateOf(*doc), before);

    // The undo has put a back at (30, 50) with angle 0.25. The middle of one object is its own
    // position, so the coordinates can be compared exactly.
    editor.select({a});
    ASSERT_TRUE(editor.run(MapEdit{RotateSelection{-90}}));
    EXPECT_EQ(object(a).x, 30.0f) << "one object turns in place";
    EXPECT_EQ(object(a).y, 50.0f);
    EXPECT_NEAR(object(a).angle, 0.25 - std::numbers::pi / 2, 1e-5);
}

// --- per-object changes -------------------------------------------------------------

TEST_F(MapSelectionTest, PerObjectChangesRunOverTheSelectionAsOneStep) {
    struct Row {
        const char* name;
        MapEdit edit;
        bool ok;
        const char* note;
    };
    // The rows share one document and build on each other, so the checks after the loop see the
    // sum of those that succeeded. Unsetting works if at least one object has the property. If
    // none has it, the command fails without a note of its own and the old one stays.
    const Row rows[] = {
        // A change of the map clears the stale note.
        {"owner", SetOwner{"team"}, true, ""},
        {"height", SetHeight{7.5f}, true, ""},
        {"height the game drops", SetHeight{5000}, false, "The game drops objects that far from the ground"},
        {"angle in degrees", SetAngle{180}, true, ""},
        {"property", SetProperty{DictValue{"objectName", AsciiText{"Grove"}}}, true, ""},
        {"unset a property one of them has", UnsetProperty{"objectMaxHPs"}, true, ""},
        {"unset a property none has", UnsetProperty{"noSuchProperty"}, false, "stale"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Needed for each row, because undo and redo replace the selection with the objects of the
        // step, which may be fewer than these two.
        editor.select({1, 4});
        // A known note beforehand tells a cleared note from one that was left alone.
        editor.setNote("stale", "error");
        const std::size_t steps = doc->undoSteps.size();
        const std::string before = stateOf(*doc);
        EXPECT_EQ(editor.run(row.edit), row.ok);
        EXPECT_EQ(state().note, row.note);
        if (row.ok) {
            EXPECT_EQ(doc->undoSteps.size(), steps + 1) << "both objects in one step";
            ASSERT_TRUE(editor.run(MapEdit{Undo{}}));
            EXPECT_EQ(stateOf(*doc), before);
            // Puts the change back after the undo check; the final checks depend on it.
            ASSERT_TRUE(editor.run(MapEdit{Redo{}}));
        } else {
            EXPECT_EQ(doc->undoSteps.size(), steps);
            EXPECT_EQ(stateOf(*doc), before);
        }
    }
    // The owner is kept as a property of the object, under this name.
    EXPECT_EQ(findDictValue(object(1).properties, "originalOwner")->text(), "team");
    EXPECT_EQ(findDictValue(object(4).properties, "originalOwner")->text(), "team");
    EXPECT_EQ(object(1).z, 7.5f);
    EXPECT_EQ(object(4).z, 7.5f);
    // Half a turn may be stored as pi or as -pi, and both are the same direction.
    EXPECT_NEAR(std::fabs(object(4).angle), std::numbers::pi, 1e-5);
    EXPECT_EQ(findDictValue(object(4).properties, "objectName")->text(), "Grove");
    EXPECT_EQ(findDictValue(object(1).properties, "objectMaxHPs"), nullptr);
}

// --- clipboard -------------------------------------------------------------------------

TEST_F(MapSelectionTest, CopyAndPasteKeepEverythingButTheIds) {
    editor.select({1, 4});
    ASSERT_TRUE(editor.run(MapEdit{Copy{}}));
    EXPECT_EQ(state().note, "Copied 2 objects");
    EXPECT_EQ(state().clipboardCount, 2u);
    EXPECT_TRUE(doc->undoSteps.empty()) << "copying changes no map";

    ASSERT_TRUE(editor.run(MapEdit{Paste{PolygonPoint{60, 50}}}));
    EXPECT_EQ(state().note, "Pasted 2 objects");
    ASSERT_EQ(state().selection.size(), 2u);
    ASSERT_EQ(doc->undoSteps.size(), 1u) << "the whole paste is one step";
    // Pasted objects are selected in the order they were copied, so index i pairs a copy with its
    // original.
    const Ids originals = {1, 4};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const int64_t id = state().selection[i];
        EXPECT_GT(id, 4) << "a fresh id";
        const MapObject& copy = object(id);
        const MapObject& original = object(originals[i]);
        EXPECT_EQ(copy.templateName, original.templateName);
        // Placing renormalises the angle, which may move it by a rounding step.
        EXPECT_NEAR(copy.angle, original.angle, 1e-6);
        EXPECT_EQ(copy.z, original.z);
        EXPECT_EQ(copy.flags, original.flags);
        // The set keeps its shape around the paste point.
        EXPECT_FLOAT_EQ(copy.x - 60, original.x - 47.75f);
        EXPECT_FLOAT_EQ(copy.y - 50, original.y - 55.625f);
        for (const DictValue& value : original.properties) {
            const DictValue* copied = findDictValue(copy.properties, value.name);
            ASSERT_NE(copied, nullptr) << value.name;
            // The copy must have a uniqueID, but its value may differ from the original. That the
            // two copies differ from each other is checked below.
            if (value.name != "uniqueID") {
                EXPECT_EQ(*copied, value) << value.name;
            }
        }
    }
    EXPECT_EQ(findDictValue(object(state().selection[0]).properties, "originalOwner")->text(), "teamPlyrUSA")
        << "the copy keeps its owner";
    const DictValue* firstId = findDictValue(object(state().selection[0]).properties, "uniqueID");
    const DictValue* secondId = findDictValue(object(state().selection[1]).properties, "uniqueID");
    ASSERT_NE(firstId, nullptr);
    ASSERT_NE(secondId, nullptr);
    EXPECT_NE(firstId->text(), secondId->text());

    // A copy of the list, since the undo below empties the selection.
    const Ids pasted = state().selection;
    ASSERT_TRUE(editor.run(MapEdit{Undo{}}));
    EXPECT_TRUE(state().selection.empty()) << "the pasted objects are gone";
    ASSERT_TRUE(editor.run(MapEdit{Redo{}}));
    // Redo brings the objects back under the same ids, so later steps that refer to them still
    // fit.
    EXPECT_EQ(state().selection, pasted);

    // The clipboard stays for another paste, at the view centre.
    ASSERT_TRUE(editor.run(MapEdit{Paste{}}));
    // The tree keeps its offset of -7.75 from the middle, now around the view centre at x = 50,
    // which gives 42.25.
    EXPECT_FLOAT_EQ(object(state().selection[1]).x, 40 - 47.75f + 50);
    EXPECT_EQ(state().clipboardCount, 2u);
}

TEST_F(MapSelectionTest, WaypointsAreNotCopiedAndRoadsTravelWhole) {
    // The tank and a waypoint: a mixed selection copies what it can and says what it left out.
    editor.select({1, 2});
    ASSERT_TRUE(editor.run(MapEdit{Copy{}}));
    EXPECT_EQ(state().note, "Copied 1 object (waypoints are not copied)");
    ASSERT_EQ(editor.clipboard().size(), 1u);

    editor.select({2, 3});
    EXPECT_FALSE(editor.run(MapEdit{Copy{}}));
    EXPECT_EQ(state().note, "Waypoints are not copied");
    EXPECT_EQ(state().noteKind, "error");
    EXPECT_EQ(editor.clipboard().size(), 1u) << "a refused copy keeps the clipboard";
    // Duplicate follows the same rule but has a wording of its own.
    EXPECT_FALSE(editor.run(MapEdit{Duplicate{}}));
    EXPECT_EQ(state().note, "Waypoints are not duplicated");

    // Still the tank from the first copy, as the refused one did not replace it.
    ASSERT_TRUE(editor.run(MapEdit{Paste{PolygonPoint{0, 0}}}));
    EXPECT_EQ(state().note, "Pasted 1 object");

    const int64_t road = doc->placeRoad("TwoLane", false, 10, 10, 30, 10, 0);
    // placeRoad returns the id of the first end and the second end has the next one. Selecting
    // just the second shows that its partner is found from either side.
    editor.select({road + 1});
    ASSERT_TRUE(editor.run(MapEdit{Copy{}}));
    EXPECT_EQ(state().note, "Copied 2 objects") << "one end brings the other";
    ASSERT_TRUE(editor.run(MapEdit{Paste{PolygonPoint{60, 40}}}));
    ASSERT_EQ(state().selection.size(), 2u);
    const int64_t first = state().selection[0];
    EXPECT_EQ(doc->roadPartner(first), state().selection[1]) << "the pasted ends make one road";
    // The ends at 10 and 30 have their middle at 20. Pasted at 60 they land at 50 and 70, so the
    // road keeps its length of 20.
    EXPECT_EQ(object(first).x, 50.0f);
    EXPECT_EQ(object(state().selection[1]).x, 70.0f);
}

TEST_F(MapSelectionTest, DuplicatePlacesCopiesBesideTheOriginalsWithoutTheClipboard) {
    editor.select({1, 4});
    ASSERT_TRUE(editor.run(MapEdit{Duplicate{}}));
    EXPECT_EQ(state().note, "Duplicated 2 objects");
    // A duplicate bypasses the clipboard, so whatever was copied before would still be there to
    // paste.
    EXPECT_TRUE(editor.clipboard().empty());
    EXPECT_EQ(state().clipboardCount, 0u);
    ASSERT_EQ(state().selection.size(), 2u);
    // The copies are shifted by +20 in x and -20 in y, the same for both objects, so the tank's
    // copy is at (75.5, 50.25).
    EXPECT_FLOAT_EQ(object(state().selection[0]).x, 55.5f + 20);
    EXPECT_FLOAT_EQ(object(state().selection[0]).y, 70.25f - 20);
    EXPECT_FLOAT_EQ(object(state().selection[1]).x, 40 + 20);
    EXPECT_FLOAT_EQ(object(state().selection[1]).y, 41 - 20);
    EXPECT_EQ(doc->undoSteps.size(), 1u);
}

// A band over objects and waypoints: the note names the waypoints it left
// behind and says why, so none seems lost.
TEST_F(MapSelectionTest, DuplicateNamesTheWaypointsItLeavesOut) {
    // The waypoints are mixed in between the objects; the note must name them in the order of the
    // selection.
    editor.select({1, 2, 4, 3});
    ASSERT_TRUE(editor.run(MapEdit{Duplicate{}}));
    // Reads the name from the document, so the test does not depend on what the sample calls its
    // waypoints. The result is empty for an object without a name.
    auto nameOf = [&](int64_t id) {
        for (const auto& value : doc->find(id)->object.properties) {
            if (value.name == "waypointName") {
                return std::string(value.text());
            }
        }
        return std::string();
    };
    EXPECT_EQ(state().note, "Duplicated 2 objects; left out 2 waypoints ('" + nameOf(2) + "', '" + nameOf(3) +
                                "'): waypoints are not duplicated, a waypoint's name must stay its own");
    // Leaving waypoints out is no failure as long as something was duplicated.
    EXPECT_EQ(state().noteKind, "info");
    EXPECT_EQ(state().selection.size(), 2u);
}

TEST_F(MapSelectionTest, TheClipboardOutlivesTheMap) {
    editor.select({4});
    ASSERT_TRUE(editor.run(MapEdit{Copy{}}));
    // A second document beside the first, which stays alive so that it can be checked at the end.
    std::unique_ptr<MapDocument> next = openSample();
    // Opening clears the selection, whose ids belong to the old map, but not the clipboard. The
    // view centre is now the origin.
    editor.open(next.get(), kTeams, "team", 0, 0);
    EXPECT_TRUE(state().selection.empty());
    ASSERT_TRUE(editor.run(MapEdit{Paste{}}));
    EXPECT_EQ(state().note, "Pasted 1 object");
    ASSERT_EQ(state().selection.size(), 1u);
    EXPECT_EQ(next->find(state().selection[0])->object.templateName, "TreePine01");
    // A single object is its own middle, so it lands exactly on the view centre.
    EXPECT_EQ(next->find(state().selection[0])->object.x, 0.0f);
    EXPECT_TRUE(doc->undoSteps.empty()) << "the first map is untouched";
}

}  // namespace
}  // namespace qor_editor
