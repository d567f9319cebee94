#pragma once

#include <cstdint>
#include <optional>

#include "core/mapfile/map_terrain.h"
#include "core/terrain/height_shaper.h"
#include "core/terrain/terrain_rectangle.h"

namespace qor_editor {

// A straight slope on a band between two ends, in sixteenths.
struct TerrainRamp {
    // Bilinear between the four samples around the point; 0 without heights.
    static int64_t groundSixteenths(const MapTerrain& terrain, double x, double y);
    // Empty when the ends share x and y.
    static std::optional<TerrainRectangle> reach(const MapTerrain& terrain, const RampEnd& start, const RampEnd& end,
                                                 double width);
    // Answers the samples written: those strictly between the ends and
    // strictly closer to the line than half the width.
    static int64_t apply(MapTerrain& terrain, const RampEnd& start, const RampEnd& end, double width);
};

}  // namespace qor_editor
