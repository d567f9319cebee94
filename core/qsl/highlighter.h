#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace qsl {

class FunctionTable;

// Numbers and names as highlightKindNames; the C interface hands them out.
enum class HighlightKind : uint8_t {
    keyword = 0,
    type = 1,
    event = 2,
    condition = 3,
    action = 4,
    function = 5,
    predefined_variable = 6,
    variable = 7,
    text = 8,
    number = 9,
    comment = 10,
    operator_ = 11,
    punctuation = 12,
    error = 13,
};

// One piece of a line as the lexer read it (or could not read it).
struct Lexeme {
    uint8_t token = 0;       // TokenKind
    uint8_t unreadable = 0;  // 1: the lexer failed on this piece
    uint64_t start = 0;      // byte offset in the whole text
    uint64_t length = 0;
    uint64_t line = 0;  // 0-based
};

// The C interface's token record, field for field.
struct HighlightToken {
    int32_t kind = 0;
    int32_t byte_start = 0;
    int32_t byte_length = 0;
    int32_t utf16_start = 0;
    int32_t utf16_length = 0;
    int32_t character_start = 0;
    int32_t character_length = 0;

    friend bool operator==(const HighlightToken&, const HighlightToken&) = default;
};

// Colours any text, parsable or not: it reads one line at a time and turns
// what the lexer cannot read into error tokens instead of stopping. Positions
// come in bytes, UTF-16 units and characters, so a text view in any of these
// units can apply them directly.
class Highlighter {
public:
    explicit Highlighter(const FunctionTable& table) : table_(table) {}

    std::vector<HighlightToken> highlight(std::string_view text) const;

    void readLine(std::string_view text, std::size_t lineStart, std::size_t lineEnd, uint64_t lineNumber,
                  std::vector<Lexeme>& lexemes) const;
    HighlightKind kindOf(std::string_view text, const std::vector<Lexeme>& lexemes, std::size_t index) const;
    HighlightKind nameKind(std::string_view name, bool followedByParenthesis,
                           bool afterVariableKeyword) const;
    // Where an unreadable piece that begins at position (an offset in the
    // line's bytes) ends.
    static std::size_t unreadableEnd(std::string_view line, std::size_t position);
    static void placeInUnits(std::string_view text, std::vector<HighlightToken>& tokens);

private:
    const FunctionTable& table_;
};

}  // namespace qsl
