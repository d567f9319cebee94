#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "core/terrain/command_arguments.h"

namespace qor_editor {

// What the map file can hold of a polygon trigger or water area. A value the
// file cannot hold is refused when the command is read: clamped or cut on the
// way in, it would move the area or make the map impossible to save.

// A name is one chunk string, whose length is an unsigned 16-bit count.
inline constexpr std::size_t kMostAreaNameBytes = 0xFFFF;
inline constexpr std::string_view kAreaNameReason =
    "a name is at most 65535 bytes (the longest text a map file holds)";

// The file keeps every point as whole signed 32-bit numbers.
inline constexpr std::string_view kAreaCoordinateReason =
    "coordinates are world units from -2147483648 to 2147483647 (a map keeps an area's points as whole "
    "32-bit numbers)";

// The refusal of a polygon trigger or water area name the file cannot hold.
std::optional<commands::Error> areaNameRefusal(std::string_view word, std::string_view name);

// One coordinate: a number whose value, held as a float and rounded to a
// whole unit, lies in the 32-bit range. `fault` says why none is given.
std::optional<float> parseAreaCoordinate(std::string_view text, commands::NumberFault& fault);
// The refusal of area coordinates: the range for a number out of it, else
// `formReason`.
commands::Error areaCoordinateRefusal(std::string_view word, commands::NumberFault fault,
                                      std::string_view formReason);

}  // namespace qor_editor
