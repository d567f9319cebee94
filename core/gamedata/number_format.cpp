#include "core/gamedata/number_format.h"

#include <charconv>

#include "core/gamedata/leading_number.h"
#include "core/gamedata/number_grammar.h"

namespace qor_editor {

namespace {

bool readsBackAs(std::string_view text, double value) {
    auto [parsed, ok] = commands::parseNumber(text);
    if (!ok) {
        return false;
    }
    std::optional<float> single = toSingle(value);
    if (!single) {
        // Outside float range the single-precision comparison has no meaning;
        // ask for the exact double instead.
        return parsed == value;
    }
    std::optional<float> back = toSingle(parsed);
    return back && *back == *single;
}

}  // namespace

std::string formatNumber(double value) {
    // Wide enough for every double in fixed notation with nine decimals, so a
    // large value is never cut short.
    char buffer[400];
    std::string text;
    for (int precision = 1; precision <= 9; ++precision) {
        auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                    std::chars_format::fixed, precision);
        text.assign(buffer, result.ec == std::errc() ? result.ptr : buffer);
        if (readsBackAs(text, value)) {
            break;
        }
    }
    return text;
}

std::string formatTint(const std::array<float, 3>& rgb) {
    return "R:" + formatNumber(rgb[0]) + " G:" + formatNumber(rgb[1]) +
           " B:" + formatNumber(rgb[2]);
}

}  // namespace qor_editor
