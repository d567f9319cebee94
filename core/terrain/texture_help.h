#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/gamedata/game_tables.h"
#include "core/store/rows_catalogue.h"

namespace qor_editor {

// The help of the texture tools, written into editor_terms once at start-up
// in this order, and the description of one game texture for its palette row.
struct TextureHelp {
    static std::vector<EditorTermRow> terms();
    // `tiles` and `width` are the source tiles of the type's image and its
    // tiles per side; tiles below 1 means the game has no usable image.
    static std::string typeHelp(const TerrainType& type, int32_t tiles, int32_t width);
};

}  // namespace qor_editor
