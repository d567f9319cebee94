/*
 * Turns the words of the command line into MapSnapshotOptions, or into nothing when they cannot be
 * used. The first four words are taken as paths without a check, and the rest is walked with one
 * index that each option moves past its own values. Options may come in any order, and a repeated
 * one replaces the earlier value.
 */
#include "main/mapview/map_snapshot_options.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

namespace qor_app {
namespace {

// Optional sign, digits only, within a 64-bit signed integer.
std::optional<std::int64_t> decimalInteger(const std::string& text) {
    std::string_view digits = text;
    // from_chars accepts a minus but no plus, so one plus is removed by hand. The check for a
    // minus behind it keeps "+-5" from being read as -5.
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
        if (!digits.empty() && digits.front() == '-') {
            return std::nullopt;
        }
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Reading must end at the last character, so "12a" is refused, as are a lone "+" and a number
    // beyond 64 bits.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

// The whole text must be a number: no spaces, no leading plus, no trailing characters; "1.5e2"
// gives 150. For floating types from_chars also reads "inf" and "nan", so a caller that needs a
// finite value has to test for it.
template <typename T>
std::optional<T> number(const std::string& text) {
    T value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<MapSnapshotOptions> MapSnapshotOptions::parse(std::span<const std::string> values) {
    if (values.size() < 4) {
        return std::nullopt;
    }
    MapSnapshotOptions options;
    options.zeroHour = values[0];
    options.base = values[1];
    options.map = values[2];
    options.output = values[3];
    for (std::size_t i = 4; i < values.size(); ++i) {
        const std::string& option = values[i];
        if (option == "--top") {
            options.top = true;
        } else if (option == "--size") {
            // With no word left, the text is empty, yields no sides and is refused below.
            const std::string text = i + 1 < values.size() ? values[++i] : std::string();
            std::vector<std::int64_t> sides;
            std::size_t start = 0;
            // Cuts the text at each x. For "640x480" the first cut is at 3 and gives "640"; start
            // becomes 4, the next cut is the end at 7 and gives "480"; start becomes 8 and the
            // loop ends. "640x" leaves one side and is refused.
            while (start <= text.size()) {
                const std::size_t cut = std::min(text.find('x', start), text.size());
                const std::string piece = text.substr(start, cut - start);
                if (!piece.empty()) {
                    if (const auto side = decimalInteger(piece)) {
                        sides.push_back(*side);
                    }
                }
                start = cut + 1;
            }
            if (sides.size() != 2) {
                return std::nullopt;
            }
            for (const std::int64_t side : sides) {
                // Checked while still 64 bits wide, so the casts to int below cannot wrap a huge
                // number into a small valid one.
                if (side < 1 || side > kMaxSide) {
                    return std::nullopt;
                }
            }
            options.width = static_cast<int>(sides[0]);
            options.height = static_cast<int>(sides[1]);
        } else if (option == "--look") {
            std::vector<float> numbers;
            // Looks at up to five words after the option. One that is missing or not a number adds
            // nothing, so the count falls short of five and the option is refused.
            for (std::size_t k = 1; k <= 5 && i + k < values.size(); ++k) {
                if (const auto v = number<float>(values[i + k])) {
                    if (!std::isfinite(*v)) {
                        return std::nullopt;
                    }
                    numbers.push_back(*v);
                }
            }
            if (numbers.size() != 5) {
                return std::nullopt;
            }
            options.look = Look{numbers[0], numbers[1], numbers[2], numbers[3], numbers[4]};
            i += 5;
        } else if (option == "--pick") {
            // Both values must exist: the index of the second one, i + 2, has to lie inside the
            // list.
            if (i + 2 >= values.size()) {
                return std::nullopt;
            }
            const auto x = number<double>(values[i + 1]);
            const auto y = number<double>(values[i + 2]);
            if (!x || !y) {
                return std::nullopt;
            }
            options.pick = Pick{*x, *y};
            i += 2;
        } else {
            return std::nullopt;
        }
    }
    return options;
}

}  // namespace qor_app
