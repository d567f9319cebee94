/*
 * Narrows a range of allowed offsets on each axis, point by point, then clamps the offset into it;
 * with no points the range stays unbounded.
 */
#include "main/mapview/map_drag_hold.h"

#include <algorithm>
#include <limits>

namespace qor_app {

Vec2 holdOnTheMap(const Vec4& extent, const std::vector<Vec2>& carried, Vec2 offset) {
    Vec2 out = offset;
    for (int axis = 0; axis < 2; ++axis) {
        const float first = extent[axis];
        const float last = extent[axis + 2] - 1;
        float low = -std::numeric_limits<float>::infinity();
        float high = std::numeric_limits<float>::infinity();
        for (const Vec2& p : carried) {
            // With first 0, a point at 5 allows -5, while one at -3 gives 0.
            low = std::max(low, std::min(0.0f, first - p[axis]));
            high = std::min(high, std::max(0.0f, last - p[axis]));
        }
        out[axis] = std::clamp(offset[axis], low, high);
    }
    return out;
}

}  // namespace qor_app
