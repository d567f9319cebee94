#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace qor_app {

// Locale-free helpers for the few store texts that carry lists.

// Whole decimal integer with an optional sign and digits only; nothing otherwise.
std::optional<long long> parseDecimal(std::string_view text);
std::string decimal(std::int64_t value);

// The words of a text split at single spaces, empty pieces dropped.
std::set<std::string> spaceSeparatedWords(std::string_view text);
// The same pieces read as decimal integers; pieces that do not read dropped.
std::set<int> spaceSeparatedIntegers(std::string_view text);
// The pieces of a comma list that read as decimal integers, in text order.
std::vector<int> commaSeparatedIntegers(std::string_view text);

}  // namespace qor_app
