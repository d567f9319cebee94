/*
 * Clamps each bound on its own into the terrain's size, so a rectangle wholly off the map
 * collapses to an empty one.
 */
#include "core/terrain/terrain_rectangle.h"

#include <algorithm>

namespace qor_editor {

TerrainRectangle TerrainRectangle::clamped(const MapTerrain& terrain) const {
    TerrainRectangle r;
    // std::clamp is undefined when its upper bound is below its lower, so a negative size counts
    // as 0.
    r.x0 = std::clamp(x0, 0, std::max(terrain.width, 0));
    r.x1 = std::clamp(x1, 0, std::max(terrain.width, 0));
    r.y0 = std::clamp(y0, 0, std::max(terrain.height, 0));
    r.y1 = std::clamp(y1, 0, std::max(terrain.height, 0));
    return r;
}

}  // namespace qor_editor
