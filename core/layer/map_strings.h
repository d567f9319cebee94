#pragma once

#include <string>
#include <vector>

namespace qor_editor {

// The map's map.str kept byte for byte: the text is the concatenation of the
// raw bytes of all parts, so an unedited model renders exactly what was read.
struct MapStrings {
    struct Part {
        std::string label;  // empty for a stretch of blank lines, comments or a byte-order mark
        std::string text;   // the quoted text with its escapes resolved
        std::string raw;    // the exact bytes, line ends included

        bool operator==(const Part&) const = default;
    };

    std::vector<Part> parts;
    std::string lineEnd = "\n";
    bool utf8 = false;

    bool operator==(const MapStrings&) const = default;
};

}  // namespace qor_editor
