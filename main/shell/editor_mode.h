#pragma once

// The two modes of the window. The raw value is what "editorMode" stores; any
// other stored text falls back to the objects screen.

#include <array>
#include <optional>
#include <string_view>

namespace qor_app {

enum class EditorMode { objects, maps };

inline constexpr std::array<EditorMode, 2> kEditorModes = {EditorMode::objects, EditorMode::maps};
inline constexpr const char* kEditorModeKey = "editorMode";

std::string_view rawValue(EditorMode mode);
std::optional<EditorMode> editorMode(std::string_view raw);
EditorMode editorModeOrDefault(std::string_view stored);

}  // namespace qor_app
