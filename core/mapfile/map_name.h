#pragma once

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

}  // namespace qor_editor
