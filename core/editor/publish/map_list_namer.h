#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/gamedata/string_table.h"
#include "core/layer/map_strings.h"

namespace qor_editor {

struct MapListName {
    std::string name;
    std::string source;  // "game", "map.str", "missing" or "file"

    bool operator==(const MapListName&) const = default;
};

// The name the game's own map lists show for a map: its label looked up in
// the game's string table, then in the map's strings, else the file name;
// with two or more players the count follows in brackets.
class MapListNamer {
public:
    static MapListName name(std::string_view label, const MapStrings& strings, const StringTable& table,
                            std::string_view fallback, std::int32_t players);
};

}  // namespace qor_editor
