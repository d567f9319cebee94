/*
 * Checks the integer geometry of ShapeDistance: the distance from a point to a segment or a shape,
 * and the bounding box of a shape. Shapes are written in world units, while points, distances and
 * boxes are in sixteenths of one, so mixing the two scales is the easiest mistake to make when
 * adding a row. A point inside a shape or on its edge has distance 0, and fractions are cut off.
 */
#include "core/terrain/shape_distance.h"

#include <gtest/gtest.h>

#include <limits>

namespace qor_editor {
namespace {

constexpr int64_t kUnit = 16;  // sixteenths per world unit

TEST(ShapeDistance, SegmentDistanceByRegion) {
    struct Row {
        const char* name;
        int64_t x, y, ax, ay, bx, by, distance;
    };
    // Beyond either end the distance goes to the end point: (-3, 4) is 5 from the origin. Rounding
    // down shows in the diagonal row, where 100 / 14 gives 7, and in the degenerate one, where the
    // root of 13 gives 3.
    const Row rows[] = {
        {"before the start", -3, 4, 0, 0, 100, 0, 5},
        {"beyond the end", 103, -4, 0, 0, 100, 0, 5},
        {"beside", 50, -7, 0, 0, 100, 0, 7},
        {"on the line", 30, 0, 0, 0, 100, 0, 0},
        {"diagonal", 0, 10, 0, 0, 10, 10, 7},  // 10 * 10 / isqrt(200) = 100 / 14
        {"degenerate", 3, 4, 1, 1, 1, 1, 3},   // isqrt(4 + 9)
        {"at the end", 100, 0, 0, 0, 100, 0, 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ShapeDistance::segmentDistance(row.x, row.y, row.ax, row.ay, row.bx, row.by), row.distance)
            << row.name;
    }
}

TEST(ShapeDistance, DistanceToEachKind) {
    const TerrainShape disc = ShapeDisc{0, 0, 5};
    const TerrainShape rect = ShapeRectangle{0, 0, 10, 20};
    const TerrainShape triangle = ShapePolygon{{{0, 0}, {100, 0}, {50, 80}}};
    const TerrainShape path = ShapePath{40, {{0, 0}, {200, 0}}};
    struct Row {
        const char* name;
        const TerrainShape* shape;
        int64_t x, y, distance;
    };
    // The path is 40 wide, so it reaches 20 to each side and has round ends. At (215, -20) the
    // offset from the end point is 15 and 20, which is 25 away, and taking off 20 leaves 5 world
    // units.
    const Row rows[] = {
        {"disc centre", &disc, 0, 0, 0},
        {"disc rim", &disc, 5 * kUnit, 0, 0},
        {"3 outside the rim", &disc, 5 * kUnit + 3, 0, 3},
        {"disc diagonal", &disc, 48, 64, 0},        // 80 = 5 world units
        {"disc beyond", &disc, 0, -10 * kUnit, 5 * kUnit},
        {"rect inside", &rect, 5 * kUnit, 5 * kUnit, 0},
        {"rect edge", &rect, 10 * kUnit, 7 * kUnit, 0},
        {"rect corner out", &rect, 13 * kUnit, 24 * kUnit, 5 * kUnit},
        {"rect left", &rect, -2, 3, 2},
        {"triangle inside", &triangle, 50 * kUnit, 10 * kUnit, 0},
        {"triangle below", &triangle, 50 * kUnit, -6, 6},
        {"triangle vertex out", &triangle, 50 * kUnit, 85 * kUnit, 5 * kUnit},
        {"path side", &path, 100 * kUnit, 20 * kUnit, 0},
        {"path just beyond", &path, 100 * kUnit, 20 * kUnit + 1, 1},
        {"path around the end", &path, 220 * kUnit, 0, 0},
        {"path beyond the end", &path, 224 * kUnit, 0, 4 * kUnit},
        {"path round end", &path, 212 * kUnit, -16 * kUnit, 0},
        {"path off the round end", &path, 215 * kUnit, -20 * kUnit, 5 * kUnit},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ShapeDistance::distance(*row.shape, row.x, row.y), row.distance) << row.name;
    }
}

TEST(ShapeDistance, SelfCrossingPolygonCountsCrossings) {
    // A bow tie: the two triangles are inside, the points above and below
    // the crossing are outside.
    const TerrainShape bowTie = ShapePolygon{{{0, 0}, {100, 100}, {100, 0}, {0, 100}}};
    // Both points lie level with the crossing at (50, 50), one in the left triangle and one in the
    // right.
    EXPECT_EQ(ShapeDistance::distance(bowTie, 10 * kUnit, 50 * kUnit), 0);
    EXPECT_EQ(ShapeDistance::distance(bowTie, 90 * kUnit, 50 * kUnit), 0);
    // 30 / sqrt(2) world units from the nearer diagonal: 768000 / isqrt(5120000).
    EXPECT_EQ(ShapeDistance::distance(bowTie, 50 * kUnit, 20 * kUnit), 339);
    EXPECT_GT(ShapeDistance::distance(bowTie, 50 * kUnit, 80 * kUnit), 0);
}

TEST(ShapeDistance, EmptyShapesAreFar) {
    const int64_t far = std::numeric_limits<int64_t>::max();
    EXPECT_EQ(ShapeDistance::distance(ShapePolygon{}, 0, 0), far);
    // One point makes no segment, so the distance starts at the maximum and still loses the half
    // width, 20 * 16 = 320. A caller cannot detect an empty shape by comparing with the maximum
    // alone.
    EXPECT_EQ(ShapeDistance::distance(ShapePath{40, {{1, 1}}}, 0, 0), far - 320);
    int64_t minX, minY, maxX, maxY;
    // An empty shape gives an inverted box, so a loop from minimum to maximum visits nothing.
    ShapeDistance::bounds(ShapePolygon{}, minX, minY, maxX, maxY);
    EXPECT_GT(minX, maxX);
    EXPECT_GT(minY, maxY);
}

TEST(ShapeDistance, BoundsByKind) {
    struct Row {
        const char* name;
        TerrainShape shape;
        int64_t minX, minY, maxX, maxY;
    };
    // A path's box grows by half the width on each side: 10 * 16 + 320 = 480. The odd path is 3
    // sixteenths wide, and its half is cut to 1, giving -1 to 17.
    const Row rows[] = {
        {"disc", ShapeDisc{10, 20, 5}, 80, 240, 240, 400},
        {"rect", ShapeRectangle{-1, 2, 3, 4}, -16, 32, 48, 64},
        {"polygon", ShapePolygon{{{0, 5}, {-2, 1}, {3, -4}}}, -32, -64, 48, 80},
        {"path", ShapePath{40, {{0, 0}, {10, 5}}}, -320, -320, 480, 400},
        {"odd path", ShapePath{0.0625f * 3, {{0, 0}, {1, 0}}}, -1, -1, 17, 1},
    };
    for (const Row& row : rows) {
        // Left unset because bounds has to write all four values for each kind of shape.
        int64_t minX, minY, maxX, maxY;
        ShapeDistance::bounds(row.shape, minX, minY, maxX, maxY);
        EXPECT_EQ(minX, row.minX) << row.name;
        EXPECT_EQ(minY, row.minY) << row.name;
        EXPECT_EQ(maxX, row.maxX) << row.name;
        EXPECT_EQ(maxY, row.maxY) << row.name;
    }
}

}  // namespace
}  // namespace qor_editor
