#pragma once

// The opening the object-layer and scripts checks share: the game loaded, the
// main window up, in front and filling its screen, the map list filled; and a
// map's row clicked where the map list draws it.

#include <QMainWindow>
#include <string>

#include "main/checks/check_scenario.h"

namespace qor_app {
class EditorModel;
}

namespace qor_app::checks {

// The window, or none after the plain line "no window" and the end of the run (status 1).
// `run` and `model` belong to the running check and outlive the step.
Async<QMainWindow*> openingWindow(Scenario& run, EditorModel& model);

// Clicks the map list's row that shows the name (letter case aside); false when there is none.
bool clickListedMap(const std::string& name);

}  // namespace qor_app::checks
