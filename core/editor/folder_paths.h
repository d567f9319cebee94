#pragma once

#include <filesystem>

namespace qor_editor {

// Whether path lies in folder: links followed where the path exists, and a
// folder counts as inside itself. Decides whether a map belongs to the game
// or to the user Maps folder.
bool isInsideFolder(const std::filesystem::path& path, const std::filesystem::path& folder);

}  // namespace qor_editor
