/*
 * Exercises drawing water areas in a map document: WaterCommand records go through WaterEditor,
 * which changes the document's polygons, pushes an undo step and sets the selection in
 * PolygonTriggerState. WaterTracer follows the line where water at a given height meets the ground
 * and thins the result, which a fill command then stores as an area's points. WaterLocator goes
 * the other way and finds the area that covers a point. The editor tests share one pattern: open a
 * fresh document, take its state as text or note a value, run a record, compare note and polygon,
 * then undo and compare again.
 */
#include "core/document/water_editor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "document_test_support.h"

namespace qor_editor {
namespace {

const std::string kTooFew =
    "A water area needs three points or more: with fewer it has no inside, so nothing is ever in its water";

std::unique_ptr<MapDocument> sample() { return document_test::openSample(); }

// A 6 x 6 grid without border: high ground (byte 100) around a 2 x 2 basin at
// samples (2..3, 2..3) of byte 0.
MapTerrain basinTerrain() {
    // With no border, sample 0 lies at world 0, and samples are 10 units apart, so the basin's low
    // samples span 20 to 30 both ways and (25, 25) is its middle.
    MapTerrain terrain = qor_test::makeTerrain(6, 6, 0);
    terrain.heights.assign(36, 100);
    for (int r = 2; r <= 3; ++r) {
        for (int c = 2; c <= 3; ++c) {
            // Heights are stored row by row, so sample (2, 3) with r = 3 is at index 3 * 6 + 2 =
            // 20.
            terrain.heights[static_cast<std::size_t>(r * 6 + c)] = 0;
        }
    }
    return terrain;
}

// Swaps the ground alone: the sample map's Lake, River, Area A and waypoints stay, so the tests
// can address them by name while knowing the ground height at any point.
std::unique_ptr<MapDocument> basinMap() {
    qor_test::MapSpec spec = qor_test::sampleMapSpec();
    spec.terrain = basinTerrain();
    return document_test::openDocument(spec);
}

// The pointer goes into the document's own vector, so look the polygon up again after a command or
// an undo instead of keeping an old one.
const MapPolygon* named(const MapDocument& doc, const std::string& name) {
    for (const MapPolygon& p : doc.file.polygons) {
        if (p.name == name) {
            return &p;
        }
    }
    return nullptr;
}

TEST(WaterEditor, NewAreaIsOneUndoStepAndSameCommandAgainIsUnchanged) {
    auto doc = sample();
    const std::string before = document_test::stateOf(*doc);
    // Read before the command runs, since making the area takes this id and the note must show it.
    const int64_t id = doc->nextPolygonId;
    PolygonTriggerState state;
    WaterEditor editor;
    // The fractions are chosen to show how halves round: 7.5 becomes 8, 10.5 becomes 11 and -10.5
    // becomes -10, so a half goes up and not away from zero.
    const SetWaterArea record{"Pond", 7.5f, {{0, 0}, {80, 0}, {80, 50}, {10.5f, -10.5f}}};
    const auto made = editor.run(WaterCommand{record}, *doc, state);
    EXPECT_TRUE(made.changed);
    EXPECT_FALSE(made.error);
    EXPECT_EQ(made.note, "Made water area 'Pond' (id " + std::to_string(id) + ", 4 points) at height 8");
    const MapPolygon* pond = named(*doc, "Pond");
    ASSERT_NE(pond, nullptr);
    EXPECT_TRUE(pond->water);
    EXPECT_FALSE(pond->river);
    EXPECT_EQ(pond->layerName, "");
    const std::vector<MapPolygonPoint> expected{{0, 0, 8}, {80, 0, 8}, {80, 50, 8}, {11, -10, 8}};
    EXPECT_EQ(pond->points, expected);
    EXPECT_EQ(state.selected, pond->id);
    EXPECT_EQ(state.point, -1);
    const std::string after = document_test::stateOf(*doc);

    // The record still holds its fractions, so it matches the stored whole numbers because it is
    // rounded before the comparison.
    const auto again = editor.run(WaterCommand{record}, *doc, state);
    EXPECT_FALSE(again.changed);
    EXPECT_FALSE(again.error);
    EXPECT_EQ(again.note, "Water area 'Pond' is like that already");

    // A single undo must reach the state before the first run; had the repeated command pushed a
    // step of its own, this would stop at the state after it.
    ASSERT_TRUE(doc->undo());
    EXPECT_EQ(document_test::stateOf(*doc), before);
    ASSERT_TRUE(doc->redo());
    EXPECT_EQ(document_test::stateOf(*doc), after);
}

TEST(WaterEditor, ReshapingAnExistingAreaKeepsItsOtherFields) {
    auto doc = sample();
    PolygonTriggerState state;
    WaterEditor editor;
    const auto outcome =
        editor.apply(SetWaterArea{"Lake", 12, {{0, 0}, {30, 0}, {30, 30}}}, *doc, state);
    EXPECT_TRUE(outcome.changed);
    EXPECT_EQ(outcome.note, "Set the outline of water area 'Lake' (id 2, 3 points) at height 12");
    const MapPolygon* lake = named(*doc, "Lake");
    ASSERT_NE(lake, nullptr);
    // The same id shows that the polygon was changed in place and not replaced by a new one.
    EXPECT_EQ(lake->id, 2);
    EXPECT_EQ(lake->points.size(), 3u);
    EXPECT_EQ(state.selected, 2);
    ASSERT_TRUE(doc->undo());
    EXPECT_EQ(named(*doc, "Lake")->points.size(), 4u);
}

TEST(WaterEditor, EmptyNamesCountUpFromTheNextId) {
    auto doc = sample();
    PolygonTriggerState state;
    WaterEditor editor;
    const int64_t n = doc->nextPolygonId;
    // An empty name gets "Water Area " and the next id, so running the identical record twice
    // makes two areas instead of reporting the second as unchanged.
    const SetWaterArea record{"", 5, {{0, 0}, {10, 0}, {10, 10}}};
    EXPECT_TRUE(editor.apply(record, *doc, state).changed);
    EXPECT_TRUE(editor.apply(record, *doc, state).changed);
    EXPECT_NE(named(*doc, "Water Area " + std::to_string(n)), nullptr);
    EXPECT_NE(named(*doc, "Water Area " + std::to_string(n + 1)), nullptr);
}

TEST(WaterEditor, RefusalsLeaveTheDocumentAsItWas) {
    struct Row {
        const char* label;
        WaterCommand command;
        std::string note;
    };
    const std::vector<PolygonPoint> three{{0, 0}, {10, 0}, {10, 10}};
    // The two fill rows depend on the basin ground: without a border the map starts at 0, so x =
    // -0.5 is just outside, and (12.5, 40) is on byte 100, about 62.5 units high and well above
    // water at 10.
    const Row rows[] = {
        {"two points", SetWaterArea{"X", 5, {{0, 0}, {10, 0}}}, kTooFew},
        {"plain area", SetWaterArea{"Area A", 5, three},
         "The polygon trigger 'Area A' is an area, not a water area (it has no water flag): choose another name, "
         "the game finds a polygon trigger by its name"},
        {"river", SetWaterArea{"River", 5, three},
         "'River' is a river: its banks have heights of their own, and rivers are kept as they are (the editor "
         "does not edit rivers yet)"},
        {"waypoint", SetWaterArea{"Waypoint 2", 5, three},
         "The name 'Waypoint 2' is in use: a waypoint has it (the game finds a polygon trigger by its name)"},
        {"height of river", SetWaterHeight{"River", 5},
         "'River' is a river: its banks have heights of their own, and rivers are kept as they are (the editor "
         "does not edit rivers yet)"},
        {"height of no area", SetWaterHeight{"Nowhere", 5}, "This map has no water area 'Nowhere'"},
        {"height of plain area", SetWaterHeight{"Area A", 5}, "This map has no water area 'Area A'"},
        {"fill outside", FillWaterArea{"", {-0.5f, 5}, 10, 20}, "The point -0.5, 5 is outside the map"},
        {"fill dry", FillWaterArea{"", {12.5f, 40}, 10, 20},
         "The ground at 12.5, 40 is above the water height 10: a water fill starts where the ground is under the "
         "water, and traces where the water meets it"},
    };
    for (const Row& row : rows) {
        auto doc = basinMap();
        const std::string before = document_test::stateOf(*doc);
        PolygonTriggerState state;
        const PolygonTriggerState stateBefore = state;
        const auto outcome = WaterEditor().run(row.command, *doc, state);
        EXPECT_TRUE(outcome.error) << row.label;
        EXPECT_FALSE(outcome.changed) << row.label;
        EXPECT_EQ(outcome.note, row.note) << row.label;
        EXPECT_EQ(document_test::stateOf(*doc), before) << row.label;
        EXPECT_EQ(state, stateBefore) << row.label;
        // Asked last, because an undo that found a step would itself change the document compared
        // above.
        EXPECT_FALSE(doc->undo()) << row.label;
    }
}

TEST(WaterEditor, SetHeightMovesEveryPointAndIsOneStep) {
    auto doc = sample();
    PolygonTriggerState state;
    WaterEditor editor;
    // 11.4 is rounded to 11, which is why the later call with exactly 11 finds nothing to do.
    const auto outcome = editor.apply(SetWaterHeight{"Lake", 11.4f}, *doc, state);
    EXPECT_TRUE(outcome.changed);
    EXPECT_EQ(outcome.note, "Water area 'Lake' is at height 11 now");
    for (const MapPolygonPoint& p : named(*doc, "Lake")->points) {
        EXPECT_EQ(p.z, 11);
    }
    EXPECT_EQ(state.selected, 2);
    const auto again = editor.apply(SetWaterHeight{"Lake", 11}, *doc, state);
    EXPECT_FALSE(again.changed);
    EXPECT_FALSE(again.error);
    EXPECT_EQ(again.note, "Water area 'Lake' is at height 11 already");
    ASSERT_TRUE(doc->undo());
    EXPECT_EQ(named(*doc, "Lake")->points.front().z, 30);
}

// These records must come back without change, error or note, so that a caller can tell "not
// handled here" from a refusal, which sets error and explains itself.
TEST(WaterEditor, SettingsRecordsAreLeftToTheMapEditor) {
    auto doc = sample();
    PolygonTriggerState state;
    for (const WaterCommand& command :
         {WaterCommand{UseWaterTool{}}, WaterCommand{ChooseWaterToolMode{1}}, WaterCommand{SetWaterToolHeight{3}}}) {
        const auto outcome = WaterEditor().run(command, *doc, state);
        EXPECT_FALSE(outcome.changed);
        EXPECT_FALSE(outcome.error);
        EXPECT_EQ(outcome.note, "");
    }
    EXPECT_FALSE(doc->undo());
}

TEST(WaterTracer, TracesTheBasinClockwise) {
    const MapTerrain terrain = basinTerrain();
    EXPECT_TRUE(WaterTracer::wetAt(terrain, {25, 25}, 10));
    EXPECT_FALSE(WaterTracer::wetAt(terrain, {15, 25}, 10));
    EXPECT_FALSE(WaterTracer::wetAt(terrain, {55, 25}, 10));  // last column is never a start
    EXPECT_FALSE(WaterTracer::wetAt(terrain, {NAN, 25}, 10));
    // Crossings are cut to whole units, not rounded: the dry side gives 10 + 8.4 = 18.4, so 18,
    // and the wet side 30 + 1.598 = 31.598, so 31 and not 32.
    const auto points = WaterTracer::trace(terrain, {25, 25}, 10);
    std::string text;
    for (const MapPolygonPoint& p : points) {
        text += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z) + ")";
    }
    // Crossings: from byte 100 to 0 at height 10, t = 52.51 / 62.51 on the
    // dry side's edges (18) and 9.99 / 62.51 on the wet side's (31). The walk
    // stops where it stood after its first point, so that point comes again.
    EXPECT_EQ(text, "(18,20,10)(18,30,10)(20,31,10)(30,31,10)(31,30,10)(31,20,10)(30,18,10)(20,18,10)(18,20,10)");
}

TEST(WaterTracer, AdjustSpacingKeepsLongRunsAndEvensTheRest) {
    // A straight run of 100 (longer than 40 and than twice 20) keeps both ends;
    // the short pieces after it are evened every 5 units.
    const std::vector<MapPolygonPoint> points{{0, 0, 3}, {100, 0, 3}, {100, 4, 3}, {100, 8, 3}, {100, 12, 3}};
    // The pieces after the corner add up to 12 units, so points fall at 5 and 10, between the
    // given ones; the 2 units left are shorter than the spacing and the last input point (100, 12)
    // is dropped.
    const std::vector<MapPolygonPoint> expected{{0, 0, 3}, {100, 0, 3}, {100, 5, 3}, {100, 10, 3}};
    EXPECT_EQ(WaterTracer::adjustSpacing(points, 5), expected);
    EXPECT_TRUE(WaterTracer::adjustSpacing({}, 5).empty());
}

TEST(WaterEditor, FillTracesAndPlacesANewArea) {
    auto doc = basinMap();
    PolygonTriggerState state;
    WaterToolState tool;
    tool.height = 10;
    const std::string before = document_test::stateOf(*doc);
    const auto outcome = WaterEditor().fillAt(*doc, state, tool, {25, 25});
    // Must be fatal: a refused fill selects nothing, and the selection is dereferenced below.
    ASSERT_TRUE(outcome.changed) << outcome.note;
    // rfind with position 0 tests for a prefix, leaving the id in the generated name open.
    EXPECT_EQ(outcome.note.rfind("Made water area 'Water Area ", 0), 0u) << outcome.note;
    const MapPolygon* added = doc->findPolygon(*state.selected);
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(added->water);
    EXPECT_GE(added->points.size(), 3u);
    for (const MapPolygonPoint& p : added->points) {
        EXPECT_EQ(p.z, 10);
    }
    ASSERT_TRUE(doc->undo());
    EXPECT_EQ(document_test::stateOf(*doc), before);
}

TEST(WaterLocator, HighestAreaWinsAndLaterOnTies) {
    const MapPolygon low{"Low", "", 1, true, false, 0, {{0, 0, 5}, {100, 0, 5}, {100, 100, 5}, {0, 100, 5}}};
    const MapPolygon high{"High", "", 2, true, false, 0, {{50, 50, 9}, {150, 50, 9}, {150, 150, 9}, {50, 150, 9}}};
    MapPolygon same = low;
    same.name = "Same";
    MapPolygon dry = high;
    dry.name = "Dry";
    dry.water = false;
    // Covers both points asked about below at height 50, higher than the others, so it would win
    // each time if areas without the water flag were counted.
    dry.points = {{0, 0, 50}, {100, 0, 50}, {100, 100, 50}, {0, 100, 50}};
    const std::vector<MapPolygon> polygons{low, high, same, dry};
    // At (75, 75) the areas at 5 and at 9 overlap and 9 wins; at (25, 25) Low and Same tie at 5,
    // and Same wins by coming later in the list.
    EXPECT_EQ(WaterLocator::waterAt(polygons, 75, 75)->name, "High");
    EXPECT_EQ(WaterLocator::waterAt(polygons, 25, 25)->name, "Same");
    EXPECT_EQ(WaterLocator::waterAt(polygons, 500, 25), nullptr);
    EXPECT_TRUE(WaterLocator::pointInTrigger(low, 50, 50));
    EXPECT_FALSE(WaterLocator::pointInTrigger(low, 101, 50));
    // A polygon without points has no first point to read a height from, and must give 0.
    EXPECT_EQ(WaterLocator::waterHeight(MapPolygon{}), 0.0f);
}

TEST(WaterEditor, UnitsPrintsThousandthsWithoutTrailingZeros) {
    EXPECT_EQ(waterUnits(12.5), "12.5");
    EXPECT_EQ(waterUnits(40), "40");
    EXPECT_EQ(waterUnits(3.125), "3.125");
    // Rounds to zero thousandths, and must then print without a minus sign.
    EXPECT_EQ(waterUnits(-0.0001), "0");
    EXPECT_EQ(WaterEditor::wholeHeight(7.5f), 8);
    EXPECT_EQ(WaterEditor::wholeHeight(-10.5f), -10);
}

}  // namespace
}  // namespace qor_editor

