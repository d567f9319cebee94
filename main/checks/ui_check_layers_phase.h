#pragma once

// The main scenario's layers and camera stretch: the three layer switches,
// the camera's drag, turn, swipe and zooms at the cursor, the map's start
// positions and the start labels drawn over them, which must follow every
// camera move, vanish behind the camera and with the Markers layer.

#include <QPointer>
#include <cstddef>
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

// `pointOn` answers a view point where the hit test finds the object first;
// `layoutSettled` waits until the view's size stays the same. `objectsBefore`
// receives the number of objects the map held as the phase began, which the
// saving steps compare with. Ends with the camera where it was before the
// start-label steps.
Async<bool> layersPhase(Scenario& run, EditorModel& model, QPointer<QMainWindow> window,
                        QPointer<MapView> view, std::function<std::optional<ViewPoint>(std::int64_t)> pointOn,
                        std::function<Async<bool>()> layoutSettled, std::size_t& objectsBefore);

}  // namespace qor_app::checks
