#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "main/shell/store/vectors.h"

namespace qor_app {

// One polygon trigger (or water area) of the open map.
struct MapPolygonTrigger {
    std::int64_t id = 0;
    int position = 0;
    std::string name;
    std::string layer;
    std::string kind;  // "area", "water" or "river"
    bool water = false;
    bool river = false;
    int riverStart = 0;
    bool added = false;
    bool changed = false;
    Vec4 bounds{0, 0, 0, 0};  // x0, y0, x1, y1
    std::vector<Vec3> points;
    std::vector<std::uint32_t> indices;  // three per triangle

    Vec2 center() const;
    std::string kindTitle() const;  // "Water area", "River" or "Area"

    bool operator==(const MapPolygonTrigger&) const = default;
};

// The polygon-trigger and water tools' state as the core publishes it.
struct PolygonTriggerEditorState {
    bool shown = false;
    bool visible = false;
    std::optional<std::int64_t> selected;
    int point = -1;
    Vec2 press{0, 0};
    std::vector<Vec2> draft;
    bool waterVisible = false;
    std::string waterMode = "area";
    int waterHeight = 7;

    bool operator==(const PolygonTriggerEditorState&) const = default;
};

struct PolygonTriggerTerm {
    std::string term;
    std::string title;
    std::string help;

    bool operator==(const PolygonTriggerTerm&) const = default;
};

}  // namespace qor_app
