/*
 * Tests how cliff cells get stretched texture coordinates. adjust() starts at one cell and spreads
 * over steep cells of the same texture class, while updateFlatCell() fits a single cell between
 * stretched neighbours; both add entries to cliffInfos and point cliffInfoIndexes at them, with
 * index 0 meaning no stretching. The mapper and the TexturePainter it is given work on the same
 * terrain. Corners run from 0 at (x, y) over (x + 1, y) and (x + 1, y + 1) to 3 at (x, y + 1).
 */
#include "core/terrain/cliff_texture_mapper.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/terrain/texture_limits.h"
#include "core/terrain/texture_painter.h"
#include "texture_test_terrain.h"

namespace qor_editor {
namespace {

using texture_test::cell;
using texture_test::makeTerrain;

CliffCorners withU(float u0, float u1, float u2, float u3) {
    CliffCorners c;
    c.uv = {CliffUv{u0, 0}, CliffUv{u1, 0}, CliffUv{u2, 0}, CliffUv{u3, 0}};
    return c;
}

TEST(CliffTextureMapper, UsMatch) {
    struct Row {
        float a, b;
        bool match;
    };
    // Two values match when they nearly coincide or lie well apart, in either order: gaps of
    // 0.0025 and 0.05 pass, 0.0045 fails. The gap 0.046875 is 3/64, which a float holds exactly,
    // and it still does not match.
    const Row rows[] = {{0, 0.05f, true},      {0.05f, 0, true},       {0, 0.046875f, false},
                        {0.1f, 0.1025f, true}, {0.1f, 0.1045f, false}, {0, 0, true}};
    for (const Row& r : rows) {
        EXPECT_EQ(CliffTextureMapper::usMatch(r.a, r.b), r.match) << r.a << " vs " << r.b;
    }
}

TEST(CliffTextureMapper, AddCliffInfoReservesEntryZeroAndStopsAtTheLimit) {
    MapTerrain t = makeTerrain(3, 3);
    TexturePainter p(t, false);
    CliffTextureMapper m(t, p);
    CliffCorners c = withU(0.01f, 0.02f, 0.03f, 0.04f);
    c.tile = 16;
    c.diagonalTurned = true;
    // The first add also puts a default entry at 0, so the new one gets index 1 and the size
    // becomes 2. Zero has to stay free because, as a return value, it means the add was refused.
    EXPECT_EQ(m.addCliffInfo(c), 1);
    ASSERT_EQ(t.cliffInfos.size(), 2u);
    EXPECT_EQ(t.cliffInfos[0], MapCliffInfo{});
    EXPECT_EQ(m.cornersOf(1), c);
    t.cliffInfos.resize(maxCliffInfos);
    EXPECT_EQ(m.addCliffInfo(c), 0);
    EXPECT_TRUE(m.cliffInfosFull());
    EXPECT_EQ(t.cliffInfos.size(), static_cast<size_t>(maxCliffInfos));
}

TEST(CliffTextureMapper, CornersOfNormalisesTheFlags) {
    MapTerrain t = makeTerrain(3, 3);
    t.cliffInfos = {MapCliffInfo{}, MapCliffInfo{}};
    // Nonzero bytes such as 7 and 200 read as true and are written back as 1, as entry 2 shows.
    t.cliffInfos[1].diagonalFlip = 7;
    t.cliffInfos[1].extraFlag = 200;
    TexturePainter p(t, false);
    CliffTextureMapper m(t, p);
    EXPECT_TRUE(m.cornersOf(1).diagonalTurned);
    EXPECT_TRUE(m.cornersOf(1).mismatched);
    m.addCliffInfo(m.cornersOf(1));
    EXPECT_EQ(t.cliffInfos[2].diagonalFlip, 1);
    EXPECT_EQ(t.cliffInfos[2].extraFlag, 1);
}

TEST(CliffTextureMapper, AdjustForTiling) {
    struct Row {
        const char* name;
        CliffCorners in;
        bool answer;
        std::array<float, 4> u;
        bool mismatched;
    };
    // The width is 0.125. Coordinates move by whole widths, as in 0.135 - 0.125 = 0.01 and -0.02 +
    // 0.125 = 0.105, and values close to an end snap to it: 0.005 to 0, 0.12 to 0.125. In the last
    // row 0.025 equals 0.14 + 0.01 - 0.125.
    const Row rows[] = {
        {"one width too far",
         withU(0.135f, 0.14f, 0.145f, 0.14f),
         true,
         {0.01f, 0.015f, 0.02f, 0.015f},
         false},
        {"near zero snaps", withU(0.005f, 0.05f, 0.02f, 0.03f), true, {0, 0.05f, 0.02f, 0.03f}, false},
        {"near the width snaps", withU(0.12f, 0.07f, 0.1f, 0.08f), true, {0.125f, 0.07f, 0.1f, 0.08f}, false},
        {"below zero", withU(-0.02f, -0.03f, -0.025f, -0.028f), true, {0.105f, 0.095f, 0.1f, 0.097f}, false},
        {"spread over half the width", withU(0.01f, 0.02f, 0.12f, 0.11f), false, {0.01f, 0.02f, 0, 0}, false},
        {"no shift helps", withU(-0.01f, 0.14f, -0.01f, -0.01f), false, {0, 0.025f, 0, 0}, true},
    };
    for (const Row& row : rows) {
        // A copy is needed because adjustForTiling rewrites the corners in place, even in cases
        // where it answers false.
        CliffCorners c = row.in;
        EXPECT_EQ(CliffTextureMapper::adjustForTiling(c, 0.125f), row.answer) << row.name;
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(c.uv[i].u, row.u[i], 1e-6) << row.name << " corner " << i;
        }
        EXPECT_EQ(c.mismatched, row.mismatched) << row.name;
    }
}

// A slope that rises `steps` per column from column 0 on.
MapTerrain slope(int32_t width, int32_t height, int32_t steps) {
    MapTerrain t = makeTerrain(width, height);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // Samples are bytes, so without the cap a long slope would wrap round to low heights
            // past 255.
            t.heights[cell(t, x, y)] = static_cast<uint8_t>(std::min(255, x * steps));
        }
    }
    return t;
}

