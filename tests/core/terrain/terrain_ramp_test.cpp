/*
 * Checks how TerrainRamp lays a straight slope between two ends. apply takes the ends in world
 * units and a full width, uses the ground height for an end that has none, writes the samples
 * strictly inside the band and returns how many it wrote. Samples are 10 world units apart, and
 * one height step is 0.625 units, or 10 sixteenths, the unit groundSixteenths answers in.
 */
#include "core/terrain/terrain_ramp.h"

#include <gtest/gtest.h>

#include "terrain_test_support.h"

namespace qor_editor {
namespace {

using terrain_test::at;
using terrain_test::flatTerrain;
using terrain_test::put;

TEST(TerrainRamp, GroundIsBilinearInSixteenths) {
    MapTerrain t = flatTerrain(3, 3);
    put(t, 1, 0, 10);
    put(t, 2, 0, 20);
    put(t, 1, 1, 30);
    struct Row {
        double x, y;
        int64_t ground;
    };
    // Points off the map are moved to the nearest edge: (1000, -50) reads sample (2, 0), 20 steps
    // or 200. In the middle of the first cell, (5, 5), the mean of 0, 10, 0 and 30 steps is 10, so
    // 100.
    const Row rows[] = {
        {0, 0, 0},     {10, 0, 100},   {5, 0, 50},     {20, 0, 200},  {1000, -50, 200},
        {10, 10, 300}, {10, 5, 200},   {5, 5, 100},    {-99, -99, 0}, {20, 20, 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(TerrainRamp::groundSixteenths(t, row.x, row.y), row.ground) << row.x << "," << row.y;
    }
    EXPECT_EQ(TerrainRamp::groundSixteenths(MapTerrain{}, 5, 5), 0);
    MapTerrain single = flatTerrain(1, 1, 7);
    EXPECT_EQ(TerrainRamp::groundSixteenths(single, 3, 3), 70);
}

TEST(TerrainRamp, SlopeBetweenTheEndsOnABandOfTheWidth) {
    // Border 3: sample (i, j) is at world ((i - 3) * 10, (j - 3) * 10).
    MapTerrain t = flatTerrain(15, 8, 50, 3);
    const RampEnd start{0, 0, 0.0f};
    const RampEnd end{100, 0, 10.0f};
    // Half the width is 20, so rows at y -10, 0 and 10 are inside, each with the nine samples from
    // x 10 to 90: 27 in all.
    EXPECT_EQ(TerrainRamp::apply(t, start, end, 40), 27);
    // z = 1.6 sixteenths per world unit along the ramp, rounded down to steps.
    const uint8_t expected[] = {1, 3, 4, 6, 8, 9, 11, 12, 14};
    for (int k = 0; k < 9; ++k) {
        for (int j : {2, 3, 4}) {
            EXPECT_EQ(at(t, 4 + k, j), expected[k]) << "x " << (k + 1) * 10 << " row " << j;
        }
        EXPECT_EQ(at(t, 4 + k, 1), 50) << "|y| = 20 is not strictly inside";
        EXPECT_EQ(at(t, 4 + k, 5), 50);
    }
    for (int j = 0; j < 8; ++j) {
        EXPECT_EQ(at(t, 3, j), 50) << "the start is not written";
        EXPECT_EQ(at(t, 13, j), 50) << "the end is not written";
    }
}

TEST(TerrainRamp, EndsWithoutHeightsTakeTheGround) {
    MapTerrain t = flatTerrain(12, 5, 0);
    for (int j = 0; j < 5; ++j) {
        put(t, 10, j, 100);
    }
    // From ground 0 at x 0 to ground 100 steps (1000 sixteenths) at x 100.
    EXPECT_EQ(TerrainRamp::apply(t, RampEnd{0, 20, std::nullopt}, RampEnd{100, 20, std::nullopt}, 10), 9);
    // Halfway along, the slope is at 500 sixteenths, which is 50 steps. The band reaches less than
    // 5 units to either side, so row 1, 10 units away, keeps its 0.
    EXPECT_EQ(at(t, 5, 2), 50);
    EXPECT_EQ(at(t, 1, 2), 10);
    EXPECT_EQ(at(t, 5, 1), 0);
}

TEST(TerrainRamp, SamePointOrOffTheMapDoesNothing) {
    MapTerrain t = flatTerrain(8, 8, 5);
    const MapTerrain before = t;
    // Two ends on one point give no direction to slope along, even though their heights differ.
    EXPECT_FALSE(TerrainRamp::reach(t, RampEnd{10, 10, 0.0f}, RampEnd{10, 10, 50.0f}, 40).has_value());
    EXPECT_EQ(TerrainRamp::apply(t, RampEnd{10, 10, 0.0f}, RampEnd{10, 10, 50.0f}, 40), 0);
    EXPECT_FALSE(TerrainRamp::reach(t, RampEnd{500, 10}, RampEnd{600, 10}, 40).has_value());
    // Closer than half a sixteenth: a reach, but no length to slope along.
    EXPECT_EQ(TerrainRamp::apply(t, RampEnd{10, 10, 0.0f}, RampEnd{10.01f, 10, 50.0f}, 40), 0);
    EXPECT_EQ(t, before);
}

TEST(TerrainRamp, HeightsBelowZeroClampToZero) {
    MapTerrain t = flatTerrain(12, 3, 40);
    // A downward ramp ends at 0; the band's bytes never wrap.
    EXPECT_GT(TerrainRamp::apply(t, RampEnd{0, 10, 159.375f}, RampEnd{100, 10, 0.0f}, 20), 0);
    // The start, 159.375 units, is 2550 sixteenths or 255 steps, the most a byte holds. The slope
    // falls 25.5 sixteenths per unit; at x 90 there are 255 left, which rounds down to 25 steps.
    EXPECT_EQ(at(t, 1, 1), 229);  // 2550 - 255 = 2295 sixteenths
    EXPECT_EQ(at(t, 9, 1), 25);
}

}  // namespace
}  // namespace qor_editor
