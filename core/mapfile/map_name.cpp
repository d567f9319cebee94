/*
 * Judges a proposed map name and supplies the message for the outcome. mapNameFault reports only
 * the first fault in its fixed order, and length is left to mapNameTooLong, so a full check needs
 * both.
 */
#include "core/mapfile/map_name.h"

namespace qor_editor {

MapNameFault mapNameFault(std::string_view name) {
    // Starting from true makes an empty name blank, along with ".." and " . ".
    bool blank = true;
    for (const char c : name) {
        if (c != '.' && c != ' ') {
            blank = false;
        }
    }
    if (blank) {
        return MapNameFault::blank;
    }
    if (name.find_first_of("/\\:") != std::string_view::npos) {
        return MapNameFault::separator;
    }
    for (const char c : name) {
        // Without the cast, UTF-8 bytes could be negative and pass for control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            return MapNameFault::control;
        }
    }
    // front() needs a non-empty name, which the blank test ensures.
    if (name.front() == '.') {
        return MapNameFault::leadingDot;
    }
    return MapNameFault::none;
}

std::string_view mapNameFaultText(MapNameFault fault) {
    switch (fault) {
        case MapNameFault::blank:
            return "Type a name for the map";
        case MapNameFault::separator:
            return "A map name cannot have / \\ or : in it";
        case MapNameFault::control:
            return "A map name cannot have a tab, a line break or another control character in it";
        case MapNameFault::leadingDot:
            return "A map name cannot begin with a dot";
        case MapNameFault::none:
            break;
    }
    return {};
}

bool mapNameTooLong(std::string_view name) { return name.size() > kMostMapNameBytes; }

}  // namespace qor_editor
