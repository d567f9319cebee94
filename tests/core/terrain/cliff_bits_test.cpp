/*
 * Checks the packed cliff flags of a terrain's cells and the height rule that decides which cells
 * are cliffs. cliffState and setCliffState work on the stored bits, isCliffFromHeights works on
 * the heights, and CliffRule carries the rule's answer over to the bits.
 */
#include "core/terrain/cliff_bits.h"

#include <gtest/gtest.h>

#include "core/terrain/terrain_error.h"
#include "terrain_test_support.h"

namespace qor_editor {
namespace {

using terrain_test::flatTerrain;
using terrain_test::put;

TEST(CliffBits, BitsAreReadAndWrittenLowestBitFirst) {
    MapTerrain t = flatTerrain(12, 3);
    CliffBits::setCliffState(t, 9, 1, true);
    // Twelve cells need two bytes a row, so cell (9, 1) lies in byte 1 * 2 + 9 / 8 = 3 at bit 9 %
    // 8 = 1, which is 0x02.
    EXPECT_EQ(t.cellCliffState[1 * 2 + 1], 0x02);
    EXPECT_EQ(CliffBits::cliffState(t, 9, 1), 1);
    EXPECT_EQ(CliffBits::cliffState(t, 8, 1), 0);
    CliffBits::setCliffState(t, 9, 1, false);
    EXPECT_EQ(t.cellCliffState[1 * 2 + 1], 0x00);
}

TEST(CliffBits, OutsideTheGridReadsPassableAndIgnoresWrites) {
    MapTerrain t = flatTerrain(9, 3);
    // With all bits set, a stray read would return 1 and a stray write would clear a bit.
    t.cellCliffState.assign(t.cellCliffState.size(), 0xFF);
    const std::vector<uint8_t> before = t.cellCliffState;
    const int cells[][2] = {{-1, 0}, {0, -1}, {9, 0}, {0, 3}};
    for (const auto& cell : cells) {
        EXPECT_EQ(CliffBits::cliffState(t, cell[0], cell[1]), 0) << cell[0] << "," << cell[1];
        CliffBits::setCliffState(t, cell[0], cell[1], false);
    }
    EXPECT_EQ(t.cellCliffState, before);
}

TEST(CliffBits, EmptyRowsReadPassableButTheRuleStillAnswers) {
    MapTerrain t = flatTerrain(4, 4);
    t.cellCliffState.clear();
    put(t, 1, 1, 100);
    EXPECT_EQ(CliffBits::cliffState(t, 0, 0), 0);
    CliffBits::setCliffState(t, 0, 0, true);
    CliffRule::initCliffFlagsFromHeights(t);
    EXPECT_TRUE(t.cellCliffState.empty());
    EXPECT_TRUE(CliffBits::isCliffFromHeights(t, 0, 0));
    // The return value is the rule's answer, given even when there is no byte to store it in.
    EXPECT_TRUE(CliffRule::setCellCliffFlagFromHeights(t, 0, 0));
}

TEST(CliffBits, RuleSplitsBetweenFifteenAndSixteenSteps) {
    struct Row {
        const char* name;
        uint8_t low, high;
        bool cliff;
    };
    const Row rows[] = {{"flat", 40, 40, false},   {"15 steps", 10, 25, false}, {"16 steps", 10, 26, true},
                        {"from 0", 0, 16, true},     {"top", 239, 255, true},     {"top 15", 240, 255, false}};
    for (const Row& row : rows) {
        MapTerrain t = flatTerrain(5, 5, row.low);
        put(t, 3, 3, row.high);  // the far corner of cell (2, 2)
        EXPECT_EQ(CliffBits::isCliffFromHeights(t, 2, 2), row.cliff) << row.name;
        EXPECT_EQ(CliffBits::cliffState(t, 2, 2), 0) << row.name << ": the rule does not write";
    }
}

TEST(CliffBits, RuleReadsCornersByFlatIndex) {
    // The cell of the last column takes its right corners from the next row's
    // first samples; past the last sample the height is 0.
    MapTerrain t = flatTerrain(4, 3, 20);
    // This sample has flat index 4, the upper right corner of cell (3, 0): 20 against 0 is a
    // cliff. Cell (1, 1) uses 5, 6, 9 and 10, all 20.
    put(t, 0, 1, 0);
    EXPECT_TRUE(CliffBits::isCliffFromHeights(t, 3, 0));
    EXPECT_TRUE(CliffBits::isCliffFromHeights(t, 3, 2));
    EXPECT_FALSE(CliffBits::isCliffFromHeights(t, 1, 1));
}

TEST(CliffBits, ShortRowsAreRefusedWithoutWriting) {
    MapTerrain t = flatTerrain(16, 4);
    // Two bytes a row put cell (0, 3) in byte 6, but only bytes 0 to 2 remain. An empty array
    // reads as passable; a short one is an error.
    t.cellCliffState.resize(3);
    EXPECT_THROW(CliffBits::cliffState(t, 0, 3), TerrainError);
    EXPECT_THROW(CliffBits::setCliffState(t, 0, 3, true), TerrainError);
    EXPECT_EQ(t.cellCliffState, std::vector<uint8_t>(3, 0));
}

}  // namespace
}  // namespace qor_editor
