#pragma once

#include <functional>
#include <optional>

#include "core/mapfile/map_terrain.h"
#include "core/terrain/tool_states.h"

namespace qor_editor {

// The pointer positions a brush is applied at between two drag points, so
// that a drag paints the whole way whatever the mouse's speed: a step at
// least every `stepLength` world units, in n = ceil(length / stepLength)
// equal steps (at most `mostSteps`), the last at the second point. Only the
// stretch of the drag where a brush centre can be taken
// (BrushFalloff::pointedIndex) is stepped, so a drag that ends far off the
// map still sweeps it up to its edge, and one that comes back from there
// sweeps it from the edge.
struct BrushSweep {
    // Cuts the drag to that stretch; false when none of it lies there. An
    // end that lies there stays exactly as it was.
    static bool clip(const MapTerrain& terrain, PolygonPoint& from, PolygonPoint& to);
    // Calls `step` at every position in order until it answers false.
    static void forEachStep(const MapTerrain& terrain, PolygonPoint from, PolygonPoint to, double stepLength,
                            double mostSteps, const std::function<bool(const PolygonPoint&)>& step);
    // Whether a cell brush (paint, passability) pressed at `point` reaches a
    // cell of the map.
    static bool brushReaches(const MapTerrain& terrain, const HeightToolState& brush, const PolygonPoint& point);
    // Whether it reaches one anywhere on the way from the stroke's last point
    // (none: only at `point`), stepped as forEachStep steps it.
    static bool sweepReaches(const MapTerrain& terrain, const HeightToolState& brush,
                             const std::optional<PolygonPoint>& from, const PolygonPoint& point, double stepLength,
                             double mostSteps);
};

}  // namespace qor_editor