TEST(CliffTextureMapper, SteepMeansAnEdgeOfMoreThanTwelveSteps) {
    for (int32_t steps : {12, 13}) {
        MapTerrain t = makeTerrain(3, 3);
        // Edges of 12 (or 13) steps but a diagonal of twice that.
        t.heights[cell(t, 1, 0)] = static_cast<uint8_t>(steps);
        t.heights[cell(t, 0, 1)] = static_cast<uint8_t>(steps);
        t.heights[cell(t, 1, 1)] = static_cast<uint8_t>(2 * steps);
        TexturePainter p(t, false);
        CliffTextureMapper m(t, p);
        EXPECT_TRUE(m.adjust(0, 0));
        // At 12 steps the diagonal already spans 24, yet the cell stays unstretched, so the edges
        // decide. adjust() returns true both times; its result does not tell whether anything was
        // stretched.
        EXPECT_EQ(t.cliffInfoIndexes[cell(t, 0, 0)] != 0, steps == 13) << steps;
    }
}

TEST(CliffTextureMapper, AdjustRefusesCellsOffTheGrid) {
    MapTerrain t = slope(4, 4, 20);
    TexturePainter p(t, false);
    CliffTextureMapper m(t, p);
    const MapTerrain before = t;
    EXPECT_FALSE(m.adjust(-1, 0));
    // Four samples across make three cells, 0 to 2, so 3 is the first one off the grid.
    EXPECT_FALSE(m.adjust(3, 0));
    EXPECT_FALSE(m.adjust(0, 3));
    t.tileIndexes[0] = 400;  // no class
    EXPECT_FALSE(m.adjust(0, 0));
    // The tile goes back so that the comparison shows just what adjust() itself changed.
    t.tileIndexes[0] = before.tileIndexes[0];
    EXPECT_EQ(t, before);
}

