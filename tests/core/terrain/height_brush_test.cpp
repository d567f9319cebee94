/*
 * Pins the numbers the height brushes produce: which sample a pointer position picks, how much
 * weight falls on a sample, how far a tool reaches and what repeated passes leave behind. Single
 * applications go through applyOnce, which calls HeightBrush::begin and then HeightBrush::apply on
 * a copy of the ground. That order matters, because begin puts the tool and the starting heights
 * into the HeightStroke, and apply takes no tool of its own. Tests of longer strokes call both
 * directly and share one HeightStroke between several applications.
 */
#include "core/terrain/height_brush.h"

#include <gtest/gtest.h>

#include "core/terrain/cliff_bits.h"
#include "core/terrain/terrain_error.h"
#include "core/terrain/terrain_math.h"
#include "terrain_test_support.h"

namespace qor_editor {
namespace {

using terrain_test::at;
using terrain_test::changedSamples;
using terrain_test::flatTerrain;
using terrain_test::put;

// Sets shape and size alone; strength, target and smoothing keep the defaults of HeightToolState.
// Expected values rely on that: the default strength of 3 turns ground of 50 into 53 at full
// weight.
HeightToolState brush(BrushShape shape, int32_t width, int32_t feather) {
    HeightToolState state;
    state.shape = shape;
    state.width = width;
    state.feather = feather;
    return state;
}

// One application on a copy of `terrain`; the changed samples in row order.
std::vector<std::string> applyOnce(const MapTerrain& terrain, const HeightToolState& state, HeightTool tool,
                                   int cx, int cy, MapTerrain* result = nullptr) {
    // The copy keeps `terrain` as the reference for the comparison at the end. A `result` pointing
    // at `terrain` itself would overwrite that reference before changedSamples runs, and the list
    // would come back empty.
    MapTerrain t = terrain;
    HeightStroke stroke;
    HeightBrush::begin(t, tool, stroke);
    HeightBrush::apply(t, state, stroke, cx, cy);
    if (result) {
        *result = t;
    }
    return changedSamples(terrain, t);
}

// An even width picks the nearest sample, an odd width the one at or before the pointer. With
// samples 10 units apart, x 16 lies at column 3.6: width 2 gives 4 and width 3 gives 3. Halves go
// up, so x 95 at width 4 is 11.5 and gives 12.
TEST(BrushFalloff, CentreSampleByParityOfTheWidth) {
    struct Row {
        float x;
        int32_t width, column;
    };
    // Border 2: world x 0 is column 2.
    const Row rows[] = {{14, 2, 3}, {14, 3, 3}, {16, 2, 4}, {16, 3, 3}, {-3, 3, 1},
                        {-3, 2, 2}, {-1e9f, 3, 0}, {1e9f, 2, 19}, {95, 4, 12}, {94.9f, 4, 11}};
    MapTerrain t = flatTerrain(20, 6, 0, 2);
    for (const Row& row : rows) {
        int32_t x = -1;
        int32_t y = -1;
        BrushFalloff::centerIndex(t, PolygonPoint{row.x, 1e9f}, row.width, x, y);
        EXPECT_EQ(x, row.column) << "x " << row.x << " width " << row.width;
        EXPECT_EQ(y, 5) << "rows clamp to the last";
    }
    MapTerrain none;
    int32_t x = -1;
    int32_t y = -1;
    BrushFalloff::centerIndex(none, PolygonPoint{50, 50}, 3, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

// Distances are counted in 1/256 of a sample. For an odd width the middle of the brush lies half a
// sample past the centre sample on both axes, which is why offsets 0 and 1 weigh the same at width
// 3. A square takes the larger of the two axis distances, a round brush the straight line.
TEST(BrushFalloff, WeightsAgainstHandCalculations) {
    struct Row {
        const char* name;
        BrushShape shape;
        int32_t dx, dy, width, feather, weight;
    };
    const Row rows[] = {
        // Odd width 1: the centre sample is 181/256 from the middle, beyond 128 + 13.
        {"round 1 centre", BrushShape::round, 0, 0, 1, 0, 0},
        {"square 1 centre", BrushShape::square, 0, 0, 1, 0, 65536},
        {"square 1 behind", BrushShape::square, -1, 0, 1, 0, 0},
        {"square 1 ahead", BrushShape::square, 1, 1, 1, 0, 65536},  // weighed, but never visited
        // Width 3: the 2 x 2 samples at (0..1, 0..1) are 181 away, others >= 404.
        {"round 3 centre", BrushShape::round, 0, 0, 3, 0, 65536},
        {"round 3 far corner", BrushShape::round, 1, 1, 3, 0, 65536},
        {"round 3 behind", BrushShape::round, -1, 0, 3, 0, 0},
        {"round 3 two beside", BrushShape::round, 2, 0, 3, 0, 0},
        // Width 2: the diagonal behind is 362 away, beyond 256 + 13.
        {"round 2 centre", BrushShape::round, 0, 0, 2, 0, 65536},
        {"round 2 behind", BrushShape::round, -1, 0, 2, 0, 65536},
        {"round 2 diagonal behind", BrushShape::round, -1, -1, 2, 0, 0},
        // Width 2, feather 1: d = 362, half 256: (256 - 106) * 65536 / 256.
        {"round 2 feathered diagonal", BrushShape::round, -1, -1, 2, 1, 38400},
        // Square width 2, feather 2: d = 512, half 256: (512 - 256) * 65536 / 512.
        {"square feather half", BrushShape::square, 2, 0, 2, 2, 32768},
        {"square feather end", BrushShape::square, 3, 0, 2, 2, 0},
        // Round width 3 feather 1 two behind: d = isqrt(640^2 + 128^2) = 652, half 384: 268 > 256.
        {"round 3 feather past", BrushShape::round, -2, 0, 3, 1, 0},
        // Two ahead: d = isqrt(384^2 + 128^2) = 404, 20 into the feather.
        {"round 3 feather in", BrushShape::round, 2, 0, 3, 1, (256 - 20) * 65536 / 256},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(BrushFalloff::blend(row.shape, 10, 10, 10 + row.dx, 10 + row.dy, row.width, row.feather), row.weight)
            << row.name;
    }
}

// The rows fit a size of width + 2 x feather + 2 for plateau, ramp and the feathered raise and
// lower: width 3 with feather 2 gives 9. Hard raise and smooth use the bare width, so smooth
// ignores its feather of 4.
TEST(HeightBrush, SizeReachAndExtentByTool) {
    struct Row {
        const char* name;
        HeightTool tool;
        int32_t width, feather, size;
    };
    const Row rows[] = {
        {"raise hard", HeightTool::raise, 3, 0, 3},     {"raise soft", HeightTool::raise, 3, 2, 9},
        {"lower soft", HeightTool::lower, 4, 1, 8},     {"plateau hard", HeightTool::plateau, 3, 0, 5},
        {"plateau soft", HeightTool::plateau, 2, 3, 10}, {"smooth", HeightTool::smooth, 5, 4, 5},
        {"ramp", HeightTool::ramp, 3, 1, 7},
    };
    for (const Row& row : rows) {
        const HeightToolState state = brush(BrushShape::round, row.width, row.feather);
        int32_t low = 0;
        int32_t high = 0;
        // The brush visits offsets from -low up to but not including high: size 9 covers -4 to 4,
        // and size 8 covers -4 to 3.
        HeightBrush::extent(state, row.tool, low, high);
        EXPECT_EQ(low, row.size / 2) << row.name;
        EXPECT_EQ(high, row.size - row.size / 2) << row.name;
        // The reach goes one sample past the visited ones on both sides: size 9 around column 10
        // visits 6 to 14, and the rectangle runs from 5 to 15.
        const TerrainRectangle reach = HeightBrush::reach(state, row.tool, 10, 20);
        EXPECT_EQ(reach, (TerrainRectangle{10 - row.size / 2 - 1, 20 - row.size / 2 - 1, 10 + high, 20 + high}))
            << row.name;
    }
}

// Weight and extent decide together. At square width 1 the sample ahead has full weight but lies
// outside the extent, so 4,4 alone changes. At round width 1 even the centre is too far from the
// middle, so nothing changes.
TEST(HeightBrush, HardBrushesChangeExactlyTheirSamples) {
    struct Row {
        const char* name;
        BrushShape shape;
        int32_t width;
        std::vector<std::string> changed;
    };
    const Row rows[] = {
        {"round 1", BrushShape::round, 1, {}},
        {"square 1", BrushShape::square, 1, {"4,4"}},
        {"round 3", BrushShape::round, 3, {"4,4", "5,4", "4,5", "5,5"}},
        {"round 2", BrushShape::round, 2, {"4,3", "3,4", "4,4"}},
        {"square 2", BrushShape::square, 2, {"3,3", "4,3", "3,4", "4,4"}},
        {"square 3", BrushShape::square, 3, {"3,3", "4,3", "5,3", "3,4", "4,4", "5,4", "3,5", "4,5", "5,5"}},
    };
    const MapTerrain ground = flatTerrain(9, 9, 50);
    for (const Row& row : rows) {
        MapTerrain after;
        EXPECT_EQ(applyOnce(ground, brush(row.shape, row.width, 0), HeightTool::raise, 4, 4, &after), row.changed)
            << row.name;
        // Reading indices by character position works because the 9 x 9 ground keeps both to one
        // digit.
        for (const std::string& sample : row.changed) {
            const int x = sample[0] - '0';
            const int y = sample[2] - '0';
            EXPECT_EQ(at(after, x, y), 53) << row.name << " " << sample << ": strength 3 at full weight";
        }
    }
}

// Rounding adds half a unit and floors, so exact halves go up in both directions: 1.5 steps raise
// by 2 but lower by 1.
TEST(HeightBrush, RaiseAndLowerRoundTheirWeights) {
    // Width 2, square, feather 2 at dx 2 weighs 32768; strength 3 gives
    // floorDivide(3 * 32768 + 32768, 65536) = 2 up and floorDivide(32768 - 98304, 65536) = -1 down.
    HeightToolState state = brush(BrushShape::square, 2, 2);
    MapTerrain raised;
    MapTerrain lowered;
    applyOnce(flatTerrain(12, 12, 100), state, HeightTool::raise, 5, 5, &raised);
    applyOnce(flatTerrain(12, 12, 100), state, HeightTool::lower, 5, 5, &lowered);
    EXPECT_EQ(at(raised, 5, 5), 103);
    EXPECT_EQ(at(raised, 7, 5), 102);
    EXPECT_EQ(at(raised, 8, 5), 100);
    EXPECT_EQ(at(lowered, 5, 5), 97);
    EXPECT_EQ(at(lowered, 7, 5), 99);
    // A third of the weight: floorDivide(3 * 21845 + 32768, 65536) = 1.
    EXPECT_EQ(floorDivide(3 * 21845 + 32768, 65536), 1);
}

// Results are clamped instead of wrapping in their byte: 250 + 21 would wrap to 15, and 5 - 21 to
// 240.
TEST(HeightBrush, RaiseAndLowerStopAtTheByteLimits) {
    HeightToolState state = brush(BrushShape::square, 3, 0);
    state.strength = 21;
    MapTerrain t;
    EXPECT_EQ(applyOnce(flatTerrain(6, 6, 250), state, HeightTool::raise, 2, 2, &t).size(), 9u);
    EXPECT_EQ(at(t, 2, 2), 255);
    MapTerrain low;
    applyOnce(flatTerrain(6, 6, 5), state, HeightTool::lower, 2, 2, &low);
    EXPECT_EQ(at(low, 2, 2), 0);
}

// A plateau is computed from the height a sample had at begin, then combined with its present
// height so that overlapping passes do not undo each other. The target of 16 lies between the two
// grounds, 20 and 10, so one application works in both directions.
TEST(HeightBrush, PlateauMovesOnlyTowardTheTargetFromTheStart) {
    HeightToolState state = brush(BrushShape::square, 2, 1);
    state.target = 16;
    MapTerrain t = flatTerrain(12, 12, 20);
    for (int x = 6; x < 12; ++x) {
        for (int y = 0; y < 12; ++y) {
            put(t, x, y, 10);
        }
    }
    HeightStroke stroke;
    HeightBrush::begin(t, HeightTool::plateau, stroke);
    HeightBrush::apply(t, state, stroke, 5, 5);
    EXPECT_EQ(at(t, 5, 5), 16) << "inside: the target";
    EXPECT_EQ(at(t, 4, 4), 16);
    // Feather sample at dx 2 (square d = 512, half 256, feather 256): weight 0.
    EXPECT_EQ(at(t, 3, 5), 20);
    // dx -1 from the centre is inside the square (d 256 <= 256).
    EXPECT_EQ(at(t, 6, 5), 16) << "low ground is raised";
    // Passing again with (6, 5) at no weight leaves what the stroke made:
    // t is its start height 10 and the sample keeps max(16, 10).
    HeightBrush::apply(t, state, stroke, 8, 5);
    EXPECT_EQ(at(t, 6, 5), 16);
    // Ground above the target only comes down, measured from its start.
    put(t, 4, 5, 30);
    // The 30 was written after begin, so the stroke still holds 20 as this sample's start. Full
    // weight gives 16, and the lower of 16 and 30 is kept.
    HeightBrush::apply(t, state, stroke, 5, 5);
    EXPECT_EQ(at(t, 4, 5), 16);
    HeightBrush::apply(t, state, stroke, 6, 5);
    EXPECT_EQ(stroke.lastX, 6);
    EXPECT_EQ(stroke.lastY, 5);
}

// The floor acts on a negative number here: -11.5 becomes -12. Truncating toward zero would give
// 29 instead of 28.
TEST(HeightBrush, PlateauFeatherMovesPartOfTheWay) {
    // Round width 2 feather 2 at (dx 2, dy 0): d = 512, half 256, fall 512:
    // weight 32768; s = 40, target 16: 40 + floorDivide(32768 - 24 * 32768, 65536) = 40 - 12 = 28.
    HeightToolState state = brush(BrushShape::round, 2, 2);
    state.target = 16;
    MapTerrain t;
    applyOnce(flatTerrain(12, 12, 40), state, HeightTool::plateau, 5, 5, &t);
    EXPECT_EQ(at(t, 5, 5), 16);
    EXPECT_EQ(at(t, 7, 5), 28);
}

// Smoothing accumulates. Each application adds 5 x rate to the sample's amount, and the height is
// computed again from the stored start of 90, not from the last result. At amount 100 that is
// floorDivide(2 * (10 * 100 + 155 * 90) + 255, 510) = 59.
TEST(HeightBrush, SmoothPullsTowardTheNeighbourhoodAverage) {
    // A spike of 90 on ground of 0, radius 1: average 10. Rate 10 gives an
    // amount of 50: floorDivide(2 * (10 * 50 + 205 * 90) + 255, 510) = 74.
    HeightToolState state = brush(BrushShape::square, 1, 0);
    state.smoothRate = 10;
    state.smoothRadius = 1;
    MapTerrain t = flatTerrain(7, 7, 0);
    put(t, 3, 3, 90);
    HeightStroke stroke;
    HeightBrush::begin(t, HeightTool::smooth, stroke);
    HeightBrush::apply(t, state, stroke, 3, 3);
    EXPECT_EQ(at(t, 3, 3), 74);
    EXPECT_EQ(stroke.smoothAmounts[3 * 7 + 3], 50);
    // Amounts 100, 150, 200, 250, then 300 passes 255: full pull, then a fresh start.
    const uint8_t expected[] = {59, 43, 27, 12, 10};
    for (uint8_t height : expected) {
        HeightBrush::apply(t, state, stroke, 3, 3);
        EXPECT_EQ(at(t, 3, 3), height);
    }
    // After the full pull the amount returns to 0 and the present height becomes the new start, so
    // further passes would smooth from 10.
    EXPECT_EQ(stroke.smoothAmounts[3 * 7 + 3], 0);
    EXPECT_EQ(stroke.startHeights, t.heights);
    EXPECT_EQ(stroke.smoothStart[3 * 7 + 3], 90) << "the stroke's own start is kept";
}

TEST(HeightBrush, SmoothAtTheEdgeReadsColumnOneBelowZero) {
    // Sample (0, 1) with radius 1 averages columns 1, 0, 1 of rows 0..2.
    HeightToolState state = brush(BrushShape::square, 1, 0);
    state.smoothRate = 10;
    MapTerrain t = flatTerrain(4, 4, 0);
    for (int y = 0; y < 4; ++y) {
        put(t, 1, y, 90);
    }
    HeightStroke stroke;
    HeightBrush::begin(t, HeightTool::smooth, stroke);
    // Six applications at rate 10 bring the amount to 300, past 255, so the sample ends on the
    // average itself and no partial weight blurs the sum.
    for (int i = 0; i < 6; ++i) {
        HeightBrush::apply(t, state, stroke, 0, 1);
    }
    EXPECT_EQ(at(t, 0, 1), 60) << "sum 540 over 9";
}

TEST(HeightBrush, HeightEditsRewritePassabilityByTheRule) {
    HeightToolState state = brush(BrushShape::square, 1, 0);
    state.strength = 16;
    MapTerrain t = flatTerrain(5, 5, 10);
    t.cellCliffState[4] = 0x01;  // cell (0, 4): no cell of the grid, left alone
    // t also receives the result, so the ground needs its own copy to compare against. The 5 x 5
    // samples hold 4 x 4 cells, which is why the bit set in row 4 has to survive the edit.
    const MapTerrain ground = t;
    applyOnce(ground, state, HeightTool::raise, 2, 2, &t);
    for (auto [x, y] : {std::pair{1, 1}, {2, 1}, {1, 2}, {2, 2}}) {
        EXPECT_EQ(CliffBits::cliffState(t, x, y), 1) << x << "," << y;
    }
    EXPECT_EQ(CliffBits::cliffState(t, 0, 0), 0);
    EXPECT_EQ(CliffBits::cliffState(t, 0, 4), 1) << "the last row has no cell; the rule leaves it";
}

// A HeightStroke fits the terrain it was begun on. This one holds the heights of 3 x 3 samples, so
// applying it to 6 x 6 has to throw.
TEST(HeightBrush, RampChangesNothingAndAStrokeOfAnotherTerrainIsRefused) {
    MapTerrain t = flatTerrain(6, 6, 10);
    EXPECT_TRUE(applyOnce(t, brush(BrushShape::square, 5, 0), HeightTool::ramp, 2, 2).empty());
    HeightStroke stroke;
    HeightBrush::begin(flatTerrain(3, 3), HeightTool::plateau, stroke);
    EXPECT_THROW(HeightBrush::apply(t, HeightToolState{}, stroke, 1, 1), TerrainError);
}

// Zero carries no sign, and six significant digits are kept, so 1234567 is rounded to 1.23457e+06.
TEST(SignedWorldUnits, FormatsLikePercentGWithASign) {
    struct Row {
        double value;
        const char* text;
    };
    const Row rows[] = {{1.875, "+1.875"}, {-0.625, "-0.625"}, {0, "0"},         {159.375, "+159.375"},
                        {10, "+10"},       {-100, "-100"},     {1234567, "+1.23457e+06"}};
    for (const Row& row : rows) {
        EXPECT_EQ(signedWorldUnits(row.value), row.text) << row.value;
    }
}

}  // namespace
}  // namespace qor_editor
