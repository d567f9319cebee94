#pragma once

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

namespace qor_editor::commands {

// Drops a leading "+" when another character follows that is not a sign,
// so "+5" reads as 5 while "+-5", "++5" and a lone "+" stay refused.
std::string_view dropLeadingPlus(std::string_view text);

// One decimal number and nothing else: optional "-", digits with an optional
// point (at least one digit in all), an optional exponent. Read the same in
// every process locale; an overflow or a non-finite result is refused.
// The value is 0 when the flag is false.
std::pair<double, bool> parseNumber(std::string_view text);
// Whether a text parseNumber refuses is a number of its grammar whose value
// a double cannot hold (1e400, 1e-400): out of range rather than no number.
bool numberOutOfRange(std::string_view text);

// Why a text gave its field no number: it is no number at all, or a number
// the field cannot hold.
enum class NumberFault { none, notANumber, outOfRange };

// The fault a refusal tells of two: text that is no number before a number
// out of range, so the form of the line is put right first.
NumberFault worse(NumberFault a, NumberFault b);

// Every command argument that is a number is read through these, so a
// number past its field's range is told apart from text that is no number
// the same way for every word. `fault` is none exactly when a value is given.

// A number of parseNumber's grammar whose magnitude is at most `limit`.
std::optional<double> readNumber(std::string_view text, NumberFault& fault,
                                 double limit = std::numeric_limits<double>::max());
// A number that a 32-bit float holds: a double beyond its range would become
// an infinity in the map, and the conversion itself is undefined.
std::optional<float> readFloat(std::string_view text, NumberFault& fault);

// One base-10 integer of the target type, nothing before or after it; no sign
// for an unsigned type, no fraction or exponent. A whole number the type
// cannot hold (a minus sign for an unsigned type too) is out of range.
template <class Integer>
std::optional<Integer> readInteger(std::string_view text, NumberFault& fault) {
    static_assert(std::is_integral_v<Integer> && !std::is_same_v<Integer, bool>);
    fault = NumberFault::notANumber;
    text = dropLeadingPlus(text);
    if (text.empty()) {
        return std::nullopt;
    }
    if constexpr (std::is_unsigned_v<Integer>) {
        if (text.front() == '-') {
            const std::string_view digits = text.substr(1);
            Integer magnitude{};
            auto result = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, 10);
            if (!digits.empty() && result.ptr == digits.data() + digits.size() &&
                (result.ec == std::errc() || result.ec == std::errc::result_out_of_range)) {
                fault = NumberFault::outOfRange;
            }
            return std::nullopt;
        }
    }
    Integer value{};
    auto result = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    if (result.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    if (result.ec == std::errc::result_out_of_range) {
        fault = NumberFault::outOfRange;
        return std::nullopt;
    }
    if (result.ec != std::errc()) {
        return std::nullopt;
    }
    fault = NumberFault::none;
    return value;
}

// readInteger without the reason.
template <class Integer>
std::optional<Integer> parseInteger(std::string_view text) {
    NumberFault fault = NumberFault::none;
    return readInteger<Integer>(text, fault);
}

}  // namespace qor_editor::commands
