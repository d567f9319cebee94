#pragma once

// The main scenario's waypoint and road stretch: waypoints placed with right
// clicks and linked into a path, the inspector linking its ends, the bar's
// Undo and Redo, a road started, cancelled, placed, undone and redone from
// the Edit menu, and the Bridge tool and the road-type pop-up.

#include <QPointer>
#include <cstdint>
#include <functional>
#include <optional>

#include "main/checks/check_task.h"
#include "main/mapview/map_view_state.h"

class QMainWindow;

namespace qor_app {
class EditorModel;
class MapView;
}  // namespace qor_app

namespace qor_app::checks {

class Scenario;

// `pointOn` answers a view point where the hit test finds the object first.
// Ends with the Object tool chosen again.
Async<bool> roadsPhase(Scenario& run, EditorModel& model, QPointer<QMainWindow> window, QPointer<MapView> view,
                       std::function<std::optional<ViewPoint>(std::int64_t)> pointOn);

}  // namespace qor_app::checks
