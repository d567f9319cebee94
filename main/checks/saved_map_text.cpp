/*
 * Fetches a map file's stored texts with fixed queries through qorMapTexts, and cuts a text into
 * lines that can then be searched by their beginning. The splitting works on UTF-8 bytes, so the
 * breaks outside ASCII are matched as whole sequences.
 */
#include "main/checks/saved_map_text.h"

#include "main/checks/qormap_probe.h"

namespace qor_app::checks {

std::optional<std::string> readMapIni(const std::filesystem::path& file) {
    std::vector<std::string> rows = qorMapTexts(file, "SELECT text FROM map_ini WHERE name = ?1", {std::string("map.ini")});
    if (rows.empty()) {
        return std::nullopt;
    }
    return rows.back();
}

std::vector<std::string> readMapStrings(const std::filesystem::path& file) {
    return qorMapTexts(file, "SELECT text FROM map_strings");
}

std::vector<std::string> iniLines(std::string_view text) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        if (byte == '\n' || byte == '\r' || byte == '\v' || byte == '\f') {
            length = 1;
        } else if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x85) {
            // U+0085 is the byte pair C2 85.
            length = 2;
        } else if (byte == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                   (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
                    static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
            length = 3;
        }
        if (length == 0) {
            line += text[i];
            continue;
        }
        lines.push_back(std::move(line));
        line.clear();
        // The loop's own step adds the last one: a three-byte break at 5 sets i to 7, and reading
        // goes on at 8.
        i += length - 1;
    }
    // What follows the last break counts even when empty, so "a\n" gives "a" and "".
    lines.push_back(std::move(line));
    return lines;
}

std::optional<std::size_t> lineIndex(const std::vector<std::string>& lines, std::string_view prefix) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (std::string_view(lines[i]).substr(0, prefix.size()) == prefix) {
            return i;
        }
    }
    return std::nullopt;
}

}  // namespace qor_app::checks
