#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qor_editor {

// The map's map.str kept byte for byte: the text is the concatenation of the
// raw bytes of all parts, so an unedited model renders exactly what was read.
// Texts are never converted: UTF-8 when the file has a byte-order mark, the
// file's own 8-bit bytes otherwise.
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

    // Never fails; render() of the result is the input.
    static MapStrings parse(std::string_view text);
    std::string render() const;

    // No part has a label (only comments, blank lines or a byte-order mark).
    bool empty() const;
    // The text of the first entry whose label equals the label ignoring ASCII
    // case; null for an empty label. Valid until the parts change.
    const std::string* find(std::string_view label) const;
    bool isUtf8() const { return utf8; }

    // Replaces the text of the first entry of that label (ignoring case) or
    // appends a new entry; non-ASCII may add the UTF-8 byte-order mark.
    void set(std::string_view label, std::string_view text);
    // Erases the first entry of that label (ignoring case).
    bool remove(std::string_view label);

    static std::string quote(std::string_view text);
    // The text of the first quoted string in the bytes, escapes resolved.
    static std::string readQuoted(std::string_view bytes);
};

}  // namespace qor_editor
