/*
 * Checks the size of a new map and works out the bytes its terrain tables take, from plain numbers
 * and without touching a map.
 */
#include "core/terrain/new_map.h"

#include <limits>

namespace qor_editor {

bool NewMapSize::fits(int32_t width, int32_t height, int32_t border) {
    if (width < 1 || height < 1 || border < 0 || border > kLargestSide / 2) {
        return false;
    }
    const int32_t side = largestPlayableSide(border);
    return width <= side && height <= side;
}

// The border counts on both sides: a border of 100 leaves 1024 - 200 = 824 cells.
int32_t NewMapSize::largestPlayableSide(int32_t border) {
    if (border > kLargestSide / 2) {
        return 0;
    }
    // 64-bit: a hugely negative border must not wrap.
    const int64_t side = int64_t{kLargestSide} - 2 * int64_t{border};
    return side > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                      : static_cast<int32_t>(side);
}

// A row of 100 samples takes 913 bytes: 900 for heights and 16-bit tables, 13 for cliff bits
// rounded up to whole bytes. An overflow answers the largest int64_t.
int64_t NewMapSize::terrainBytes(int32_t width, int32_t height, int32_t border) {
    const int64_t samples = int64_t{width} + 2 * int64_t{border};
    const int64_t rows = int64_t{height} + 2 * int64_t{border};
    if (samples <= 0 || rows <= 0) {
        return 0;
    }
    // Both factors stay below 2^37, so only the last product can overflow.
    const int64_t perRow = 9 * samples + (samples + 7) / 8;
    int64_t total = 0;
    if (__builtin_mul_overflow(rows, perRow, &total)) {
        return std::numeric_limits<int64_t>::max();
    }
    return total;
}

}  // namespace qor_editor
