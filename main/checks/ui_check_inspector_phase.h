#pragma once

// The main scenario's inspector stretch: the first placed object is clicked
// and edited through the selection inspector only (typed fields, the angle
// stepper, a flag, the Owner pop-up, a property added, edited and removed),
// then dragged; every effect is read back from the model.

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
// Ends with a click on empty ground at (30, 30), so nothing stays selected.
Async<bool> inspectorPhase(Scenario& run, EditorModel& model, QPointer<QMainWindow> window, QPointer<MapView> view,
                           std::int64_t objectId, std::function<std::optional<ViewPoint>(std::int64_t)> pointOn);

}  // namespace qor_app::checks
