#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qor_editor {

// One Terrain.ini texture type the game can paint, with the tile size of its image.
struct GlobalTextureClass {
    std::string name;
    int32_t numTiles = 0;  // source tiles of 64 x 64 pixels
    int32_t width = 0;     // tiles per side
    bool blendEdges = false;
    bool operator==(const GlobalTextureClass&) const = default;
};

// What the game offers for painting; built when game data is opened.
struct TexturePalette {
    std::vector<GlobalTextureClass> classes;
    bool threeWayBlends = false;
    bool operator==(const TexturePalette&) const = default;
};

}  // namespace qor_editor
