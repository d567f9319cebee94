#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "main/shell/store/map_scene.h"
#include "main/shell/store/polygon_trigger.h"
#include "main/shell/store/vectors.h"

namespace qor_app {

// The height brush under the pointer.
struct BrushFeedback {
    Vec2 center{0, 0};
    float radius = 0;
    float feather = 0;
    bool square = false;

    bool operator==(const BrushFeedback&) const = default;
};

// The whole cells a texture tool would touch under the pointer.
struct CellOutline {
    Vec2 minimum{0, 0};
    Vec2 maximum{0, 0};
    bool round = false;

    // An odd count centres n x n cells on the cell under the point, an even
    // count on the nearest grid corner; a count below 1 counts as 1, and only
    // outlines of more than 3 cells are drawn round.
    static CellOutline at(const Vec2& point, int cells, bool round);

    bool operator==(const CellOutline&) const = default;
};

// What the map view draws over the scene; the renderer redraws on a change.
struct MapOverlay {
    std::vector<std::int64_t> selection;
    MapGesture gesture;
    std::optional<Vec2> roadStart;
    std::optional<Vec2> pending;
    PolygonTriggerEditorState polygons;
    std::optional<BrushFeedback> brush;
    std::optional<std::vector<Vec2>> ramp;
    float rampWidth = 0;
    std::optional<CellOutline> cells;
    bool passability = false;

    bool operator==(const MapOverlay&) const = default;
};

// One start-position label as the map view placed it, in view points.
struct StartLabel {
    struct Point {
        double x = 0;
        double y = 0;
        bool operator==(const Point&) const = default;
    };
    struct Rect {
        double x = 0;
        double y = 0;
        double width = 0;
        double height = 0;
        bool operator==(const Rect&) const = default;
    };
    int start = 0;
    std::int64_t object = 0;
    std::uint32_t color = 0;
    Point anchor;
    Rect frame;

    bool operator==(const StartLabel&) const = default;
};

}  // namespace qor_app
