#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/terrain/passability_command.h"
#include "core/terrain/tool_states.h"

namespace qor_editor {

class MapDocument;

// The passability tool on the open map: paints the stored bit of cells by
// shape or brush. Stateless: the map editor owns the settings and the
// stroke; every change goes through changeTerrain, so an edit or a whole
// stroke is one undo step.
struct PassabilityEditor {
    // Applies a setting record and answers true; false, changing nothing,
    // for PaintPassability.
    static bool configure(const PassabilityCommand& command, PassabilityToolState& state);
    // A setting as by configure (changed, no note); PaintPassability is paint.
    static PassabilityOutcome run(const PassabilityCommand& command, MapDocument& document,
                                  PassabilityToolState& state);
    // Every cell whose middle lies in the shape gets the mode's bit, as one
    // undo step; a shape that holds no cell middle or changes nothing
    // records no step.
    static PassabilityOutcome paint(MapDocument& document, const PaintPassability& record);

    static void beginStroke(const PassabilityToolState& state, PassabilityStroke& stroke);
    // Whether the brush under a world point reaches the map: always on the
    // map; off it, when it visits a cell of the height map.
    static bool brushReaches(const MapDocument& document, const HeightToolState& brush,
                             const PolygonPoint& point);
    // Whether a drag to a world point reaches the map anywhere its brush
    // sweeps from the stroke's last point: a drag that ends off the map
    // still paints up to the edge.
    static bool dragReaches(const MapDocument& document, const HeightToolState& brush,
                            const PassabilityStroke& stroke, const PolygonPoint& point);
    // Paints under the brush along the way from the last pointer position,
    // a brush step at least every 5 world units. Only the brush's shape and
    // width are used. False when no cell changed. A brush over the edge
    // paints where it lies; a step that reaches the map nowhere paints
    // nothing.
    static bool applyBrush(MapDocument& document, const HeightToolState& brush, PassabilityStroke& stroke,
                           const PolygonPoint& point);
    static PassabilityOutcome endStroke(const PassabilityStroke& stroke);

    // "<name>: 3 cells became impassable (cliff), 0 passable".
    static std::string describe(std::string_view name, int64_t impassable, int64_t passable);
};

}  // namespace qor_editor
