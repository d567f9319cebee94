/*
 * Checks the commands that create, reshape, move, rename, select and delete polygon triggers,
 * including water areas. Commands go through the editor's run together with the document and a
 * separate tool state, which holds the selected id, the selected point and the draft being drawn.
 * The first test sends a table of commands and compares outcomes, undo steps and unwanted changes.
 * The others look closely at rounding to whole units, heights taken from ground or water, how the
 * selection follows edits, and when a name counts as taken. Nearly all of them start from one
 * sample map on an even slope, so expected heights can be worked out by hand.
 */
#include "core/document/polygon_trigger_editor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/document/map_document.h"
#include "core/mapfile/map_terrain_codec.h"
#include "document_test_support.h"

namespace qor_editor {

// Stays outside the unnamed namespace so that argument-dependent lookup finds it when a check
// fails.
void PrintTo(const PolygonTriggerOutcome& outcome, std::ostream* out) {
    *out << "{" << outcome.changed << ", \"" << outcome.note << "\", " << outcome.error << "}";
}

namespace {

using document_test::stateOf;

// The name lives in the waypointName property, which is where a waypoint can clash with a polygon
// trigger. Both sample waypoints share one position, as only their names matter here.
MapObject waypoint(const std::string& name, int32_t number) {
    MapObject object;
    object.templateName = "*Waypoints/Waypoint";
    object.x = 30;
    object.y = 30;
    object.properties = {{"waypointID", number}, {"waypointName", AsciiText{name}}};
    return object;
}

// Border 2, x -20 to 110 and y -20 to 130 on the map; the ground rises 5
// world units per sample eastwards, so at world x it is x / 2 + 10. "Zone"
// (id 2) is plain, "Lake" (id 4) a water area at 12; a waypoint is called
// "Area 5", the name the next id would give.
std::unique_ptr<MapDocument> sampleDocument() {
    qor_test::MapSpec spec;
    spec.terrain = qor_test::makeTerrain(14, 16, 2);
    MapTerrain& terrain = spec.terrain;
    for (int32_t y = 0; y < terrain.height; ++y) {
        for (int32_t x = 0; x < terrain.width; ++x) {
            // The largest value is 13 * 8 = 104, so it fits in a byte. Sample x lies at world (x -
            // 2) * 10 and is 5 * x high; world 40, for example, is sample 6 with a height of 30.
            terrain.heights[static_cast<std::size_t>(y * terrain.width + x)] = static_cast<uint8_t>(x * 8);
        }
    }
    // The stored heights differ from the ground on purpose: the ground at x 100 is 60 while Zone
    // says 10, so it shows whether an edit reads the ground or keeps the stored height. The
    // highest id is 4, which makes 5 the next.
    spec.polygons = {
        MapPolygon{"Zone", "", 2, false, false, 0, {{0, 0, 10}, {100, 0, 10}, {100, 100, 10}, {0, 100, 10}}},
        MapPolygon{"Lake", "Layer A", 4, true, false, 0, {{10, 10, 12}, {50, 10, 12}, {50, 50, 12}}},
    };
    spec.objects = {waypoint("Area 5", 1), waypoint("Gate", 2)};
    return document_test::openDocument(spec);
}

// An ASSERT cannot be used in a function that returns a value, so a miss is reported with EXPECT
// and an empty static polygon is handed back, which keeps the returned reference valid.
const MapPolygon& polygonOf(const MapDocument& doc, int32_t id) {
    const MapPolygon* polygon = doc.findPolygon(id);
    EXPECT_NE(polygon, nullptr) << "no polygon trigger " << id;
    static const MapPolygon none;
    return polygon != nullptr ? *polygon : none;
}

// The fractions and the negative half are there to exercise the rounding; as whole points these
// become (20, -10), (41, 0) and (40, 20).
const std::vector<PolygonPoint> kTriangle{{20.4f, -10.5f}, {40.5f, 0}, {40, 20}};
const std::string kThreePoints =
    "A polygon trigger needs three points or more: with fewer it has no inside, so nothing is ever in it";

// documentChanges is separate from outcome.changed because selecting reports a change of the tool
// state while the document stays the same.
struct Row {
    const char* name;
    PolygonTriggerCommand command;
    PolygonTriggerOutcome outcome;
    bool documentChanges;
};

// Each row starts from the sample with "Zone" selected at point 1. A row
// that changes the map must be exactly one undo step; any other must leave
// the document as it was.
TEST(PolygonTriggerEditor, CommandsGiveTheirNotesAndSteps) {
    // Points and offsets are rounded before they are compared. For Lake (50.4, 9.6) becomes (50,
    // 10), so nothing changes; a move by (0.4, -0.3) becomes nothing, while 0.5 becomes 1. An
    // insert takes any index from 0 up to the point count, a move or delete only an existing
    // point, and a delete may not leave fewer than three.
    const Row rows[] = {
        {"create", CreatePolygonTrigger{"", kTriangle}, {true, "Created polygon trigger 'Area 6' (id 5, 3 points)", false},
         true},
        {"create named", CreatePolygonTrigger{"zone", kTriangle},
         {true, "Created polygon trigger 'zone' (id 5, 3 points)", false}, true},
        {"create two points", CreatePolygonTrigger{"X", {{0, 0}, {1, 1}}}, {false, kThreePoints, true}, false},
        {"create taken by polygon", CreatePolygonTrigger{"Lake", kTriangle},
         {false,
          "The name 'Lake' is in use: another polygon trigger or a waypoint has it (the game finds an area by its name "
          "and takes the first one)",
          true},
         false},
        {"create taken by waypoint", CreatePolygonTrigger{"Gate", kTriangle},
         {false,
          "The name 'Gate' is in use: another polygon trigger or a waypoint has it (the game finds an area by its name "
          "and takes the first one)",
          true},
         false},
        {"set points", SetPolygonTriggerPoints{2, kTriangle},
         {true, "Set the points of polygon trigger 'Zone' (id 2, 3 points)", false}, true},
        {"set points as they were", SetPolygonTriggerPoints{4, {{10, 10}, {50.4f, 9.6f}, {50, 50}}},
         {false, "The points are as they were", false}, false},
        {"set two points", SetPolygonTriggerPoints{2, {{0, 0}, {1, 1}}}, {false, kThreePoints, true}, false},
        {"set points of none", SetPolygonTriggerPoints{9, kTriangle},
         {false, "This map has no polygon trigger 9", true}, false},
        {"move point", MovePolygonTriggerPoint{2, 0, {20.4f, 0}},
         {true, "Moved point 0 of polygon trigger 'Zone' (id 2, 4 points)", false}, true},
        {"move point there already", MovePolygonTriggerPoint{4, 0, {10.2f, 9.7f}},
         {false, "The point is there already", false}, false},
        {"move missing point", MovePolygonTriggerPoint{2, 4, {0, 0}},
         {false, "Polygon trigger 'Zone' has no point 4", true}, false},
        {"move negative point", MovePolygonTriggerPoint{2, -1, {0, 0}},
         {false, "Polygon trigger 'Zone' has no point -1", true}, false},
        {"insert appends", InsertPolygonTriggerPoint{2, 4, {-20, 50}},
         {true, "Added point 4 to polygon trigger 'Zone' (id 2, 5 points)", false}, true},
        {"insert past the end", InsertPolygonTriggerPoint{2, 5, {0, 0}},
         {false, "Polygon trigger 'Zone' has 4 points: a new one goes at 0 to 4", true}, false},
        {"delete point", DeletePolygonTriggerPoint{2, 1},
         {true, "Removed point 1 of polygon trigger 'Zone' (id 2, 3 points)", false}, true},
        {"delete point of three", DeletePolygonTriggerPoint{4, 0}, {false, kThreePoints, true}, false},
        {"delete missing point", DeletePolygonTriggerPoint{4, 3}, {false, "Polygon trigger 'Lake' has no point 3", true},
         false},
        {"move by nothing", MovePolygonTrigger{2, 0.4f, -0.3f}, {false, "Moved by nothing", false}, false},
        {"move by half", MovePolygonTrigger{2, 0.5f, 0}, {true, "Moved polygon trigger 'Zone' (id 2, 4 points)", false},
         true},
        {"rename", RenamePolygonTrigger{2, "lake"}, {true, "Renamed polygon trigger 'Zone' to 'lake'", false}, true},
        {"rename as is", RenamePolygonTrigger{2, "Zone"}, {false, "The name is 'Zone' already", false}, false},
        {"rename empty", RenamePolygonTrigger{2, ""},
         {false, "A polygon trigger needs a name: scripts and triggers find it by its name", true}, false},
        {"rename to a waypoint", RenamePolygonTrigger{2, "Area 5"},
         {false,
          "The name 'Area 5' is in use: another polygon trigger or a waypoint has it (the game finds an area by its "
          "name and takes the first one)",
          true},
         false},
        {"delete", DeletePolygonTrigger{4}, {true, "Deleted polygon trigger 'Lake' (id 4, 3 points)", false}, true},
        {"delete none", DeletePolygonTrigger{-1}, {false, "This map has no polygon trigger -1", true}, false},
        {"select point", SelectPolygonTrigger{4, 2}, {true, "", false}, false},
        {"select whole", SelectPolygonTrigger{4, -1}, {true, "", false}, false},
        {"select point = count", SelectPolygonTrigger{4, 3}, {false, "Polygon trigger 'Lake' has no point 3", true},
         false},
        {"select nothing", SelectPolygonTrigger{std::nullopt, -1}, {true, "", false}, false},
        {"select none", SelectPolygonTrigger{7, -1}, {false, "This map has no polygon trigger 7", true}, false},
        {"show", ShowPolygonTriggers{true}, {false, "", false}, false},
        {"tool", UsePolygonTriggerTool{}, {false, "", false}, false},
        {"close without a draft", ClosePolygonTrigger{},
         {false, "Right-click three points or more first: a polygon trigger needs an inside", true}, false},
    };
    // One constant editor serves all rows: the selection and the draft live in the state passed to
    // run, so nothing carries over between rows.
    const PolygonTriggerEditor editor;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto doc = sampleDocument();
        PolygonTriggerState state;
        // A selection is set up in advance so that a refused command which clears or moves it
        // would be noticed.
        state.selected = 2;
        state.point = 1;
        const PolygonTriggerState stateBefore = state;
        if (row.documentChanges) {
            document_test::expectOneStepRoundTrip(*doc, row.name, [&] {
                EXPECT_EQ(editor.run(row.command, *doc, state), row.outcome);
            });
            continue;
        }
        const std::string before = stateOf(*doc);
        EXPECT_EQ(editor.run(row.command, *doc, state), row.outcome);
        EXPECT_TRUE(stateOf(*doc) == before) << "the document changed";
        EXPECT_TRUE(doc->undoSteps.empty());
        // Successful selections are left out, since changing the state is their purpose. The show
        // and tool records are included: run answers them with an empty, unchanged outcome and
        // leaves the state alone.
        if (row.outcome.error || !row.outcome.changed) {
            EXPECT_TRUE(state == stateBefore) << "a refusal changed the tool state";
        }
    }
}

TEST(PolygonTriggerEditor, CreateRoundsPointsOntoTheGroundAndSelectsTheNewOne) {
    auto doc = sampleDocument();
    PolygonTriggerState state;
    // Left over from an earlier selection, so the -1 expected below proves that creating resets
    // the point.
    state.point = 2;
    const PolygonTriggerEditor editor;
    // The suggested number starts at the next id and goes up until the name is free. Area 5 is
    // taken, so the plain name moves on to 6, while Water Area 5 is still free.
    EXPECT_EQ(editor.defaultName(*doc, false), "Area 6") << "Area 5 is a waypoint's name";
    EXPECT_EQ(editor.defaultName(*doc, true), "Water Area 5");
    ASSERT_TRUE(editor.run(CreatePolygonTrigger{"", kTriangle}, *doc, state).changed);
    // The id stays 5 although the name says 6: stepping over a taken name does not use up an id.
    EXPECT_EQ(state.selected, 5);
    EXPECT_EQ(state.point, -1);
    const MapPolygon& made = polygonOf(*doc, 5);
    EXPECT_EQ(made.name, "Area 6");
    EXPECT_EQ(made.layerName, "");
    EXPECT_FALSE(made.water);
    // Halves go up: -10.5 gives -10, 40.5 gives 41; z is the ground at the
    // stored point (20 / 2 + 10 = 20, 41 / 2 + 10 = 30.5, rounded up).
    const std::vector<MapPolygonPoint> expected{{20, -10, 20}, {41, 0, 31}, {40, 20, 30}};
    EXPECT_EQ(made.points, expected);
    // The next id is now 6, but the trigger just created is called Area 6, so the number moves on
    // once more.
    EXPECT_EQ(editor.defaultName(*doc, false), "Area 7");
}

// Closing turns the draft into a water area in one undo step. Every point gets the draft height,
// whatever the ground below, and the draft is emptied only when the area has been made.
TEST(PolygonTriggerEditor, ClosingTheDraftMakesAWaterAreaAtTheDraftHeight) {
    auto doc = sampleDocument();
    PolygonTriggerState state;
    state.draft = {{0, 0}, {30, 0}};
    state.draftHeight = 7;
    const PolygonTriggerEditor editor;
    // Two points enclose nothing, so this is refused and the user can go on adding points to the
    // same draft.
    EXPECT_TRUE(editor.run(ClosePolygonTrigger{}, *doc, state).error);
    EXPECT_EQ(state.draft.size(), 2u) << "a refused close keeps the draft";
    state.draft.push_back({30, 30});
    document_test::expectOneStepRoundTrip(*doc, "close", [&] {
        EXPECT_EQ(editor.run(ClosePolygonTrigger{}, *doc, state),
                  (PolygonTriggerOutcome{
                      true, "Created a water area, polygon trigger 'Water Area 5' (id 5, 3 points), at height 7", false}));
    });
    EXPECT_TRUE(state.draft.empty());
    EXPECT_EQ(state.selected, 5);
    const MapPolygon& made = polygonOf(*doc, 5);
    EXPECT_TRUE(made.water);
    EXPECT_FALSE(made.river);
    // The ground would be 10 at x 0 and 25 at x 30; the 7 in all three points comes from
    // draftHeight.
    const std::vector<MapPolygonPoint> expected{{0, 0, 7}, {30, 0, 7}, {30, 30, 7}};
    EXPECT_EQ(made.points, expected);
}

// A plain trigger's points take the ground height where they are put, while a water area keeps one
// level however it is edited. The steps build on one another in the same document.
TEST(PolygonTriggerEditor, HeightsFollowTheGroundOrTheWater) {
    const PolygonTriggerEditor editor;
    auto doc = sampleDocument();
    PolygonTriggerState state;
    // The ground at x 40 is 40 / 2 + 10 = 30, which replaces the stored 10.
    ASSERT_TRUE(editor.run(MovePolygonTriggerPoint{2, 0, {40, 5}}, *doc, state).changed);
    EXPECT_EQ(polygonOf(*doc, 2).points[0], (MapPolygonPoint{40, 5, 30})) << "a plain point sits on the ground";
    // The ground here would be 50, so the 12 can only be the level the point had before.
    ASSERT_TRUE(editor.run(MovePolygonTriggerPoint{4, 1, {80, 10}}, *doc, state).changed);
    EXPECT_EQ(polygonOf(*doc, 4).points[1], (MapPolygonPoint{80, 10, 12})) << "a water point keeps its height";
    ASSERT_TRUE(editor.run(InsertPolygonTriggerPoint{4, 0, {0, 0}}, *doc, state).changed);
    EXPECT_EQ(polygonOf(*doc, 4).points[0], (MapPolygonPoint{0, 0, 12})) << "a new water point takes the first's";
    // Replacing all points drops the old ones, yet the level of the water has to carry over to the
    // new ones.
    ASSERT_TRUE(editor.run(SetPolygonTriggerPoints{4, {{0, 0}, {40, 0}, {40, 40}}}, *doc, state).changed);
    for (const MapPolygonPoint& point : polygonOf(*doc, 4).points) {
        EXPECT_EQ(point.z, 12);
    }
    // The offset is rounded once, to (-10, 21), and added to every point, so the shape is not
    // distorted. Point 0 goes from (40, 5) to (30, 26) and keeps 30, although the ground there is
    // 25.
    ASSERT_TRUE(editor.run(MovePolygonTrigger{2, -10.5f, 20.6f}, *doc, state).changed);
    const std::vector<MapPolygonPoint> moved{{30, 26, 30}, {90, 21, 10}, {90, 121, 10}, {-10, 121, 10}};
    EXPECT_EQ(polygonOf(*doc, 2).points, moved) << "a whole move keeps every height";
}

// The selection belongs to the tool state, so each edit has to adjust it, but only when it
// concerns the selected trigger.
TEST(PolygonTriggerEditor, PointEditsFollowTheSelection) {
    const PolygonTriggerEditor editor;
    auto doc = sampleDocument();
    PolygonTriggerState state;
    state.selected = 4;
    state.point = 0;
    ASSERT_TRUE(editor.run(InsertPolygonTriggerPoint{2, 1, {5, 5}}, *doc, state).changed);
    EXPECT_EQ(state.point, 0) << "another polygon trigger's insert leaves the selection";
    // An insert into the selected trigger selects the new point. It also brings Lake to four
    // points, without which the delete that follows would be refused.
    ASSERT_TRUE(editor.run(InsertPolygonTriggerPoint{4, 2, {5, 5}}, *doc, state).changed);
    EXPECT_EQ(state.point, 2);
    // The removed point 3 is not the selected point 2, and still the point selection is dropped
    // while the trigger stays selected.
    ASSERT_TRUE(editor.run(DeletePolygonTriggerPoint{4, 3}, *doc, state).changed);
    EXPECT_EQ(state.point, -1);
    ASSERT_TRUE(editor.run(DeletePolygonTrigger{2}, *doc, state).changed);
    EXPECT_EQ(state.selected, 4);
    ASSERT_TRUE(editor.run(DeletePolygonTrigger{4}, *doc, state).changed);
    // Once the selected trigger is gone neither its id nor a point index may remain, as both would
    // refer to something that no longer exists.
    EXPECT_FALSE(state.selected);
    EXPECT_EQ(state.point, -1);
    // Ids are not handed out again after a deletion.
    ASSERT_TRUE(editor.run(CreatePolygonTrigger{"", kTriangle}, *doc, state).changed);
    EXPECT_EQ(state.selected, 5);
}

// The last argument is the id of a trigger to leave out of the search, so that a trigger does not
// clash with its own name; kNoId leaves out none.
TEST(PolygonTriggerEditor, NamesAreComparedByteForByte) {
    const PolygonTriggerEditor editor;
    auto doc = sampleDocument();
    EXPECT_TRUE(editor.nameTaken(*doc, "Zone", PolygonTriggerEditor::kNoId));
    EXPECT_FALSE(editor.nameTaken(*doc, "Zone", 2));
    EXPECT_FALSE(editor.nameTaken(*doc, "ZONE", PolygonTriggerEditor::kNoId));
    EXPECT_FALSE(editor.nameTaken(*doc, "Zone ", PolygonTriggerEditor::kNoId));
    // The exception applies to polygon triggers alone. This waypoint carries the number 2 as well,
    // and its name still counts as taken.
    EXPECT_TRUE(editor.nameTaken(*doc, "Gate", 2));
    EXPECT_FALSE(editor.nameTaken(*doc, "gate", 2));
    // A deleted waypoint frees its name.
    int64_t gate = 0;
    for (const MapDocument::Object& record : doc->objects) {
        const DictValue* name = findDictValue(record.object.properties, "waypointName");
        // The waypoint is looked up by its name property, and objects without one are passed over.
        // Records with id 0 are skipped because 0 stands for not found in the check below.
        if (record.id != 0 && name != nullptr && name->text() == "Gate") {
            gate = record.id;
        }
    }
    ASSERT_NE(gate, 0);
    ASSERT_TRUE(doc->remove(gate));
    EXPECT_FALSE(editor.nameTaken(*doc, "Gate", PolygonTriggerEditor::kNoId));
    EXPECT_EQ(quoted("it's"), "'it's'");
}

TEST(PolygonTriggerEditor, PointsOnASteepSlopeSitWithinOneUnitOfTheGroundWhereTheyAreStored) {
    // The ground climbs 255 height bytes (about 159 world units) per sample,
    // about 16 world units per whole unit across.
    qor_test::MapSpec spec;
    MapTerrain& terrain = spec.terrain;
    for (int32_t y = 0; y < terrain.height; ++y) {
        for (int32_t x = 0; x < terrain.width; ++x) {
            // Columns alternate between 0 and 255, so the ground rises or falls steeply across
            // every cell and a small shift sideways changes the height a lot.
            terrain.heights[static_cast<std::size_t>(y * terrain.width + x)] = static_cast<uint8_t>(x % 2 ? 255 : 0);
        }
    }
    spec.polygons = {};
    auto doc = document_test::openDocument(spec);
    const PolygonTriggerEditor editor;
    PolygonTriggerState state;
    // The x values are stored as 3, 15 and 9. At 3 the ground is about 47.8, at the clicked 3.4
    // about 54.2, so a height read before rounding would miss the limit of half a unit by far.
    const std::vector<PolygonPoint> clicked{{3.4f, 2.6f}, {14.5f, 2.2f}, {8.6f, 17.4f}};
    ASSERT_TRUE(editor.run(CreatePolygonTrigger{"Slope", clicked}, *doc, state).changed);
    ASSERT_TRUE(state.selected.has_value());
    std::vector<MapPolygonPoint> points = polygonOf(*doc, static_cast<int32_t>(*state.selected)).points;
    ASSERT_EQ(points.size(), clicked.size());
    for (const MapPolygonPoint& point : points) {
        float ground = groundHeight(doc->file.terrain, static_cast<float>(point.x), static_cast<float>(point.y));
        // Half a unit is the most that rounding a height to a whole number can add or take away.
        EXPECT_LE(std::fabs(static_cast<float>(point.z) - ground), 0.5f)
            << point.x << " " << point.y << " " << point.z << " over ground " << ground;
    }
    // A moved point reads the ground at its new stored place as well.
    ASSERT_TRUE(editor.run(MovePolygonTriggerPoint{*state.selected, 0, {5.4f, 2.6f}}, *doc, state).changed);
    const MapPolygonPoint moved = polygonOf(*doc, static_cast<int32_t>(*state.selected)).points[0];
    // (5.4, 2.6) is stored as (5, 3), so the expected height is read there and rounded by the same
    // function the editor offers.
    EXPECT_EQ(moved.z, PolygonTriggerEditor::whole(groundHeight(doc->file.terrain, 5, 3)));
}

// Halves go towards positive infinity, as floor(v + 0.5) gives: -10.5 becomes -10, not -11.
// Rounding away from zero, as std::round does, would treat negative coordinates differently from
// positive ones.
TEST(PolygonTriggerEditor, WholeUnitsRoundHalvesUpAndStayInRange) {
    EXPECT_EQ(PolygonTriggerEditor::whole(10.5), 11);
    EXPECT_EQ(PolygonTriggerEditor::whole(-10.5), -10);
    EXPECT_EQ(PolygonTriggerEditor::whole(-0.4), 0);
    // Converting a floating-point value outside the range of int32 is undefined in C++, so values
    // are held to the limits before the conversion.
    EXPECT_EQ(PolygonTriggerEditor::whole(1e30), 2147483647);
    // Written as a subtraction because 2147483648 does not fit a 32-bit int, so the lowest value
    // cannot be written as a plain int literal.
    EXPECT_EQ(PolygonTriggerEditor::whole(-1e30), -2147483647 - 1);
}

}  // namespace
}  // namespace qor_editor
