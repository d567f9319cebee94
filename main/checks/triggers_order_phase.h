#pragma once

// The trigger editor check's run order: the map has one run order for all
// its triggers, and categories are folders that do not change it. A new
// trigger "Calm", filed into a new category "Tension", still runs last; the
// detail's Earlier button moves it through the whole list until it runs
// first (Earlier then off, "1." in its tree row), Later moves it back one
// place, the run order's "?" says so, and one Edit > Undo takes Later back.

#include "main/checks/check_task.h"

namespace qor_app::checks {

class TriggersCheck;

// Starts on the Triggers pane with the detail of "Deaths" shown and no sheet
// open; leaves "Calm" first with the Later move on the redo stack.
// `check` is the running check, which outlives the phase.
Async<bool> runOrder(TriggersCheck& check);

}  // namespace qor_app::checks
