/*
 * Turns map clicks and drags into polygon trigger edits. A press goes through grab, which records
 * the press position and an index in the shared state; release reads both back and builds one
 * editor command from them, so grab must come first and the state must survive between the two.
 * Draft points gather in the state and reach the document only when the outline is closed. Hit
 * tests work on the stored whole-number points, treating the outline as a ring whose last point
 * joins the first.
 */
#include "core/document/polygon_trigger_mouse.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/document/map_document.h"

namespace qor_editor {
namespace {

double distance(double ax, double ay, double bx, double by) {
    return std::hypot(ax - bx, ay - by);
}

// From the point to the segment A-B; a segment of one point is that point.
double segmentDistance(PolygonPoint p, const MapPolygonPoint& a, const MapPolygonPoint& b) {
    const double ex = static_cast<double>(int64_t{b.x} - a.x);
    const double ey = static_cast<double>(int64_t{b.y} - a.y);
    const double length2 = ex * ex + ey * ey;
    double t = 0;
    if (length2 > 0) {
        // Projects the point onto the line as a fraction of A-B; clamping makes an end the nearest
        // spot beyond the segment. With A (0,0), B (10,0) and p (13,4), t is 1.3, clamped to 1,
        // and the distance to (10,0) is 5.
        t = ((p.x - a.x) * ex + (p.y - a.y) * ey) / length2;
        t = std::clamp(t, 0.0, 1.0);
    }
    return distance(p.x, p.y, a.x + t * ex, a.y + t * ey);
}

// Shoelace sum, in doubles because products of 32-bit coordinates would overflow int32_t. The sign
// depends on the winding direction, hence fabs. A 10 by 10 square at the origin sums to 200 and
// gives 100.
double area(const std::vector<MapPolygonPoint>& points) {
    double sum = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const MapPolygonPoint& a = points[i];
        const MapPolygonPoint& b = points[(i + 1) % points.size()];
        sum += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return std::fabs(sum) / 2;
}

}  // namespace

bool PolygonTriggerMouse::inside(const std::vector<MapPolygonPoint>& points, PolygonPoint point) {
    bool in = false;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const MapPolygonPoint& a = points[i];
        const MapPolygonPoint& b = points[(i + 1) % points.size()];
        // A level edge has no single crossing, and skipping it keeps dy below from being zero.
        if (a.y == b.y) {
            continue;
        }
        const float low = static_cast<float>(std::min(a.y, b.y));
        const float high = static_cast<float>(std::max(a.y, b.y));
        // Open at the low end and closed at the high end, so a corner where the outline passes
        // from one edge up into the next counts once, not twice.
        if (!(low < point.y && point.y <= high)) {
            continue;
        }
        if (point.x > static_cast<float>(std::max(a.x, b.x))) {
            continue;
        }
        // The whole-number differences are exact in 64 bits before they
        // become floats; far-apart ends cannot wrap.
        const auto dx = static_cast<float>(int64_t{b.x} - a.x);
        const auto dy = static_cast<float>(int64_t{b.y} - a.y);
        const float crossing = static_cast<float>(a.x) + (point.y - static_cast<float>(a.y)) * dx / dy;
        // Each edge crossed at or to the right of the point flips the answer. In a square from
        // (0,0) to (10,10), the point (5,5) meets only the edge at x = 10, so one flip leaves it
        // inside.
        if (point.x <= crossing) {
            in = !in;
        }
    }
    return in;
}

// Tries points, then edges, then the interior. Corners also lie on edges and may lie inside, so
// another order would make them impossible to pick up.
PolygonTriggerGrab PolygonTriggerMouse::grab(const MapDocument& document, PolygonTriggerState& state,
                                             PolygonPoint point, float radius) {
    if (!state.selected) {
        return PolygonTriggerGrab::none;
    }
    const MapPolygon* polygon = document.findPolygon(*state.selected);
    if (polygon == nullptr || polygon->points.empty()) {
        return PolygonTriggerGrab::none;
    }
    // Stored before the hit tests, so it changes even when nothing is grabbed; the point index
    // then keeps its old value.
    state.press = point;
    const std::vector<MapPolygonPoint>& points = polygon->points;
    std::optional<std::size_t> nearest;
    double best = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double d = distance(point.x, point.y, points[i].x, points[i].y);
        // The later of equally near points wins.
        if (d <= radius && (!nearest || d <= best)) {
            nearest = i;
            best = d;
        }
    }
    if (nearest) {
        state.point = static_cast<int32_t>(*nearest);
        return PolygonTriggerGrab::point;
    }
    std::optional<std::size_t> edge;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double d = segmentDistance(point, points[i], points[(i + 1) % points.size()]);
        // best is still 0 here because no point was in reach; the !edge test lets the first edge
        // in range replace it.
        if (d <= radius && (!edge || d <= best)) {
            edge = i;
            best = d;
        }
    }
    if (edge) {
        // The index the new point takes; the closing edge appends.
        state.point = static_cast<int32_t>(*edge + 1);
        return PolygonTriggerGrab::insert;
    }
    if (inside(points, point)) {
        // Minus one means no single point is held, which deleteSelected takes as the whole polygon
        // trigger.
        state.point = -1;
        return PolygonTriggerGrab::move;
    }
    return PolygonTriggerGrab::none;
}

