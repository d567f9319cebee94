#pragma once

#include <cstdint>

namespace qor_editor {

// a / b rounded toward minus infinity; b must be positive.
int64_t floorDivide(int64_t a, int64_t b);

// The largest n with n * n <= x; 0 for x <= 0.
int64_t integerSquareRoot(int64_t x);

// World units to whole sixteenths, halves away from zero. Magnitudes are
// limited to 2^29 sixteenths (far beyond any map) so that squared distances
// and cross products of two such values cannot overflow; NaN gives 0.
int64_t sixteenths(double value);

inline constexpr int64_t maxSixteenths = int64_t{1} << 29;

}  // namespace qor_editor
