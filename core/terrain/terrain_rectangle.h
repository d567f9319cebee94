#pragma once

#include <cstdint>

#include "core/mapfile/map_terrain.h"

namespace qor_editor {

// Samples x0 <= x < x1, y0 <= y < y1.
struct TerrainRectangle {
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t x1 = 0;
    int32_t y1 = 0;

    // Limited to the terrain's samples; may come out empty.
    TerrainRectangle clamped(const MapTerrain& terrain) const;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    bool operator==(const TerrainRectangle&) const = default;
};

}  // namespace qor_editor
