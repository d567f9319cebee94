#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/document/polygon_trigger_editor.h"
#include "core/mapfile/map_file.h"
#include "core/terrain/polygon_trigger_command.h"
#include "core/terrain/tool_states.h"

namespace qor_editor {

class MapDocument;

// What a left press took hold of on the selected polygon trigger; the map
// editor keeps it as its gesture until the release.
enum class PolygonTriggerGrab : int32_t { none = 0, point = 1, insert = 2, move = 3 };

// The mouse side of polygon-trigger editing: grabbing the selected polygon
// trigger, the release that makes the change, right-click drafting, the
// delete key and click selection. Holds nothing; every change goes through
// the editor's command operations, so their notes, refusals and undo steps
// are the ones the user sees.
struct PolygonTriggerMouse {
    // Only the selected polygon trigger can be grabbed. Sets the state's
    // press point (and, for a point or an edge, its point index).
    static PolygonTriggerGrab grab(const MapDocument& document, PolygonTriggerState& state,
                                   PolygonPoint point, float radius);
    static PolygonTriggerOutcome release(const PolygonTriggerEditor& editor, MapDocument& document,
                                         PolygonTriggerState& state, PolygonTriggerGrab grab,
                                         PolygonPoint offset);
    static PolygonTriggerOutcome addDraftPoint(const PolygonTriggerEditor& editor, MapDocument& document,
                                               PolygonTriggerState& state, PolygonPoint point, float radius);
    static PolygonTriggerOutcome deleteSelected(const PolygonTriggerEditor& editor, MapDocument& document,
                                                PolygonTriggerState& state);
    // The smallest polygon trigger of three points or more around the point.
    static std::optional<int32_t> polygonAt(const MapDocument& document, PolygonPoint point, bool waterOnly);
    // Drops a selection the document no longer has, and a point index past
    // the end of the selected polygon trigger.
    static void prune(const MapDocument& document, PolygonTriggerState& state);

    // Even-odd test against the stored outline.
    static bool inside(const std::vector<MapPolygonPoint>& points, PolygonPoint point);
};

}  // namespace qor_editor
