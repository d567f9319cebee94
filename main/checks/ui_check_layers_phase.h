#pragma once

// The main scenario's layers and camera stretch: the three layer switches,
// the camera's drag, turn, swipe and zooms at the cursor, the map's start
// positions and the start labels drawn over them, which must follow every
// camera move, vanish behind the camera and with the Markers layer.

#include <cstddef>

#include "main/checks/ui_check_phase.h"

namespace qor_app::checks {

// `pointOn` answers a view point where the hit test finds the object first;
// `layoutSettled` waits until the view's size stays the same. `objectsBefore`
// receives the number of objects the map held as the phase began, which the
// saving steps compare with. Ends with the camera where it was before the
// start-label steps.
Async<bool> layersPhase(Scenario& run, EditorModel& model, QPointer<QMainWindow> window,
                        QPointer<MapView> view, PointOn pointOn, std::function<Async<bool>()> layoutSettled,
                        std::size_t& objectsBefore);

}  // namespace qor_app::checks
