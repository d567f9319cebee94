/*
 * Checks the cliff rule, which compares the height samples at a cell's corners and stores the
 * answer as one bit per cell, and the equality of the terrain tables. The cliff tests build a
 * small flat terrain, raise a sample and look at the returned answer and at the stored bits.
 * Neighbouring bits, the border cells and a missing bit array are covered as well.
 */
#include "core/mapfile/cliff_rule.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/terrain/terrain_tables.h"

namespace qor_editor {
namespace {

// Builds width times height samples of one value and a cleared bit array with one padded row per
// sample row. The cast comes before the multiplication so that the product is computed in size_t.
MapTerrain flatTerrain(int32_t width, int32_t height, uint8_t value = 10) {
    MapTerrain t;
    t.width = width;
    t.height = height;
    t.heights.assign(static_cast<std::size_t>(width) * height, value);
    t.cellCliffState.assign(static_cast<std::size_t>(height) * CliffRule::rowBytes(t), 0);
    return t;
}

// Reads a cell's bit, lowest bit first within a byte: cell (9, 0) is bit 1 of byte 1.
bool bit(const MapTerrain& t, int x, int y) {
    return (t.cellCliffState[y * CliffRule::rowBytes(t) + x / 8] >> (x % 8)) & 1;
}

// One bit per cell, rounded up to whole bytes: a width of 8 fits in 1 byte, and 9 needs 2.
TEST(CliffRule, RowBytesRoundsUp) {
    for (auto [width, bytes] : {std::pair{1, 1}, {8, 1}, {9, 2}, {12, 2}, {16, 2}, {17, 3}}) {
        MapTerrain t;
        t.width = width;
        EXPECT_EQ(CliffRule::rowBytes(t), bytes) << width;
    }
}

TEST(CliffRule, CliffWhenCornersSpanMoreThanNinePointEight) {
    // 15 steps are 9.375 world units (no cliff), 16 steps are 10 (cliff).
    struct Row {
        const char* name;
        uint8_t raised;
        bool cliff;
    };
    // The flat height is 10, so a raised corner of 25 is 15 steps higher and one of 26 is 16 steps
    // higher.
    const Row rows[] = {{"flat", 10, false}, {"15 steps", 25, false}, {"16 steps", 26, true}};
    for (const Row& row : rows) {
        MapTerrain t = flatTerrain(12, 4);
        t.heights[1 * 12 + 10] = row.raised;  // corner (10, 1) of cell (9, 0)
        // Starts with all bits set so that the test sees a bit being cleared as well as set, and
        // sees whether a neighbour was touched.
        t.cellCliffState.assign(t.cellCliffState.size(), 0xFF);
        EXPECT_EQ(CliffRule::setCellCliffFlagFromHeights(t, 9, 0), row.cliff) << row.name;
        EXPECT_EQ(bit(t, 9, 0), row.cliff) << row.name;
        EXPECT_TRUE(bit(t, 8, 0)) << row.name << ": neighbours keep their bits";
    }
}

TEST(CliffRule, InitSetsEveryCellAndLeavesTheLastColumnAlone) {
    MapTerrain t = flatTerrain(10, 3);
    // Sample (5, 1) is a corner of four cells, those with x 4 or 5 and y 0 or 1. These alone
    // become cliffs.
    t.heights[1 * 10 + 5] = 200;
    CliffRule::initCliffFlagsFromHeights(t);
    // Ten by three samples enclose nine by two cells, so the last column and the last row have no
    // bit to compute.
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 9; ++x) {
            const bool touches = (x == 4 || x == 5) && (y == 0 || y == 1);
            EXPECT_EQ(bit(t, x, y), touches) << x << "," << y;
        }
    }
    EXPECT_FALSE(bit(t, 9, 0));
    EXPECT_FALSE(bit(t, 0, 2));

