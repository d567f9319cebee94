#pragma once

// The trigger editor check's help marks: a new trigger "Deaths" is built
// through the new-line and argument sheets (an event, a KindOf condition
// changed to INFANTRY through its presets, an action typed as text), and on
// the way the "?" marks of the functions, the lines and an argument are
// checked: present exactly where the core's catalogue has help, and their
// popovers showing that help.

#include "main/checks/check_task.h"

namespace qor_app::checks {

class TriggersCheck;

// Starts on the Triggers pane with no sheet open and leaves the detail of
// "Deaths" shown, no sheet and no popover open.
// `check` is the running check, which outlives the phase.
Async<bool> helpMarks(TriggersCheck& check);

}  // namespace qor_app::checks