TEST(CliffTextureMapper, AdjustStretchesASlopeAndCentresIt) {
    MapTerrain t = slope(6, 5, 20);
    TexturePainter p(t, false);
    CliffTextureMapper m(t, p);
    ASSERT_TRUE(m.adjust(2, 2));
    // This is 0.0625, the width that u must fit into below, give or take a small tolerance. The v
    // range is centred on -f / 2 = -0.03125.
    const float f = 64.0f * 2 / 2048;
    float vMax = -10;
    float vMin = 10;
    for (int32_t y = 0; y < 4; ++y) {
        // Six by five samples make 5 by 4 cells, and the spread from (2, 2) has to reach them all.
        for (int32_t x = 0; x < 5; ++x) {
            const int16_t index = t.cliffInfos.empty() ? 0 : t.cliffInfoIndexes[cell(t, x, y)];
            ASSERT_NE(index, 0) << x << "," << y;
            const MapCliffInfo& info = t.cliffInfos[static_cast<size_t>(index)];
            EXPECT_EQ(info.tileIndex, 0);
            for (float v : {info.v0, info.v1, info.v2, info.v3}) {
                vMax = std::max(vMax, v);
                vMin = std::min(vMin, v);
            }
            for (float u : {info.u0, info.u1, info.u2, info.u3}) {
                EXPECT_GE(u, -1.6e-4f);
                EXPECT_LE(u, f + 1.6e-4f);
            }
        }
    }
    EXPECT_NEAR((vMax + vMin) / 2, -f / 2, 1e-5);
    // Neighbours along a row share their corners.
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x + 1 < 5; ++x) {
            const MapCliffInfo& l = t.cliffInfos[static_cast<size_t>(t.cliffInfoIndexes[cell(t, x, y)])];
            const MapCliffInfo& r = t.cliffInfos[static_cast<size_t>(t.cliffInfoIndexes[cell(t, x + 1, y)])];
            // A nonzero flag marks a mismatched cell, so pairs containing one are left out of the
            // shared corner check.
            if (l.extraFlag != 0 || r.extraFlag != 0) {
                continue;
            }
            EXPECT_NEAR(l.v1, r.v0, 1.0 / 256) << x << "," << y;
            EXPECT_NEAR(l.v2, r.v3, 1.0 / 256) << x << "," << y;
        }
    }
    // The v coordinates run down the slope: a height step is 1/1024.
    const MapCliffInfo& first = t.cliffInfos[static_cast<size_t>(t.cliffInfoIndexes[cell(t, 0, 0)])];
    // Corner 1 lies one column on and 20 steps higher, so v falls by 20 / 1024 as the height
    // rises.
    EXPECT_NEAR(first.v0 - first.v1, 20.0f / 1024, 1e-5);
}

TEST(CliffTextureMapper, AdjustLeavesOtherClassesAlone) {
    MapTerrain t = slope(6, 5, 20);
    TexturePainter p(t, false);
    // Columns 3 to 5 are as steep as the rest but belong to another class, so the spread from (0,
    // 0) must stop before them.
    for (int32_t y = 0; y < 5; ++y) {
        for (int32_t x = 3; x < 6; ++x) {
            p.setTileIndex(x, y, 1);
        }
    }
    // A flat patch of class C somewhere else keeps its old cliff info.
    t.cliffInfos = {MapCliffInfo{}, MapCliffInfo{32, 0.5f}};
    t.cliffInfoIndexes[cell(t, 5, 4)] = 1;
    CliffTextureMapper m(t, p);
    ASSERT_TRUE(m.adjust(0, 0));
    for (int32_t y = 0; y < 5; ++y) {
        for (int32_t x = 3; x < 6; ++x) {
            if (x == 5 && y == 4) {
                continue;
            }
            EXPECT_EQ(t.cliffInfoIndexes[cell(t, x, y)], 0) << x << "," << y;
        }
    }
    EXPECT_EQ(t.cliffInfoIndexes[cell(t, 5, 4)], 1);
    // Entry 1 must keep its place and contents while adjust() adds others, since cell (5, 4) still
    // refers to it by index.
    EXPECT_EQ(t.cliffInfos[1], (MapCliffInfo{32, 0.5f}));
    // Shows that adjust() did stretch something; the checks above would also pass if it had done
    // nothing.
    EXPECT_NE(t.cliffInfoIndexes[cell(t, 1, 1)], 0);
}

MapCliffInfo info(int32_t tile, std::array<float, 4> u, std::array<float, 4> v, uint8_t mismatched = 0) {
    return MapCliffInfo{tile, u[0], v[0], u[1], v[1], u[2], v[2], u[3], v[3], 0, mismatched};
}

