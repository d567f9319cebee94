/*
 * Defines the water commands as plain comparable values and joins them in one variant, whose
 * current alternative tells which command was given.
 */
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "core/terrain/tool_states.h"

namespace qor_editor {

struct SetWaterArea {
    std::string name;  // empty: a default name is chosen
    float height = 0;
    std::vector<PolygonPoint> outline;
    bool operator==(const SetWaterArea&) const = default;
};

// The spacing is the distance, in world units, asked for between the points of the traced outline.
struct FillWaterArea {
    std::string name;
    PolygonPoint point;
    float height = 0;
    float spacing = 20;
    bool operator==(const FillWaterArea&) const = default;
};

struct SetWaterHeight {
    std::string name;
    float height = 0;
    bool operator==(const SetWaterHeight&) const = default;
};

struct UseWaterTool {
    bool operator==(const UseWaterTool&) const = default;
};

struct ChooseWaterToolMode {
    int32_t mode = 0;  // 0 area, 1 fill
    bool operator==(const ChooseWaterToolMode&) const = default;
};

// A float, while WaterToolState keeps whole world units, so whoever applies this has to convert
// it.
struct SetWaterToolHeight {
    float height = 0;
    bool operator==(const SetWaterToolHeight&) const = default;
};

using WaterCommand =
    std::variant<SetWaterArea, FillWaterArea, SetWaterHeight, UseWaterTool, ChooseWaterToolMode, SetWaterToolHeight>;

}  // namespace qor_editor
