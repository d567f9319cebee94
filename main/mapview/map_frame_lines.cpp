/*
 * Turns the scene and the overlay into lists of world-space points, each list with one colour:
 * line lists hold two points per segment, fills three per triangle. The builders keep nothing
 * between calls and ask the scene for ground heights at the points they place, so a line between
 * two points runs straight. Both polygon builders go through polygonShape, which applies a gesture
 * to a copy of the points, so a drag shows without touching the stored polygon. polygonFrame draws
 * the polygons in view with names and draft, drawnPolygon only the selected one.
 */
#include "main/mapview/map_frame_lines.h"

#include <cmath>
#include <map>

namespace qor_app {
namespace {

constexpr float kTwoPi = 6.2831853f;

// Neighbouring segments repeat their shared corner, which lets one list hold pieces that are not
// connected.
void segment(LineList& list, const Vec3& a, const Vec3& b) {
    list.points.push_back(a);
    list.points.push_back(b);
}

// A closed loop on the ground: consecutive points joined, the last to the first.
void groundLoop(LineList& list, const MapScene& scene, const std::vector<Vec2>& loop, float raise) {
    // The modulo closes the loop: with 4 points, i = 3 joins point 3 to point 0. An empty loop
    // adds nothing. Heights are read at the points alone, so the loop follows the relief only as
    // closely as its points are spaced.
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const Vec2& a = loop[i];
        const Vec2& b = loop[(i + 1) % loop.size()];
        segment(list, {a[0], a[1], scene.groundHeight(a[0], a[1]) + raise},
                {b[0], b[1], scene.groundHeight(b[0], b[1]) + raise});
    }
}

// Points lie 7.5 degrees apart, and the first is not repeated at the end because groundLoop joins
// the last back to it.
std::vector<Vec2> ring(float cx, float cy, float r) {
    std::vector<Vec2> points;
    points.reserve(48);
    for (int i = 0; i < 48; ++i) {
        const float theta = kTwoPi * static_cast<float>(i) / 48.0f;
        points.push_back({cx + r * std::cos(theta), cy + r * std::sin(theta)});
    }
    return points;
}

// Outlines and handles float a little over the ground they lie on.
Vec3 raisedPoint(const Vec3& p) {
    return {p[0], p[1], p[2] + kPolygonRaise};
}

// The changed state wins over the kind. polygonFrame picks its label colours by the same order and
// writes the same three colours as hex (0.62 of 255 is about 158, or 0x9E), so a change here
// belongs there too.
Vec4 polygonOutlineColor(const MapPolygonTrigger& polygon) {
    return polygon.changed ? Vec4{0.62f, 0.32f, 0.95f, 1}
           : polygon.kind == "area" ? Vec4{1, 0.78f, 0.25f, 1}
                                    : Vec4{0.35f, 0.7f, 1, 1};
}

}  // namespace

std::vector<LineList> linkLines(const PickSource& source) {
    // Links name their ends by id, so this index saves a search through the objects for each end.
    // When an id occurs twice, emplace keeps the first object. The pointers refer into the scene's
    // own list and are used only during this call.
    std::map<std::int64_t, const MapObjectItem*> byId;
    for (const MapObjectItem& object : source.scene.objects) {
        byId.emplace(object.id, &object);
    }
    // One list per link kind, in the order of the kind numbers below. A list is returned even when
    // it stays empty, so its position still tells the kind.
    std::vector<LineList> lists{{{}, {1, 0.85f, 0.2f, 1}}, {{}, {0.8f, 0.8f, 0.8f, 1}}, {{}, {0.75f, 0.5f, 0.3f, 1}}};
    for (const MapLink& link : source.scene.links) {
        int kind = link.kind == "waypoint" ? 0 : link.kind == "road" ? 1 : link.kind == "bridge" ? 2 : -1;
        const auto from = byId.find(link.from);
        const auto to = byId.find(link.to);
        // A link of another kind, or with an end that is not among the objects, is skipped. This
        // has to come before kind is used as an index and the iterators are followed.
        if (kind < 0 || from == byId.end() || to == byId.end()) {
            continue;
        }
        Vec3 a = source.displayed(*from->second).position;
        Vec3 b = source.displayed(*to->second).position;
        a[2] += 3;
        b[2] += 3;
        segment(lists[kind], a, b);
    }
    return lists;
}

