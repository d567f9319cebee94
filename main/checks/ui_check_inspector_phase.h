#pragma once

// The main scenario's inspector stretch: the first placed object is clicked
// and edited through the selection inspector only (typed fields, the angle
// stepper, a flag, the Owner pop-up, a property added, edited and removed),
// then dragged; every effect is read back from the model.

#include "main/checks/ui_check_phase.h"

namespace qor_app::checks {

// `pointOn` answers a view point where the hit test finds the object first.
// Ends with a click on empty ground at (30, 30), so nothing stays selected.
// `run` and `model` belong to the running check and outlive the phase.
Async<bool> inspectorPhase(Scenario& run, EditorModel& model, QPointer<QMainWindow> window,
                           QPointer<MapView> view, std::int64_t objectId, PointOn pointOn);

}  // namespace qor_app::checks
