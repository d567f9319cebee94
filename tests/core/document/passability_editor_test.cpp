/*
 * Checks painting of a map's passability bits, both by one-shot shape commands and by brush
 * strokes. Most tests build a small flat map in memory, change heights or bits directly, run the
 * editor, and then compare the impassable cells, the reported counts and the undo steps. A shape
 * command makes its own undo step, whereas a stroke runs through beginStroke, applyBrush and
 * endStroke and relies on the caller's begin and commit on the document. The stroke object carries
 * the mode, the counts and the last pointer position from one call to the next. The last test
 * repeats the rule-based painting on real map files and is skipped when there are none.
 */
#include "core/document/passability_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "core/document/height_editor.h"
#include "core/document/map_document.h"
#include "core/mapfile/cliff_rule.h"
#include "core/terrain/cliff_bits.h"
#include "document_test_support.h"
#include "fixtures/temp_dir.h"

namespace qor_editor {

// GoogleTest finds PrintTo by argument-dependent lookup, which does not look into an unnamed
// namespace. It therefore has to stay out here; moved below, failures would no longer print the
// note and flags in this form.
void PrintTo(const PassabilityOutcome& outcome, std::ostream* out) {
    *out << "{" << outcome.changed << ", \"" << outcome.note << "\", " << outcome.error << "}";
}

namespace {

// A 12 x 10 map with border 2 on flat ground of 10 steps and clear bits:
// cells 0..10 by 0..8, cell (x, y) has its middle at world ((x - 2) * 10 + 5, (y - 2) * 10 + 5).
std::unique_ptr<MapDocument> flatMap(uint8_t ground = 10) {
    qor_test::MapSpec spec;
    spec.terrain.heights.assign(spec.terrain.heights.size(), ground);
    // Has to follow the height assignment, because the bits are worked out from the heights.
    CliffRule::initCliffFlagsFromHeights(spec.terrain);
    return document_test::openDocument(spec);
}

// Writes straight into the terrain, past the editor, so a test can prepare bits without adding an
// undo step or touching any count.
void setBit(MapDocument& doc, int x, int y, bool impassable) {
    CliffBits::setCliffState(doc.file.terrain, x, y, impassable);
}

// Gives 1 for impassable and 0 for passable.
int bit(const MapDocument& doc, int x, int y) {
    return CliffBits::cliffState(doc.file.terrain, x, y);
}

// The impassable bits as "x,y", rows outer, over the whole bit grid.
std::vector<std::string> impassable(const MapDocument& doc) {
    std::vector<std::string> cells;
    const MapTerrain& t = doc.file.terrain;
    // Runs over the full width and height, which is one column and one row more than there are
    // cells, so a bit written past the cells shows up in the list too.
    for (int y = 0; y < t.height; ++y) {
        for (int x = 0; x < t.width; ++x) {
            if (CliffBits::cliffState(t, x, y) == 1) {
                cells.push_back(std::to_string(x) + "," + std::to_string(y));
            }
        }
    }
    return cells;
}

std::string cellsText(const std::vector<std::string>& cells) {
    std::string text;
    for (const std::string& cell : cells) {
        text += cell + " ";
    }
    return text;
}

// World point of the middle of cell (x, y).
PolygonPoint middleOf(int x, int y) {
    // The border of 2 puts world 0 at sample 2, samples lie 10 units apart, and 5 is half a cell:
    // cell (4, 5) gives (25, 35).
    return PolygonPoint{(x - 2) * 10.0f + 5, (y - 2) * 10.0f + 5};
}

HeightToolState brushOf(BrushShape shape, int32_t width) {
    HeightToolState brush;
    brush.shape = shape;
    brush.width = width;
    brush.feather = 7;  // never read by this tool
    return brush;
}

// Makes cell (x, y) steep: its corner (x + 1, y + 1) 20 steps above the flat ground.
void raiseCorner(MapDocument& doc, int x, int y) {
    MapTerrain& t = doc.file.terrain;
    // Heights are stored row by row: for cell (5, 5) this is sample (6, 6), index 6 * 12 + 6 = 78.
    // Only the height changes. The cliff bits keep their old values until something applies the
    // rule, and the tests below depend on that.
    t.heights[static_cast<std::size_t>((y + 1) * t.width + x + 1)] = 30;
}

// Settings records change the tool state and leave the document alone. The result of configure
// tells whether it took the record, not whether a value changed: choosing the tool returns true
// although the state still equals a fresh one.
TEST(PassabilityEditor, SettingsRecordsConfigureTheToolState) {
    PassabilityToolState state;
    EXPECT_TRUE(PassabilityEditor::configure(UsePassabilityTool{}, state));
    EXPECT_EQ(state, PassabilityToolState{});
    EXPECT_TRUE(PassabilityEditor::configure(SetPassabilityMode{PassabilityMode::passable}, state));
    EXPECT_EQ(state.mode, PassabilityMode::passable);
    EXPECT_TRUE(PassabilityEditor::configure(ShowPassability{true}, state));
    EXPECT_TRUE(state.overlay);
    const PassabilityToolState before = state;
    // A paint command is not a setting, so configure turns it down and must leave the mode and
    // overlay set above as they were.
    EXPECT_FALSE(PassabilityEditor::configure(
        PaintPassability{ShapeDisc{0, 0, 50}, PassabilityMode::impassable}, state));
    EXPECT_EQ(state, before);

    auto doc = flatMap();
    const std::string initial = document_test::stateOf(*doc);
    // Sent through run, a settings record reports a change with an empty note, yet the map gains
    // no undo step.
    EXPECT_EQ(PassabilityEditor::run(ShowPassability{false}, *doc, state),
              (PassabilityOutcome{true, "", false}));
    EXPECT_FALSE(state.overlay);
    EXPECT_TRUE(doc->undoSteps.empty());
    EXPECT_EQ(document_test::stateOf(*doc), initial);
}

// A cell belongs to a shape when its middle does, edges included, and the note counts the cells
// whose bit really changed rather than the cells covered. Each row starts from a fresh map, so no
// row depends on the one before.
TEST(PassabilityEditor, PaintsTheCellsWhoseMiddleLiesInTheShape) {
    struct Row {
        const char* name;
        TerrainShape shape;
        PassabilityMode mode;
        // Listed in the order impassable() gives them, row by row. The row that paints the whole
        // map leaves this empty and is checked by count instead.
        std::vector<std::string> cells;  // impassable afterwards
        PassabilityOutcome outcome;
    };
    // The rectangle from (0, 0) to (30, 20) holds middles at x 5, 15, 25 and y 5, 15, hence six
    // cells. In the triangle the middles (35, 5), (25, 15), (15, 25) and (5, 35) lie exactly on
    // the slanting edge x + y = 40 and still count. The disc at (10, 10) with radius 3 misses, as
    // the nearest middles are about 7.07 away.
    const Row rows[] = {
        {"rect over three by two middles",
         ShapeRectangle{0, 0, 30, 20},
         PassabilityMode::impassable,
         {"2,2", "3,2", "4,2", "2,3", "3,3", "4,3"},
         {true, "Passability: impassable: 6 cells became impassable (cliff), 0 passable", false}},
        {"rect edges through middles count",
         ShapeRectangle{5, 5, 5, 15},
         PassabilityMode::impassable,
         {"2,2", "2,3"},
         {true, "Passability: impassable: 2 cells became impassable (cliff), 0 passable", false}},
        {"disc on one middle",
         ShapeDisc{25, 35, 1},
         PassabilityMode::impassable,
         {"4,5"},
         {true, "Passability: impassable: 1 cell became impassable (cliff), 0 passable", false}},
        {"path along a row of middles",
         ShapePath{2, {{-15, 5}, {15, 5}}},
         PassabilityMode::impassable,
         {"0,2", "1,2", "2,2", "3,2"},
         {true, "Passability: impassable: 4 cells became impassable (cliff), 0 passable", false}},
        {"triangle",
         ShapePolygon{{{0, 0}, {40, 0}, {0, 40}}},
         PassabilityMode::impassable,
         {"2,2", "3,2", "4,2", "5,2", "2,3", "3,3", "4,3", "2,4", "3,4", "2,5"},
         {true, "Passability: impassable: 10 cells became impassable (cliff), 0 passable", false}},
        // Every cell of the grid, none of the bit column and row that lie past the cells.
        {"far beyond the map",
         ShapeRectangle{-5000, -5000, 5000, 5000},
         PassabilityMode::impassable,
         {},
         {true, "Passability: impassable: 99 cells became impassable (cliff), 0 passable", false}},
        {"disc between middles",
         ShapeDisc{10, 10, 3},
         PassabilityMode::impassable,
         {},
         {false, "The shape holds the middle of no cell of the map: nothing changed", true}},
        {"off the map",
         ShapeDisc{-900, -900, 40},
         PassabilityMode::impassable,
         {},
         {false, "The shape holds the middle of no cell of the map: nothing changed", true}},
        {"passable over clear cells",
         ShapeRectangle{0, 0, 30, 20},
         PassabilityMode::passable,
         {},
         {false,
          "Passability: passable: 0 cells became impassable (cliff), 0 passable (every cell was so already)",
          false}},
        {"auto over flat ground",
         ShapeRectangle{0, 0, 30, 20},
         PassabilityMode::fromHeights,
         {},
         {false,
          "Passability by the engine's rule: 0 cells became impassable (cliff), 0 passable (every cell was "
          "so already)",
          false}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto doc = flatMap();
        const std::string initial = document_test::stateOf(*doc);
        const PassabilityOutcome outcome =
            PassabilityEditor::paint(*doc, PaintPassability{row.shape, row.mode});
        EXPECT_EQ(outcome, row.outcome);
        // The branch hangs on the row's name, so the two strings have to stay the same. All 11 * 9
        // = 99 cells are expected, and the loops below make sure that the bits of column 11 and
        // row 9 stayed clear.
        if (std::string(row.name) == "far beyond the map") {
            const std::vector<std::string> cells = impassable(*doc);
            EXPECT_EQ(cells.size(), 99u);
            for (int y = 0; y < 10; ++y) {
                EXPECT_EQ(bit(*doc, 11, y), 0) << "column 11 has no cell, row " << y;
            }
            for (int x = 0; x < 12; ++x) {
                EXPECT_EQ(bit(*doc, x, 9), 0) << "row 9 has no cell, column " << x;
            }
        } else {
            EXPECT_EQ(impassable(*doc), row.cells) << cellsText(impassable(*doc));
        }
        // The changed flag and the undo list must agree: a refusal, and equally a paint that finds
        // every cell so already, may not leave an empty undo step behind.
        EXPECT_EQ(doc->undoSteps.size(), outcome.changed ? 1u : 0u);
        if (!outcome.changed) {
            EXPECT_EQ(document_test::stateOf(*doc), initial) << "a refusal changed the map";
        }
    }
}

// No begin or commit is needed around paint, in contrast to a brush stroke.
TEST(PassabilityEditor, PaintingIsOneUndoStep) {
    auto doc = flatMap();
    // This cell lies inside the rectangle painted next, so undo has to bring back a mixture of set
    // and clear bits; clearing the whole rectangle would not be enough.
    setBit(*doc, 3, 3, true);
    document_test::expectOneStepRoundTrip(*doc, "impassable rect", [&] {
        EXPECT_TRUE(
            PassabilityEditor::paint(*doc, {ShapeRectangle{0, 0, 30, 20}, PassabilityMode::impassable})
                .changed);
    });
    // The disc holds the middles (5, 5), (15, 5), (5, 15) and (15, 15), each about 7.07 from its
    // centre. All four are impassable only because the round trip above ends with the rectangle
    // applied again; if it ended undone, the count would be 1.
    document_test::expectOneStepRoundTrip(*doc, "passable disc", [&] {
        const auto outcome =
            PassabilityEditor::paint(*doc, {ShapeDisc{10, 10, 8}, PassabilityMode::passable});
        EXPECT_EQ(outcome.note, "Passability: passable: 0 cells became impassable (cliff), 4 passable");
    });
}

// Painting from heights overrides hand-painted bits in both directions, and a cell that already
// agrees with the rule is counted in neither number.
TEST(PassabilityEditor, AutoPaintsTheEnginesRuleOverPaintedBits) {
    auto doc = flatMap();
    raiseCorner(*doc, 5, 5);   // cells (5,5), (6,5), (5,6) and (6,6) share that corner
    setBit(*doc, 2, 2, true);  // painted on flat ground
    setBit(*doc, 6, 6, false);
    setBit(*doc, 5, 5, true);  // steep and painted so already
    // The rectangle covers the whole map. Cells (6, 5), (5, 6) and (6, 6) are steep with clear
    // bits, which makes 3 impassable; (2, 2) is flat with a set bit, which makes 1 passable; (5,
    // 5) is steep and set, so it is not counted.
    const PassabilityOutcome outcome =
        PassabilityEditor::paint(*doc, {ShapeRectangle{-20, -20, 200, 200}, PassabilityMode::fromHeights});
    EXPECT_EQ(
        outcome,
        (PassabilityOutcome{
            true, "Passability by the engine's rule: 3 cells became impassable (cliff), 1 passable", false}));
    EXPECT_EQ(impassable(*doc), (std::vector<std::string>{"5,5", "6,5", "5,6", "6,6"}));
}

TEST(PassabilityEditor, AMapWithoutBitsIsRefusedAndIgnored) {
    auto doc = flatMap();
    // Empties the bit array while the heights stay, which is how a map without these bits looks to
    // the editor.
    doc->file.terrain.cellCliffState.clear();
    EXPECT_EQ(PassabilityEditor::paint(*doc, {ShapeRectangle{0, 0, 30, 20}, PassabilityMode::impassable}),
              (PassabilityOutcome{false, "The map has no passability bits (no BlendTileData)", true}));
    PassabilityStroke stroke;
    PassabilityEditor::beginStroke(PassabilityToolState{}, stroke);
    // applyBrush has no note to give, so it only returns false. It also must not record the point:
    // the stroke stays as it was begun.
    EXPECT_FALSE(PassabilityEditor::applyBrush(*doc, brushOf(BrushShape::square, 3), stroke, middleOf(4, 4)));
    EXPECT_FALSE(stroke.lastPoint.has_value());
    EXPECT_TRUE(doc->undoSteps.empty());
}

// Follows one whole stroke: the mode is taken over from the tool state at its start, the counts
// add up across the brush calls, and the document groups everything between begin and commit into
// one undo step.
TEST(PassabilityEditor, BrushStrokeIsOneUndoStepWithItsCounts) {
    auto doc = flatMap();
    // Lies under the brush but is impassable beforehand, so it must be missing from the final
    // count.
    setBit(*doc, 4, 4, true);
    const std::string initial = document_test::stateOf(*doc);
    PassabilityToolState state;  // impassable at first
    PassabilityStroke stroke;
    stroke.madePassable = 9;  // beginStroke starts afresh
    doc->begin();
    PassabilityEditor::beginStroke(state, stroke);
    EXPECT_EQ(stroke.mode, PassabilityMode::impassable);
    EXPECT_EQ(stroke.madePassable, 0);
    const HeightToolState brush = brushOf(BrushShape::square, 3);
    EXPECT_TRUE(PassabilityEditor::applyBrush(*doc, brush, stroke, middleOf(4, 4)));
    EXPECT_FALSE(PassabilityEditor::applyBrush(*doc, brush, stroke, middleOf(4, 4))) << "same centre again";
    // The first call covers columns 3 to 5 and this one columns 4 to 6, both in rows 3 to 5.
    // Together that is 12 cells, and without the one set beforehand 11 are counted. Cells under
    // both positions count once.
    EXPECT_TRUE(PassabilityEditor::applyBrush(*doc, brush, stroke, middleOf(5, 4)));
    const PassabilityOutcome outcome = PassabilityEditor::endStroke(stroke);
    doc->commit();
    // An odd width takes the sample under the pointer as its centre and the cells from centre - 1 on.
    EXPECT_EQ(impassable(*doc), (std::vector<std::string>{"3,3", "4,3", "5,3", "6,3", "3,4", "4,4", "5,4",
                                                          "6,4", "3,5", "4,5", "5,5", "6,5"}));
    EXPECT_EQ(
        outcome,
        (PassabilityOutcome{
            true, "Passability brush: impassable: 11 cells became impassable (cliff), 0 passable", false}));
    ASSERT_EQ(doc->undoSteps.size(), 1u);
    const std::string after = document_test::stateOf(*doc);
    // Undo must bring back the state with (4, 4) still set, and redo the state after the whole
    // stroke rather than after one of its brush calls.
    ASSERT_TRUE(doc->undo());
    EXPECT_EQ(document_test::stateOf(*doc), initial);
    ASSERT_TRUE(doc->redo());
    EXPECT_EQ(document_test::stateOf(*doc), after);
}

// Between two pointer positions the brush is set down at points along the line. With a width of 1
// each of them paints a single cell, so a gap in the drag would show up as a missing cell.
TEST(PassabilityEditor, AFastDragLeavesNoGapAndSkipsRepeatedCentres) {
    struct Row {
        const char* name;
        PolygonPoint from;
        PolygonPoint to;
        std::vector<std::string> cells;
    };
    // In the row with 23 units the five points fall into cells 2, 2, 3, 3 and 4, so three cells
    // are painted and the repeated ones add nothing.
    const Row rows[] = {
        {"along a row",
         middleOf(1, 3),
         middleOf(9, 3),
         {"1,3", "2,3", "3,3", "4,3", "5,3", "6,3", "7,3", "8,3", "9,3"}},
        // 23 world units in 5 steps of 4.6: the pointer passes x 4.6, 9.2, 13.8, 18.4, 23.
        {"23 world units", PolygonPoint{0, 0}, PolygonPoint{23, 0}, {"2,2", "3,2", "4,2"}},
        {"diagonal", middleOf(1, 1), middleOf(5, 5), {"1,1", "2,2", "3,3", "4,4", "5,5"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto doc = flatMap();
        PassabilityStroke stroke;
        PassabilityEditor::beginStroke(PassabilityToolState{}, stroke);
        const HeightToolState brush = brushOf(BrushShape::square, 1);
        // The first call of a stroke has no earlier point and paints at this place alone; the next
        // one paints along the line from here.
        EXPECT_TRUE(PassabilityEditor::applyBrush(*doc, brush, stroke, row.from));
        EXPECT_TRUE(PassabilityEditor::applyBrush(*doc, brush, stroke, row.to));
        EXPECT_EQ(impassable(*doc), row.cells) << cellsText(impassable(*doc));
        // Every bit was clear at the start, so the count equals the number of cells only if none
        // was counted twice along the way.
        EXPECT_EQ(stroke.madeImpassable, static_cast<int64_t>(row.cells.size()));
        ASSERT_TRUE(stroke.lastPoint.has_value());
        EXPECT_EQ(*stroke.lastPoint, row.to);
    }
}

// The first call clears cell 2 of the row and the drag to cell 4 clears 3 and 4. Cell 5 is never
// reached and stays impassable, so the note says 3 passable.
TEST(PassabilityEditor, PassableStrokeCountsTheCellsItCleared) {
    auto doc = flatMap();
    for (int x = 2; x <= 5; ++x) {
        setBit(*doc, x, 4, true);
    }
    PassabilityToolState state;
    state.mode = PassabilityMode::passable;
    PassabilityStroke stroke;
    PassabilityEditor::beginStroke(state, stroke);
    const HeightToolState brush = brushOf(BrushShape::round, 1);
    EXPECT_TRUE(PassabilityEditor::applyBrush(*doc, brush, stroke, middleOf(2, 4)));
    EXPECT_TRUE(PassabilityEditor::applyBrush(*doc, brush, stroke, middleOf(4, 4)));
    EXPECT_EQ(impassable(*doc), (std::vector<std::string>{"5,4"}));
    EXPECT_EQ(
        PassabilityEditor::endStroke(stroke),
        (PassabilityOutcome{
            true, "Passability brush: passable: 0 cells became impassable (cliff), 3 passable", false}));
}

TEST(PassabilityEditor, AStrokeThatChangedNothingEndsUnchanged) {
    auto doc = flatMap();
    PassabilityToolState state;
    state.mode = PassabilityMode::passable;
    PassabilityStroke stroke;
    PassabilityEditor::beginStroke(state, stroke);
    // False means that no bit changed, not that the brush missed the map: the cells were clear
    // already, and the centre is still recorded, as lastX shows.
    EXPECT_FALSE(PassabilityEditor::applyBrush(*doc, brushOf(BrushShape::round, 5), stroke, middleOf(5, 5)));
    EXPECT_EQ(stroke.lastX, 5);
    // The note is exactly what describe gives. The remark that every cell was so already, which
    // paint adds in this case, does not appear for a stroke.
    EXPECT_EQ(
        PassabilityEditor::endStroke(stroke),
        (PassabilityOutcome{false, PassabilityEditor::describe("Passability brush: passable", 0, 0), false}));
    EXPECT_TRUE(doc->undoSteps.empty());
}

// A brush works on the bit grid rather than on cells, so unlike a shape it may also set the bits
// of the last column and row, and undo has to cover those as well.
TEST(PassabilityEditor, BrushAtTheEdgeReachesTheBitsPastTheCellsAndUndoes) {
    auto doc = flatMap();
    const std::string initial = document_test::stateOf(*doc);
    PassabilityStroke stroke;
    PassabilityEditor::beginStroke(PassabilityToolState{}, stroke);
    doc->begin();
    // Far east and south the brush reaches no cell: nothing is painted at
    // the edge nearest to it.
    EXPECT_FALSE(PassabilityEditor::applyBrush(*doc, brushOf(BrushShape::square, 3), stroke,
                                               PolygonPoint{5000, 5000}));
    // Holding the far point to the nearest edge would paint at the corner here, so the list has to
    // be empty before the brush comes back to the map.
    EXPECT_TRUE(impassable(*doc).empty());
    // Hanging over the corner, centred on the last sample (11, 9).
    EXPECT_TRUE(
        PassabilityEditor::applyBrush(*doc, brushOf(BrushShape::square, 3), stroke, PolygonPoint{95, 75}));
    doc->commit();
    // World (95, 75) falls on sample (11, 9). The brush would span columns 10 to 12 and rows 8 to
    // 10 and is cut to the grid of 12 by 10, which leaves four bits. Only (10, 8) of them belongs
    // to a cell.
    EXPECT_EQ(impassable(*doc), (std::vector<std::string>{"10,8", "11,8", "10,9", "11,9"}));
    ASSERT_TRUE(doc->undo());
    EXPECT_EQ(document_test::stateOf(*doc), initial);
    EXPECT_TRUE(impassable(*doc).empty());
}

TEST(PassabilityEditor, PointsThatAreNoNumberOrFarOffAreSafe) {
    auto doc = flatMap();
    PassabilityStroke stroke;
    PassabilityEditor::beginStroke(PassabilityToolState{}, stroke);
    const HeightToolState brush = brushOf(BrushShape::square, 1);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // One unusable coordinate is enough to turn the point down. It must not become the last point
    // either, or the next call would draw a line from a place that is no position.
    EXPECT_FALSE(PassabilityEditor::applyBrush(*doc, brush, stroke, PolygonPoint{nan, 5}));
    EXPECT_FALSE(PassabilityEditor::applyBrush(*doc, brush, stroke, PolygonPoint{5, inf}));
    EXPECT_FALSE(stroke.lastPoint.has_value());
    EXPECT_TRUE(impassable(*doc).empty());
    // A drag between the float range's ends finishes. Neither end reaches
    // the map; of its steps (each far longer than the map) only the one at
    // world 0, 0 lands on it, and paints the cell there.
    const float most = std::numeric_limits<float>::max();
    EXPECT_FALSE(PassabilityEditor::applyBrush(*doc, brush, stroke, PolygonPoint{-most, -most}));
    EXPECT_TRUE(impassable(*doc).empty()) << "nothing at the corner nearest to the far point";
    // The earlier far point missed the map but was kept as the last point, so this is a drag. The
    // distance between the two ends exceeds the float range, and the number of steps has to stay
    // bounded however long the line is.
    EXPECT_TRUE(PassabilityEditor::applyBrush(*doc, brush, stroke, PolygonPoint{most, most}));
    EXPECT_EQ(impassable(*doc), (std::vector<std::string>{"2,2"}));
}

// A painted bit has no record of its own that it was painted, so it lasts only until a height edit
// touches the cell and the rule writes the bit anew.
TEST(PassabilityEditor, AHeightEditRewritesAPaintedCellByTheRule) {
    auto doc = flatMap();
    raiseCorner(*doc, 5, 5);
    // Needed because raiseCorner changes the height alone; without it the bit would still be clear
    // and the check below would stop the test.
    CliffRule::initCliffFlagsFromHeights(doc->file.terrain);
    ASSERT_EQ(bit(*doc, 5, 5), 1);
    // World (35, 35) is the middle of cell (5, 5), and a radius of 1 reaches no other middle.
    ASSERT_TRUE(PassabilityEditor::paint(*doc, {ShapeDisc{35, 35, 1}, PassabilityMode::passable}).changed);
    ASSERT_EQ(bit(*doc, 5, 5), 0) << "painted passable while steep";
    // Raise one more corner of the cell, at sample (5, 5): world (30, 30).
    const HeightOutcome raised =
        HeightEditor::shapeHeight(*doc, ShapeHeight{ShapeDisc{30, 30, 1}, HeightMode::raise, 1.25f, 0});
    ASSERT_TRUE(raised.changed) << raised.note;
    // The raise of 1.25 is two height steps, from 10 to 12, while the corner at 30 already made
    // the cell steep. The bit comes back because the rule is applied to the edited cell, not
    // because the slope grew.
    EXPECT_EQ(bit(*doc, 5, 5), 1) << "the height edit sets the bit by the rule again";
}

// Only the first count carries a noun, so only that one switches between cell and cells.
TEST(PassabilityEditor, DescribeCountsCells) {
    struct Row {
        int64_t impassable;
        int64_t passable;
        const char* text;
    };
    const Row rows[] = {
        {0, 0, "N: 0 cells became impassable (cliff), 0 passable"},
        {1, 1, "N: 1 cell became impassable (cliff), 1 passable"},
        {2, 12, "N: 2 cells became impassable (cliff), 12 passable"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(PassabilityEditor::describe("N", row.impassable, row.passable), row.text);
    }
}

// Every real map: auto over the whole map leaves exactly the rule's bits,
// changes exactly the cells whose stored bit the map maker painted, and undo
// gives the map back byte for byte.
TEST(PassabilityEditor, AutoOnRealMapsRestoresTheRuleAndUndoes) {
    namespace fs = std::filesystem;
    const fs::path root = qor_test::realDataDir();
    // Without the data folder the test counts as skipped, not failed, so it can run on a machine
    // that has no maps.
    if (root.empty() || !fs::is_directory(root / "maps")) {
        GTEST_SKIP() << "no real maps in the shared real data folder";
    }
    std::vector<fs::path> maps;
    for (const auto& entry : fs::recursive_directory_iterator(root / "maps")) {
        if (entry.is_regular_file() && entry.path().extension() == ".map") {
            maps.push_back(entry.path());
        }
    }
    // A directory iterator gives its entries in no specified order; sorting makes the runs
    // repeatable.
    std::sort(maps.begin(), maps.end());
    int painted = 0;
    for (const fs::path& path : maps) {
        SCOPED_TRACE(path.filename().string());
        MapFile file;
        std::string error;
        try {
            // A file that does not parse is passed over whether the parser returns false or
            // throws, since this test is about painting and not about reading.
            if (!parseMap(qor_test::readFile(path), file, error)) {
                continue;
            }
        } catch (const ChunkError&) {
            continue;  // the empty file; the reader's own tests cover it
        }
        // The parsed file is moved into the document, so from here on the terrain has to be read
        // through doc.file.
        MapDocument doc(std::move(file));
        const MapTerrain& t = doc.file.terrain;
        // A cell needs two samples in each direction, so a smaller map has none to paint. Maps
        // passed over here do not count towards painted.
        if (t.cellCliffState.empty() || t.width < 2 || t.height < 2) {
            continue;
        }
        // The expected counts are taken before painting, because afterwards the stored bits no
        // longer tell what they were. The loops stop one short of the width and height, as the
        // last column and row have no cell.
        int64_t toImpassable = 0;
        int64_t toPassable = 0;
        for (int y = 0; y + 1 < t.height; ++y) {
            for (int x = 0; x + 1 < t.width; ++x) {
                const int rule = CliffBits::isCliffFromHeights(t, x, y) ? 1 : 0;
                if (rule != CliffBits::cliffState(t, x, y)) {
                    // The conditional picks the counter itself, not its value. A steep cell with a
                    // clear bit adds to toImpassable, a flat one with a set bit to toPassable.
                    ++(rule == 1 ? toImpassable : toPassable);
                }
            }
        }
        const std::string initial = document_test::stateOf(doc);
        const std::string saved = doc.save();
        const PassabilityOutcome outcome = PassabilityEditor::paint(
            doc, {ShapeRectangle{-81920, -81920, 81920, 81920}, PassabilityMode::fromHeights});
        ++painted;
        EXPECT_FALSE(outcome.error) << outcome.note;
        // A map whose bits all follow the rule already is a valid case and must report no change.
        EXPECT_EQ(outcome.changed, toImpassable + toPassable > 0) << outcome.note;
        // Searches for the counts instead of comparing the whole note, because paint appends a
        // remark when nothing changed.
        EXPECT_NE(outcome.note.find(PassabilityEditor::describe("Passability by the engine's rule",
                                                                toImpassable, toPassable)),
                  std::string::npos)
            << outcome.note;
        int64_t differing = 0;
        for (int y = 0; y + 1 < t.height; ++y) {
            for (int x = 0; x + 1 < t.width; ++x) {
                differing +=
                    (CliffBits::isCliffFromHeights(t, x, y) ? 1 : 0) != CliffBits::cliffState(t, x, y);
            }
        }
        EXPECT_EQ(differing, 0);
        if (outcome.changed) {
            // There is a step to undo only if something changed. A failed ASSERT leaves the whole
            // test, so the maps after this one would not be visited.
            ASSERT_TRUE(doc.undo());
            EXPECT_TRUE(document_test::stateOf(doc) == initial) << "undo did not restore the map";
            // Compares the written file as well as the state in memory. Using EXPECT_TRUE keeps a
            // failure from printing both files in full.
            EXPECT_TRUE(doc.save() == saved);
        }
    }
    // Guards against a run that passes merely because every map was skipped in the loop.
    EXPECT_GT(painted, 0) << "no real map had passability bits";
}

}  // namespace
}  // namespace qor_editor
