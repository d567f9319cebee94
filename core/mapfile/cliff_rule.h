#pragma once

#include <cstdint>

#include "core/mapfile/map_terrain.h"

namespace qor_editor {

// The one rule that says from the heights whether a cell is a cliff: the four
// corners span more than 9.8 world units.
struct CliffRule {
    static int32_t rowBytes(const MapTerrain& terrain);
    static void initCliffFlagsFromHeights(MapTerrain& terrain);
    static bool setCellCliffFlagFromHeights(MapTerrain& terrain, int32_t x, int32_t y);
};

}  // namespace qor_editor
