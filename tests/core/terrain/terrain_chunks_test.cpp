#include "core/terrain/terrain_chunks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/document/map_scene.h"
#include "core/terrain/terrain_error.h"
#include "core/terrain/terrain_atlas.h"
#include "fixtures/map_builder.h"

namespace qor_editor {
namespace {

using Corners = std::array<std::array<float, 2>, 4>;

// A 3 x 3-sample map (2 x 2 cells), border 1, one class "A" of width 1 on
// tile 0. Rows 0 and 1 lie at height 0, row 2 at 16 steps (10 world units).
MapTerrain tinyTerrain() {
    MapTerrain t;
    t.width = 3;
    t.height = 3;
    t.border = 1;
    t.heights = {0, 0, 0, 0, 0, 0, 16, 16, 16};
    t.blendTileVersion = 8;
    t.tileIndexes = {0, 1, 0, 2, 3, 2, 0, 1, 0};
    t.blendTileIndexes.assign(9, 0);
    t.extraBlendIndexes.assign(9, 0);
    t.cliffInfoIndexes.assign(9, 0);
    t.cellCliffState.assign(3, 0);
    t.textureClasses = {MapTextureClass{0, 1, 1, 0, "A"}};
    t.bitmapTileCount = 1;
    return t;
}

// Laid out by hand so every atlas coordinate below is a power-of-two fraction.
TerrainAtlasLayout tinyLayout() {
    TerrainAtlasLayout layout;
    layout.slots = {TerrainAtlasSlot{4, 4, 64}, TerrainAtlasSlot{76, 4, 64}};
    layout.tileClasses = {0};
    layout.width = 2048;
    layout.height = 128;
    return layout;
}

std::vector<uint8_t> littleEndianWords(const std::vector<uint32_t>& words) {
    std::vector<uint8_t> bytes;
    for (uint32_t w : words) {
        for (int s = 0; s < 32; s += 8) {
            bytes.push_back(static_cast<uint8_t>(w >> s));
        }
    }
    return bytes;
}

TEST(TerrainChunkBuilder, TinyMapGivesTheExactVertexAndIndexBytes) {
    const MapTerrain t = tinyTerrain();
    int32_t missing = 0;
    const TerrainChunk chunk = TerrainChunkBuilder().build(t, tinyLayout(), 0, 0, missing);
    EXPECT_EQ(missing, 0);
    ASSERT_EQ(chunk.vertices.size(), 16u);
    ASSERT_EQ(chunk.indices.size(), 24u);
    EXPECT_TRUE(chunk.impassableIndices.empty());

    // Vertex 0: sample (0, 0) at world (-10, -10, 0), flat normal, tile 0's
    // lower-left corner at atlas pixel (4, 68) = (4 / 2048, 68 / 128).
    const std::vector<uint32_t> vertex0 = {
        0xC1200000, 0xC1200000, 0x00000000,  // position -10, -10, 0
        0x00000000, 0x00000000, 0x3F800000,  // normal 0, 0, 1
        0x3B000000, 0x3F080000,              // uv 2^-9, 0.53125
        0x3B000000, 0x3F080000,              // blend uv: the base corner
        0x3B000000, 0x3F080000,              // extra uv: the base corner
        0x00000000, 0x00000000,              // alphas
    };
    const sql::Blob bytes = vertexBytes(chunk.vertices);
    ASSERT_EQ(bytes.size(), 16u * 56u);
    const std::vector<uint8_t> first(bytes.begin(), bytes.begin() + 56);
    EXPECT_EQ(first, littleEndianWords(vertex0));

    // Cell (1, 0) shows tile 1: the right half of the tile, lower quarter.
    // Its corner 1 is sample (2, 0): x = 10, left + 32 = 68 px.
    const TerrainVertex& v5 = chunk.vertices[5];
    EXPECT_EQ(v5.position, (std::array<float, 3>{10, -10, 0}));
    EXPECT_EQ(v5.uv, (std::array<float, 2>{68.0f / 2048, 68.0f / 128}));

    // Cell (0, 1), corner 3 is sample (0, 2): z = 10 and the slope faces -y.
    const TerrainVertex& v11 = chunk.vertices[11];
    EXPECT_EQ(v11.position, (std::array<float, 3>{-10, 10, 10}));
    const float l = std::sqrt(100.0f + 400.0f);
    EXPECT_FLOAT_EQ(v11.normal[0], 0.0f);
    EXPECT_FLOAT_EQ(v11.normal[1], -10.0f / l);
    EXPECT_FLOAT_EQ(v11.normal[2], 20.0f / l);
    // Tile 2 (upper quarter) at cell (0, 1): corner 3 is the quarter's top-left, (4, 4).
    EXPECT_EQ(v11.uv, (std::array<float, 2>{4.0f / 2048, 4.0f / 128}));

    // Every cell is split along 0-2 (flat, or both diagonals differ by 16).
    const std::vector<uint32_t> indices = {0, 2,  3,  0, 1, 2,  4,  6,  7,  4,  5,  6,
                                           8, 10, 11, 8, 9, 10, 12, 14, 15, 12, 13, 14};
    EXPECT_EQ(chunk.indices, indices);
    EXPECT_EQ(indexBytes(chunk.indices), littleEndianWords(indices));
}

TEST(TerrainChunkBuilder, ChunkCoversUpToThirtyTwoCellsOfTheGrid) {
    struct Row {
        const char* name;
        int32_t width, height, x0, y0;
        int32_t columns, rows;
    };
    const Row rows[] = {
        {"3 x 3 samples", 3, 3, 0, 0, 2, 2},
        {"x0 32 on a 40-wide map", 40, 10, 32, 0, 7, 9},
        {"65 x 65, first chunk", 65, 65, 0, 0, 32, 32},
        {"65 x 65, last chunk", 65, 65, 32, 32, 32, 32},
        {"66 x 66, last column", 66, 66, 64, 0, 1, 32},
        {"66 x 66, corner", 66, 66, 64, 64, 1, 1},
        {"past the last cell", 40, 40, 64, 0, 0, 0},
        {"one sample wide", 1, 40, 0, 0, 0, 0},
        {"no samples", 0, 0, 0, 0, 0, 0},
        {"above the grid", 40, 40, 0, -32, 0, 0},
        {"half above the grid", 40, 40, 0, -16, 32, 16},
    };
    for (const Row& r : rows) {
        MapTerrain t;
        t.width = r.width;
        t.height = r.height;
        t.border = 2;
        t.heights.assign(static_cast<size_t>(r.width) * static_cast<size_t>(r.height), 0);
        int32_t missing = 0;
        const TerrainChunk chunk = TerrainChunkBuilder().build(t, TerrainAtlasLayout{}, r.x0, r.y0, missing);
        const size_t cells = static_cast<size_t>(r.columns) * static_cast<size_t>(r.rows);
        EXPECT_EQ(chunk.x, r.x0) << r.name;
        EXPECT_EQ(chunk.y, r.y0) << r.name;
        EXPECT_EQ(chunk.vertices.size(), cells * 4) << r.name;
        EXPECT_EQ(chunk.indices.size(), cells * 6) << r.name;
        if (cells == 0) {
            continue;
        }
        // Cells run row by row; the last vertex is corner 3 of the last cell.
        const int32_t firstX = std::max(r.x0, 0);
        const int32_t firstY = std::max(r.y0, 0);
        EXPECT_EQ(chunk.vertices.front().position[0], static_cast<float>(firstX - 2) * 10) << r.name;
        EXPECT_EQ(chunk.vertices.front().position[1], static_cast<float>(firstY - 2) * 10) << r.name;
        EXPECT_EQ(chunk.vertices.back().position[0], static_cast<float>(firstX + r.columns - 1 - 2) * 10)
            << r.name;
        EXPECT_EQ(chunk.vertices.back().position[1], static_cast<float>(firstY + r.rows - 2) * 10) << r.name;
        EXPECT_EQ(chunk.indices.back(), static_cast<uint32_t>(cells * 4 - 2)) << r.name;
    }
}

TEST(TerrainChunkBuilder, UnblendedCellsSplitAlongTheFlatterDiagonal) {
    struct Row {
        const char* name;
        uint8_t h0, h1, h2, h3;  // corners (0,0), (1,0), (1,1), (0,1)
        uint32_t firstIndex;     // 0 for split 0-2, 1 for split 1-3
    };
    const Row rows[] = {
        {"flat", 5, 5, 5, 5, 0},
        {"equal differences", 0, 10, 0, 10, 0},
        {"corner 2 higher", 0, 10, 20, 10, 1},
        {"1-3 diagonal steeper", 0, 30, 0, 0, 0},
        {"0-2 diagonal steeper", 30, 0, 0, 0, 1},
    };
    for (const Row& r : rows) {
        MapTerrain t;
        t.width = 2;
        t.height = 2;
        t.heights = {r.h0, r.h1, r.h3, r.h2};
        int32_t missing = 0;
        const TerrainChunk chunk = TerrainChunkBuilder().build(t, TerrainAtlasLayout{}, 0, 0, missing);
        ASSERT_EQ(chunk.indices.size(), 6u) << r.name;
        EXPECT_EQ(chunk.indices[0], r.firstIndex) << r.name;
        // Without BlendTileData every coordinate and alpha is 0.
        for (const TerrainVertex& v : chunk.vertices) {
            EXPECT_EQ(v.uv, (std::array<float, 2>{0, 0})) << r.name;
            EXPECT_EQ(v.blendUv, (std::array<float, 2>{0, 0})) << r.name;
            EXPECT_EQ(v.extraUv, (std::array<float, 2>{0, 0})) << r.name;
            EXPECT_EQ(v.alpha, (std::array<float, 2>{0, 0})) << r.name;
        }
        EXPECT_EQ(missing, 0) << r.name;
    }
}

MapBlendTile blendTile(uint8_t h, uint8_t v, uint8_t right, uint8_t left, uint8_t inverted,
                       uint8_t longDiagonal, int32_t customEdge = -1) {
    MapBlendTile b;
    b.blendIndex = 0;
    b.horizontal = h;
    b.vertical = v;
    b.rightDiagonal = right;
    b.leftDiagonal = left;
    b.inverted = inverted;
    b.longDiagonal = longDiagonal;
    b.customEdgeClass = customEdge;
    return b;
}

TEST(TerrainChunkBuilder, BlendFlagsGiveCornerAlphasAndFlip) {
    struct Row {
        const char* name;
        MapBlendTile tile;
        std::array<float, 4> alphas;
        bool flip;
    };
    const Row rows[] = {
        {"horizontal from the left", blendTile(1, 0, 0, 0, 1, 0), {1, 0, 0, 1}, false},
        {"horizontal from the right", blendTile(1, 0, 0, 0, 0, 0), {0, 1, 1, 0}, false},
        {"horizontal flipped", blendTile(1, 0, 0, 0, 3, 0), {1, 0, 0, 1}, true},
        {"horizontal and vertical, inverted", blendTile(1, 1, 0, 0, 1, 0), {1, 1, 0, 1}, false},
        {"horizontal and vertical", blendTile(1, 1, 0, 0, 0, 0), {0, 1, 1, 1}, false},
        {"vertical from the row before", blendTile(0, 1, 0, 0, 1, 0), {1, 1, 0, 0}, false},
        {"vertical from the row after", blendTile(0, 1, 0, 0, 0, 0), {0, 0, 1, 1}, false},
        {"vertical flipped", blendTile(0, 1, 0, 0, 2, 0), {0, 0, 1, 1}, true},
        {"right diagonal inverted", blendTile(0, 0, 1, 0, 1, 0), {0, 1, 0, 0}, false},
        {"right diagonal inverted long", blendTile(0, 0, 1, 0, 1, 1), {1, 1, 1, 0}, false},
        {"right diagonal", blendTile(0, 0, 1, 0, 0, 0), {0, 0, 1, 0}, true},
        {"right diagonal long", blendTile(0, 0, 1, 0, 0, 1), {0, 1, 1, 1}, true},
        {"left diagonal inverted", blendTile(0, 0, 0, 1, 1, 0), {1, 0, 0, 0}, true},
        {"left diagonal inverted long", blendTile(0, 0, 0, 1, 1, 1), {1, 1, 0, 1}, true},
        {"left diagonal", blendTile(0, 0, 0, 1, 0, 0), {0, 0, 0, 1}, false},
        {"left diagonal long", blendTile(0, 0, 0, 1, 0, 1), {1, 0, 1, 1}, false},
        {"custom edge class", blendTile(1, 0, 0, 0, 3, 0, 0), {0, 0, 0, 0}, false},
        {"no direction", blendTile(0, 0, 0, 0, 1, 0), {0, 0, 0, 0}, false},
    };
    for (const Row& r : rows) {
        std::array<float, 4> alphas{9, 9, 9, 9};
        bool flip = !r.flip;
        TerrainChunkBuilder::blendCorners(r.tile, alphas, flip);
        EXPECT_EQ(alphas, r.alphas) << r.name;
        EXPECT_EQ(flip, r.flip) << r.name;
    }
}

// The tiny map with class "B" (tile 4, width 1) blended over cell (0, 0).
MapTerrain blendedTerrain(const MapBlendTile& tile) {
    MapTerrain t = tinyTerrain();
    t.textureClasses.push_back(MapTextureClass{1, 1, 1, 0, "B"});
    t.bitmapTileCount = 2;
    MapBlendTile b = tile;
    b.blendIndex = 4;
    t.blendTiles = {MapBlendTile{}, b};
    t.blendTileIndexes[0] = 1;
    return t;
}

TerrainAtlasLayout blendedLayout() {
    TerrainAtlasLayout layout = tinyLayout();
    layout.slots = {TerrainAtlasSlot{4, 4, 64}, TerrainAtlasSlot{76, 4, 64}, TerrainAtlasSlot{148, 4, 64}};
    layout.tileClasses = {0, 1};
    return layout;
}

TEST(TerrainChunkBuilder, BlendedCellCarriesTheBlendTileAndItsAlphas) {
    // A horizontal blend from the left: opaque at corners 0 and 3.
    const MapTerrain t = blendedTerrain(blendTile(1, 0, 0, 0, 1, 0));
    int32_t missing = 0;
    const TerrainChunk chunk = TerrainChunkBuilder().build(t, blendedLayout(), 0, 0, missing);
    ASSERT_EQ(chunk.vertices.size(), 16u);
    const float alphas[4] = {1, 0, 0, 1};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(chunk.vertices[i].alpha, (std::array<float, 2>{alphas[i], 0})) << "corner " << i;
        EXPECT_EQ(chunk.vertices[i].extraUv, chunk.vertices[i].uv) << "corner " << i;
    }
    // Class B's slot starts at x 76: tile 4 at cell (0, 0) is its lower-left quarter.
    EXPECT_EQ(chunk.vertices[0].blendUv, (std::array<float, 2>{76.0f / 2048, 68.0f / 128}));
    EXPECT_EQ(chunk.vertices[2].blendUv, (std::array<float, 2>{108.0f / 2048, 36.0f / 128}));
    EXPECT_EQ(chunk.vertices[4].alpha, (std::array<float, 2>{0, 0}));
    EXPECT_EQ(chunk.indices[0], 0u);  // not flipped: split 0-2
    EXPECT_EQ(missing, 0);

