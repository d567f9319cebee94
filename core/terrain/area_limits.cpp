#include "core/terrain/area_limits.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "core/gamedata/number_grammar.h"

namespace qor_editor {

std::optional<commands::Error> areaNameRefusal(std::string_view word, std::string_view name) {
    if (name.size() > kMostAreaNameBytes) {
        return commands::badArgument(word, kAreaNameReason);
    }
    return std::nullopt;
}

std::optional<float> parseAreaCoordinate(std::string_view text, CoordinateFault& fault) {
    const auto [value, ok] = commands::parseNumber(text);
    if (!ok) {
        fault = CoordinateFault::notANumber;
        return std::nullopt;
    }
    // The float conversion of a double beyond the float range is undefined,
    // so the range is tested on the double first.
    constexpr double kLowest = std::numeric_limits<int32_t>::min();
    constexpr double kHighest = std::numeric_limits<int32_t>::max();
    if (!(std::fabs(value) <= kHighest + 1)) {
        fault = CoordinateFault::outOfRange;
        return std::nullopt;
    }
    const auto held = static_cast<float>(value);
    const double rounded = std::floor(static_cast<double>(held) + 0.5);
    if (rounded < kLowest || rounded > kHighest) {
        fault = CoordinateFault::outOfRange;
        return std::nullopt;
    }
    fault = CoordinateFault::none;
    return held;
}

}  // namespace qor_editor
