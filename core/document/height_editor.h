#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/document/terrain_change.h"
#include "core/terrain/height_brush.h"
#include "core/terrain/height_command.h"
#include "core/terrain/height_shaper.h"
#include "core/terrain/tool_states.h"

namespace qor_editor {

class MapDocument;

// The height tools on the open map. Stateless: the map editor owns the
// settings and the stroke; every change goes through changeTerrain so that a
// stroke or an edit is one undo step.
struct HeightEditor {
    // Applies a setting record (tool choice, brush, strength, target,
    // smoothing, ramp width) and answers true; false, changing nothing, for
    // the records that edit the map.
    static bool configure(const HeightCommand& command, HeightToolState& state);
    // A setting as by configure (changed, no note); an edit of the map as one
    // undo step with its change note or refusal.
    static HeightOutcome run(const HeightCommand& command, MapDocument& document, HeightToolState& state);
    // World units to samples, nearest with halves up, clamped.
    static int32_t brushSamples(double value, int32_t low, int32_t high);
    // World units to height steps of 0.625, nearest with halves up, clamped.
    static int32_t heightSteps(double value, int32_t low, int32_t high);

    static void beginStroke(const MapDocument& document, HeightTool tool, HeightStroke& stroke);
    // Whether the tool's brush under a world point reaches the map: always
    // on the map; off it, when it gives a sample of the map weight.
    static bool brushReaches(const MapDocument& document, const HeightToolState& state, HeightTool tool,
                             const PolygonPoint& point);
    // Whether a drag to a world point reaches the map: its brush there does,
    // or, for Plateau, which sweeps from the stroke's last centre, the brush
    // anywhere on the way, so a drag that ends off the map levels the ground
    // up to the edge.
    static bool dragReaches(const MapDocument& document, const HeightToolState& state,
                            const HeightStroke& stroke, const PolygonPoint& point);
    // False when nothing was applied: no heights, a drag that reaches no
    // sample of the map, a Raise or Lower move less than 60 ms after the
    // last, or Plateau on the same centre again. A brush over the edge is
    // applied where it lies, on the part of it that covers the map.
    static bool applyBrush(MapDocument& document, const HeightToolState& state, HeightStroke& stroke,
                           const PolygonPoint& point, std::optional<int64_t> time);
    static HeightOutcome endStroke(const MapDocument& document, const HeightStroke& stroke);

    // The ramp mouse tool: from the press to the release, the ground's own
    // heights at both ends, the state's ramp width.
    static HeightOutcome ramp(MapDocument& document, const HeightToolState& state, const PolygonPoint& press,
                              const PolygonPoint& release);
    static HeightOutcome rampBetween(MapDocument& document, const RampTerrain& ramp);
    // One-step edits, each one undo step (or part of the open one); an area
    // wholly off the map is refused and records nothing.
    static HeightOutcome shapeHeight(MapDocument& document, const ShapeHeight& edit);
    static HeightOutcome shapeSmooth(MapDocument& document, const ShapeSmooth& edit);
    static HeightOutcome gridHeights(MapDocument& document, const GridHeights& edit);

    // The change note of a height edit over `rect`, against the heights and
    // passability rows copied before it.
    static std::string describe(std::string_view name, const MapTerrain& terrain,
                                const std::vector<uint8_t>& beforeHeights,
                                const std::vector<uint8_t>& beforeCliffBits, const TerrainRectangle& rect);
};

}  // namespace qor_editor
