#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "main/shell/store/bytes.h"

namespace qor_app {

struct TerrainTextureItem {
    std::string name;
    std::string texture;
    std::string terrainClass;
    bool restrictConstruction = false;
    bool available = false;
    bool blendEdges = false;
    int tiles = 0;
    int tileWidth = 0;
    int color = 0;
    std::string help;

    bool operator==(const TerrainTextureItem&) const = default;
};

// A 64 x 64 thumbnail of a terrain texture: 4 bytes a pixel in the order red,
// green, blue and one ignored byte, rows from the top (QImage's RGBX8888).
struct TextureSwatch {
    static constexpr int kSize = 64;
    static constexpr std::size_t kByteCount = kSize * kSize * 4;
    Bytes rgbx;

    bool operator==(const TextureSwatch&) const = default;
};

struct TerrainTexturePalette {
    std::vector<TerrainTextureItem> textures;
    std::map<std::string, TextureSwatch> swatches;  // textures without a usable thumbnail have none

    bool operator==(const TerrainTexturePalette&) const = default;
};

// The open map measured against the game's terrain texture limits.
struct TextureUsage {
    std::int64_t revision = -1;  // -1: no usage row (no map open)
    int atlasPercent = 0;
    std::string closestNote;
    std::map<std::string, std::string> refusals;  // texture name -> reason

    bool operator==(const TextureUsage&) const = default;
};

}  // namespace qor_app
