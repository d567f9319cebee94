#pragma once

#include <cstdint>
#include <variant>

#include "core/terrain/height_brush.h"
#include "core/terrain/height_shaper.h"
#include "core/terrain/tool_states.h"

namespace qor_editor {

struct UseHeightTool {
    HeightTool tool = HeightTool::raise;
    bool operator==(const UseHeightTool&) const = default;
};

// Widths and heights in world units, as given; the editor turns them into
// samples and steps.
struct SetHeightBrush {
    BrushShape shape = BrushShape::round;
    float width = 0;
    float feather = 0;
    bool operator==(const SetHeightBrush&) const = default;
};

struct SetHeightStrength {
    float value = 0;
    bool operator==(const SetHeightStrength&) const = default;
};

struct SetHeightTarget {
    float value = 0;
    bool operator==(const SetHeightTarget&) const = default;
};

struct SetSmoothing {
    int32_t rate = 0;
    int32_t radius = 0;
    bool operator==(const SetSmoothing&) const = default;
};

struct SetRampWidth {
    float value = 0;
    bool operator==(const SetRampWidth&) const = default;
};

// The index is the record's place: settings 0 to 5, edits of the map 6 to 9.
using HeightCommand = std::variant<UseHeightTool, SetHeightBrush, SetHeightStrength, SetHeightTarget,
                                   SetSmoothing, SetRampWidth, ShapeHeight, ShapeSmooth, RampTerrain, GridHeights>;

}  // namespace qor_editor
