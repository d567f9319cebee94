/*
 * Checks the texture fill on small maps written as rows of letters, where a letter is the class
 * index counted from A. A test paints such a map, runs the fill with a texture looked up in a
 * fixed palette, and reads the base classes back as letters. Besides the result code, the tests
 * watch an optional limit that is set when an engine limit stops the fill. Where a refusal must
 * leave the terrain as it was, a copy taken before the call is compared afterwards.
 */
#include "core/terrain/texture_filler.h"

#include <gtest/gtest.h>

#include <string>

#include "core/terrain/texture_painter.h"
#include "core/terrain/tile_optimizer.h"
#include "texture_test_terrain.h"

namespace qor_editor {
namespace {

using texture_test::cell;
using texture_test::makeTerrain;

// The tile count is the width squared, as in 961 = 31 * 31, so Big alone covers a whole 31 by 31
// atlas. The order matters too: one test reaches A as entry 0.
const std::vector<GlobalTextureClass> palette = {
    {"A", 4, 2, false},      {"B", 4, 2, false},    {"C", 1, 1, false},  {"D", 4, 2, false},
    {"Big", 961, 31, false}, {"N16", 16, 4, false}, {"N9", 9, 3, false},
};

const GlobalTextureClass& game(const std::string& name) {
    for (const GlobalTextureClass& g : palette) {
        if (g.name == name) {
            return g;
        }
    }
    throw std::logic_error(name);
}

// The first row sets the width, so at least one row is needed. The painter works on t itself, and
// setTileIndex picks the tile of the class that suits the cell's position.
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

// Letters of the base classes; every cell's tile must be its class's own tile there.
std::string baseMap(MapTerrain t) {
    // The terrain comes in by value because the painter needs one it may change. Blends are
    // ignored here, so a blended cell still shows its base letter.
    TexturePainter p(t, false);
    std::string out;
    for (int32_t y = 0; y < t.height; ++y) {
        for (int32_t x = 0; x < t.width; ++x) {
            const int32_t c = p.textureClass(x, y, true);
            out += c < 0 ? '?' : static_cast<char>('A' + c);
            // A cell can have the right class and still the wrong tile of it, for example after
            // the tables are re-laid.
            if (c >= 0 && p.tileIndexForClass(x, y, c) != t.tileIndexes[cell(t, x, y)]) {
                out += '!';
            }
        }
        out += '\n';
    }
    return out;
}

FillResult fill(MapTerrain& t, int32_t x, int32_t y, const std::string& name, bool replace,
                std::optional<TextureLimit>& limit) {
    return TextureFiller::fill(t, x, y, game(name), replace, false, palette, limit);
}

TEST(TextureFiller, NothingToFillOrAlreadyThere) {
    MapTerrain t = makeTerrain(3, 3);
    const MapTerrain before = t;
    std::optional<TextureLimit> limit;
    EXPECT_EQ(fill(t, 0, 0, "A", false, limit), FillResult::alreadyThere);
    EXPECT_EQ(fill(t, 3, 0, "B", false, limit), FillResult::nothingToFill);
    EXPECT_EQ(fill(t, 0, -1, "B", false, limit), FillResult::nothingToFill);
    // Index 400 is tile 100 (four indexes to a tile), past the nine tiles of this map, so the cell
    // has no class to fill.
    t.tileIndexes[0] = 400;
    EXPECT_EQ(fill(t, 0, 0, "B", false, limit), FillResult::nothingToFill);
    t.tileIndexes[0] = before.tileIndexes[0];
    t.blendTileVersion = 0;
    EXPECT_EQ(fill(t, 0, 0, "B", false, limit), FillResult::nothingToFill);
    t.blendTileVersion = before.blendTileVersion;
    EXPECT_EQ(t, before);
    EXPECT_FALSE(limit);
}

TEST(TextureFiller, FloodFillsTheSideConnectedRegion) {
    MapTerrain t = painted({"AABBB", "ABBAB", "AAABB", "BBBBB"});
    std::optional<TextureLimit> limit;
    ASSERT_EQ(fill(t, 0, 0, "D", false, limit), FillResult::filled);
    ASSERT_EQ(t.textureClasses.size(), 4u);
    // D starts at tile 9, where the first three classes end, and its 4 tiles raise the count to
    // 13.
    EXPECT_EQ(t.textureClasses[3], (MapTextureClass{9, 4, 2, 0, "D"}));
    EXPECT_EQ(t.bitmapTileCount, 13);
    // (3,1) touches the region only at a corner and stays.
    EXPECT_EQ(baseMap(t), "DDBBB\nDBBAB\nDDDBB\nBBBBB\n");
}

TEST(TextureFiller, DoesNotCrossCorners) {
    MapTerrain t = painted({"ABAB", "BABA", "ABAB", "BABA"});
    std::optional<TextureLimit> limit;
    ASSERT_EQ(fill(t, 0, 0, "D", false, limit), FillResult::filled);
    EXPECT_EQ(baseMap(t), "DBAB\nBABA\nABAB\nBABA\n");
    ASSERT_EQ(fill(t, 1, 1, "D", false, limit), FillResult::filled);
    EXPECT_EQ(baseMap(t), "DBAB\nBDBA\nABAB\nBABA\n");
}

TEST(TextureFiller, BlendsOfTheFilledClassFollowIt) {
    MapTerrain t = painted({"AABB", "AABB", "BBBB"});
    TexturePainter p(t, false);
    p.blendTile(2, 0, 1, 0);                                         // A over (2,0) from the left
    p.blendTile(2, 1, 2, 2);                                         // B over B: no blend
    t.blendTiles.push_back(MapBlendTile{35, 1, 0, 0, 0, 1, 0, -1});  // C from the left
    t.blendTileIndexes[cell(t, 2, 1)] = static_cast<int16_t>(t.blendTiles.size() - 1);
    const MapBlendTile cBlend = t.blendTiles.back();
    const int16_t aBlendIndex = t.blendTileIndexes[cell(t, 2, 0)];
    const MapBlendTile aBlend = t.blendTiles[static_cast<size_t>(aBlendIndex)];
    std::optional<TextureLimit> limit;
    ASSERT_EQ(fill(t, 0, 0, "D", false, limit), FillResult::filled);
    TexturePainter q(t, false);
    // Only the source tile may change; the direction flags must stay those of the blend from the
    // left. The painter q is made after the fill so that its class table includes D.
    MapBlendTile moved = aBlend;
    moved.blendIndex = q.tileIndexForClass(2, 0, 3);
    EXPECT_EQ(t.blendTiles.at(static_cast<size_t>(t.blendTileIndexes[cell(t, 2, 0)])), moved);
    EXPECT_EQ(t.blendTiles.at(static_cast<size_t>(t.blendTileIndexes[cell(t, 2, 1)])), cBlend);
    EXPECT_EQ(baseMap(t), "DDBB\nDDBB\nBBBB\n");
}

TEST(TextureFiller, ReplaceRepaintsEveryCellOfTheClass) {
    MapTerrain t = painted({"ABAB", "BBBB", "ABCA"});
    std::optional<TextureLimit> limit;
    // With replace the fill reaches every A cell, connected or not; the C cell already there stays
    // C.
    ASSERT_EQ(fill(t, 0, 0, "C", true, limit), FillResult::filled);
    EXPECT_EQ(baseMap(t), "CBCB\nBBBB\nCBCC\n");
}

TEST(TextureFiller, ReplaceWithANewTextureSwapsTheClass) {
    MapTerrain t = painted({"BA", "AA"});
    std::optional<TextureLimit> limit;
    // N16 has 16 tiles and the palette's A only 4. This refusal is about size alone and leaves
    // limit empty. The size that counts is the one in the game list handed in, so raising A to 16
    // there is enough, though the map's own A still has 4 tiles.
    EXPECT_EQ(fill(t, 1, 1, "N16", true, limit), FillResult::replaceTooLarge);
    EXPECT_EQ(fill(t, 1, 1, "Big", true, limit), FillResult::replaceTooLarge);
    EXPECT_FALSE(limit);

    std::vector<GlobalTextureClass> bigger = palette;
    bigger[0].numTiles = 16;  // the game's A has 16 tiles
    ASSERT_EQ(TextureFiller::fill(t, 1, 1, game("N16"), true, false, bigger, limit), FillResult::filled);
    // Re-laid in order of first use: B (cell 0,0) first, then N16 in A's place; C unused.
    ASSERT_EQ(t.textureClasses.size(), 2u);
    EXPECT_EQ(t.textureClasses[0], (MapTextureClass{0, 4, 2, 0, "B"}));
    EXPECT_EQ(t.textureClasses[1], (MapTextureClass{4, 16, 4, 0, "N16"}));
    EXPECT_EQ(t.bitmapTileCount, 20);
    // The letters follow the new indexes: A now stands for B, and B for N16.
    EXPECT_EQ(baseMap(t), "AB\nBB\n");
}

// A swap renames the class and re-lays the tables; when the re-laid tables
// break a limit the swap is refused and the terrain keeps its old class.
TEST(TextureFiller, SwapThatTheOptimizerRefusesLeavesTheClass) {
    struct Row {
        const char* name;
        const char* oldGame;  // the game's texture of the class being replaced
        int32_t oldTiles;
        const char* otherGame;
        int32_t otherTiles;
        const char* texture;
        TextureLimit limit;
    };
    const Row rows[] = {
        // Big is as wide as the whole atlas: B finds no place beside it.
        {"atlas", "A", 961, "B", 4, "Big", TextureLimit::atlasSpace},
        // The game's B is far larger than the map's: re-laid, it passes 1024 tiles.
        {"source tiles", "A", 4, "B", 1024, "D", TextureLimit::sourceTiles},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MapTerrain t = painted({"BA", "AA"});
        const MapTerrain before = t;
        // This local hides the helper function of the same name, hence the qualified calls below.
        // A's count is at least that of the new texture (961 for Big, 4 for D), so the size check
        // passes and the optimizer decides.
        std::vector<GlobalTextureClass> game = palette;
        for (GlobalTextureClass& g : game) {
            if (g.name == row.oldGame) {
                g.numTiles = row.oldTiles;
            }
            if (g.name == row.otherGame) {
                g.numTiles = row.otherTiles;
            }
        }
        std::optional<TextureLimit> limit;
        EXPECT_EQ(TextureFiller::fill(t, 1, 1, ::qor_editor::game(row.texture), true, false, game, limit),
                  FillResult::limited);
        EXPECT_EQ(limit, row.limit);
        EXPECT_TRUE(t == before) << "the class was renamed all the same";

        std::optional<TextureLimit> refusal;
        // The same rename done by hand and given straight to the optimizer must be refused for the
        // same limit, which ties the fill's refusal to the optimizer. It must also leave its input
        // unchanged.
        MapTerrain renamed = before;
        renamed.textureClasses[0].name = row.texture;
        renamed.textureClasses[0].width = ::qor_editor::game(row.texture).width;
        const MapTerrain unoptimized = renamed;
        EXPECT_FALSE(TileOptimizer::optimize(renamed, game, refusal));
        EXPECT_EQ(refusal, row.limit);
        EXPECT_TRUE(renamed == unoptimized);
    }
}

TEST(TextureFiller, RefusedByTheEngineLimits) {
    MapTerrain t = painted({"AB", "BB"});
    const MapTerrain before = t;
    std::optional<TextureLimit> limit;
    // Big would bring the map to 9 + 961 = 970 tiles, still under 1024, so the tile limit does not
    // stop it. It needs the whole 31 by 31 atlas, which the map's own classes already share.
    EXPECT_EQ(fill(t, 0, 0, "Big", false, limit), FillResult::limited);
    EXPECT_EQ(limit, TextureLimit::atlasSpace);
    EXPECT_EQ(t, before);
}

TEST(TextureFiller, RunningOutOfBlendTilesIsReported) {
    MapTerrain t = painted({"AABB", "AABB", "BBBB"});
    TexturePainter p(t, false);
    p.blendTile(2, 0, 1, 0);
    // The A blend on (2,0) has to become a D blend, which needs a new entry, but the list is now
    // full.
    t.blendTiles.resize(maxBlendTiles);
    std::optional<TextureLimit> limit;
    EXPECT_EQ(fill(t, 0, 0, "D", false, limit), FillResult::limited);
    EXPECT_EQ(limit, TextureLimit::blendTiles);
}

}  // namespace
}  // namespace qor_editor
