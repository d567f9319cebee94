#pragma once

#include <string>

namespace qor_editor {

// Empty when the linked SQLite is the pinned build; otherwise every
// difference, joined by "; ". The core refuses to start on anything else,
// since the store and .qormap files are written for exactly that build.
std::string pinnedSqliteMismatch();

}  // namespace qor_editor
