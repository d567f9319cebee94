#include "core/gamedata/number_grammar.h"

#include <cmath>

namespace qor_editor::commands {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the longest prefix that is a whole number of the grammar, or 0.
size_t matchNumber(std::string_view text) {
    size_t i = 0;
    if (i < text.size() && text[i] == '-') {
        ++i;
    }
    size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) {
        return 0;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            ++j;
        }
        size_t expDigits = 0;
        while (j < text.size() && isDigit(text[j])) {
            ++j;
            ++expDigits;
        }
        if (expDigits == 0) {
            return 0;
        }
        i = j;
    }
    return i;
}

}  // namespace

std::string_view dropLeadingPlus(std::string_view text) {
    if (text.size() >= 2 && text[0] == '+' && text[1] != '+' && text[1] != '-') {
        text.remove_prefix(1);
    }
    return text;
}

std::pair<double, bool> parseNumber(std::string_view text) {
    text = dropLeadingPlus(text);
    if (text.empty() || matchNumber(text) != text.size()) {
        return {0.0, false};
    }
    // from_chars is locale-free and takes "5." and ".5" in general format.
    double value = 0.0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value,
                                  std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(value)) {
        return {0.0, false};
    }
    return {value, true};
}

bool numberOutOfRange(std::string_view text) {
    text = dropLeadingPlus(text);
    if (text.empty() || matchNumber(text) != text.size()) {
        return false;
    }
    double value = 0.0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    return result.ec == std::errc::result_out_of_range || (result.ec == std::errc() && !std::isfinite(value));
}

}  // namespace qor_editor::commands
