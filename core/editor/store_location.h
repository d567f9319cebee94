#pragma once

#include <string>

namespace qor_editor {

// Where the core keeps its store when given no path: "qor-editor.sqlite" in
// a folder only this user can reach ($XDG_RUNTIME_DIR, else a 0700 folder in
// the user's cache folder). The store carries the program a test play runs,
// so a shared temporary folder would let another user plant one.
std::string defaultStorePath();

// Throws when the file exists and belongs to another user, or is not a
// regular file.
void checkStoreFileOwner(const std::string& path);

}  // namespace qor_editor
