#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace qor_editor::ini {

enum class LineEnd : std::int32_t { None = 0, Lf = 1, CrLf = 2 };

// Line kinds.
inline constexpr std::int32_t kBlankLine = 0;  // blank or comment only
inline constexpr std::int32_t kFieldLine = 1;
inline constexpr std::int32_t kOpenerLine = 2;
inline constexpr std::int32_t kEndLine = 3;

// One classified line; the views point into the text that was classified.
struct LineView {
    std::int32_t line = 0;   // from 1
    std::int32_t kind = kBlankLine;
    std::int32_t depth = 0;  // blocks open around the line; for an End, after closing
    std::string_view text;   // without its line end
    std::string_view key;
    std::string_view value;
    LineEnd lineEnd = LineEnd::None;
    bool recovered = false;
};

// Classifies the lines of one text in order against a stack of open blocks.
// The stack keeps views into the classified lines, so a scanner must not
// outlive the text it reads.
class Scanner {
public:
    LineView classify(std::string_view text, std::int32_t line, LineEnd lineEnd);

    // Whether a line inside the open blocks opens a nested block.
    bool opens(std::string_view key, std::string_view value) const;

    const std::vector<std::string_view>& stack() const { return stack_; }

private:
    std::vector<std::string_view> stack_;  // keys of the open openers, outermost first
};

// Splits text into lines as the game's INI files are read: at line feeds,
// a carriage return right before the line feed belonging to the line end.
// Calls fn(lineText, lineEnd) per line; a final line feed makes no empty line.
template <class Fn>
void forEachTextLine(std::string_view text, Fn&& fn) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t feed = text.find('\n', pos);
        if (feed == std::string_view::npos) {
            fn(text.substr(pos), LineEnd::None);
            return;
        }
        if (feed > pos && text[feed - 1] == '\r') {
            fn(text.substr(pos, feed - 1 - pos), LineEnd::CrLf);
        } else {
            fn(text.substr(pos, feed - pos), LineEnd::Lf);
        }
        pos = feed + 1;
    }
}

}  // namespace qor_editor::ini
