#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The settings of the terrain and area tools that the map editor owns and
// publishes. Plain values with member-wise equality: the store writer
// republishes the editor row whenever any member differs.

namespace qor_editor {

// A world point (world units), as the tools take mouse and command points.
struct PolygonPoint {
    float x = 0;
    float y = 0;
    bool operator==(const PolygonPoint&) const = default;
};

enum class BrushShape : int32_t { round = 0, square = 1 };

// The stored bit of a cell: set is impassable. The third mode paints what
// the heights would give, for shapes only.
enum class PassabilityMode : int32_t { passable = 0, impassable = 1, fromHeights = 2 };

// The polygon-trigger tool, shared with the water tool.
struct PolygonTriggerState {
    bool shown = false;
    std::optional<int32_t> selected;
    // The selected point, or after an edge grab the index a new point takes;
    // -1 when the whole polygon trigger is meant.
    int32_t point = -1;
    std::vector<PolygonPoint> draft;  // unrounded, as clicked
    // When set, closing the draft makes a water area at this height.
    std::optional<int32_t> draftHeight;
    PolygonPoint press;

    bool operator==(const PolygonTriggerState&) const = default;
};

struct WaterToolState {
    int32_t mode = 0;  // 0 area (click the points), 1 fill (trace the water)
    int32_t height = 7;  // whole world units
    bool operator==(const WaterToolState&) const = default;
};

// Brush and height settings; shape and width are also the brush of the
// texture and passability tools. Widths in samples, heights in height steps.
struct HeightToolState {
    BrushShape shape = BrushShape::round;
    int32_t width = 3;
    int32_t feather = 3;
    int32_t strength = 3;
    int32_t target = 16;
    int32_t smoothRate = 2;
    int32_t smoothRadius = 1;
    float rampWidth = 40;  // world units

    bool operator==(const HeightToolState&) const = default;
};

struct TextureToolState {
    std::string texture;  // a Terrain.ini class name; empty until one is chosen
    bool operator==(const TextureToolState&) const = default;
};

struct PassabilityToolState {
    PassabilityMode mode = PassabilityMode::impassable;
    bool overlay = false;  // also drawn while another tool is current
    bool operator==(const PassabilityToolState&) const = default;
};

}  // namespace qor_editor
