/*
 * Snaps a point to the grid of 10-unit cells and returns the bounds of the whole cells around it.
 */
#include "main/shell/store/map_overlay.h"

#include <cmath>

namespace qor_app {

CellOutline CellOutline::at(const Vec2& point, int cells, bool round) {
    int n = cells;
    float offset = 0;
    if (n <= 0) {
        n = 1;
    } else if (n % 2 == 0) {
        // Turns the floor below into rounding to the nearest corner: x = 27 with 2 cells gives
        // floor(3.2) = 3, so the outline runs from 20 to 40.
        offset = 5;
    }
    const auto cx = static_cast<long long>(std::floor((point[0] + offset) / 10));
    const auto cy = static_cast<long long>(std::floor((point[1] + offset) / 10));
    const long long half = n / 2;
    CellOutline outline;
    outline.minimum = {static_cast<float>((cx - half) * 10), static_cast<float>((cy - half) * 10)};
    outline.maximum = {outline.minimum[0] + static_cast<float>(n * 10),
                       outline.minimum[1] + static_cast<float>(n * 10)};
    outline.round = round && n > 3;
    return outline;
}

}  // namespace qor_app
