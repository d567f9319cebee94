#pragma once

// What every stretch of the main scenario is handed by the run that holds
// it: the run's report and waits, the model, the main window and the map view.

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

// A view point where the map view's hit test finds the object first, if any.
using PointOn = std::function<std::optional<ViewPoint>(std::int64_t)>;

}  // namespace qor_app::checks
