/*
 * Supplies floor division, roots and rounding for terrain geometry in whole sixteenths.
 */
#include "core/terrain/terrain_math.h"

#include <cmath>

namespace qor_editor {

int64_t floorDivide(int64_t a, int64_t b) {
    int64_t quotient = a / b;
    // Division truncates: -7 / 2 gives -3, so one is taken off for -4.
    if (a % b != 0 && a < 0) {
        --quotient;
    }
    return quotient;
}

int64_t integerSquareRoot(int64_t x) {
    if (x <= 0) {
        return 0;
    }
    // Only an estimate for large x, as a double holds 53 bits; the loops correct it.
    auto n = static_cast<int64_t>(std::sqrt(static_cast<double>(x)));
    // n * n <= x is tested as n <= x / n so that no square can overflow.
    while (n > 0 && n > x / n) {
        --n;
    }
    while (n + 1 <= x / (n + 1)) {
        ++n;
    }
    return n;
}

int64_t sixteenths(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    const double scaled = std::round(value * 16.0);
    // Limited before the cast, which is undefined for a double outside int64_t.
    if (scaled >= static_cast<double>(maxSixteenths)) {
        return maxSixteenths;
    }
    if (scaled <= -static_cast<double>(maxSixteenths)) {
        return -maxSixteenths;
    }
    return static_cast<int64_t>(scaled);
}

}  // namespace qor_editor
