/*
 * Runs TileOptimizer::optimize on small hand-built terrains and compares the resulting tables and
 * cell indexes with worked-out values. Cells are painted through TexturePainter, while blend
 * tiles, cliff infos and repairs are added by hand before the call. A tile index is a source tile
 * times four plus a quarter, so moving a class changes the indexes that point into it. Record 0 of
 * the blend table stands for no blend, so real records start at 1.
 */
#include "core/terrain/tile_optimizer.h"

#include <gtest/gtest.h>

#include <string>

#include "core/terrain/texture_limits.h"
#include "core/terrain/texture_painter.h"
#include "texture_test_terrain.h"

namespace qor_editor {
namespace {

using texture_test::cell;
using texture_test::makeTerrain;

// Builds a terrain from rows of letters, where a letter's distance from 'A' is its class number,
// so 'B' is class 1. The first row sets the width: there must be one, and no later row may be
// longer.
MapTerrain painted(const std::vector<std::string>& rows) {
    MapTerrain t = makeTerrain(static_cast<int32_t>(rows[0].size()), static_cast<int32_t>(rows.size()));
    TexturePainter p(t, false);
    for (size_t y = 0; y < rows.size(); ++y) {
        for (size_t x = 0; x < rows[y].size(); ++x) {
            p.setTileIndex(static_cast<int32_t>(x), static_cast<int32_t>(y), rows[y][x] - 'A');
        }
    }
    return t;
}

const std::vector<GlobalTextureClass> noPalette;

TEST(TileOptimizer, RenumbersInOrderOfFirstUseAndDropsUnused) {
    // First use runs C, B, A along the top row. C takes source tile 0, B the four from 1 and A the
    // four from 5, which makes nine once the unused class's four are gone from 13.
    MapTerrain t = painted({"CBAA", "CBAA"});
    t.textureClasses.push_back(MapTextureClass{9, 4, 2, 5, "Unused"});
    t.textureClasses[0].keptValue = 3;
    t.bitmapTileCount = 13;
    TexturePainter p(t, false);
    t.blendTiles = {MapBlendTile{}, MapBlendTile{5, 0, 1, 0, 0, 0, 0, -1}};  // used by no cell
    p.blendTile(2, 0, 1, 0);                                                 // B over A
    ASSERT_EQ(t.blendTileIndexes[cell(t, 2, 0)], 2);
    MapBlendTile used = t.blendTiles[2];

    ASSERT_TRUE(TileOptimizer::optimize(t, noPalette));
    ASSERT_EQ(t.textureClasses.size(), 3u);
    EXPECT_EQ(t.textureClasses[0], (MapTextureClass{0, 1, 1, 0, "C"}));
    EXPECT_EQ(t.textureClasses[1], (MapTextureClass{1, 4, 2, 0, "B"}));
    EXPECT_EQ(t.textureClasses[2], (MapTextureClass{5, 4, 2, 0, "A"}));
    EXPECT_EQ(t.bitmapTileCount, 9);
    TexturePainter q(t, false);
    const char* letters = "CBAA";
    for (int32_t y = 0; y < 2; ++y) {
        for (int32_t x = 0; x < 4; ++x) {
            const int32_t c = letters[x] == 'C' ? 0 : letters[x] == 'B' ? 1 : 2;
            EXPECT_EQ(t.tileIndexes[cell(t, x, y)], q.tileIndexForClass(x, y, c)) << x << "," << y;
        }
    }
    used.blendIndex = q.tileIndexForClass(2, 0, 1);
    ASSERT_EQ(t.blendTiles.size(), 2u);
    EXPECT_EQ(t.blendTiles[1], used);
    EXPECT_EQ(t.blendTileIndexes[cell(t, 2, 0)], 1);
}

TEST(TileOptimizer, MergesEqualBlendTilesAndDropsBlendsOfTheBase) {
    MapTerrain t = painted({"AAAAAAAA", "AAAAAAAA"});
    // A second class of the same name shares A's number: its blend re-lays to the base tile.
    t.textureClasses.push_back(MapTextureClass{9, 4, 2, 0, "A"});
    t.bitmapTileCount = 13;
    // B starts at source tile 4 and the second A at 9, so these point to quarter 0 of B's first
    // tile and quarter 1 of the second A's first tile.
    const MapBlendTile fromB{4 * 4 + 0, 1, 0, 0, 0, 1, 0, -1};
    const MapBlendTile fromSecondA{9 * 4 + 1, 1, 0, 0, 0, 0, 0, -1};
    t.blendTiles = {MapBlendTile{}, fromB, fromB, fromSecondA};
    // Cells (2,0) and (6,0) show the same quarter of B's tiles.
    t.blendTileIndexes[cell(t, 2, 0)] = 1;
    t.blendTileIndexes[cell(t, 6, 0)] = 2;
    // Over a base of A this would blend the texture into itself, so the cell's index must fall to
    // 0 and the record must go.
    t.blendTileIndexes[cell(t, 3, 0)] = 3;
    ASSERT_TRUE(TileOptimizer::optimize(t, noPalette));
    ASSERT_EQ(t.textureClasses.size(), 2u);  // A, then B from the blends
    EXPECT_EQ(t.textureClasses[1].name, "B");
    EXPECT_EQ(t.blendTiles.size(), 2u);
    EXPECT_EQ(t.blendTileIndexes[cell(t, 2, 0)], 1);
    EXPECT_EQ(t.blendTileIndexes[cell(t, 6, 0)], 1);
    EXPECT_EQ(t.blendTileIndexes[cell(t, 3, 0)], 0);
    // B follows A's four tiles and so starts at 4. Two cells share one tile column, so column 2
    // lands on tile 4 + 1, quarter 0.
    EXPECT_EQ(t.blendTiles[1].blendIndex, 5 * 4 + 0);  // re-laid at column 2: B's second tile
}

TEST(TileOptimizer, FlippedMarkNeedsAnExtraBlend) {
    MapTerrain t = painted({"AAB", "AAB"});
    // Two cells use record 1, whose inverted is 3, but only (0,1) has an extra blend on top. The
    // lone cell must drop the 2 and keep the 1, so one source record ends up as two.
    t.blendTiles = {MapBlendTile{}, MapBlendTile{16, 1, 0, 0, 0, 3, 0, -1},
                    MapBlendTile{32, 0, 1, 0, 0, 3, 0, -1}};
    t.blendTileIndexes[cell(t, 0, 0)] = 1;
    t.blendTileIndexes[cell(t, 0, 1)] = 1;
    t.extraBlendIndexes[cell(t, 0, 1)] = 2;
    ASSERT_TRUE(TileOptimizer::optimize(t, noPalette));
    const MapBlendTile& lone = t.blendTiles.at(static_cast<size_t>(t.blendTileIndexes[cell(t, 0, 0)]));
    const MapBlendTile& under = t.blendTiles.at(static_cast<size_t>(t.blendTileIndexes[cell(t, 0, 1)]));
    const MapBlendTile& extra = t.blendTiles.at(static_cast<size_t>(t.extraBlendIndexes[cell(t, 0, 1)]));
    EXPECT_EQ(lone.inverted, 1);
    EXPECT_EQ(under.inverted, 3);
    EXPECT_EQ(extra.inverted, 3);
    // C is painted on no cell. It stays because the extra blend shows it (32 is tile 8, quarter
    // 0), and it comes after the painted classes.
    EXPECT_EQ(t.textureClasses[2].name, "C");
}

TEST(TileOptimizer, RebasesCliffInfosAndKeepsOnlyCliffRepairs) {
    MapTerrain t = painted({"BA", "AA"});
    // B moves from source tile 4 to 0, so 4 * 4 + 2 = 18 becomes 2: the class start changes and
    // the quarter stays.
    t.cliffInfos = {MapCliffInfo{}, MapCliffInfo{4 * 4 + 2, 0.1f}};
    t.cliffInfoIndexes[cell(t, 0, 0)] = 1;
    t.repairs = {{TerrainCellLayer::blendIndex, 1, 90},
                 {TerrainCellLayer::cliffInfoIndex, 2, 91},
                 {TerrainCellLayer::extraBlendIndex, 3, 92}};
    ASSERT_TRUE(TileOptimizer::optimize(t, noPalette));
    EXPECT_EQ(t.textureClasses[0].name, "B");
    EXPECT_EQ(t.cliffInfos[1].tileIndex, 2);
    EXPECT_EQ(t.cliffInfoIndexes[cell(t, 0, 0)], 1);
    EXPECT_EQ(t.repairs, (std::vector<TerrainIndexRepair>{{TerrainCellLayer::cliffInfoIndex, 2, 91}}));
}

TEST(TileOptimizer, TakesTheGamesTileCounts) {
    MapTerrain t = painted({"AB", "BB"});
    // Classes match the palette by name. A grows to nine tiles, three wide, which pushes B's start
    // to 9; B is not listed and keeps the map's counts.
    const std::vector<GlobalTextureClass> palette = {{"A", 9, 3, false}};
    ASSERT_TRUE(TileOptimizer::optimize(t, palette));
    EXPECT_EQ(t.textureClasses[0], (MapTextureClass{0, 9, 3, 0, "A"}));
    EXPECT_EQ(t.textureClasses[1], (MapTextureClass{9, 4, 2, 0, "B"}));
}

TEST(TileOptimizer, RefusesPastTheLimitsAndChangesNothing) {
    struct Row {
        const char* name;
        std::vector<GlobalTextureClass> palette;
    };
    // B is in neither palette and keeps four tiles. The first row needs 1020 + 4 + 1 = 1025 source
    // tiles, one too many. The second needs only 961 + 4 + 1 = 966, so its refusal has to come
    // from the atlas check.
    const Row rows[] = {
        {"1025 source tiles", {{"A", 1020, 1, false}, {"C", 1, 1, false}}},
        {"atlas", {{"A", 961, 31, false}}},
    };
    for (const Row& row : rows) {
        MapTerrain t = painted({"ABC", "AAA"});
        const MapTerrain before = t;
        EXPECT_FALSE(TileOptimizer::optimize(t, row.palette)) << row.name;
        EXPECT_EQ(t, before) << row.name;
    }
    {
        MapTerrain t = painted({"ABC", "AAA"});
        const std::vector<GlobalTextureClass> exact = {{"A", 1019, 1, false}, {"C", 1, 1, false}};
        EXPECT_TRUE(TileOptimizer::optimize(t, exact)) << "1024 source tiles";
    }

    // 257 classes in use.
    MapTerrain many = makeTerrain(20, 20);
    many.textureClasses.clear();
    for (int32_t i = 0; i < 257; ++i) {
        many.textureClasses.push_back(MapTextureClass{i, 1, 1, 0, "T" + std::to_string(i)});
        many.tileIndexes[static_cast<size_t>(i)] = static_cast<int16_t>(i * 4);
    }
    many.bitmapTileCount = 257;
    const MapTerrain before = many;
    EXPECT_FALSE(TileOptimizer::optimize(many, noPalette));
    EXPECT_EQ(many, before);
    many.textureClasses.pop_back();
    // The cell that used class 256 goes back to class 0, or its index would point past the last
    // class. That leaves 256 classes, which must still be accepted.
    many.tileIndexes[256] = 0;
    EXPECT_TRUE(TileOptimizer::optimize(many, noPalette));

    MapTerrain none = makeTerrain(2, 2);
    none.textureClasses.clear();
    EXPECT_FALSE(TileOptimizer::optimize(none, noPalette));
    MapTerrain noBlendData = makeTerrain(2, 2);
    noBlendData.blendTileVersion = 0;
    EXPECT_FALSE(TileOptimizer::optimize(noBlendData, noPalette));
}

}  // namespace
}  // namespace qor_editor
