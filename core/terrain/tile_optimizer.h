#pragma once

#include <optional>
#include <vector>

#include "core/mapfile/map_terrain.h"
#include "core/terrain/texture_limits.h"
#include "core/terrain/texture_palette.h"

namespace qor_editor {

// Rebuilds a terrain's texture tables as the game's own editor does before a
// save: classes renumbered in order of first use (column by column), unused
// classes and blend tiles dropped, equal blend tiles merged.
struct TileOptimizer {
    // True when the terrain was replaced by its optimized tables; false leaves
    // it exactly as it was (no classes, no BlendTileData, or a limit met).
    static bool optimize(MapTerrain& terrain, const std::vector<GlobalTextureClass>& palette);
    // The same; a refusal by a limit names it in `refusal` (left empty otherwise).
    static bool optimize(MapTerrain& terrain, const std::vector<GlobalTextureClass>& palette,
                         std::optional<TextureLimit>& refusal);
};

}  // namespace qor_editor
