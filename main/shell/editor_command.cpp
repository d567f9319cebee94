/*
 * Builds command lines by appending a TAB and an escaped argument for each value, and formats
 * numbers with to_chars, which ignores the locale.
 */
#include "main/shell/editor_command.h"

#include <charconv>

namespace qor_app {

std::string escapedArgument(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // The backslash is doubled so that a typed backslash and t stay distinct from a real TAB,
        // which becomes a single backslash and t.
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\n";
            // Skips the LF of a CR LF pair, so one line break gives one escape and not two.
            if (i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}

namespace {

// A template because the two overloads pass different ranges, of strings and of string views.
template <typename Range>
std::string joined(std::string_view word, const Range& arguments) {
    std::string line(word);
    for (const auto& argument : arguments) {
        line += '\t';
        line += escapedArgument(argument);
    }
    return line;
}

}  // namespace

std::string editorCommand(std::string_view word, std::span<const std::string> arguments) {
    return joined(word, arguments);
}

std::string editorCommand(std::string_view word, std::initializer_list<std::string_view> arguments) {
    return joined(word, arguments);
}

// For example, 1.5 gives "1.5000".
std::string commandNumber(float value) {
    // Fixed notation of a float needs at most 39 integer digits, a sign, a point and 4 decimals.
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
    return std::string(buffer, result.ptr);
}

std::string commandInteger(long long value) {
    // The longest value, -9223372036854775808, takes 20 characters.
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace qor_app
