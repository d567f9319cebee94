/*
 * Checks names and coordinates of map areas as they are read, so that a value the map cannot hold
 * ends in a command error instead of being altered.
 */
#include "core/terrain/area_limits.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "core/gamedata/number_grammar.h"

namespace qor_editor {

std::optional<commands::Error> areaNameRefusal(std::string_view word, std::string_view name) {
    // The size counts bytes, not characters: 65535 bytes pass and 65536 are refused. An empty name
    // passes.
    if (name.size() > kMostAreaNameBytes) {
        return commands::badArgument(word, kAreaNameReason);
    }
    return std::nullopt;
}

std::optional<float> parseAreaCoordinate(std::string_view text, commands::NumberFault& fault) {
    // The float conversion of a double beyond the float range is undefined,
    // so the range is tested on the double first.
    constexpr double kLowest = std::numeric_limits<int32_t>::min();
    constexpr double kHighest = std::numeric_limits<int32_t>::max();
    const auto value = commands::readNumber(text, fault, kHighest + 1);
    if (!value) {
        return std::nullopt;
    }
    const auto held = static_cast<float>(*value);
    // Adding 0.5 before floor rounds halves upward, so 2.5 becomes 3 and -2.5 becomes -2.
    const double rounded = std::floor(static_cast<double>(held) + 0.5);
    // The range is tested again because the float conversion can move the value: 2147483647
    // becomes 2147483648 as a float and is refused, while -2147483648 is exact and passes.
    if (rounded < kLowest || rounded > kHighest) {
        fault = commands::NumberFault::outOfRange;
        return std::nullopt;
    }
    // Rounding serves only the test: 12.6 is checked as 13 but returned as the float nearest 12.6.
    return held;
}

commands::Error areaCoordinateRefusal(std::string_view word, commands::NumberFault fault,
                                      std::string_view formReason) {
    return commands::badArgument(
        word, fault == commands::NumberFault::outOfRange ? kAreaCoordinateReason : formReason);
}

}  // namespace qor_editor