namespace qor_editor {
namespace {

std::string pointsText(const std::vector<MapPolygonPoint>& points) {
    std::string text;
    for (const MapPolygonPoint& p : points) {
        text += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    }
    return text;
}

TEST(WaterTracer, WaterUpToTheGridEdgeRunsAlongIt) {
    // The border of 1 moves the first sample to -10 and the last of the 6 to 40, which gives the
    // corners of the expected outline.
    MapTerrain flooded = qor_test::makeTerrain(6, 6, 1);
    flooded.heights.assign(36, 0);
    // The whole map is under water: the outline is the map's edge, clockwise.
    EXPECT_EQ(pointsText(WaterTracer::trace(flooded, {15, 15}, 10)), "(-10,40)(40,40)(40,-10)(-10,-10)(-10,40)");
    // Dry ground at the start, and a start on the last row, trace nothing.
    MapTerrain high = flooded;
    high.heights.assign(36, 200);
    EXPECT_TRUE(WaterTracer::trace(high, {15, 15}, 10).empty());
    // y = 45 is (45 + 10) / 10 = 5.5 samples up, so it falls on row 5, the last, which has no
    // further row to form a cell with.
    EXPECT_TRUE(WaterTracer::trace(flooded, {15, 45}, 10).empty());
    EXPECT_TRUE(WaterTracer::fill(high, {15, 15}, 10, 20).empty());
}

}  // namespace
}  // namespace qor_editor

namespace qor_editor {
namespace {

TEST(WaterEditor, FillOnAnExistingNameReshapesItWithThinnedPoints) {
    auto doc = basinMap();
    PolygonTriggerState state;
    const auto outcome = WaterEditor().run(WaterCommand{FillWaterArea{"Lake", {25, 25}, 10, 20}}, *doc, state);
    EXPECT_TRUE(outcome.changed);
    EXPECT_EQ(outcome.note, "Traced the outline of water area 'Lake' (id 2, 3 points) at height 10");
    // The 49 units of the traced ring, a point every 20 along it.
    const std::vector<MapPolygonPoint> expected{{18, 20, 10}, {27, 31, 10}, {25, 18, 10}};
    // Along the ring from (18, 20), 22.2 units are used on reaching (30, 31), so the mark at 20 is
    // at x = 27.8, cut to 27. The mark at 40 falls on the bottom edge at x = 25.9, cut to 25. The
    // next, at 60, is past the end, so the repeated closing point is not stored and three points
    // remain.
    EXPECT_EQ(doc->findPolygon(2)->points, expected);
    ASSERT_TRUE(doc->undo());
    EXPECT_EQ(doc->findPolygon(2)->points.front().z, 30);
}

}  // namespace
}  // namespace qor_editor
