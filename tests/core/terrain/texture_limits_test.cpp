/*
 * Checks the engine's limits on texture classes: the stored names of the limits, the packing of
 * square classes into the 31 by 31 atlas, and the allocator that adds a class to a map. Small
 * builders make classes and terrains that sit exactly on a limit or one past it. The limit table
 * asks for the verdict first and then allocates, and expects both to agree, with the terrain
 * unchanged on refusal.
 */
#include "core/terrain/texture_limits.h"

#include <gtest/gtest.h>

#include <string>

namespace qor_editor {
namespace {

MapTextureClass cls(int32_t width, const std::string& name = "T") {
    MapTextureClass c;
    c.width = width;
    c.numTiles = width * width;
    c.name = name;
    return c;
}

TEST(TextureLimit, NamesAreTheStoredTexts) {
    EXPECT_EQ(textureLimitName(TextureLimit::sourceTiles), "source_tiles");
    EXPECT_EQ(textureLimitName(TextureLimit::textureClasses), "texture_classes");
    EXPECT_EQ(textureLimitName(TextureLimit::atlasSpace), "atlas_space");
    EXPECT_EQ(textureLimitName(TextureLimit::blendTiles), "blend_tiles");
    // A value outside the four named limits must give an empty text.
    EXPECT_EQ(textureLimitName(static_cast<TextureLimit>(9)), "");
}

TEST(TextureAtlasFit, PacksLikeTheGame) {
    struct Row {
        const char* name;
        std::vector<int32_t> widths;
        bool fits;
        uint32_t used;
    };
    // Widths are the sides of squares in a 31 by 31 grid. Two of 16 would need 32 side by side, so
    // the second finds no place and used stays 16 * 16 = 256, while 15 and 16 just fit. A width of
    // 0 or 32 does not fit, and used still counts what was placed.
    const Row rows[] = {
        {"empty", {}, true, 0},
        {"one of 31", {31}, true, 961},
        {"31 then any", {31, 1}, false, 961},
        {"two of 16", {16, 16}, false, 256},
        {"2 4 2", {2, 4, 2}, true, 24},
        {"width 0", {0}, false, 0},
        {"width 32", {32}, false, 0},
        {"width 0 with others", {3, 0}, false, 9},
        {"15 and 16", {15, 16}, true, 256 + 225},
    };
    for (const Row& row : rows) {
        std::vector<MapTextureClass> classes;
        for (int32_t w : row.widths) {
            classes.push_back(cls(w));
        }
        const AtlasPlacement p = TextureAtlasFit::place(classes);
        EXPECT_EQ(p.fits, row.fits) << row.name;
        EXPECT_EQ(p.usedPlaces, row.used) << row.name;
        EXPECT_EQ(TextureAtlasFit::fits(classes), row.fits) << row.name;
    }
}

// Classes follow each other without gaps, so firstTile is the running tile count. Tile count and
// width are independent here: 1015 tiles can go with width 1 and leave the atlas nearly empty, so
// that a single limit can be tested.
MapTerrain terrainWith(int32_t classes, int32_t tilesEach, int32_t width = 1) {
    MapTerrain t;
    for (int32_t i = 0; i < classes; ++i) {
        MapTextureClass c;
        c.firstTile = t.bitmapTileCount;
        c.numTiles = tilesEach;
        c.width = width;
        c.name = "C" + std::to_string(i);
        t.textureClasses.push_back(c);
        t.bitmapTileCount += tilesEach;
    }
    return t;
}

GlobalTextureClass game(const std::string& name, int32_t width) {
    return GlobalTextureClass{name, width * width, width, false};
}

TEST(TextureClassAllocator, FindIsExactAndFirst) {
    MapTerrain t = terrainWith(3, 1);
    t.textureClasses[2].name = "C1";
    EXPECT_EQ(TextureClassAllocator::find(t, "C1"), 1);
    EXPECT_EQ(TextureClassAllocator::find(t, "c1"), -1);
    t.edgeClasses.push_back(cls(1, "Edge"));
    EXPECT_EQ(TextureClassAllocator::find(t, "Edge"), -1);
}

TEST(TextureClassAllocator, AppendsAfterTheTiles) {
    MapTerrain t = terrainWith(2, 4, 2);
    t.textureClasses[1].keptValue = 7;
    std::optional<TextureLimit> limit;
    const auto index = TextureClassAllocator::allocate(t, game("Grass", 3), limit);
    ASSERT_TRUE(index);
    EXPECT_EQ(*index, 2);
    EXPECT_FALSE(limit);
    ASSERT_EQ(t.textureClasses.size(), 3u);
    const MapTextureClass& added = t.textureClasses[2];
    // Two classes of 4 tiles end at 8, and 3 * 3 = 9 more make 17.
    EXPECT_EQ(added.firstTile, 8);
    EXPECT_EQ(added.numTiles, 9);
    EXPECT_EQ(added.width, 3);
    EXPECT_EQ(added.keptValue, 0);
    EXPECT_EQ(added.name, "Grass");
    EXPECT_EQ(t.bitmapTileCount, 17);
}

TEST(TextureClassAllocator, RefusesPastEachLimit) {
    struct Row {
        const char* name;
        MapTerrain terrain;
        GlobalTextureClass added;
        std::optional<TextureLimit> expected;
    };
    // Width 3 adds 9 tiles, so 1015 + 9 = 1024 is allowed and 1016 + 9 is one too many. With 256
    // classes of 4 tiles, both the tile and the class limit are passed, and the tile limit is the
    // one reported. A name already on the map needs nothing new, so the last row passes although
    // the map has no room left.
    const Row rows[] = {
        {"1024 tiles exactly", terrainWith(1, 1015), game("New", 3), std::nullopt},
        {"1025 tiles", terrainWith(1, 1016), game("New", 3), TextureLimit::sourceTiles},
        {"256th class", terrainWith(255, 1), game("New", 1), std::nullopt},
        {"257th class", terrainWith(256, 1), game("New", 1), TextureLimit::textureClasses},
        {"tiles before classes", terrainWith(256, 4), game("New", 1), TextureLimit::sourceTiles},
        {"no atlas place", terrainWith(1, 1, 31), game("New", 1), TextureLimit::atlasSpace},
        {"already on the map at every limit", terrainWith(256, 4, 31), game("C3", 1), std::nullopt},
    };
    for (const Row& row : rows) {
        MapTerrain t = row.terrain;
        EXPECT_EQ(TextureClassAllocator::check(t, row.added), row.expected) << row.name;
        std::optional<TextureLimit> limit = TextureLimit::blendTiles;  // must be overwritten or kept
        const auto index = TextureClassAllocator::allocate(t, row.added, limit);
        if (row.expected) {
            EXPECT_FALSE(index) << row.name;
            EXPECT_EQ(limit, row.expected) << row.name;
            EXPECT_EQ(t, row.terrain) << row.name;
        } else {
            EXPECT_TRUE(index) << row.name;
        }
    }
}

TEST(TextureClassAllocator, ExistingClassLeavesLimitAlone) {
    MapTerrain t = terrainWith(256, 4, 31);
    std::optional<TextureLimit> limit = TextureLimit::blendTiles;
    // The result is the index of C3, and the preset limit survives. Callers must therefore look at
    // the returned index, not at limit, to see a failure.
    EXPECT_EQ(TextureClassAllocator::allocate(t, game("C3", 1), limit), 3);
    EXPECT_EQ(limit, TextureLimit::blendTiles);
}

TEST(TextureClassAllocator, HugeTileCountsDoNotOverflow) {
    MapTerrain t = terrainWith(1, 1);
    // Adding 1 to INT32_MAX in 32 bits would overflow, and a wrapped negative sum would pass as
    // below 1024.
    t.bitmapTileCount = INT32_MAX;
    EXPECT_EQ(TextureClassAllocator::check(t, game("New", 1)), TextureLimit::sourceTiles);
}

}  // namespace
}  // namespace qor_editor
