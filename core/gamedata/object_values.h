#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Value readers of object definition fields.
namespace qor_editor {

// "PRIMARY" 0, "SECONDARY" 1, "TERTIARY" 2, ignoring case.
std::optional<std::int32_t> weaponSlotIndex(std::string_view word);

// R:<r> G:<g> B:<b> as the first three words.
std::optional<std::array<float, 3>> parseTint(std::string_view text);

// X <x> Y <y> Z <z>, cut at spaces, tabs and colons.
std::optional<std::array<float, 3>> parseCoordinates(std::string_view text);

// KindOf: an empty value empties the list, a value starting with "+" or "-"
// edits it, any other value replaces it.
void applyKindOf(std::string& list, std::string_view value);

// The first word without trailing ";" and "%" as one number; an integer is
// truncated toward zero. Values that do not fit the result type are refused.
std::optional<std::int32_t> readIntegerNumber(std::string_view value);
std::optional<float> readRealNumber(std::string_view value);

}  // namespace qor_editor
