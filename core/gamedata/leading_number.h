#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace qor_editor {

// The longest leading decimal number of a text, as the C library reads one:
// leading white space skipped, an optional sign, digits with an optional
// point, an optional exponent. Read the same in every process locale.
// Infinity, NaN and values outside double range are refused (none), so they
// can never become a size, a colour or an integer. `used` receives the number
// of bytes taken, when given.
std::optional<double> readLeadingNumber(std::string_view text, std::size_t* used = nullptr);

// A finite double that fits in a float, or none.
std::optional<float> toSingle(double value);

}  // namespace qor_editor
