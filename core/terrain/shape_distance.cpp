/*
 * Measures how far a point lies from a terrain shape and gives the shape's bounding box, all in
 * whole sixteenths of a world unit. Both entry points test the shape's variant for disc, rectangle
 * and polygon in turn and treat what is left as a path. Discs and rectangles are solved directly;
 * polygons and paths go edge by edge through segmentDistance and keep the smallest result. Nothing
 * is stored between calls.
 */
#include "core/terrain/shape_distance.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "core/terrain/terrain_math.h"

namespace qor_editor {
namespace {

// The start value for a running minimum, and the answer for a shape with nothing to measure; only
// subtract from it, as adding would overflow.
constexpr int64_t kFar = std::numeric_limits<int64_t>::max();
constexpr int64_t kNear = std::numeric_limits<int64_t>::min();

// The sum fits 64 bits while each difference stays below 2^31 sixteenths, about 134 million world
// units.
int64_t squared(int64_t dx, int64_t dy) { return dx * dx + dy * dy; }

struct Point16 {
    int64_t x;
    int64_t y;
};

Point16 inSixteenths(const PolygonPoint& p) { return {sixteenths(p.x), sixteenths(p.y)}; }

// Decides inside or outside by the even-odd rule, flipping `inside` for each edge that a ray
// toward larger x crosses, and finds the nearest edge in the same loop. Inside gives 0, outside
// the nearest edge's distance.
int64_t polygonDistance(const ShapePolygon& polygon, int64_t x, int64_t y) {
    const auto& points = polygon.points;
    if (points.empty()) {
        return kFar;
    }
    bool inside = false;
    int64_t nearest = kFar;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Point16 a = inSixteenths(points[i]);
        // The modulo joins the last point to the first. A single point becomes an edge of length
        // zero, which segmentDistance accepts.
        const Point16 b = inSixteenths(points[(i + 1) % points.size()]);
        // One end counts as above only when strictly greater, so a corner at exactly the point's
        // height is not counted twice and level edges are skipped.
        if ((a.y > y) != (b.y > y)) {
            // The sign of this cross product tells the edge's side without a division. For an edge
            // from (160,0) up to (160,160) and the point (80,80), c is 0 * 80 + 80 * 160 = 12800,
            // so the crossing lies to the right and flips `inside`. A downward edge reverses the
            // sign.
            const int64_t c = (b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y);
            if ((a.y < b.y && c > 0) || (a.y > b.y && c <= 0)) {
                inside = !inside;
            }
        }
        nearest = std::min(nearest, ShapeDistance::segmentDistance(x, y, a.x, a.y, b.x, b.y));
    }
    return inside ? 0 : nearest;
}

int64_t pathDistance(const ShapePath& path, int64_t x, int64_t y) {
    int64_t nearest = kFar;
    // Writing i + 1 < size keeps an empty path from wrapping below zero. The path is open: no
    // segment joins its last point to its first.
    for (std::size_t i = 0; i + 1 < path.points.size(); ++i) {
        const Point16 a = inSixteenths(path.points[i]);
        const Point16 b = inSixteenths(path.points[i + 1]);
        nearest = std::min(nearest, ShapeDistance::segmentDistance(x, y, a.x, a.y, b.x, b.y));
    }
    // A width is positive; a negative one in a record built in code counts as 0.
    return std::max<int64_t>(0, nearest - std::max<int64_t>(0, sixteenths(path.width) / 2));
}

// With no points the box comes back inverted, its minimum above its maximum, which a caller can
// take as empty.
void pointBounds(const std::vector<PolygonPoint>& points, int64_t& minX, int64_t& minY, int64_t& maxX,
                 int64_t& maxY) {
    minX = minY = kFar;
    maxX = maxY = kNear;
    for (const PolygonPoint& point : points) {
        const Point16 p = inSixteenths(point);
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
}

}  // namespace

// Projects the point onto the segment: t is the position along it scaled by l, the squared length.
// Before the start or past the end the nearer end point counts, otherwise the perpendicular. For
// (5,3) against (0,0) to (10,0), l is 100, t is 50 and the result is 30 / 10 = 3.
int64_t ShapeDistance::segmentDistance(int64_t x, int64_t y, int64_t ax, int64_t ay, int64_t bx, int64_t by) {
    const int64_t dx = bx - ax;
    const int64_t dy = by - ay;
    const int64_t l = squared(dx, dy);
    const int64_t t = dx * (x - ax) + dy * (y - ay);
    // The l == 0 test must come first: equal end points would otherwise reach the division below
    // with a length of zero.
    if (l == 0 || t <= 0) {
        return integerSquareRoot(squared(x - ax, y - ay));
    }
    if (t >= l) {
        return integerSquareRoot(squared(x - bx, y - by));
    }
    return std::llabs(dx * (y - ay) - dy * (x - ax)) / integerSquareRoot(l);
}

int64_t ShapeDistance::distance(const TerrainShape& shape, int64_t x, int64_t y) {
    if (const auto* disc = std::get_if<ShapeDisc>(&shape)) {
        const int64_t d = integerSquareRoot(squared(x - sixteenths(disc->x), y - sixteenths(disc->y)));
        return std::max<int64_t>(0, d - sixteenths(disc->radius));
    }
    if (const auto* rect = std::get_if<ShapeRectangle>(&shape)) {
        // Outside the rectangle one of the two differences is positive; between the sides both are
        // at most 0 and the clamp gives 0. With sides at 0 and 160, x = 200 gives 40. This relies
        // on x0 <= x1 and y0 <= y1.
        const int64_t dx = std::max<int64_t>(0, std::max(x - sixteenths(rect->x1), sixteenths(rect->x0) - x));
        const int64_t dy = std::max<int64_t>(0, std::max(y - sixteenths(rect->y1), sixteenths(rect->y0) - y));
        return integerSquareRoot(squared(dx, dy));
    }
    if (const auto* polygon = std::get_if<ShapePolygon>(&shape)) {
        return polygonDistance(*polygon, x, y);
    }
    // std::get throws for any other alternative, so a shape type added to the variant needs its
    // own branch above, here and in bounds.
    return pathDistance(std::get<ShapePath>(shape), x, y);
}

void ShapeDistance::bounds(const TerrainShape& shape, int64_t& minX, int64_t& minY, int64_t& maxX,
                           int64_t& maxY) {
    if (const auto* disc = std::get_if<ShapeDisc>(&shape)) {
        const int64_t cx = sixteenths(disc->x);
        const int64_t cy = sixteenths(disc->y);
        const int64_t r = sixteenths(disc->radius);
        minX = cx - r;
        minY = cy - r;
        maxX = cx + r;
        maxY = cy + r;
        return;
    }
    if (const auto* rect = std::get_if<ShapeRectangle>(&shape)) {
        minX = sixteenths(rect->x0);
        minY = sixteenths(rect->y0);
        maxX = sixteenths(rect->x1);
        maxY = sixteenths(rect->y1);
        return;
    }
    if (const auto* polygon = std::get_if<ShapePolygon>(&shape)) {
        pointBounds(polygon->points, minX, minY, maxX, maxY);
        return;
    }
    const auto& path = std::get<ShapePath>(shape);
    pointBounds(path.points, minX, minY, maxX, maxY);
    // Leaves the inverted box of an empty path as it is instead of widening it.
    if (path.points.empty()) {
        return;
    }
    // The same half width as in pathDistance; the two must stay equal for the box to cover the
    // whole stroke.
    const int64_t half = std::max<int64_t>(0, sixteenths(path.width) / 2);
    minX -= half;
    minY -= half;
    maxX += half;
    maxY += half;
}

}  // namespace qor_editor
