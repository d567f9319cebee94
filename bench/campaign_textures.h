#pragma once

// The texture classes of a campaign map: the class widths of MD_GLA03's 48
// classes, in its order, each a texture of the game named TECampaign<i> with
// a picture of its own. Their terrain atlas is 2048 x 2104 pixels (17 MB):
// every atlas write the benchmarks time moves as much as on such a map.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/mapfile/map_terrain.h"
#include "fixtures/game_folder_builder.h"
#include "fixtures/texture_builder.h"

namespace qor_bench {

constexpr std::array<int32_t, 48> kCampaignWidths = {6, 2, 4, 4, 4, 4,  4, 4, 4, 4, 4, 2, 1, 4, 4, 4,
                                                     4, 4, 4, 4, 4, 10, 4, 4, 4, 4, 4, 4, 2, 2, 4, 4,
                                                     6, 4, 2, 4, 4, 2,  2, 4, 4, 2, 2, 2, 4, 2, 4, 2};

// A picture of that side, not one colour, so its tiles differ.
inline std::string noisyTga(int side, uint32_t seed) {
    qor_model::Image picture =
        qor_test::makeImage(static_cast<uint32_t>(side), static_cast<uint32_t>(side), {});
    for (std::size_t at = 0; at < picture.pixels.size(); ++at) {
        seed = seed * 1103515245u + 12345u;
        picture.pixels[at] = (at % 4 == 3) ? 255 : static_cast<uint8_t>(seed >> 24);
    }
    return qor_test::tgaFile(picture);
}

// Adds a texture of the game: its Terrain.ini entry (to `terrainIni`, which
// the caller writes) and its picture.
inline void addTerrainTexture(qor_test::GameFolderBuilder& game, std::string& terrainIni,
                              const std::string& name, int side) {
    terrainIni += "Terrain " + name + "\n  Texture = " + name + ".tga\n  Class = GRASS\nEnd\n";
    game.loose("Art/Terrain/" + name + ".tga", noisyTga(side, static_cast<uint32_t>(terrainIni.size())));
}

// Adds the campaign textures to the game and gives the terrain their classes
// in place of its own.
inline void useCampaignTextures(qor_test::GameFolderBuilder& game, std::string& terrainIni,
                                qor_editor::MapTerrain& terrain) {
    terrain.textureClasses.clear();
    int32_t tiles = 0;
    for (std::size_t i = 0; i < kCampaignWidths.size(); ++i) {
        const int32_t width = kCampaignWidths[i];
        const std::string name = "TECampaign" + std::to_string(i);
        addTerrainTexture(game, terrainIni, name, 64 * width);
        terrain.textureClasses.push_back({tiles, width * width, width, 0, name});
        tiles += width * width;
    }
    terrain.bitmapTileCount = tiles;
}

}  // namespace qor_bench