    // A flipped blend splits along 1-3 whatever the heights say.
    const MapTerrain flipped = blendedTerrain(blendTile(1, 0, 0, 0, 3, 0));
    const TerrainChunk second = TerrainChunkBuilder().build(flipped, blendedLayout(), 0, 0, missing);
    EXPECT_EQ(std::vector<uint32_t>(second.indices.begin(), second.indices.begin() + 6),
              (std::vector<uint32_t>{1, 3, 0, 1, 2, 3}));

    // An extra blend's flip counts when the first blend has none.
    MapTerrain extra = blendedTerrain(blendTile(1, 0, 0, 0, 1, 0));
    MapBlendTile diagonal = blendTile(0, 0, 1, 0, 0, 0);
    diagonal.blendIndex = 4;
    extra.blendTiles.push_back(diagonal);
    extra.extraBlendIndexes[0] = 2;
    const TerrainChunk third = TerrainChunkBuilder().build(extra, blendedLayout(), 0, 0, missing);
    EXPECT_EQ(third.indices[0], 1u);
    EXPECT_EQ(third.vertices[2].alpha, (std::array<float, 2>{0, 1}));
    EXPECT_EQ(third.vertices[2].extraUv, (std::array<float, 2>{108.0f / 2048, 36.0f / 128}));
}

TEST(TerrainChunkBuilder, TilesWithoutAnAtlasClassDrawThePlaceholderAndCount) {
    MapTerrain t = blendedTerrain(blendTile(1, 0, 0, 0, 1, 0));
    t.tileIndexes[0] = 40;            // tile number 10: past the layout's table
    t.blendTiles[1].blendIndex = -4;  // a negative tile belongs to no class
    TerrainAtlasLayout layout = blendedLayout();
    int32_t missing = 0;
    const TerrainChunk chunk = TerrainChunkBuilder().build(t, layout, 0, 0, missing);
    EXPECT_EQ(missing, 2);  // the base tile and the blend tile of cell (0, 0)
    // The placeholder is the layout's last slot, (148, 4): a 32 x 32 square.
    EXPECT_EQ(chunk.vertices[0].uv, (std::array<float, 2>{148.0f / 2048, 36.0f / 128}));
    EXPECT_EQ(chunk.vertices[2].uv, (std::array<float, 2>{180.0f / 2048, 4.0f / 128}));
    EXPECT_EQ(chunk.vertices[0].blendUv, chunk.vertices[0].uv);

    // A class the layout maps but has no slot for (an atlas of other classes) is missing too.
    layout.tileClasses = {0, 1, 2};
    t.tileIndexes[0] = 8;
    t.blendTileIndexes[0] = 0;
    missing = 0;
    (void)TerrainChunkBuilder().build(t, layout, 0, 0, missing);
    EXPECT_EQ(missing, 1);
}

TEST(TerrainChunkBuilder, CliffInfoOfTheTilesClassStretchesTheCorners) {
    MapTerrain t = tinyTerrain();
    MapCliffInfo info;
    info.tileIndex = 0;  // class A
    info.u0 = 0.03125f;  // 64 px
    info.v0 = 0.0f;
    info.u1 = 0.046875f;  // 96 px
    info.v1 = 0.0f;
    info.u2 = 0.046875f;
    info.v2 = -0.015625f;  // -32 px
    info.u3 = 0.03125f;
    info.v3 = -0.015625f;
    info.diagonalFlip = 1;
    t.cliffInfos = {MapCliffInfo{}, info};
    t.cliffInfoIndexes[0] = 1;
    // An unflipped blend would split the cell along 0-2; the turned cliff
    // info hands the split back to the heights, which say 1-3.
    MapBlendTile blend = blendTile(1, 0, 0, 0, 1, 0);
    blend.blendIndex = 1;
    t.blendTiles = {MapBlendTile{}, blend};
    t.blendTileIndexes[0] = 1;
    t.heights[0] = 40;
    int32_t missing = 0;
    const TerrainChunk chunk = TerrainChunkBuilder().build(t, tinyLayout(), 0, 0, missing);
    // Corner j = (slot x + 2048 u, slot y + 64 + 2048 v).
    EXPECT_EQ(chunk.vertices[0].uv, (std::array<float, 2>{68.0f / 2048, 68.0f / 128}));
    EXPECT_EQ(chunk.vertices[1].uv, (std::array<float, 2>{100.0f / 2048, 68.0f / 128}));
    EXPECT_EQ(chunk.vertices[2].uv, (std::array<float, 2>{100.0f / 2048, 36.0f / 128}));
    EXPECT_EQ(chunk.vertices[3].uv, (std::array<float, 2>{68.0f / 2048, 36.0f / 128}));
    EXPECT_EQ(chunk.vertices[0].blendUv, chunk.vertices[0].uv);  // the blend's tile is of the same class
    EXPECT_EQ(chunk.indices[0], 1u);                             // |40 - 0| > |0 - 0|: split 1-3

    t.cliffInfos[1].diagonalFlip = 0;
    const TerrainChunk unturned = TerrainChunkBuilder().build(t, tinyLayout(), 0, 0, missing);
    EXPECT_EQ(unturned.indices[0], 0u);
    t.blendTileIndexes[0] = 0;

    // A cliff info of another class leaves the tile's own corners.
    t.textureClasses.push_back(MapTextureClass{1, 1, 1, 0, "B"});
    t.cliffInfos[1].tileIndex = 4;
    TerrainAtlasLayout layout = tinyLayout();
    layout.slots.insert(layout.slots.begin() + 1, TerrainAtlasSlot{76, 4, 64});
    layout.tileClasses = {0, 1};
    const TerrainChunk other = TerrainChunkBuilder().build(t, layout, 0, 0, missing);
    EXPECT_EQ(other.vertices[0].uv, (std::array<float, 2>{4.0f / 2048, 68.0f / 128}));
}

TEST(TerrainChunkBuilder, ImpassableCellsRepeatTheirIndices) {
    MapTerrain t = tinyTerrain();
    t.cellCliffState = {0x02, 0x01, 0x00};  // cells (1, 0) and (0, 1)
    int32_t missing = 0;
    const TerrainChunk chunk = TerrainChunkBuilder().build(t, tinyLayout(), 0, 0, missing);
    EXPECT_EQ(chunk.impassableIndices, (std::vector<uint32_t>{4, 6, 7, 4, 5, 6, 8, 10, 11, 8, 9, 10}));
}

TEST(TerrainChunkBuilder, TablesThatDoNotMatchTheGridAreRefused) {
    struct Row {
        const char* name;
        void (*spoil)(MapTerrain&);
    };
    const Row rows[] = {
        {"negative width", [](MapTerrain& t) { t.width = -3; }},
        {"short heights", [](MapTerrain& t) { t.heights.pop_back(); }},
        {"short tile indexes", [](MapTerrain& t) { t.tileIndexes.resize(4); }},
        {"no tile indexes", [](MapTerrain& t) { t.tileIndexes.clear(); }},
        {"long blend indexes", [](MapTerrain& t) { t.blendTileIndexes.push_back(0); }},
        {"short extra blend indexes", [](MapTerrain& t) { t.extraBlendIndexes.resize(2); }},
        {"short cliff info indexes", [](MapTerrain& t) { t.cliffInfoIndexes.resize(8); }},
        {"blend tile past the list", [](MapTerrain& t) { t.blendTileIndexes[4] = 1; }},
        {"cliff info past the list", [](MapTerrain& t) { t.cliffInfoIndexes[0] = 3; }},
    };
    for (const Row& r : rows) {
        MapTerrain t = tinyTerrain();
        r.spoil(t);
        int32_t missing = 0;
        EXPECT_THROW((void)TerrainChunkBuilder().build(t, tinyLayout(), 0, 0, missing), TerrainError)
            << r.name;
    }

    // Optional tables may be absent; heights may be absent (flat ground).
    MapTerrain t = tinyTerrain();
    t.heights.clear();
    t.extraBlendIndexes.clear();
    t.cliffInfoIndexes.clear();
    t.cellCliffState.clear();
    int32_t missing = 0;
    const TerrainChunk chunk = TerrainChunkBuilder().build(t, tinyLayout(), 0, 0, missing);
    EXPECT_EQ(chunk.vertices.size(), 16u);
    EXPECT_EQ(chunk.vertices[11].position[2], 0.0f);

    // Without BlendTileData the texture tables are not read at all.
    MapTerrain plain = tinyTerrain();
    plain.blendTileVersion = 0;
    plain.tileIndexes.clear();
    plain.blendTileIndexes.clear();
    EXPECT_EQ(TerrainChunkBuilder().build(plain, tinyLayout(), 0, 0, missing).vertices.size(), 16u);
}

// The open counts the tiles without a class before it builds the chunks one by
// one: the count, and the error of a broken table, are those of building them all.
TEST(TerrainChunkBuilder, CountingMissingTilesMatchesBuildingEveryChunk) {
    const MapTerrain whole = qor_test::makeTerrain(75, 40, 2);
    TerrainAtlasLayout layout = TerrainAtlasBuilder().build(whole, GameFiles{}).layout;
    layout.tileClasses.resize(layout.tileClasses.size() / 2);  // the later classes' tiles are missing
    auto buildAll = [&](const MapTerrain& t) {
        int32_t missing = 0;
        for (int32_t y0 = 0; y0 < t.height - 1; y0 += 32) {
            for (int32_t x0 = 0; x0 < t.width - 1; x0 += 32) {
                (void)TerrainChunkBuilder().build(t, layout, x0, y0, missing);
            }
        }
        return missing;
    };
    const int32_t built = buildAll(whole);
    EXPECT_GT(built, 0);
    EXPECT_EQ(TerrainChunkBuilder::countMissing(whole, layout), built);

    // A cell of the second chunk row naming a blend tile past the list.
    MapTerrain broken = whole;
    broken.blendTileIndexes[static_cast<std::size_t>(35 * broken.width + 3)] =
        static_cast<int16_t>(broken.blendTiles.size());
    std::string builtError;
    std::string countedError;
    try {
        buildAll(broken);
    } catch (const TerrainError& e) {
        builtError = e.what();
    }
    try {
        TerrainChunkBuilder::countMissing(broken, layout);
    } catch (const TerrainError& e) {
        countedError = e.what();
    }
    EXPECT_FALSE(builtError.empty());
    EXPECT_EQ(countedError, builtError);

    // In steps of rows of chunks, as the open counts: the same count, the
    // same notes, and the broken row's error at its step.
    ASSERT_EQ(TerrainChunkBuilder::chunkRows(whole), 2);
    EXPECT_EQ(TerrainChunkBuilder::countMissing(whole, layout, 0, 1) +
                  TerrainChunkBuilder::countMissing(whole, layout, 1, 1),
              built);
    EXPECT_EQ(TerrainChunkBuilder::countMissing(broken, layout, 0, 1),
              TerrainChunkBuilder::countMissing(whole, layout, 0, 1));
    for (const MapTerrain* terrain : std::initializer_list<const MapTerrain*>{&whole, &broken}) {
        MapScene atOnce;
        atOnce.layout = layout;
        const bool drawn = addSceneChunkNotes(atOnce, *terrain);
        MapScene stepped;
        stepped.layout = layout;
        SceneChunkCount count;
        int steps = 1;
        while (!countSceneChunks(stepped, *terrain, count, 1)) {
            EXPECT_TRUE(stepped.notes.empty());
            ++steps;
        }
        EXPECT_EQ(steps, 2);
        EXPECT_EQ(stepped.notes, atOnce.notes);
        EXPECT_EQ(count.failed, !drawn);
    }
}

// A chunk's samples are worked out once each for the cells that share
// them: the chunk is, byte for byte, the cells laid one by one, on rough
// ground, at the map's edges and in a last chunk narrower than 32 cells.
TEST(TerrainChunkBuilder, ChunkIsItsCellsLaidOneByOne) {
    MapTerrain rough = qor_test::makeTerrain(75, 40, 2);
    for (std::size_t i = 0; i < rough.heights.size(); ++i) {
        rough.heights[i] = static_cast<uint8_t>((i * 37 + i / 75 * 11) % 251);
    }
    MapTerrain steps = rough;
    std::fill(steps.heights.begin(), steps.heights.end(), uint8_t{0});
    for (std::size_t i = 0; i < steps.heights.size(); i += 7) {
        steps.heights[i] = 255;
    }
    MapTerrain flat = rough;
    flat.heights.clear();
    struct Case {
        const char* name;
        const MapTerrain* terrain;
    };
    for (const Case& c : {Case{"rough ground", &rough}, Case{"lone peaks", &steps}, Case{"no heights", &flat}}) {
        SCOPED_TRACE(c.name);
        const MapTerrain& t = *c.terrain;
        const TerrainAtlasLayout layout = TerrainAtlasBuilder().build(t, GameFiles{}).layout;
        for (int32_t y0 = 0; y0 < t.height - 1; y0 += 32) {
            for (int32_t x0 = 0; x0 < t.width - 1; x0 += 32) {
                int32_t missing = 0;
                const TerrainChunk built = TerrainChunkBuilder().build(t, layout, x0, y0, missing);
                TerrainChunk laid;
                int32_t laidMissing = 0;
                for (int32_t y = y0; y < std::min(y0 + 32, t.height - 1); ++y) {
                    for (int32_t x = x0; x < std::min(x0 + 32, t.width - 1); ++x) {
                        TerrainChunkBuilder::addCell(t, layout, laidMissing, laid, x, y);
                    }
                }
                EXPECT_TRUE(vertexBytes(built.vertices) == vertexBytes(laid.vertices)) << x0 << "," << y0;
                EXPECT_EQ(built.indices, laid.indices) << x0 << "," << y0;
                EXPECT_EQ(built.impassableIndices, laid.impassableIndices) << x0 << "," << y0;
                EXPECT_EQ(missing, laidMissing);
            }
        }
    }
}

TEST(TerrainChunkBuilder, HeightClampsIntoTheGrid) {
    const MapTerrain t = tinyTerrain();
    struct Row {
        int32_t x, y;
        uint8_t height;
    };
    const Row rows[] = {{0, 2, 16}, {-5, 2, 16}, {9, 9, 16}, {1, -1, 0}, {3, 1, 0}};
    for (const Row& r : rows) {
        EXPECT_EQ(TerrainChunkBuilder::height(t, r.x, r.y), r.height) << r.x << ", " << r.y;
    }
    EXPECT_EQ(TerrainChunkBuilder::height(MapTerrain{}, 0, 0), 0);
}

}  // namespace
}  // namespace qor_editor

