#include "core/terrain/terrain_atlas_redraw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fixtures/game_folder_builder.h"
#include "fixtures/temp_dir.h"
#include "fixtures/texture_builder.h"

namespace qor_editor {
namespace {

// A game whose textures are each one colour: a 128 x 128 one (classes of
// width 2), a 64 x 64 one (width 1) and a 512 x 512 one (width 8).
struct Game {
    Game() {
        std::string ini;
        for (const Texture& texture : textures) {
            ini += std::string("Terrain ") + texture.name + "\n Texture = " + texture.name + ".tga\nEnd\n";
            qor_model::Image image = qor_test::makeImage(texture.side, texture.side, {});
            for (std::size_t at = 0; at < image.pixels.size(); at += 4) {
                image.pixels[at] = static_cast<uint8_t>(texture.rgba >> 24);
                image.pixels[at + 1] = static_cast<uint8_t>(texture.rgba >> 16);
                image.pixels[at + 2] = static_cast<uint8_t>(texture.rgba >> 8);
                image.pixels[at + 3] = static_cast<uint8_t>(texture.rgba);
            }
            folder.loose(std::string("Art/Terrain/") + texture.name + ".tga", qor_test::tgaFile(image));
        }
        folder.loose("Data/INI/Terrain.ini", ini);
        std::vector<std::string> warnings;
        std::string error;
        EXPECT_TRUE(files.mount({dir.path()}, warnings, error)) << error;
    }
    struct Texture {
        const char* name;
        uint32_t side;
        uint32_t rgba;
    };
    static constexpr Texture textures[] = {{"Red", 128, 0xFF0000FF},
                                           {"Green", 128, 0x00FF00FF},
                                           {"Blue", 128, 0x0000FFFF},
                                           {"Small", 64, 0x808000FF},
                                           {"Wide", 512, 0x00FFFFFF}};
    qor_test::TempDir dir;
    qor_test::GameFolderBuilder folder{dir.path()};
    GameFiles files;
};

MapTerrain withClasses(const std::vector<MapTextureClass>& classes) {
    MapTerrain t;
    t.textureClasses = classes;
    return t;
}

std::optional<TerrainAtlasRedraw> redraw(const Game& game, const TerrainAtlas& drawn,
                                         const MapTerrain& before, const MapTerrain& after) {
    return redrawTerrainAtlas(after, game.files,
                              {before.textureClasses, drawn.layout, drawn.tileColors, drawn.image});
}

uint32_t atSlot(const qor_model::Image& image, const TerrainAtlasSlot& slot) {
    return qor_test::pixelAt(image, static_cast<uint32_t>(slot.x + slot.size / 2),
                             static_cast<uint32_t>(slot.y + slot.size / 2));
}

bool insideSlotCell(const TerrainAtlasSlot& slot, uint32_t x, uint32_t y) {
    const int64_t b = TerrainAtlasBuilder::border;
    return int64_t{x} >= slot.x - b && int64_t{x} < slot.x + slot.size + b && int64_t{y} >= slot.y - b &&
           int64_t{y} < slot.y + slot.size + b;
}

// A class added at the end of the table goes into room the atlas has free:
// the atlas keeps its size, every class there before its slot, tiles and
// pixels, and only the new class's tiles count as moved. Taking it away
// again gives back the atlas a build of the shorter table makes.
TEST(TerrainAtlasRedraw, AClassAddedAtTheEndFindsRoomAndEverythingElseStays) {
    Game game;
    const MapTerrain two = withClasses({{0, 4, 2, 0, "Red"}, {4, 4, 2, 7, "Green"}});
    const TerrainAtlas drawn = TerrainAtlasBuilder().build(two, game.files);
    ASSERT_EQ(drawn.layout.width, 2048);
    ASSERT_EQ(drawn.layout.height, 136);
    const MapTerrain three = withClasses({{0, 4, 2, 0, "Red"}, {4, 4, 2, 7, "Green"}, {8, 4, 2, 0, "Blue"}});

    const std::optional<TerrainAtlasRedraw> added = redraw(game, drawn, two, three);
    ASSERT_TRUE(added.has_value());
    const TerrainAtlas& atlas = added->atlas;
    EXPECT_TRUE(atlas.errors.empty());
    EXPECT_EQ(atlas.layout.width, 2048);
    EXPECT_EQ(atlas.layout.height, 136);
    ASSERT_EQ(atlas.layout.slots.size(), 4u);
    EXPECT_EQ(atlas.layout.slots[0], drawn.layout.slots[0]);
    EXPECT_EQ(atlas.layout.slots[1], drawn.layout.slots[1]);
    EXPECT_EQ(atlas.layout.slots[3], drawn.layout.slots[2]) << "the placeholder keeps its place";
    // Beside the placeholder on the same shelf: the top-most, left-most room.
    EXPECT_EQ(atlas.layout.slots[2], (TerrainAtlasSlot{4 + 136 + 136 + 72, 4, 128}));
    EXPECT_EQ(atSlot(atlas.image, atlas.layout.slots[2]), 0x0000FFFFu);
    for (uint32_t y = 0; y < 136; y += 5) {
        for (uint32_t x = 0; x < 2048; x += 3) {
            if (!insideSlotCell(atlas.layout.slots[2], x, y)) {
                ASSERT_EQ(qor_test::pixelAt(atlas.image, x, y), qor_test::pixelAt(drawn.image, x, y))
                    << x << "," << y;
            }
        }
    }
    EXPECT_EQ(atlas.layout.tileClasses, (std::vector<int32_t>{0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2}));
    ASSERT_EQ(atlas.tileColors.size(), 12u);
    for (std::size_t t = 0; t < 8; ++t) {
        EXPECT_EQ(atlas.tileColors[t], drawn.tileColors[t]) << t;
    }
    EXPECT_EQ(atlas.tileColors[9], (std::array<float, 3>{0, 0, 1}));
    EXPECT_EQ(added->movedTiles, (std::vector<bool>{false, false, false, false, false, false, false, false,
                                                    true, true, true, true}));

    const std::optional<TerrainAtlasRedraw> removed = redraw(game, atlas, three, two);
    ASSERT_TRUE(removed.has_value());
    EXPECT_EQ(removed->atlas.image, drawn.image);
    EXPECT_EQ(removed->atlas.layout, drawn.layout);
    EXPECT_EQ(removed->atlas.tileColors, drawn.tileColors);
    EXPECT_EQ(removed->movedTiles, added->movedTiles);
}

// A new class too big for the room there makes the atlas taller, by as
// little as holds it: no picture moves or is read again, but every tile's
// corners (fractions of the height) did.
TEST(TerrainAtlasRedraw, AClassWithoutRoomMakesTheAtlasTaller) {
    Game game;
    const MapTerrain two = withClasses({{0, 4, 2, 0, "Red"}, {4, 4, 2, 0, "Green"}});
    const TerrainAtlas drawn = TerrainAtlasBuilder().build(two, game.files);
    const MapTerrain wide = withClasses({{0, 4, 2, 0, "Red"}, {4, 4, 2, 0, "Green"}, {8, 64, 8, 0, "Wide"}});
    const std::optional<TerrainAtlasRedraw> result = redraw(game, drawn, two, wide);
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->grew);
    const TerrainAtlas& atlas = result->atlas;
    EXPECT_EQ(atlas.layout.width, 2048);
    // Right of the shelf's last cell, from the top: 4 + 512 + 4 rows.
    EXPECT_EQ(atlas.layout.height, 520);
    EXPECT_EQ(atlas.image.height, 520u);
    ASSERT_EQ(atlas.layout.slots.size(), 4u);
    EXPECT_EQ(atlas.layout.slots[2], (TerrainAtlasSlot{348, 4, 512}));
    EXPECT_EQ(atlas.layout.slots[0], drawn.layout.slots[0]);
    EXPECT_EQ(atlas.layout.slots[3], drawn.layout.slots[2]);
    EXPECT_EQ(atSlot(atlas.image, atlas.layout.slots[2]), 0x00FFFFFFu);
    for (uint32_t y = 0; y < 136; y += 3) {
        for (uint32_t x = 0; x < 344; x += 3) {
            ASSERT_EQ(qor_test::pixelAt(atlas.image, x, y), qor_test::pixelAt(drawn.image, x, y))
                << x << "," << y;
        }
    }
    EXPECT_EQ(qor_test::pixelAt(atlas.image, 100, 300), 0u) << "the new rows start empty";
    ASSERT_EQ(result->movedTiles.size(), 72u);
    EXPECT_EQ(std::count(result->movedTiles.begin(), result->movedTiles.end(), true), 72);

