#pragma once

#include <cstddef>
#include <string_view>

namespace qor_editor {

// A map's name names its folder and its file inside the user Maps folder, so
// it has to stay one plain path component there: nothing that climbs out of
// the folder, names a hidden file or cannot be written as a file name.
enum class MapNameFault {
    none,
    blank,       // empty, or only dots and blanks
    separator,   // "/", "\" or ":"
    control,     // NUL or another control character
    leadingDot,  // a hidden name
};

MapNameFault mapNameFault(std::string_view name);
// Why a name with the fault is refused, as a sentence ("A map name cannot
// begin with a dot"); empty for none.
std::string_view mapNameFaultText(MapNameFault fault);

// The name is a folder's name and, with ".qormap", a file's: a file name is
// at most 255 bytes. That also keeps its name label inside the map well
// within the 65535 bytes of a chunk string.
inline constexpr std::size_t kMostMapNameBytes = 255 - std::string_view(".qormap").size();
bool mapNameTooLong(std::string_view name);
// Why a longer name is refused, after the word of the command that got it.
inline constexpr std::string_view kMapNameTooLong =
    "a map name is at most 248 bytes (the map's folder and its file, the name and .qormap, are named after it)";

}  // namespace qor_editor