namespace qor_editor {
namespace {

// A stored chunk is left alone when its fingerprint is unchanged, so every
// change that alters the chunk must alter its fingerprint, and a change
// elsewhere (beyond the samples its normals read) must leave it, or a
// reopened map would rewrite every chunk. Each row changes one input of
// the chunk at (32, 0) of a 75 x 40 map, or one just outside it.
TEST(TerrainChunkBuilder, FingerprintChangesExactlyWithTheChunksInputs) {
    const MapTerrain base = qor_test::makeTerrain(75, 40, 2);
    const TerrainAtlasLayout baseLayout = TerrainAtlasBuilder().build(base, GameFiles{}).layout;
    struct Change {
        const char* name;
        bool changesChunk;
        void (*apply)(MapTerrain&, TerrainAtlasLayout&);
    };
    static const auto at = [](const MapTerrain& t, int32_t x, int32_t y) {
        return static_cast<std::size_t>(y * t.width + x);
    };
    const Change changes[] = {
        {"a height inside", true, [](MapTerrain& t, TerrainAtlasLayout&) { t.heights[at(t, 40, 10)] ^= 1; }},
        {"the height left of its first corner (a normal)", true,
         [](MapTerrain& t, TerrainAtlasLayout&) { t.heights[at(t, 31, 10)] ^= 1; }},
        {"the height right of its last corner", true,
         [](MapTerrain& t, TerrainAtlasLayout&) { t.heights[at(t, 65, 10)] ^= 1; }},
        {"a height two samples left", false,
         [](MapTerrain& t, TerrainAtlasLayout&) { t.heights[at(t, 30, 10)] ^= 1; }},
        {"a height of the next chunk row", false,
         [](MapTerrain& t, TerrainAtlasLayout&) { t.heights[at(t, 40, 34)] ^= 1; }},
        {"a tile", true, [](MapTerrain& t, TerrainAtlasLayout&) { t.tileIndexes[at(t, 33, 5)] ^= 1; }},
        {"a tile of the chunk before", false,
         [](MapTerrain& t, TerrainAtlasLayout&) { t.tileIndexes[at(t, 31, 5)] ^= 1; }},
        {"a blend", true,
         [](MapTerrain& t, TerrainAtlasLayout&) {
             t.blendTileIndexes[at(t, 50, 7)] = t.blendTileIndexes[at(t, 50, 7)] == 1 ? 2 : 1;
         }},
        {"an extra blend", true,
         [](MapTerrain& t, TerrainAtlasLayout&) {
             t.extraBlendIndexes[at(t, 50, 7)] = t.extraBlendIndexes[at(t, 50, 7)] == 3 ? 2 : 3;
         }},
        {"a cliff info", true,
         [](MapTerrain& t, TerrainAtlasLayout&) {
             t.cliffInfoIndexes[at(t, 50, 8)] = t.cliffInfoIndexes[at(t, 50, 8)] == 1 ? 2 : 1;
         }},
        {"a passability bit", true,
         [](MapTerrain& t, TerrainAtlasLayout&) {
             t.cellCliffState[static_cast<std::size_t>(9 * ((t.width + 7) / 8) + 5)] ^= 0x10;
         }},
        {"a blend tile's flags", true,
         [](MapTerrain& t, TerrainAtlasLayout&) { t.blendTiles[1].inverted ^= 1; }},
        {"a cliff info's corner", true,
         [](MapTerrain& t, TerrainAtlasLayout&) { t.cliffInfos[1].u1 += 0.125f; }},
        {"a texture class's width", true,
         [](MapTerrain& t, TerrainAtlasLayout&) { t.textureClasses[1].width = 1; }},
        {"the border", true, [](MapTerrain& t, TerrainAtlasLayout&) { ++t.border; }},
        {"an atlas slot", true, [](MapTerrain&, TerrainAtlasLayout& l) { l.slots[0].x += 8; }},
        {"the atlas size", true, [](MapTerrain&, TerrainAtlasLayout& l) { l.height += 4; }},
    };
    int32_t missing = 0;
    const TerrainChunk before = TerrainChunkBuilder().build(base, baseLayout, 32, 0, missing);
    const uint64_t printBefore = TerrainChunkBuilder::fingerprint(
        base, 32, 0, TerrainChunkBuilder::tablesFingerprint(base, baseLayout));
    EXPECT_NE(printBefore, TerrainChunkBuilder::fingerprint(
                               base, 0, 0, TerrainChunkBuilder::tablesFingerprint(base, baseLayout)));
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        MapTerrain terrain = base;
        TerrainAtlasLayout layout = baseLayout;
        change.apply(terrain, layout);
        const TerrainChunk after = TerrainChunkBuilder().build(terrain, layout, 32, 0, missing);
        const bool chunkChanged = vertexBytes(after.vertices) != vertexBytes(before.vertices) ||
                                  after.indices != before.indices ||
                                  after.impassableIndices != before.impassableIndices;
        EXPECT_EQ(chunkChanged, change.changesChunk) << "the fixture no longer tries what the row says";
        const uint64_t print = TerrainChunkBuilder::fingerprint(
            terrain, 32, 0, TerrainChunkBuilder::tablesFingerprint(terrain, layout));
        EXPECT_EQ(print != printBefore, change.changesChunk);
    }
}

}  // namespace
}  // namespace qor_editor
