#pragma once

// The line lists and fills a frame draws over the scene, worked out on the
// CPU from the scene, the camera state and the overlay; the renderer only
// hands them to the GPU. Qt-free.

#include <cstdint>
#include <string>
#include <vector>

#include "main/mapview/map_picking.h"

namespace qor_app {

// Segments: two points each.
struct LineList {
    std::vector<Vec3> points;
    Vec4 color{1, 1, 1, 1};
};

// Triangles: three points each.
struct FillList {
    std::vector<Vec3> points;
    Vec4 color{1, 1, 1, 1};
};

struct PolygonShape {
    FillList fill;  // empty unless an area with triangles
    LineList outline;
    LineList handles;  // only for the highlighted polygon
};

struct NameLabel {
    std::int64_t id = 0;
    std::string text;
    std::uint32_t color = 0;
    Vec3 anchor{0, 0, 0};
};

struct PolygonFrame {
    std::vector<PolygonShape> shapes;
    LineList draft;
    std::vector<NameLabel> names;  // scene order; the renderer sorts by depth
};

// Waypoint, road and bridge links in that order (each list may be empty).
std::vector<LineList> linkLines(const PickSource& source);
LineList selectionBoxes(const PickSource& source);
LineList roadMarks(const MapScene& scene, const MapOverlay& overlay);
// The inner and outer ring, those with a radius above 0.
std::vector<LineList> brushRings(const MapScene& scene, const MapOverlay& overlay);
// The square and, for a round outline, its ring.
std::vector<LineList> cellOutline(const MapScene& scene, const MapOverlay& overlay);
LineList rampLines(const MapScene& scene, const MapOverlay& overlay);
// Where a point of a polygon trigger is drawn, and so where a press grabs it:
// an area's on the ground under it (maps keep area points at height 0 however
// high the ground), a water area's or river's at its stored height, the
// water's surface. The stored point itself is left as the map has it.
Vec3 drawnPolygonPoint(const MapScene& scene, const MapPolygonTrigger& polygon, const Vec3& point);
// Outlines, fills and handles float this far over the points they are drawn at.
inline constexpr float kPolygonRaise = 1.5f;

// The selected polygon trigger as drawn while no gesture edits it: what a
// press can take hold of on the screen. Empty when none is drawn.
struct DrawnPolygon {
    // The centres of the handles on its points, in point order; the outline
    // joins each to the next and the last to the first.
    std::vector<Vec3> centres;
    // The strokes of each handle, three segments (six points) a handle, in point order.
    LineList handles;
    // Its fill's triangles; none for water areas and rivers.
    FillList fill;
    // Drawn at its stored height (water areas and rivers), not on the ground.
    bool level = false;
};
DrawnPolygon drawnPolygon(const MapScene& scene, const PolygonTriggerEditorState& state);
PolygonFrame polygonFrame(const MapScene& scene, const MapOverlay& overlay);

}  // namespace qor_app
