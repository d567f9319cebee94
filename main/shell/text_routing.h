#pragma once

// The editing shortcuts go to a text field first: while the user types in a
// field or a text editor, Undo, Redo, Copy, Paste and Select All act on its
// text; only without one do they reach the map.

class QWidget;

namespace qor_app {

// The focus widget of the active window when it edits text, else nothing.
QWidget* focusedTextField();

// Calls the field's own slot ("undo", "redo", "copy", "paste", "selectAll")
// when a text field has the focus; false when none has, so the caller does
// the map action.
bool forwardToTextField(const char* slot);

// Ends the editing of the focused widget before a save, as the Mac's
// commitEditing does: a field that sends its text when it loses the focus
// sends it, ahead of the save's own line, and the focus comes back to it.
void commitFocusedField();

}  // namespace qor_app
