/*
 * Covers edits that change heights in one call, inside a shape or from a grid of values, without a
 * stroke. HeightShaper::reach and gridReach tell which samples an edit concerns, or return
 * nothing; height, smooth and grid write them and return how many they covered. sampleX and
 * sampleY give sixteenths of a world unit, while stored heights are byte steps of 0.625 world
 * units.
 */
#include "core/terrain/height_shaper.h"

#include <gtest/gtest.h>

#include "core/terrain/cliff_bits.h"
#include "core/terrain/terrain_error.h"
#include "terrain_test_support.h"

namespace qor_editor {
namespace {

using terrain_test::at;
using terrain_test::changedSamples;
using terrain_test::flatTerrain;
using terrain_test::put;

// With a border of 2, column 0 lies at world x -20, which is -320 sixteenths. A reach is limited
// to existing samples first and widened by one each way afterwards, so a huge disc on 20 x 10
// samples gives -1 to 20. A shape from 1 to 9 falls between samples and has no reach.
TEST(HeightShaper, SamplePositionsAndReach) {
    const MapTerrain t = flatTerrain(20, 10, 0, 2);
    EXPECT_EQ(HeightShaper::sampleX(t, 0), -320);
    EXPECT_EQ(HeightShaper::sampleY(t, 5), 480);
    struct Row {
        const char* name;
        TerrainShape shape;
        double feather;
        std::optional<TerrainRectangle> reach;
    };
    const Row rows[] = {
        // x -5..25 is columns 2 (x 0) .. 4 (x 20); y 0..0 is row 2.
        {"rect", ShapeRectangle{-5, 0, 25, 0}, 0, TerrainRectangle{1, 1, 5, 3}},
        {"feather", ShapeRectangle{-5, 0, 25, 0}, 10, TerrainRectangle{0, 0, 6, 4}},
        {"clipped", ShapeDisc{0, 0, 1000}, 0, TerrainRectangle{-1, -1, 20, 10}},
        {"between samples", ShapeRectangle{1, 1, 9, 9}, 0, std::nullopt},
        {"off the map", ShapeDisc{-500, 0, 10}, 0, std::nullopt},
        {"beyond the last", ShapeDisc{180, 0, 5}, 0, std::nullopt},
        {"last column", ShapeDisc{170, 0, 5}, 0, TerrainRectangle{18, 1, 20, 3}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(HeightShaper::reach(t, row.shape, row.feather), row.reach) << row.name;
    }
}

// Radius 20 is two samples and the rim belongs to the disc, so 13 offsets satisfy dx * dx + dy *
// dy <= 4.
TEST(HeightShaper, SetInsideADiscTouchesNothingOutside) {
    MapTerrain t = flatTerrain(20, 20);
    const MapTerrain before = t;
    EXPECT_EQ(HeightShaper::height(t, ShapeDisc{50, 50, 20}, HeightMode::set, 16, 0), 13);
    for (const std::string& sample : changedSamples(before, t)) {
        const int x = std::stoi(sample);
        const int y = std::stoi(sample.substr(sample.find(',') + 1));
        EXPECT_LE((x - 5) * (x - 5) + (y - 5) * (y - 5), 4) << sample;
        EXPECT_EQ(at(t, x, y), 16) << sample;
    }
    EXPECT_EQ(changedSamples(before, t).size(), 13u);
}

TEST(HeightShaper, FeatherFallsOffWithDistance) {
    // Outside the rim by d sixteenths of a feather of 800: w = (800 - d) * 65536 / 800,
    // set from 0 toward 16: floorDivide(32768 + 16 w, 65536).
    MapTerrain t = flatTerrain(20, 20);
    // The feather of 50 units spans five samples past the rim at column 7, so it ends at column
    // 12.
    HeightShaper::height(t, ShapeDisc{50, 50, 20}, HeightMode::set, 16, 50);
    EXPECT_EQ(at(t, 7, 5), 16);
    EXPECT_EQ(at(t, 9, 5), 10);   // d 320, w 39321
    EXPECT_EQ(at(t, 10, 5), 6);   // d 480, w 26214
    EXPECT_EQ(at(t, 11, 5), 3);   // d 640, w 13107
    EXPECT_EQ(at(t, 12, 5), 0);   // d 800: not visited
}

TEST(HeightShaper, ModesAgainstHandCalculations) {
    struct Row {
        const char* name;
        HeightMode mode;
        int32_t value;
        uint8_t fromLow, fromHigh;  // results for ground at 10 and at 30
    };
    const Row rows[] = {
        {"set", HeightMode::set, 20, 20, 20},
        {"raise", HeightMode::raise, 5, 15, 35},
        {"lower", HeightMode::lower, 5, 5, 25},
        {"lower past zero", HeightMode::lower, 200, 0, 0},
        {"raise past the top", HeightMode::raise, 250, 255, 255},
        {"at least", HeightMode::atLeast, 20, 20, 30},
        {"at most", HeightMode::atMost, 20, 10, 20},
        {"raise by nothing", HeightMode::raise, 0, 10, 30},
    };
    // The rectangle holds samples 2,1 and 3,1, at 10 and 30. The returned 2 counts covered
    // samples, not changed ones: raising by 0 still returns 2.
    for (const Row& row : rows) {
        MapTerrain t = flatTerrain(6, 4, 10);
        put(t, 3, 1, 30);
        EXPECT_EQ(HeightShaper::height(t, ShapeRectangle{20, 10, 30, 10}, row.mode, row.value, 0), 2) << row.name;
        EXPECT_EQ(at(t, 2, 1), row.fromLow) << row.name;
        EXPECT_EQ(at(t, 3, 1), row.fromHigh) << row.name;
        EXPECT_EQ(at(t, 4, 1), 10) << row.name;
    }
}

// Strength runs from 0 to 255. At 255 a sample takes the average itself; at 0 it keeps its height
// but is still counted.
TEST(HeightShaper, SmoothTowardTheAverageBeforeTheEdit) {
    struct Row {
        const char* name;
        TerrainShape shape;
        int32_t strength;
        int64_t count;
        uint8_t spike, beside;
    };
    const Row rows[] = {
        {"strength 0", ShapeRectangle{50, 50, 50, 50}, 0, 1, 90, 0},
        {"full, one sample", ShapeRectangle{50, 50, 50, 50}, 255, 1, 10, 0},
        // Every neighbour averages the same snapshot: 90 / 9 = 10.
        {"full, nine samples", ShapeRectangle{40, 40, 60, 60}, 255, 9, 10, 10},
        // floorDivide(10 * 256 + 90 * 254 + 255, 510) = 50; beside: (2560 + 255) / 510 = 5.
        {"half", ShapeRectangle{40, 40, 60, 60}, 128, 9, 50, 5},
    };
    for (const Row& row : rows) {
        MapTerrain t = flatTerrain(10, 10);
        put(t, 5, 5, 90);
        EXPECT_EQ(HeightShaper::smooth(t, row.shape, row.strength, 1), row.count) << row.name;
        EXPECT_EQ(at(t, 5, 5), row.spike) << row.name;
        EXPECT_EQ(at(t, 4, 5), row.beside) << row.name;
    }
}

// Column -1 is mirrored to column 1. Clamping it to column 0 would give 270 / 9 = 30.
TEST(HeightShaper, SmoothAtTheEdgeReadsColumnOne) {
    MapTerrain t = flatTerrain(4, 4);
    for (int y = 0; y < 4; ++y) {
        put(t, 1, y, 90);
    }
    HeightShaper::smooth(t, ShapeRectangle{0, 10, 0, 10}, 255, 1);
    EXPECT_EQ(at(t, 0, 1), 60) << "columns 1, 0, 1: 540 / 9";
}

TEST(HeightShaper, GridOnFourSamplesWritesExactlyThem) {
    MapTerrain t = flatTerrain(10, 10);
    const MapTerrain before = t;
    EXPECT_EQ(HeightShaper::grid(t, 30, 40, 10, 2, 2, {1.25f, 2.5f, 3.75f, 5.0f}), 4);
    EXPECT_EQ(changedSamples(before, t), (std::vector<std::string>{"3,4", "4,4", "3,5", "4,5"}));
    EXPECT_EQ(at(t, 3, 4), 2);
    EXPECT_EQ(at(t, 4, 4), 4);
    EXPECT_EQ(at(t, 3, 5), 6);
    EXPECT_EQ(at(t, 4, 5), 8);
}

TEST(HeightShaper, GridInterpolatesBetweenValues) {
    // Spacing 20: the sample halfway along a row gets the mean of 0 and 10
    // world units, 80 sixteenths, 8 steps; halfway down both, the mean of four.
    MapTerrain t = flatTerrain(10, 10, 99);
    // Two values 20 units apart span three samples each way, hence 9. The ground of 99 marks what
    // was not written, as at 3,0.
    EXPECT_EQ(HeightShaper::grid(t, 0, 0, 20, 2, 2, {0, 10, 20, 30}), 9);
    EXPECT_EQ(at(t, 0, 0), 0);
    EXPECT_EQ(at(t, 1, 0), 8);
    EXPECT_EQ(at(t, 2, 0), 16);
    EXPECT_EQ(at(t, 1, 1), 24);
    EXPECT_EQ(at(t, 2, 2), 48);
    EXPECT_EQ(at(t, 3, 0), 99);
}

// A grid off the map is no error and returns 0. A list shorter than columns x rows throws and
// leaves the terrain as it was.
TEST(HeightShaper, GridOffTheMapOrShortIsRefused) {
    MapTerrain t = flatTerrain(10, 10);
    EXPECT_FALSE(HeightShaper::gridReach(t, 200, 0, 10, 2, 2).has_value());
    EXPECT_EQ(HeightShaper::grid(t, 200, 0, 10, 2, 2, {1, 2, 3, 4}), 0);
    const MapTerrain before = t;
    EXPECT_THROW(HeightShaper::grid(t, 0, 0, 10, 2, 2, {1, 2, 3}), TerrainError);
    EXPECT_EQ(t, before);
}

// Sample 2,2 rises from 10 to 26 and is a corner of cells 1,1 and 2,2, whose state becomes 1; cell
// 3,3 does not touch it.
TEST(HeightShaper, ShapeEditsRewritePassability) {
    MapTerrain t = flatTerrain(6, 6, 10);
    HeightShaper::height(t, ShapeRectangle{20, 20, 20, 20}, HeightMode::set, 26, 0);
    EXPECT_EQ(CliffBits::cliffState(t, 1, 1), 1);
    EXPECT_EQ(CliffBits::cliffState(t, 2, 2), 1);
    EXPECT_EQ(CliffBits::cliffState(t, 3, 3), 0);
}

}  // namespace
}  // namespace qor_editor
