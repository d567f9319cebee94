#include "core/terrain/brush_sweep.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/terrain/height_brush.h"
#include "core/terrain/texture_painter.h"

namespace qor_editor {
namespace {

struct Box {
    double x0, y0, x1, y1;
};

// World points whose brush centre is taken, one sample inside the limit so
// that a cut end rounded to a float is still there.
Box centreBox(const MapTerrain& terrain) {
    const double low = (1.0 - kFarthestCentre - terrain.border) * sampleSpacing;
    return Box{low, low,
               (static_cast<double>(terrain.width) + kFarthestCentre - 1 - terrain.border) * sampleSpacing,
               (static_cast<double>(terrain.height) + kFarthestCentre - 1 - terrain.border) * sampleSpacing};
}

// The fractions of the way from p to q between which the segment lies in
// the box (Liang and Barsky); false when it misses the box.
bool fractions(const PolygonPoint& p, const PolygonPoint& q, const Box& box, double& enter, double& leave) {
    enter = 0;
    leave = 1;
    const double dx = static_cast<double>(q.x) - p.x;
    const double dy = static_cast<double>(q.y) - p.y;
    // Inside where direction * t <= room.
    auto side = [&](double direction, double room) {
        if (direction == 0) {
            return room >= 0;
        }
        const double t = room / direction;
        if (direction < 0) {
            enter = std::max(enter, t);
        } else {
            leave = std::min(leave, t);
        }
        return enter <= leave;
    };
    return side(-dx, p.x - box.x0) && side(dx, box.x1 - p.x) && side(-dy, p.y - box.y0) &&
           side(dy, box.y1 - p.y);
}

// The point a fraction of the way from a to b. Taken from the nearer end, a
// point near the map on a drag from far off keeps its precision.
PolygonPoint along(const PolygonPoint& a, const PolygonPoint& b, double t) {
    if (t == 0) {
        return a;
    }
    return PolygonPoint{static_cast<float>(a.x + t * (static_cast<double>(b.x) - a.x)),
                        static_cast<float>(a.y + t * (static_cast<double>(b.y) - a.y))};
}

float stepCoordinate(float from, float to, int64_t k, int64_t n) {
    const float value = from + (to - from) * static_cast<float>(k) / static_cast<float>(n);
    if (std::isfinite(value)) {
        return value;
    }
    // Two far-apart floats overflow their difference; the same point in double stays finite.
    const double exact = from + (double{to} - from) * static_cast<double>(k) / static_cast<double>(n);
    return static_cast<float>(exact);
}

}  // namespace

bool BrushSweep::clip(const MapTerrain& terrain, PolygonPoint& from, PolygonPoint& to) {
    if (!std::isfinite(from.x) || !std::isfinite(from.y) || !std::isfinite(to.x) || !std::isfinite(to.y)) {
        return false;
    }
    const Box box = centreBox(terrain);
    double enter = 0;
    double leave = 1;
    if (!fractions(from, to, box, enter, leave)) {
        return false;
    }
    // The same two places measured from the other end.
    double backEnter = 0;
    double backLeave = 1;
    if (!fractions(to, from, box, backEnter, backLeave)) {
        backEnter = 1 - leave;
        backLeave = 1 - enter;
    }
    const PolygonPoint start = enter <= backLeave ? along(from, to, enter) : along(to, from, backLeave);
    const PolygonPoint end = backEnter <= leave ? along(to, from, backEnter) : along(from, to, leave);
    from = start;
    to = end;
    return true;
}

void BrushSweep::forEachStep(const MapTerrain& terrain, PolygonPoint from, PolygonPoint to, double stepLength,
                             double mostSteps, const std::function<bool(const PolygonPoint&)>& step) {
    if (!clip(terrain, from, to)) {
        return;
    }
    const double length = std::hypot(static_cast<double>(to.x) - from.x, static_cast<double>(to.y) - from.y);
    const auto n = static_cast<int64_t>(std::clamp(std::ceil(length / stepLength), 1.0, mostSteps));
    for (int64_t k = 1; k <= n; ++k) {
        if (!step(PolygonPoint{stepCoordinate(from.x, to.x, k, n), stepCoordinate(from.y, to.y, k, n)})) {
            return;
        }
    }
}

bool BrushSweep::brushReaches(const MapTerrain& terrain, const HeightToolState& brush, const PolygonPoint& point) {
    int32_t cx = 0;
    int32_t cy = 0;
    return BrushFalloff::pointedIndex(terrain, point, brush.width, cx, cy) &&
           (onTheMap(terrain.width, terrain.height, terrain.border, point.x, point.y) ||
            PaintBrush::reaches(terrain, brush.shape, brush.width, cx, cy));
}

bool BrushSweep::sweepReaches(const MapTerrain& terrain, const HeightToolState& brush,
                              const std::optional<PolygonPoint>& from, const PolygonPoint& point, double stepLength,
                              double mostSteps) {
    if (brushReaches(terrain, brush, point)) {
        return true;
    }
    if (!from) {
        return false;
    }
    bool reaches = false;
    forEachStep(terrain, *from, point, stepLength, mostSteps, [&](const PolygonPoint& position) {
        int32_t cx = 0;
        int32_t cy = 0;
        reaches = BrushFalloff::pointedIndex(terrain, position, brush.width, cx, cy) &&
                  PaintBrush::reaches(terrain, brush.shape, brush.width, cx, cy);
        return !reaches;
    });
    return reaches;
}

}  // namespace qor_editor
