#pragma once

// Steps the later stretches of the trigger editor check share, in a form the
// compiler here turns into sound coroutines: their texts arrive as plain
// pointers to literals and become named locals inside, so no temporary
// string lives inside an awaited expression of the caller. `check` is the
// running check, which outlives every step it awaits.

#include "main/checks/check_task.h"

namespace qor_app::checks {

class TriggersCheck;

// The control's press with its report line, between the check's pauses.
Async<bool> pressStep(TriggersCheck& check, const char* identifier, const char* label);
// The sheet's control shown within 8 s, else a timeout line.
Async<bool> sheetStep(TriggersCheck& check, const char* identifier);
// Waits until a control with the identifier is shown (or, when `shown` is
// false, until none is); a timeout line under the label otherwise.
Async<bool> waitShown(TriggersCheck& check, const char* label, const char* identifier, double seconds,
                      bool shown = true);
// Types the text into the field with the identifier (else the one with the
// label or placeholder); true when the field took the keys.
Async<bool> fillStep(TriggersCheck& check, const char* label, const char* identifier, const char* text,
                     bool returnKey);
// Escape to the front window, then half a second: it closes an open popover
// and keeps its sheet, or, with no popover open, closes the sheet.
Async<bool> escapeStep(TriggersCheck& check);

}  // namespace qor_app::checks
