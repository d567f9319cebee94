#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/gamedata/catalog_records.h"
#include "core/gamedata/object_info.h"
#include "core/gamedata/string_table.h"

namespace qor_editor {

class GameFiles;

// The game's command buttons, command sets, weapons, armor, special power
// and upgrade names and its string table, read in one pass when a game is
// opened. Map keys compare byte for byte.
class GameCatalog {
public:
    // Reads a file by normalized key; false when it is not there or unreadable.
    using FileReader = std::function<bool(std::string_view key, std::string& out)>;

    std::map<std::string, ButtonInfo> buttons;
    std::map<std::string, CommandSetInfo> commandSets;
    std::map<std::string, WeaponInfo> weapons;
    std::vector<std::string> armors;
    std::vector<std::string> specialPowers;
    std::vector<std::string> upgrades;
    StringTable strings;

    // Clears and reads everything; true when the string table was read. At
    // most one warning is appended (a missing command set file).
    bool read(const GameFiles& files, std::vector<std::string>& warnings);
    bool read(const FileReader& readFile, std::vector<std::string>& warnings);

    void clear();
};

// The raw lines (without line ends) of the block that opens at source: from
// its opening line through its top-level End, or up to the next top-level
// opening when the End is missing. Empty when the file cannot be read or no
// top-level block opens at that line.
std::vector<std::string> readBlockLines(const GameFiles& files, const Source& source);
std::vector<std::string> readBlockLines(std::string_view text, std::int32_t line);

}  // namespace qor_editor
