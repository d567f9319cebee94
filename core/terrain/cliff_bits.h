#pragma once

#include <cstdint>
#include <vector>

#include "core/mapfile/map_terrain.h"

namespace qor_editor {

// The stored passability bits of the cells (set is impassable, the game's
// cliff cell) and the engine's rule read from the heights alone. Empty bit
// rows read as passable everywhere and ignore writes.
struct CliffBits {
    static int cliffState(const MapTerrain& terrain, int32_t x, int32_t y);
    // The same cell read from other bit rows laid out for this terrain
    // (a copy taken before an edit).
    static int cliffStateIn(const std::vector<uint8_t>& rows, const MapTerrain& terrain, int32_t x, int32_t y);
    static void setCliffState(MapTerrain& terrain, int32_t x, int32_t y, bool impassable);
    // Corners are read by flat index, as the engine does; an index outside
    // the samples reads as height 0.
    static bool isCliffFromHeights(const MapTerrain& terrain, int32_t x, int32_t y);
};

}  // namespace qor_editor
