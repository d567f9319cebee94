/*
 * Gives line statuses their text names and looks up a script line's template by its stored index.
 */
#include "core/mapfile/script_model.h"

namespace qor_editor {

std::string_view scriptLineStatusName(ScriptLineStatus status) {
    switch (status) {
        case ScriptLineStatus::known:
            return "known";
        case ScriptLineStatus::matchedByName:
            return "matched_by_name";
        case ScriptLineStatus::unknown:
            return "unknown";
        case ScriptLineStatus::parameterCount:
            return "parameter_count";
    }
    // Reached only by a value outside the enumerators.
    return "unknown";
}

// The index has meaning only within the table of the matching kind. The default of -1 gives null.
const ScriptTemplate* ScriptLine::scriptTemplate(ScriptLineKind kind) const {
    const auto rows = scriptTemplates(kind);
    if (templateIndex < 0 || static_cast<std::size_t>(templateIndex) >= rows.size()) {
        return nullptr;
    }
    return &rows[static_cast<std::size_t>(templateIndex)];
}

}  // namespace qor_editor
