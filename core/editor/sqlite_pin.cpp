/*
 * Reads the version, source id and build options from the SQLite library at run time and words
 * each difference from the expected build. Reading and wording are separate steps, so the wording
 * also works on values filled in by hand.
 */
#include "core/editor/sqlite_pin.h"

#include <sqlite3.h>

#include <cstring>
#include <vector>

namespace qor_editor {

std::string describeSqliteMismatch(const LinkedSqlite& linked, std::string_view pinFile) {
    std::vector<std::string> parts;
    // SQLite encodes its number as major * 1000000 + minor * 1000 + patch: 3000000 + 54000 + 1 =
    // 3054001. The text, the number and the message below have to move together.
    if (linked.version != "3.54.1" || linked.versionNumber != 3054001) {
        parts.push_back("SQLite " + linked.version + " is linked, the pinned release is 3.54.1 (" +
                        std::string(pinFile) + ")");
    }
    if (!linked.sourceIdMatchesHeader) {
        parts.emplace_back("the linked SQLite's source id differs from its header's");
    }
    const std::pair<bool, const char*> options[] = {{linked.dqsOff, "DQS=0"},
                                                    {linked.defaultForeignKeys, "DEFAULT_FOREIGN_KEYS"},
                                                    {linked.omitLoadExtension, "OMIT_LOAD_EXTENSION"},
                                                    {linked.threadsafe, "THREADSAFE=1"}};
    for (const auto& [used, option] : options) {
        if (!used) {
            parts.push_back(std::string("the linked SQLite is not built with SQLITE_") + option);
        }
    }
    std::string description;
    // The separator goes before every part but the first, so a single difference stands without
    // one.
    for (const std::string& part : parts) {
        if (!description.empty()) {
            description += "; ";
        }
        description += part;
    }
    return description;
}

std::string pinnedSqliteMismatch() {
    LinkedSqlite linked;
    linked.version = sqlite3_libversion();
    linked.versionNumber = sqlite3_libversion_number();
    // The macro is fixed when this code is compiled and the function answers from the linked
    // library, so a header and library of different builds show up even under the same version.
    linked.sourceIdMatchesHeader = std::strcmp(sqlite3_sourceid(), SQLITE_SOURCE_ID) == 0;
    // SQLite takes option names without their SQLITE_ prefix. A value in the name is compared too:
    // a THREADSAFE=2 build fails the THREADSAFE=1 question.
    linked.dqsOff = sqlite3_compileoption_used("DQS=0") != 0;
    linked.defaultForeignKeys = sqlite3_compileoption_used("DEFAULT_FOREIGN_KEYS") != 0;
    linked.omitLoadExtension = sqlite3_compileoption_used("OMIT_LOAD_EXTENSION") != 0;
    linked.threadsafe = sqlite3_compileoption_used("THREADSAFE=1") != 0;
    return describeSqliteMismatch(linked, QOR_SQLITE_PIN_FILE);
}

}  // namespace qor_editor
