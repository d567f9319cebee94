#pragma once

#include "core/mapfile/script_model.h"

namespace qor_editor {

// Brings a line stored in an older form to what the game runs: value renames
// the game applies, then at most one rule for older parameter lists. Every
// change is noted in line.notes; the stored bytes are never touched. Runs
// after the template match, before the final status.
void repairScriptLine(ScriptLine& line, ScriptLineKind kind);

}  // namespace qor_editor
