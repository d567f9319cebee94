#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/gamedata/ini_scanner.h"

namespace qor_editor::ini {

// A whole INI file as classified lines that render back byte for byte. Every
// operation that changes texts or the number of lines reclassifies all lines,
// so kinds, depths and recovery marks always describe the current text.
// Line texts never hold a line feed; callers of setText and insert keep it so.
// An index past the last line reads as an empty line and changes nothing.
class Document {
public:
    struct Line {
        std::int32_t kind = kBlankLine;
        std::int32_t depth = 0;
        std::string text;  // without its line end
        LineEnd lineEnd = LineEnd::None;
        bool recovered = false;

        bool operator==(const Line&) const = default;
    };

    std::vector<Line> lines;
    LineEnd lineEnd = LineEnd::Lf;  // for new lines

    static Document parse(std::string_view text);

    std::string render() const;
    bool empty() const;

    std::string_view key(std::size_t i) const;
    std::string_view value(std::size_t i) const;

    std::size_t blockEnd(std::size_t i) const;
    std::optional<std::size_t> findChild(std::size_t i, std::string_view name) const;
    std::optional<std::size_t> findBlock(std::string_view type, std::string_view name) const;

    template <class Fn>
    void forEachBlock(Fn&& fn) const {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].depth == 0 && lines[i].kind == kOpenerLine) {
                fn(i);
            }
        }
    }

    void setField(std::size_t i, std::string_view key, std::string_view value);
    void setText(std::size_t i, std::string_view text);
    void insert(std::size_t i, const std::vector<std::string>& texts);
    std::string childIndent(std::size_t i) const;
    std::size_t removeField(std::size_t i, std::string_view key);
    void reclassify();
    void erase(std::size_t first, std::size_t last);
    void eraseBlock(std::size_t i);

    bool operator==(const Document&) const = default;
};

}  // namespace qor_editor::ini
