#pragma once

// The trigger editor check's test-play errors, without starting the game: a
// game log with two trigger errors (and a line cut short between them) is
// written beside the report and read by the core; the errors are followed
// into the store, the tree's failed marks, the pane's error list, the red
// line under the failing line and the text view's problems. A clean log read
// afterwards must take every mark away again.

#include "main/checks/check_task.h"

namespace qor_app::checks {

class TriggersCheck;

// Runs on the open map left by the earlier stretches ("Oil income" in "Oil"
// with its set line in the Then of its first action, variable 0 "Tension");
// leaves the map without run errors and the detail on its line list.
// `check` is the running check, which outlives the phase.
Async<bool> testPlayErrors(TriggersCheck& check);

}  // namespace qor_app::checks
