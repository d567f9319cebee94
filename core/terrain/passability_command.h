#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "core/terrain/terrain_shape.h"
#include "core/terrain/tool_states.h"

namespace qor_editor {

struct UsePassabilityTool {
    bool operator==(const UsePassabilityTool&) const = default;
};

// What the brush paints: passable or impassable only.
struct SetPassabilityMode {
    PassabilityMode mode = PassabilityMode::impassable;
    bool operator==(const SetPassabilityMode&) const = default;
};

struct ShowPassability {
    bool shown = false;
    bool operator==(const ShowPassability&) const = default;
};

// Paints every cell whose middle lies in the shape; fromHeights gives each
// cell the bit the engine's rule reads from its corners.
struct PaintPassability {
    TerrainShape shape;
    PassabilityMode mode = PassabilityMode::impassable;
    bool operator==(const PaintPassability&) const = default;
};

// The index is the record's place: settings 0 to 2, the edit of the map 3.
using PassabilityCommand =
    std::variant<UsePassabilityTool, SetPassabilityMode, ShowPassability, PaintPassability>;

// One brush stroke from press to release.
struct PassabilityStroke {
    PassabilityMode mode = PassabilityMode::impassable;
    std::optional<PolygonPoint> lastPoint;
    // The centre cell of the last brush step, so a step on the same cell is skipped.
    std::optional<int32_t> lastX;
    std::optional<int32_t> lastY;
    int64_t madeImpassable = 0;
    int64_t madePassable = 0;
    bool operator==(const PassabilityStroke&) const = default;
};

struct PassabilityOutcome {
    bool changed = false;
    std::string note;
    bool error = false;  // the note is a refusal
    bool operator==(const PassabilityOutcome&) const = default;
};

}  // namespace qor_editor
