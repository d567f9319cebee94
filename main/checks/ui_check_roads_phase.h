#pragma once

// The main scenario's waypoint and road stretch: waypoints placed with right
// clicks and linked into a path, the inspector linking its ends, the bar's
// Undo and Redo, a road started, cancelled, placed, undone and redone from
// the Edit menu, and the Bridge tool and the road-type pop-up.

#include "main/checks/ui_check_phase.h"

namespace qor_app::checks {

// `pointOn` answers a view point where the hit test finds the object first.
// Ends with the Object tool chosen again.
// `run` and `model` belong to the running check and outlive the phase.
Async<bool> roadsPhase(Scenario& run, EditorModel& model, QPointer<QMainWindow> window,
                       QPointer<MapView> view, PointOn pointOn);

}  // namespace qor_app::checks
