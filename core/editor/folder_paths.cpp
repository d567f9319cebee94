/*
 * Decides by path arithmetic whether one path lies under another.
 */
#include "core/editor/folder_paths.h"

#include <system_error>

namespace qor_editor {

bool isInsideFolder(const std::filesystem::path& path, const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::path canonicalPath = std::filesystem::weakly_canonical(path, error);
    if (error) {
        canonicalPath = path;
    }
    std::filesystem::path canonicalFolder = std::filesystem::weakly_canonical(folder, error);
    if (error) {
        canonicalFolder = folder;
    }
    if (canonicalFolder.empty()) {
        return false;
    }
    const std::filesystem::path relative = canonicalPath.lexically_relative(canonicalFolder);
    // Against /maps/a, /maps/a/b gives "b", the folder itself gives "." and /maps/c gives "../c",
    // which is outside. No relative path at all also counts as outside.
    return !relative.empty() && *relative.begin() != "..";
}

}  // namespace qor_editor