LineList selectionBoxes(const PickSource& source) {
    // The bits of a corner's number pick its sides: 1 for high x, 2 for high y, 4 for high z. An
    // edge joins two corners that differ in one bit, as 1 and 3 differ in y.
    static constexpr int kEdges[12][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}, {4, 5}, {5, 7},
                                          {7, 6}, {6, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    LineList list{{}, {1, 0.9f, 0.2f, 1}};
    for (std::int64_t id : source.overlay.selection) {
        const MapObjectItem* stored = nullptr;
        for (const MapObjectItem& object : source.scene.objects) {
            if (object.id == id) {
                stored = &object;
                break;
            }
        }
        // A selected id with no object in the scene gets no box, and the other selected ones are
        // still drawn.
        if (!stored) {
            continue;
        }
        const Box3 box = source.localBounds(*stored);
        const Vec3 p = source.displayed(*stored).position;
        const float c = std::cos(stored->angle);
        const float s = std::sin(stored->angle);
        Vec3 corners[8];
        for (int i = 0; i < 8; ++i) {
            const float x = (i & 1) ? box.hi[0] : box.lo[0];
            const float y = (i & 2) ? box.hi[1] : box.lo[1];
            const float z = (i & 4) ? box.hi[2] : box.lo[2];
            // Turns the local corner about the vertical axis through the object's origin, then
            // moves it to the displayed position. At a quarter turn (c = 0, s = 1) the local
            // corner (2, 0) lands at (0, 2) from p. Height is not turned, so the box stays
            // upright.
            corners[i] = {p[0] + x * c - y * s, p[1] + x * s + y * c, p[2] + z};
        }
        for (const auto& edge : kEdges) {
            segment(list, corners[edge[0]], corners[edge[1]]);
        }
    }
    return list;
}

LineList roadMarks(const MapScene& scene, const MapOverlay& overlay) {
    LineList list{{}, {0.3f, 1, 0.5f, 1}};
    // Either mark may be missing without affecting the other. The cross takes the ground height at
    // its centre for all its ends, so it stays level on a slope.
    for (const std::optional<Vec2>& mark : {overlay.roadStart, overlay.pending}) {
        if (!mark) {
            continue;
        }
        const float x = (*mark)[0];
        const float y = (*mark)[1];
        const float h = scene.groundHeight(x, y);
        segment(list, {x, y, h}, {x, y, h + 20});
        segment(list, {x - 6, y, h + 1}, {x + 6, y, h + 1});
        segment(list, {x, y - 6, h + 1}, {x, y + 6, h + 1});
    }
    return list;
}

std::vector<LineList> brushRings(const MapScene& scene, const MapOverlay& overlay) {
    std::vector<LineList> rings;
    if (!overlay.brush) {
        return rings;
    }
    const BrushFeedback& brush = *overlay.brush;
    const float cx = brush.center[0];
    const float cy = brush.center[1];
    // The second ring marks where the feather ends and is fainter.
    const std::pair<float, Vec4> radii[] = {{brush.radius, {1, 0.85f, 0.2f, 1}},
                                            {brush.radius + brush.feather, {1, 0.85f, 0.2f, 0.45f}}};
    for (const auto& [r, color] : radii) {
        // Each ring is judged by itself: radius 0 with feather 5 still draws the outer one.
        // Written as a negated test, it also skips a radius that is not a number.
        if (!(r > 0)) {
            continue;
        }
        const std::vector<Vec2> loop =
            brush.square ? std::vector<Vec2>{{cx - r, cy - r}, {cx + r, cy - r}, {cx + r, cy + r}, {cx - r, cy + r}}
                         : ring(cx, cy, r);
        LineList list{{}, color};
        groundLoop(list, scene, loop, 1);
        rings.push_back(std::move(list));
    }
    return rings;
}

std::vector<LineList> cellOutline(const MapScene& scene, const MapOverlay& overlay) {
    std::vector<LineList> lists;
    if (!overlay.cells) {
        return lists;
    }
    const CellOutline& cells = *overlay.cells;
    const float x0 = cells.minimum[0];
    const float y0 = cells.minimum[1];
    const float x1 = cells.maximum[0];
    const float y1 = cells.maximum[1];
    const float w = x1 - x0;
    // Splits the sides into pieces of roughly 10 units so the outline can follow the ground: a
    // width of 45 gives 4 pieces of 11.25, and a width under 10 still gives one.
    const int n = std::max(1, static_cast<int>(std::floor(w / 10)));
    const Vec2 corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    std::vector<Vec2> loop;
    for (int k = 0; k < 4; ++k) {
        const Vec2& a = corners[k];
        const Vec2& b = corners[(k + 1) % 4];
        // Stops before the side's end, which the next side adds as its own first point; adding it
        // here too would leave a segment of no length at each corner.
        for (int i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(n);
            loop.push_back({a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t});
        }
    }
    // The square fades when a circle is drawn inside it, so the round outline stands out.
    LineList square{{}, cells.round ? Vec4{0.4f, 1, 0.6f, 0.4f} : Vec4{0.4f, 1, 0.6f, 1}};
    groundLoop(square, scene, loop, 1);
    lists.push_back(std::move(square));
    if (cells.round) {
        LineList circle{{}, {0.4f, 1, 0.6f, 1}};
        groundLoop(circle, scene, ring((x0 + x1) / 2, (y0 + y1) / 2, w / 2), 1);
        lists.push_back(std::move(circle));
    }
    return lists;
}

LineList rampLines(const MapScene& scene, const MapOverlay& overlay) {
    LineList list{{}, {0.3f, 0.9f, 1, 1}};
    if (!overlay.ramp || overlay.ramp->size() != 2) {
        return list;
    }
    const Vec2 a = (*overlay.ramp)[0];
    const Vec2 b = (*overlay.ramp)[1];
    const float dx = b[0] - a[0];
    const float dy = b[1] - a[1];
    const float length = std::sqrt(dx * dx + dy * dy);
    // Keeps the divisions below away from a zero length: ends within half a unit of each other
    // give no lines.
    if (!(length > 0.5f)) {
        return list;
    }
    // (hx, hy) is at right angles to the ramp and half its width long. A ramp running 10 units
    // along x with width 4 gives (0, -2), so the long sides lie 2 units either side of the centre
    // line.
    const float hx = dy / length * overlay.rampWidth / 2;
    const float hy = -dx / length * overlay.rampWidth / 2;
    groundLoop(list, scene, {{a[0] + hx, a[1] + hy}, {b[0] + hx, b[1] + hy}, {b[0] - hx, b[1] - hy}, {a[0] - hx, a[1] - hy}},
               1);
    segment(list, {a[0], a[1], scene.groundHeight(a[0], a[1]) + 1}, {b[0], b[1], scene.groundHeight(b[0], b[1]) + 1});
    return list;
}

// A water polygon keeps its stored heights; for the others the stored height is ignored and the
// ground's is used.
Vec3 drawnPolygonPoint(const MapScene& scene, const MapPolygonTrigger& polygon, const Vec3& point) {
    if (polygon.water) {
        return point;
    }
    return {point[0], point[1], scene.groundHeight(point[0], point[1])};
}

namespace {

// One polygon trigger as drawn, with the gesture that edits it applied when it
// is the highlighted one.
PolygonShape polygonShape(const MapScene& scene, const MapPolygonTrigger& polygon,
                          const PolygonTriggerEditorState& s, const MapGesture& gesture, bool highlighted) {
    std::vector<Vec3> points = polygon.points;
    // Searching backwards from position 0 can match only at the start, so this tests for the
    // prefix.
    const bool editing = highlighted && gesture.kind.rfind("polygon_", 0) == 0;
    if (editing) {
        const int count = static_cast<int>(points.size());
        if (gesture.kind == "polygon_point" && s.point >= 0 && s.point < count) {
            Vec3& p = points[s.point];
            p[0] += gesture.drag[0];
            p[1] += gesture.drag[1];
        } else if (gesture.kind == "polygon_insert" && s.point >= 0 && s.point <= count) {
            const float x = s.press[0] + gesture.drag[0];
            const float y = s.press[1] + gesture.drag[1];
            // An insert index equal to the count is allowed and appends the corner. The new corner
            // borrows the first one's height, which shows only on water, since the others are
            // grounded below. points[0] exists because both callers turn away polygons with fewer
            // than two points.
            points.insert(points.begin() + s.point, Vec3{x, y, points[0][2]});
        } else if (gesture.kind == "polygon_move") {
            for (Vec3& p : points) {
                p[0] += gesture.drag[0];
                p[1] += gesture.drag[1];
            }
        }
    }
    // Comes after the gesture, so a dragged corner gets the ground height of the place it was
    // dragged to.
    for (Vec3& p : points) {
        p = drawnPolygonPoint(scene, polygon, p);
    }
    const bool area = polygon.kind == "area";
    const Vec4 outlineColor = polygonOutlineColor(polygon);
    const auto raised = raisedPoint;

    PolygonShape shape;
    if (area && points.size() > 2) {
        shape.fill.color = {outlineColor[0], outlineColor[1], outlineColor[2], highlighted ? 0.32f : 0.18f};
        if (editing) {
            // The stored triangle indices belong to the points before the gesture, and an insert
            // shifts their numbering, so a fan from point 0 stands in meanwhile: 4 points give (0,
            // 1, 2) and (0, 2, 3).
            for (std::size_t i = 2; i < points.size(); ++i) {
                for (std::size_t k : {std::size_t{0}, i - 1, i}) {
                    shape.fill.points.push_back(raised(points[k]));
                }
            }
        } else {
            // Leaves out an incomplete triple at the end. Adding to t, not subtracting from the
            // size, avoids wrapping below zero when there are no indices.
            for (std::size_t t = 0; t + 2 < polygon.indices.size(); t += 3) {
                for (std::size_t k = t; k < t + 3; ++k) {
                    if (polygon.indices[k] < points.size()) {
                        shape.fill.points.push_back(raised(points[polygon.indices[k]]));
                    }
                }
            }
            // An index past the points drops its corner; keep whole triangles only.
            shape.fill.points.resize(shape.fill.points.size() / 3 * 3);
        }
    }
    shape.outline.color = highlighted ? Vec4{1, 1, 1, 1} : outlineColor;
    for (std::size_t i = 0; i < points.size(); ++i) {
        segment(shape.outline, raised(points[i]), raised(points[(i + 1) % points.size()]));
    }
    if (highlighted) {
        shape.handles.color = {1, 0.9f, 0.2f, 1};
        for (std::size_t j = 0; j < points.size(); ++j) {
            const bool current = static_cast<int>(j) == s.point;
            // The current corner gets the larger mark: a cross 14 units across under a pole of 16,
            // against 8 and 8 for the rest.
            const float k = current ? 7.0f : 4.0f;
            const float t = current ? 16.0f : 8.0f;
            const auto [x, y, z] = raised(points[j]);
            segment(shape.handles, {x - k, y, z}, {x + k, y, z});
            segment(shape.handles, {x, y - k, z}, {x, y + k, z});
            segment(shape.handles, {x, y, z}, {x, y, z + t});
        }
    }
    return shape;
}

}  // namespace

DrawnPolygon drawnPolygon(const MapScene& scene, const PolygonTriggerEditorState& state) {
    DrawnPolygon drawn;
    for (const MapPolygonTrigger& polygon : scene.polygonTriggers) {
        // With nothing selected, or a selected polygon of fewer than two points, the result stays
        // as default-built.
        if (!state.selected || *state.selected != polygon.id || polygon.points.size() < 2) {
            continue;
        }
        for (const Vec3& p : polygon.points) {
            drawn.centres.push_back(raisedPoint(drawnPolygonPoint(scene, polygon, p)));
        }
        drawn.level = polygon.water;
        // Takes a default gesture in place of the overlay's, so a drag in progress does not reach
        // these handles; the centres above come from the stored points as well.
        PolygonShape shape = polygonShape(scene, polygon, state, MapGesture{}, true);
        drawn.handles = std::move(shape.handles);
        drawn.fill = std::move(shape.fill);
        break;
    }
    return drawn;
}

PolygonFrame polygonFrame(const MapScene& scene, const MapOverlay& overlay) {
    PolygonFrame frame;
    const PolygonTriggerEditorState& s = overlay.polygons;
    for (const MapPolygonTrigger& polygon : scene.polygonTriggers) {
        const bool highlighted = s.selected && *s.selected == polygon.id;
        // The highlighted polygon is drawn even while polygons are switched off, and waterVisible
        // brings in the water ones alone.
        if (!(highlighted || s.visible || (s.waterVisible && polygon.water)) || polygon.points.size() < 2) {
            continue;
        }
        frame.shapes.push_back(polygonShape(scene, polygon, s, overlay.gesture, highlighted));
        const bool area = polygon.kind == "area";
        const std::uint32_t labelColor = polygon.changed ? 0x9E52F2u : area ? 0xFFC740u : 0x59B3FFu;
        std::string text = polygon.name;
        if (polygon.kind == "water") {
            text += " (water)";
        } else if (polygon.kind == "river") {
            text += " (river)";
        }
        const Vec2 c = polygon.center();
        frame.names.push_back({polygon.id, text, labelColor, {c[0], c[1], scene.groundHeight(c[0], c[1]) + 4}});
    }
    if (!s.draft.empty()) {
        frame.draft.color = {0.3f, 1, 0.5f, 1};
        auto placed = [&](const Vec2& p) { return Vec3{p[0], p[1], scene.groundHeight(p[0], p[1]) + 1.5f}; };
        // The draft stays open, so its last point is not joined to the first. A single point gives
        // no line here, but still gets the pole and bar below that mark the start.
        for (std::size_t i = 0; i + 1 < s.draft.size(); ++i) {
            segment(frame.draft, placed(s.draft[i]), placed(s.draft[i + 1]));
        }
        const Vec3 p = placed(s.draft[0]);
        segment(frame.draft, p, {p[0], p[1], p[2] + 14});
        segment(frame.draft, {p[0] - 5, p[1], p[2]}, {p[0] + 5, p[1], p[2]});
    }
    return frame;
}

}  // namespace qor_app
