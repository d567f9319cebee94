/*
 * Checks that a height written through TerrainHeightWriter also brings the cliff bits of the
 * touching cells up to date and leaves the others alone. The tests start from flatTerrain, write
 * with setHeight, then read back through height or CliffBits::cliffState. Samples are the corners
 * of cells, so 6 x 5 samples make 5 x 4 cells, and one inner sample touches four of them.
 */
#include "core/terrain/terrain_height_writer.h"

#include <gtest/gtest.h>

#include "core/terrain/cliff_bits.h"
#include "core/terrain/terrain_error.h"
#include "terrain_test_support.h"

namespace qor_editor {
namespace {

using terrain_test::flatTerrain;

TEST(TerrainHeightWriter, ReadsZeroOutsideAndIgnoresWritesThere) {
    MapTerrain t = flatTerrain(3, 3, 7);
    EXPECT_EQ(TerrainHeightWriter::height(t, 2, 2), 7);
    EXPECT_EQ(TerrainHeightWriter::height(t, -1, 0), 0);
    EXPECT_EQ(TerrainHeightWriter::height(t, 3, 0), 0);
    EXPECT_EQ(TerrainHeightWriter::height(t, 0, 3), 0);
    const MapTerrain before = t;
    TerrainHeightWriter::setHeight(t, 3, 1, 99);
    TerrainHeightWriter::setHeight(t, 1, -1, 99);
    EXPECT_EQ(t, before);
}

TEST(TerrainHeightWriter, RefreshesOnlyTheCellsAroundTheSample) {
    // Every bit starts set; a refresh by the rule clears it on flat ground.
    struct Row {
        const char* name;
        int x, y;
        std::vector<std::pair<int, int>> refreshed;
    };
    const Row rows[] = {
        {"first corner", 0, 0, {{0, 0}}},
        {"last corner", 5, 4, {{4, 3}}},
        {"inner", 2, 2, {{2, 2}, {1, 2}, {2, 1}, {1, 1}}},
        {"top edge", 3, 0, {{3, 0}, {2, 0}}},
    };
    for (const Row& row : rows) {
        MapTerrain t = flatTerrain(6, 5, 10);
        t.cellCliffState.assign(t.cellCliffState.size(), 0xFF);
        // The sample already holds 10. The bits must be recomputed all the same, so setHeight
        // can't return early on an equal value.
        TerrainHeightWriter::setHeight(t, row.x, row.y, 10);
        // Column 5 and row 4 have bits but are no cells, so theirs must stay 1 too.
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 6; ++x) {
                bool refreshed = false;
                for (auto [cx, cy] : row.refreshed) {
                    refreshed = refreshed || (cx == x && cy == y);
                }
                EXPECT_EQ(CliffBits::cliffState(t, x, y), refreshed ? 0 : 1)
                    << row.name << ": cell " << x << "," << y;
            }
        }
    }
}

TEST(TerrainHeightWriter, AHighSampleMakesItsCellsCliffs) {
    MapTerrain t = flatTerrain(4, 4, 10);
    // 26 - 10 is 16 steps, or 10 world units, and makes a cliff; 25 below leaves 15 steps, 9.375
    // units, and clears the bit again.
    TerrainHeightWriter::setHeight(t, 1, 1, 26);
    EXPECT_EQ(TerrainHeightWriter::height(t, 1, 1), 26);
    for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
        EXPECT_EQ(CliffBits::cliffState(t, x, y), 1) << x << "," << y;
    }
    EXPECT_EQ(CliffBits::cliffState(t, 2, 2), 0);
    TerrainHeightWriter::setHeight(t, 1, 1, 25);
    EXPECT_EQ(CliffBits::cliffState(t, 0, 0), 0);
}

TEST(TerrainHeightWriter, ShortHeightsAreRefused) {
    MapTerrain t = flatTerrain(4, 4);
    // Sample (3, 3) is index 3 * 4 + 3 = 15: inside the declared grid but past the five heights
    // left, so it throws instead of reading 0.
    t.heights.resize(5);
    EXPECT_THROW(TerrainHeightWriter::setHeight(t, 3, 3, 1), TerrainError);
    EXPECT_THROW(TerrainHeightWriter::height(t, 3, 3), TerrainError);
}

}  // namespace
}  // namespace qor_editor
