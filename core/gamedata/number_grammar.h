#pragma once

#include <charconv>
#include <cstdint>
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

// One base-10 integer of the target type, nothing before or after it; no sign
// for an unsigned type, no fraction or exponent, nothing out of range.
template <class Integer>
std::optional<Integer> parseInteger(std::string_view text) {
    static_assert(std::is_integral_v<Integer> && !std::is_same_v<Integer, bool>);
    text = dropLeadingPlus(text);
    if (text.empty()) {
        return std::nullopt;
    }
    if constexpr (std::is_unsigned_v<Integer>) {
        if (text.front() == '-') {
            return std::nullopt;
        }
    }
    Integer value{};
    auto result = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace qor_editor::commands
