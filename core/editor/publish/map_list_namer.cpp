/*
 * Picks a display name for a map and records where it came from; a label found in neither table is
 * shown as a MISSING text, not replaced by the file name.
 */
#include "core/editor/publish/map_list_namer.h"

#include <charconv>

namespace qor_editor {

MapListName MapListNamer::name(std::string_view label, const MapStrings& strings, const StringTable& table,
                               std::string_view fallback, std::int32_t players) {
    MapListName result;
    if (!label.empty()) {
        if (const std::string* text = table.find(label)) {
            result = {*text, "game"};
        } else if (const std::string* own = strings.find(label)) {
            result = {*own, "map.str"};
        } else {
            result = {"MISSING: '" + std::string(label) + "'", "missing"};
        }
    } else {
        result = {std::string(fallback), "file"};
    }
    if (players > 1) {
        // Sixteen characters hold any 32-bit number, and to_chars adds no terminator, so the
        // returned end bounds the text: 4 players append " (4)".
        char buffer[16];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, players).ptr;
        result.name += " (" + std::string(buffer, end) + ")";
    }
    return result;
}

}  // namespace qor_editor
