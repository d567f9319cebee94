#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/qsl/source_span.h"

namespace qsl {

// 0 to 12 come from reading text, 13 to 30 from the checker. Stored by number.
enum class ErrorKind : uint8_t {
    unexpected_character = 0,
    unterminated_text = 1,
    bad_escape = 2,
    invalid_utf8 = 3,
    integer_too_large = 4,
    syntax = 5,
    unsupported_version = 6,
    unknown_type = 7,
    unknown_function = 8,
    repeated_flag = 9,
    not_in_format_version = 10,
    chained_comparison = 11,
    too_deep = 12,
    duplicate_name = 13,
    invalid_name = 14,
    unknown_category = 15,
    unknown_variable = 16,
    unknown_name = 17,
    type_mismatch = 18,
    argument_count = 19,
    wrong_function_kind = 20,
    not_constant = 21,
    out_of_range = 22,
    every_type_not_allowed = 23,
    wrong_keys = 24,
    read_only = 25,
    missing_event_value = 26,
    not_in_this_game = 27,
    unsupported_type = 28,
    overflow = 29,
    division_by_zero = 30,
};

struct Error {
    ErrorKind kind = ErrorKind::syntax;
    SourceSpan span;
    std::string message;                 // without position
    std::optional<std::size_t> trigger;  // position in TriggerMap::triggers; never set by the parser

    // "line:column: message"
    std::string describe() const;
};

// Carries one parse error from the lexer or parser to the Parser entry
// points, which turn it into an Error result; deliberately not a
// std::exception, so nothing but those entry points catches it by accident.
struct ParseFailure {
    Error error;
};

// Every parse error goes through here, so every parse error has length 1.
[[noreturn]] void failParse(ErrorKind kind, uint32_t line, uint32_t column, std::string message);

// The one format version this build reads and writes.
inline constexpr int32_t supportedFormatVersion = 1;

}  // namespace qsl