TEST(CliffTextureMapper, FlatCellClosesTheShapeOfTwoStretchedNeighbours) {
    MapTerrain t = makeTerrain(4, 4);
    // Entries 2, 3 and 4 share their coordinates. Entry 3 differs in its tile, and so in its
    // class, and entry 4 in its mismatched flag, so a refusal further down has a single cause.
    t.cliffInfos = {MapCliffInfo{}, info(0, {0.01f, 0.02f, 0.02f, 0.01f}, {0, -0.01f, -0.03f, -0.02f}),
                    info(0, {0.02f, 0.03f, 0.03f, 0.02f}, {0, 0, -0.02f, -0.01f}),
                    info(16, {0.02f, 0.03f, 0.03f, 0.02f}, {0, 0, -0.02f, -0.01f}),
                    info(0, {0.02f, 0.03f, 0.03f, 0.02f}, {0, 0, -0.02f, -0.01f}, 1)};
    t.cliffInfoIndexes[cell(t, 0, 1)] = 1;  // left of (1,1)
    t.cliffInfoIndexes[cell(t, 1, 0)] = 2;  // above (1,1)
    TexturePainter p(t, false);
    CliffTextureMapper m(t, p);
    const std::vector<uint8_t> noMask;

    m.updateFlatCell(1, 1, 0, noMask);
    const int16_t index = t.cliffInfoIndexes[cell(t, 1, 1)];
    ASSERT_EQ(index, 5);
    const MapCliffInfo& made = t.cliffInfos[5];
    EXPECT_EQ(made.tileIndex, 0);
    const std::array<float, 4> u = {made.u0, made.u1, made.u2, made.u3};
    const std::array<float, 4> v = {made.v0, made.v1, made.v2, made.v3};
    // Corners 0 and 1 come from corners 3 and 2 of the cell above, and corner 3 from corner 2 of
    // the left one. Corner 2 closes the parallelogram as 1 + 3 - 0, so its v is -0.02 - 0.03 +
    // 0.01 = -0.04.
    const std::array<float, 4> wantU = {0.02f, 0.03f, 0.03f, 0.02f};
    const std::array<float, 4> wantV = {-0.01f, -0.02f, -0.04f, -0.03f};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(u[i], wantU[i], 1e-6) << i;
        EXPECT_NEAR(v[i], wantV[i], 1e-6) << i;
    }

    struct Row {
        const char* name;
        int16_t above;
        int32_t textureClass;
    };
    const Row refused[] = {{"one side only", 0, 0},
                           {"above is another class", 3, 0},
                           {"above is mismatched", 4, 0},
                           {"class past the list", 2, 9}};
    for (const Row& row : refused) {
        MapTerrain u2 = t;
        // The call above has already stretched (1, 1) in t, so each copy must drop that index
        // before the cell can be tried afresh.
        u2.cliffInfoIndexes[cell(u2, 1, 1)] = 0;
        u2.cliffInfoIndexes[cell(u2, 1, 0)] = row.above;
        const MapTerrain before = u2;
        TexturePainter q(u2, false);
        CliffTextureMapper n(u2, q);
        n.updateFlatCell(1, 1, row.textureClass, noMask);
        EXPECT_EQ(u2, before) << row.name;
    }
    // A cell with a cliff info of another class keeps it.
    t.cliffInfoIndexes[cell(t, 1, 1)] = 3;
    m.updateFlatCell(1, 1, 0, noMask);
    EXPECT_EQ(t.cliffInfoIndexes[cell(t, 1, 1)], 3);
}

TEST(CliffTextureMapper, PaintingNextToStretchedCellsStretchesTheCell) {
    MapTerrain t = slope(6, 5, 20);
    TexturePainter p(t, false);
    {
        // The mapper is gone before the painting starts, so the painter has to bring about the new
        // stretching by itself.
        CliffTextureMapper m(t, p);
        ASSERT_TRUE(m.adjust(0, 0));
    }
    const int16_t old = t.cliffInfoIndexes[cell(t, 2, 2)];
    ASSERT_NE(old, 0);
    p.setSingleTileIndex(2, 2, 0);
    EXPECT_NE(t.cliffInfoIndexes[cell(t, 2, 2)], 0);
    // A different index proves that painting made a new entry instead of leaving the one from
    // adjust().
    EXPECT_NE(t.cliffInfoIndexes[cell(t, 2, 2)], old);
    // Another class gets no stretching from A's neighbours.
    p.setSingleTileIndex(3, 2, 1);
    // adjust() had stretched this cell too, so 0 also shows that painting another class drops the
    // earlier entry.
    EXPECT_EQ(t.cliffInfoIndexes[cell(t, 3, 2)], 0);
}

}  // namespace
}  // namespace qor_editor
