/*
 * Converts the value texts of object fields into numbers, tints, coordinates and word lists.
 * Single numbers lose their trailing marks in numberWord and then go through
 * commands::parseNumber, while tints and coordinates are cut into tokens whose numbers parseSingle
 * reads. A failed conversion gives an empty optional and never a partial result, so a caller can
 * keep its old value. applyKindOf instead edits the caller's list in place.
 */
#include "core/gamedata/object_values.h"

#include <cmath>
#include <limits>
#include <vector>

#include "core/gamedata/ini_text.h"
#include "core/gamedata/leading_number.h"
#include "core/gamedata/number_grammar.h"

namespace qor_editor {

namespace {

bool isWordBreak(char c) {
    return c == ' ' || c == '\t';
}

// Splits at runs of the given separators.
template <class IsSeparator>
std::vector<std::string_view> tokens(std::string_view text, IsSeparator isSeparator) {
    std::vector<std::string_view> out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && isSeparator(text[pos])) {
            ++pos;
        }
        std::size_t start = pos;
        while (pos < text.size() && !isSeparator(text[pos])) {
            ++pos;
        }
        // Separators at the end of the text leave start equal to pos; without this check they
        // would add an empty token.
        if (pos > start) {
            out.push_back(text.substr(start, pos - start));
        }
    }
    return out;
}

std::optional<float> parseSingle(std::string_view text) {
    auto [value, ok] = commands::parseNumber(text);
    if (!ok) {
        return std::nullopt;
    }
    return toSingle(value);
}

std::string_view numberWord(std::string_view value) {
    std::string_view word = ini::firstWord(value);
    // "50%" becomes "50" and "1.5;" becomes "1.5". A word of such marks alone ends up empty, which
    // parseNumber refuses.
    while (!word.empty() && (word.back() == ';' || word.back() == '%')) {
        word.remove_suffix(1);
    }
    return word;
}

}  // namespace

// The result is an index into the three entries of ObjectInfo::weapons.
std::optional<std::int32_t> weaponSlotIndex(std::string_view word) {
    if (ini::equalsNoCase(word, "PRIMARY")) {
        return 0;
    }
    if (ini::equalsNoCase(word, "SECONDARY")) {
        return 1;
    }
    if (ini::equalsNoCase(word, "TERTIARY")) {
        return 2;
    }
    return std::nullopt;
}

std::optional<std::array<float, 3>> parseTint(std::string_view text) {
    std::vector<std::string_view> words = tokens(text, [](char c) { return ini::isBlank(c); });
    // Words after the third are ignored.
    if (words.size() < 3) {
        return std::nullopt;
    }
    static constexpr char kLetters[3] = {'r', 'g', 'b'};
    std::array<float, 3> rgb{};
    for (std::size_t i = 0; i < 3; ++i) {
        std::string_view word = words[i];
        // A word needs its letter, a colon and at least one more character, so "R: 255" fails at
        // "R:". Setting bit 0x20 lowers an ASCII letter, which lets "R" and "r" both match.
        if (word.size() < 3 || word[1] != ':' ||
            (word[0] | 0x20) != kLetters[i]) {
            return std::nullopt;
        }
        std::optional<float> number = parseSingle(word.substr(2));
        if (!number) {
            return std::nullopt;
        }
        rgb[i] = *number;
    }
    return rgb;
}

std::optional<std::array<float, 3>> parseCoordinates(std::string_view text) {
    // With the colon as a separator, "X:1 Y:2 Z:3" and "X: 1 Y: 2 Z: 3" both give the six parts X
    // 1 Y 2 Z 3: letters at even indexes, numbers at odd ones.
    std::vector<std::string_view> parts =
        tokens(text, [](char c) { return c == ' ' || c == '\t' || c == ':'; });
    if (parts.size() < 6) {
        return std::nullopt;
    }
    static constexpr char kLetters[3] = {'x', 'y', 'z'};
    std::array<float, 3> xyz{};
    for (std::size_t i = 0; i < 3; ++i) {
        std::string_view letter = parts[2 * i];
        if (letter.size() != 1 || (letter[0] | 0x20) != kLetters[i]) {
            return std::nullopt;
        }
        std::optional<float> number = parseSingle(parts[2 * i + 1]);
        if (!number) {
            return std::nullopt;
        }
        xyz[i] = *number;
    }
    return xyz;
}

// The first character of the value decides: with a sign the value edits the list, without one it
// replaces it, and an empty value clears it. "A B" edited by "+C -A" becomes "B C".
void applyKindOf(std::string& list, std::string_view value) {
    if (value.empty()) {
        list.clear();
        return;
    }
    if (value.front() != '+' && value.front() != '-') {
        list.assign(value);
        return;
    }
    // The words are copied because list is cleared and rebuilt below, which would leave views into
    // it dangling.
    std::vector<std::string> words;
    for (std::string_view word : tokens(list, isWordBreak)) {
        words.emplace_back(word);
    }
    for (std::string_view word : tokens(value, isWordBreak)) {
        // Within an edit, a word without a sign and a sign standing alone are skipped.
        if (word.size() < 2 || (word.front() != '+' && word.front() != '-')) {
            continue;
        }
        std::string_view name = word.substr(1);
        // words.size() stands for not found. Adding a name already there in any letter case and
        // removing one that is missing both change nothing.
        std::size_t found = words.size();
        for (std::size_t i = 0; i < words.size(); ++i) {
            if (ini::equalsNoCase(words[i], name)) {
                found = i;
                break;
            }
        }
        if (word.front() == '+') {
            if (found == words.size()) {
                words.emplace_back(name);
            }
        } else if (found < words.size()) {
            words.erase(words.begin() + static_cast<std::ptrdiff_t>(found));
        }
    }
    list.clear();
    for (const std::string& word : words) {
        if (word.empty()) {
            continue;
        }
        if (!list.empty()) {
            list += ' ';
        }
        list += word;
    }
}

std::optional<std::int32_t> readIntegerNumber(std::string_view value) {
    auto [number, ok] = commands::parseNumber(numberWord(value));
    if (!ok) {
        return std::nullopt;
    }
    // Fractions are cut toward zero, 2.9 to 2 and -2.9 to -2. This comes before the range check,
    // so 2147483647.5 still fits.
    double whole = std::trunc(number);
    // Truncating a value outside the 32-bit range is undefined; refuse it.
    if (!(whole >= static_cast<double>(std::numeric_limits<std::int32_t>::min()) &&
          whole <= static_cast<double>(std::numeric_limits<std::int32_t>::max()))) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(whole);
}

std::optional<float> readRealNumber(std::string_view value) {
    return parseSingle(numberWord(value));
}

}  // namespace qor_editor
