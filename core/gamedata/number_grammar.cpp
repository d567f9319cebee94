/*
 * Decides whether a text is exactly one decimal number and turns it into a value without regard to
 * the locale. readNumber does the work: a hand-written matcher checks the form first and
 * from_chars then supplies the value, so a refusal can be told as wrong form or wrong range.
 * parseNumber, numberOutOfRange and readFloat wrap it and differ in the limit and in how much of
 * the fault they pass on.
 */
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
    // A lone "-", "." or "-." has no digit and matches nothing, while "5." and ".5" each count
    // one.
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
        // An exponent mark without digits spoils the whole text: "1e+" gives 0, not the length 1
        // of its mantissa.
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
    NumberFault fault = NumberFault::none;
    const auto value = readNumber(text, fault);
    return {value.value_or(0.0), value.has_value()};
}

bool numberOutOfRange(std::string_view text) {
    NumberFault fault = NumberFault::none;
    return !readNumber(text, fault) && fault == NumberFault::outOfRange;
}

NumberFault worse(NumberFault a, NumberFault b) {
    if (a == NumberFault::notANumber || b == NumberFault::notANumber) {
        return NumberFault::notANumber;
    }
    if (a == NumberFault::outOfRange || b == NumberFault::outOfRange) {
        return NumberFault::outOfRange;
    }
    return NumberFault::none;
}

std::optional<double> readNumber(std::string_view text, NumberFault& fault, double limit) {
    fault = NumberFault::notANumber;
    text = dropLeadingPlus(text);
    // The match must cover the whole text, so "12abc" (2 of 5 characters) stops here, and so do
    // "inf" and "nan", which from_chars would accept.
    if (text.empty() || matchNumber(text) != text.size()) {
        return std::nullopt;
    }
    // from_chars is locale-free and takes "5." and ".5" in general format.
    double value = 0.0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (result.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    // The grammar matched, so a failed conversion is a value a double cannot hold.
    if (result.ec != std::errc() || !std::isfinite(value) || !(std::fabs(value) <= limit)) {
        // A finite double above limit ends here too: 1e39 read by readFloat, whose limit is about
        // 3.4e38.
        fault = NumberFault::outOfRange;
        return std::nullopt;
    }
    fault = NumberFault::none;
    return value;
}

std::optional<float> readFloat(std::string_view text, NumberFault& fault) {
    const auto value = readNumber(text, fault, static_cast<double>(std::numeric_limits<float>::max()));
    if (!value) {
        return std::nullopt;
    }
    return static_cast<float>(*value);
}

}  // namespace qor_editor::commands
