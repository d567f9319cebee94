#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/mapfile/map_file.h"
#include "core/terrain/polygon_trigger_command.h"
#include "core/terrain/tool_states.h"

namespace qor_editor {

class MapDocument;

// '...' around the text, nothing escaped.
std::string quoted(std::string_view text);

// Creates and edits the polygon triggers of the open map. Holds nothing:
// every change goes through the document as one undo step, and a refusal
// leaves the document and the state as they were.
struct PolygonTriggerEditor {
    static constexpr int32_t kNoId = std::numeric_limits<int32_t>::min();

    PolygonTriggerOutcome run(const PolygonTriggerCommand& command, MapDocument& document,
                              PolygonTriggerState& state) const;

    PolygonTriggerOutcome apply(const SetPolygonTriggerPoints& record, MapDocument& document,
                                PolygonTriggerState& state) const;
    PolygonTriggerOutcome apply(const MovePolygonTriggerPoint& record, MapDocument& document,
                                PolygonTriggerState& state) const;
    PolygonTriggerOutcome apply(const InsertPolygonTriggerPoint& record, MapDocument& document,
                                PolygonTriggerState& state) const;
    PolygonTriggerOutcome apply(const DeletePolygonTriggerPoint& record, MapDocument& document,
                                PolygonTriggerState& state) const;
    PolygonTriggerOutcome apply(const MovePolygonTrigger& record, MapDocument& document,
                                PolygonTriggerState& state) const;
    PolygonTriggerOutcome apply(const RenamePolygonTrigger& record, MapDocument& document,
                                PolygonTriggerState& state) const;
    PolygonTriggerOutcome apply(const DeletePolygonTrigger& record, MapDocument& document,
                                PolygonTriggerState& state) const;
    PolygonTriggerOutcome apply(const SelectPolygonTrigger& record, MapDocument& document,
                                PolygonTriggerState& state) const;
    PolygonTriggerOutcome apply(const ClosePolygonTrigger& record, MapDocument& document,
                                PolygonTriggerState& state) const;

    // Why the command would put a point of a polygon trigger off the map (a
    // move by an offset: where the moved points land), else empty.
    std::string offTheMap(const PolygonTriggerCommand& command, const MapDocument& document) const;

    // With a height the new polygon trigger is a water area at that height.
    PolygonTriggerOutcome create(MapDocument& document, PolygonTriggerState& state, const std::string& name,
                                 const std::vector<PolygonPoint>& points, std::optional<int32_t> height) const;

    // The stored x, y, z of a point for this polygon trigger: a water area
    // keeps one height (the given one, else its first point's), anything
    // else sits on the ground.
    std::array<int32_t, 3> pointAt(const MapDocument& document, const MapPolygon& polygon, const PolygonPoint& point,
                                   std::optional<int32_t> height) const;

    // Another polygon trigger (not exceptId) or a live waypoint has exactly
    // this name; the game takes the first area of a name, so names stay unique.
    bool nameTaken(const MapDocument& document, std::string_view name, int32_t exceptId) const;
    std::string defaultName(const MapDocument& document, bool water) const;
    std::string describe(const MapPolygon& polygon) const;

    // Nearest whole unit, halves up; clamped to 32 bits.
    static int32_t whole(double value);
};

}  // namespace qor_editor
