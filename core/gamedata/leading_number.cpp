#include "core/gamedata/leading_number.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace qor_editor {

namespace {

bool isCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::optional<double> readLeadingNumber(std::string_view text, std::size_t* used) {
    std::size_t pos = 0;
    while (pos < text.size() && isCSpace(text[pos])) {
        ++pos;
    }
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    // Only digits or a point with a digit after it start a number; this keeps
    // "inf", "nan" and a second sign out, which from_chars would otherwise read.
    bool starts = pos < text.size() &&
                  (isDigit(text[pos]) ||
                   (text[pos] == '.' && pos + 1 < text.size() && isDigit(text[pos + 1])));
    if (!starts) {
        return std::nullopt;
    }
    double value = 0.0;
    const char* first = text.data() + pos;
    auto result = std::from_chars(first, text.data() + text.size(), value,
                                  std::chars_format::general);
    // Out of double range either way (overflow or underflow) is refused too.
    if (result.ec != std::errc()) {
        return std::nullopt;
    }
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    if (used != nullptr) {
        *used = static_cast<std::size_t>(result.ptr - text.data());
    }
    return negative ? -value : value;
}

std::optional<float> toSingle(double value) {
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) {
        return std::nullopt;
    }
    return static_cast<float>(value);
}

}  // namespace qor_editor
