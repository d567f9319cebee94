#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/mapfile/map_terrain.h"
#include "core/terrain/texture_limits.h"
#include "core/terrain/texture_palette.h"

namespace qor_editor {

enum class FillResult : uint8_t {
    filled = 0,
    nothingToFill = 1,   // outside the map, no BlendTileData, or a base tile of no class
    alreadyThere = 2,    // the cell shows that texture already
    limited = 3,         // an engine limit; which one is in `limit`
    replaceTooLarge = 4  // the new texture has more tiles than the one it would replace
};

// A cell waiting on the fill's work stack.
struct FillNode {
    int32_t x = 0;
    int32_t y = 0;
};

// Flood fill of one texture class with another, keeping the soft edges
// around it. A fill that runs out of blend tiles leaves the terrain partly
// repainted: callers fill a work copy and keep it only on `filled`.
struct TextureFiller {
    static FillResult fill(MapTerrain& terrain, int32_t x, int32_t y, const GlobalTextureClass& globalClass,
                           bool replace, bool threeWayBlends, const std::vector<GlobalTextureClass>& palette,
                           std::optional<TextureLimit>& limit);
};

}  // namespace qor_editor
