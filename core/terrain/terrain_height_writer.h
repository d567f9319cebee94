#pragma once

#include <cstdint>

#include "core/mapfile/map_terrain.h"

namespace qor_editor {

// Every height change of every tool goes through setHeight, so a height edit
// always rewrites the passability of the cells it touches by the engine's
// rule, whatever was painted there before.
struct TerrainHeightWriter {
    // 0 outside the samples.
    static uint8_t height(const MapTerrain& terrain, int32_t x, int32_t y);
    // Outside the samples nothing happens. Throws TerrainError when the
    // heights are shorter than width x height.
    static void setHeight(MapTerrain& terrain, int32_t x, int32_t y, uint8_t value);
};

}  // namespace qor_editor
