#pragma once

#include <string>
#include <string_view>

namespace qor_editor {

// What the pin check reads of the linked SQLite.
struct LinkedSqlite {
    std::string version;
    int versionNumber = 0;
    bool sourceIdMatchesHeader = false;
    bool dqsOff = false;
    bool defaultForeignKeys = false;
    bool omitLoadExtension = false;
    bool threadsafe = false;
};

// Empty when the linked SQLite is the pinned build; otherwise every
// difference, joined by "; ". The core refuses to start on anything else,
// since the store and .qormap files are written for exactly that build.
std::string pinnedSqliteMismatch();
std::string describeSqliteMismatch(const LinkedSqlite& linked, std::string_view pinFile);

}  // namespace qor_editor
