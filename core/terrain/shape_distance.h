#pragma once

#include <cstdint>

#include "core/terrain/terrain_shape.h"

namespace qor_editor {

// Exact integer distances in sixteenths of a world unit: the shape's floats
// are turned into sixteenths when used, the point is given in sixteenths.
struct ShapeDistance {
    // 0 inside or on the shape.
    static int64_t distance(const TerrainShape& shape, int64_t x, int64_t y);
    static void bounds(const TerrainShape& shape, int64_t& minX, int64_t& minY, int64_t& maxX, int64_t& maxY);
    static int64_t segmentDistance(int64_t x, int64_t y, int64_t ax, int64_t ay, int64_t bx, int64_t by);
};

}  // namespace qor_editor
