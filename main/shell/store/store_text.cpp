/*
 * Turns text from store columns into numbers, words and lists, and integers into text. The three
 * list functions share one splitter, and the integer lists pass each piece through parseInt, a
 * range check on top of parseDecimal. A piece that does not read is skipped, so one bad entry
 * shortens a list instead of failing it.
 */
#include "main/shell/store/store_text.h"

#include <charconv>
#include <limits>

namespace qor_app {

namespace {

// Calls each with every non-empty piece, as a view into text that must be copied to outlive it.
// For "4,,7" the pieces are "4" and "7": the empty one at 2 is skipped, and start ends at 5, past
// the size of 4.
template <class Each>
void forEachPiece(std::string_view text, char separator, Each&& each) {
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        if (end > start) {
            each(text.substr(start, end - start));
        }
        start = end + 1;
    }
}

std::optional<int> parseInt(std::string_view piece) {
    const std::optional<long long> value = parseDecimal(piece);
    // Checked before the cast: 3000000000 fits a long long but not an int.
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

}  // namespace

std::optional<long long> parseDecimal(std::string_view text) {
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);  // from_chars takes "-" but not "+"
        // Without this test "+-5" would read as -5 once the plus is removed.
        if (!digits.empty() && digits.front() == '-') {
            return std::nullopt;
        }
    }
    if (digits.empty()) {
        return std::nullopt;
    }
    long long value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Both tests are needed: overflow sets error, while "12a" reports none and merely stops at the
    // "a".
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

std::string decimal(std::int64_t value) {
    // The longest value, the lowest 64-bit integer, takes 20 characters, so to_chars cannot run
    // out of room and error needs no check.
    char buffer[24];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return {buffer, end};
}

std::set<std::string> spaceSeparatedWords(std::string_view text) {
    std::set<std::string> words;
    forEachPiece(text, ' ', [&](std::string_view piece) { words.emplace(piece); });
    return words;
}

std::set<int> spaceSeparatedIntegers(std::string_view text) {
    std::set<int> values;
    forEachPiece(text, ' ', [&](std::string_view piece) {
        if (const std::optional<int> value = parseInt(piece)) {
            values.insert(*value);
        }
    });
    return values;
}

// Blanks are not trimmed, so "64, 128" gives only 64. Repeated numbers stay.
std::vector<int> commaSeparatedIntegers(std::string_view text) {
    std::vector<int> values;
    forEachPiece(text, ',', [&](std::string_view piece) {
        if (const std::optional<int> value = parseInt(piece)) {
            values.push_back(*value);
        }
    });
    return values;
}

}  // namespace qor_app