    // Taking it away again keeps the taller atlas and moves only its tiles.
    const std::optional<TerrainAtlasRedraw> removed = redraw(game, atlas, wide, two);
    ASSERT_TRUE(removed.has_value());
    EXPECT_FALSE(removed->grew);
    EXPECT_EQ(removed->atlas.layout.height, 520);
    EXPECT_EQ(removed->atlas.layout.slots, drawn.layout.slots);
    EXPECT_EQ(std::count(removed->movedTiles.begin(), removed->movedTiles.end(), true), 64);
    // A class that would make it taller than the atlas may grow is refused.
    // Sixteen pictures of 1024 pixels, one to a shelf, pass 8192 rows.
    MapTerrain many = two;
    for (int32_t i = 0; i < 16; ++i) {
        many.textureClasses.push_back({8 + 256 * i, 256, 16, 0, "Wide"});
    }
    EXPECT_FALSE(redraw(game, drawn, two, many).has_value());
}

// When the table changes otherwise, or the atlas cannot grow, the answer is
// empty and the atlas is packed anew.
TEST(TerrainAtlasRedraw, WhatCannotKeepThePlacesIsRefused) {
    Game game;
    const MapTerrain two = withClasses({{0, 4, 2, 0, "Red"}, {4, 4, 2, 0, "Green"}});
    const TerrainAtlas drawn = TerrainAtlasBuilder().build(two, game.files);
    struct Row {
        const char* name;
        std::vector<MapTextureClass> classes;
        bool kept;
    };
    const Row rows[] = {
        {"the new class takes tiles of one kept",
         {{0, 4, 2, 0, "Red"}, {4, 4, 2, 0, "Green"}, {6, 4, 2, 0, "Blue"}},
         false},
        {"the last class taken away", {{0, 4, 2, 0, "Red"}}, true},
        {"the last class changed: it goes and the new one takes its room",
         {{0, 4, 2, 0, "Red"}, {4, 1, 1, 0, "Small"}},
         true},
        {"no class is kept", {{0, 4, 2, 0, "Blue"}, {4, 4, 2, 0, "Green"}}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<TerrainAtlasRedraw> result = redraw(game, drawn, two, withClasses(row.classes));
        EXPECT_EQ(result.has_value(), row.kept);
    }
    // A gone class that had drawn over a kept one's tiles cannot give them back.
    const MapTerrain overlapping = withClasses({{0, 4, 2, 0, "Red"}, {2, 4, 2, 0, "Green"}});
    const TerrainAtlas overdrawn = TerrainAtlasBuilder().build(overlapping, game.files);
    EXPECT_FALSE(redraw(game, overdrawn, overlapping, withClasses({{0, 4, 2, 0, "Red"}})).has_value());
    // An atlas that is not the one drawn for the table before.
    TerrainAtlas cut = drawn;
    cut.image.pixels.resize(16);
    EXPECT_FALSE(redraw(game, cut, two, withClasses({{0, 4, 2, 0, "Red"}})).has_value());
    EXPECT_FALSE(redraw(game, drawn, withClasses({{0, 4, 2, 0, "Red"}}), two).has_value());
}

// Each way a cell shows a tile: its own tile, its blend and extra blend
// tiles and its cliff info's tile; and a blend tile or cliff info the
// terrain lacks, which only a build can report.
TEST(ChunksShowingTiles, EveryWayACellShowsATileNamesItsChunk) {
    MapTerrain t;
    t.width = 71;  // 70 x 40 cells: chunks at 0, 32, 64 across and 0, 32 down
    t.height = 41;
    t.blendTileVersion = 8;
    const std::size_t cells = static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height);
    t.tileIndexes.assign(cells, 4);  // source tile 1
    t.blendTileIndexes.assign(cells, 0);
    t.extraBlendIndexes.assign(cells, 0);
    t.cliffInfoIndexes.assign(cells, 0);
    t.blendTiles = {MapBlendTile{}, MapBlendTile{4}, MapBlendTile{9}};  // tiles 1 and 2
    t.cliffInfos = {MapCliffInfo{}, MapCliffInfo{4}, MapCliffInfo{10}};
    auto at = [&](int32_t x, int32_t y) {
        return static_cast<std::size_t>(y) * 71 + static_cast<std::size_t>(x);
    };
    t.tileIndexes[at(5, 5)] = 11;         // tile 2 in chunk (0, 0)
    t.blendTileIndexes[at(40, 3)] = 2;    // chunk (32, 0)
    t.extraBlendIndexes[at(69, 39)] = 2;  // chunk (64, 32), its last cell
    t.cliffInfoIndexes[at(0, 33)] = 2;    // chunk (0, 32)
    t.blendTileIndexes[at(33, 33)] = 7;   // no such blend tile: chunk (32, 32)
    t.tileIndexes[at(70, 0)] = 8;         // the last column belongs to no cell
    t.tileIndexes[at(64, 3)] = -8;        // a negative tile shows the placeholder
    const std::vector<bool> moved = {false, false, true};
    EXPECT_EQ(chunksShowingTiles(t, moved),
              (std::vector<std::array<int32_t, 2>>{{0, 0}, {32, 0}, {0, 32}, {32, 32}, {64, 32}}));
    // Nothing moved: only the chunk with the broken index.
    EXPECT_EQ(chunksShowingTiles(t, {}), (std::vector<std::array<int32_t, 2>>{{32, 32}}));
    // Without BlendTileData no cell reads the atlas.
    t.blendTileVersion = 0;
    EXPECT_TRUE(chunksShowingTiles(t, moved).empty());
}

}  // namespace
}  // namespace qor_editor
