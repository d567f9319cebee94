#include "core/editor/sqlite_pin.h"

#include <sqlite3.h>

#include <cstring>
#include <vector>

namespace qor_editor {

namespace {

constexpr const char* kPinnedVersion = "3.54.1";
constexpr int kPinnedVersionNumber = 3054001;

}  // namespace

std::string pinnedSqliteMismatch() {
    std::vector<std::string> parts;
    const char* linked = sqlite3_libversion();
    if (std::strcmp(linked, kPinnedVersion) != 0 || sqlite3_libversion_number() != kPinnedVersionNumber) {
        parts.push_back(std::string("SQLite ") + linked + " is linked, the pinned release is 3.54.1 (" +
                        QOR_SQLITE_PIN_FILE + ")");
    }
    if (std::strcmp(sqlite3_sourceid(), SQLITE_SOURCE_ID) != 0) {
        parts.emplace_back("the linked SQLite's source id differs from its header's");
    }
    for (const char* option : {"DQS=0", "DEFAULT_FOREIGN_KEYS", "OMIT_LOAD_EXTENSION", "THREADSAFE=1"}) {
        if (sqlite3_compileoption_used(option) == 0) {
            parts.push_back(std::string("the linked SQLite is not built with SQLITE_") + option);
        }
    }
    std::string description;
    for (const std::string& part : parts) {
        if (!description.empty()) {
            description += "; ";
        }
        description += part;
    }
    return description;
}

}  // namespace qor_editor