// offset is the drag since the press, not a position. The selection is looked up again because the
// document may have changed in between.
PolygonTriggerOutcome PolygonTriggerMouse::release(const PolygonTriggerEditor& editor, MapDocument& document,
                                                   PolygonTriggerState& state, PolygonTriggerGrab grab,
                                                   PolygonPoint offset) {
    if (!state.selected) {
        return PolygonTriggerOutcome{};
    }
    const int32_t id = *state.selected;
    const MapPolygon* polygon = document.findPolygon(id);
    if (polygon == nullptr) {
        return PolygonTriggerOutcome{};
    }
    const bool moved = offset.x != 0 || offset.y != 0;
    switch (grab) {
        case PolygonTriggerGrab::insert:
            // Also without a drag: a click on an edge adds a point there.
            return editor.apply(
                InsertPolygonTriggerPoint{id, state.point,
                                          PolygonPoint{state.press.x + offset.x, state.press.y + offset.y}},
                document, state);
        case PolygonTriggerGrab::point: {
            // The map may have changed since the press; a stale index is not used.
            if (state.point < 0 || static_cast<std::size_t>(state.point) >= polygon->points.size()) {
                return PolygonTriggerOutcome{};
            }
            // A plain click on a point or the interior ends here without calling the editor, so it
            // makes no edit.
            if (!moved) {
                return PolygonTriggerOutcome{true, "", false};
            }
            const MapPolygonPoint& held = polygon->points[static_cast<std::size_t>(state.point)];
            // Adding the drag to the stored position, not to the press, keeps the point from
            // jumping to the cursor when it was grabbed slightly off centre.
            const PolygonPoint to{static_cast<float>(held.x) + offset.x,
                                  static_cast<float>(held.y) + offset.y};
            return editor.apply(MovePolygonTriggerPoint{id, state.point, to}, document, state);
        }
        case PolygonTriggerGrab::move:
            if (!moved) {
                return PolygonTriggerOutcome{true, "", false};
            }
            return editor.apply(MovePolygonTrigger{id, offset.x, offset.y}, document, state);
        case PolygonTriggerGrab::none:
            break;
    }
    return PolygonTriggerOutcome{};
}

PolygonTriggerOutcome PolygonTriggerMouse::addDraftPoint(const PolygonTriggerEditor& editor,
                                                         MapDocument& document, PolygonTriggerState& state,
                                                         PolygonPoint point, float radius) {
    std::vector<PolygonPoint>& draft = state.draft;
    // Closing is tested first and needs three points; before that, a click near the first point is
    // an ordinary draft point. With radius 5 and the first point at (0,0), a click at (3,4)
    // closes.
    if (draft.size() >= 3 && distance(point.x, point.y, draft.front().x, draft.front().y) <= radius) {
        return editor.apply(ClosePolygonTrigger{}, document, state);
    }
    // Compares with the last point only, so a repeated click cannot add a zero-length edge, yet
    // the draft may return to an earlier point.
    if (!draft.empty() && distance(point.x, point.y, draft.back().x, draft.back().y) < 1) {
        return PolygonTriggerOutcome{false, "That is the last point: right-click somewhere else", true};
    }
    draft.push_back(point);
    const std::string n = std::to_string(draft.size());
    if (draft.size() < 3) {
        return PolygonTriggerOutcome{true, "Point " + n + ": right-click the next one", false};
    }
    return PolygonTriggerOutcome{
        true,
        "Point " + n +
            ": right-click the next one, or the first point (or Close) to make the polygon trigger",
        false};
}

PolygonTriggerOutcome PolygonTriggerMouse::deleteSelected(const PolygonTriggerEditor& editor,
                                                          MapDocument& document, PolygonTriggerState& state) {
    if (!state.selected) {
        return PolygonTriggerOutcome{};
    }
    // The index left by the last grab decides between deleting one point and the whole polygon
    // trigger.
    if (state.point < 0) {
        return editor.apply(DeletePolygonTrigger{*state.selected}, document, state);
    }
    return editor.apply(DeletePolygonTriggerPoint{*state.selected, state.point}, document, state);
}

std::optional<int32_t> PolygonTriggerMouse::polygonAt(const MapDocument& document, PolygonPoint point,
                                                      bool waterOnly) {
    std::optional<int32_t> found;
    double smallest = 0;
    for (const MapPolygon& polygon : document.file.polygons) {
        if (polygon.points.size() < 3 || (waterOnly && !polygon.water) || !inside(polygon.points, point)) {
            continue;
        }
        // Picking the smallest keeps a polygon trigger nested in a larger one selectable: areas
        // 100 and 10000 around the same click give the first.
        const double a = area(polygon.points);
        // The first of equal areas stays.
        if (!found || a < smallest) {
            found = polygon.id;
            smallest = a;
        }
    }
    return found;
}

void PolygonTriggerMouse::prune(const MapDocument& document, PolygonTriggerState& state) {
    if (!state.selected) {
        return;
    }
    const MapPolygon* polygon = document.findPolygon(*state.selected);
    if (polygon == nullptr) {
        state.selected.reset();
        state.point = -1;
    } else if (state.point >= 0 && static_cast<std::size_t>(state.point) >= polygon->points.size()) {
        state.point = -1;
    }
}

}  // namespace qor_editor