    MapTerrain thin = flatTerrain(1, 5);
    // A terrain one sample wide has no cells at all. The 0xAA pattern would show any write to the
    // byte, whether it sets or clears bits.
    thin.cellCliffState.assign(thin.cellCliffState.size(), 0xAA);
    CliffRule::initCliffFlagsFromHeights(thin);
    EXPECT_EQ(thin.cellCliffState[0], 0xAA);
}

TEST(CliffRule, OutOfGridCellsNeverReadOrWriteOutside) {
    MapTerrain t = flatTerrain(4, 4);
    // Raises the sample at (3, 3), the far end of the grid.
    t.heights.back() = 255;
    EXPECT_FALSE(CliffRule::setCellCliffFlagFromHeights(t, -1, 0));
    EXPECT_FALSE(CliffRule::setCellCliffFlagFromHeights(t, 4, 0));
    EXPECT_FALSE(CliffRule::setCellCliffFlagFromHeights(t, 0, 4));
    // The last column has no far corners; it is answered from the samples it has.
    EXPECT_TRUE(CliffRule::setCellCliffFlagFromHeights(t, 3, 2));
    MapTerrain noBits = flatTerrain(4, 4);
    noBits.cellCliffState.clear();
    // Index 5 is sample (1, 1), a corner of cell (0, 0). The answer is still returned, but with no
    // bit array there is nothing to store it in, and the array is not created.
    noBits.heights[5] = 100;
    EXPECT_TRUE(CliffRule::setCellCliffFlagFromHeights(noBits, 0, 0));
    EXPECT_TRUE(noBits.cellCliffState.empty());
}

TEST(TerrainTables, EqualityLooksAtEveryMember) {
    TerrainTables base;
    base.bitmapTileCount = 3;
    base.edgeTileCount = 1;
    base.textureClasses = {{0, 4, 2, 9, "TEGrass"}};
    base.edgeClasses = {{0, 4, 2, 0, "Edge"}};
    base.blendTiles = {MapBlendTile{}, {3, 1, 0, 1, 0, 0, 1, 2}};
    base.cliffInfos = {MapCliffInfo{}, {4, 0.5f, 0, 0, 0, 0, 0, 0, 0, 1, 0}};
    base.repairs = {{TerrainCellLayer::extraBlendIndex, 7, -3}};
    EXPECT_EQ(base, base);
    // Each entry changes one thing in a copy of the base, so an equality that overlooks it fails
    // under that entry's name.
    const std::vector<std::pair<const char*, std::function<void(TerrainTables&)>>> changes = {
        {"bitmap count", [](TerrainTables& t) { t.bitmapTileCount = 4; }},
        {"edge count", [](TerrainTables& t) { t.edgeTileCount = 0; }},
        {"class kept value", [](TerrainTables& t) { t.textureClasses[0].keptValue = 0; }},
        {"class name", [](TerrainTables& t) { t.textureClasses[0].name = "TEGrass2"; }},
        {"edge width", [](TerrainTables& t) { t.edgeClasses[0].width = 3; }},
        {"blend flag", [](TerrainTables& t) { t.blendTiles[1].inverted = 1; }},
        {"blend edge class", [](TerrainTables& t) { t.blendTiles[1].customEdgeClass = -1; }},
        {"cliff coordinate", [](TerrainTables& t) { t.cliffInfos[1].v3 = 0.25f; }},
        {"cliff extra flag", [](TerrainTables& t) { t.cliffInfos[1].extraFlag = 1; }},
        {"repair value", [](TerrainTables& t) { t.repairs[0].value = 5; }},
        {"repair kind", [](TerrainTables& t) { t.repairs[0].kind = TerrainCellLayer::blendIndex; }},
        {"one more repair", [](TerrainTables& t) { t.repairs.push_back({}); }},
    };
    for (const auto& [name, change] : changes) {
        // A fresh copy for each change, so that an earlier difference cannot hide a missed one.
        TerrainTables other = base;
        change(other);
        EXPECT_FALSE(other == base) << name;
    }
}

}  // namespace
}  // namespace qor_editor
