/*
 * Turns modes into their stored text and back; parsing compares with rawValue(), so both
 * directions share one spelling and the match is exact, case included.
 */
#include "main/shell/editor_mode.h"

namespace qor_app {

std::string_view rawValue(EditorMode mode) { return mode == EditorMode::maps ? "Maps" : "Objects"; }

std::optional<EditorMode> editorMode(std::string_view raw) {
    for (EditorMode mode : kEditorModes) {
        if (rawValue(mode) == raw) {
            return mode;
        }
    }
    return std::nullopt;
}

EditorMode editorModeOrDefault(std::string_view stored) { return editorMode(stored).value_or(EditorMode::objects); }

}  // namespace qor_app
