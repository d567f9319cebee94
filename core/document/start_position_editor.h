#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/terrain/start_position_command.h"

namespace qor_editor {

class MapDocument;

struct StartPositionOutcome {
    bool changed = false;
    std::string note;
    bool error = false;  // the note is a refusal
    // The waypoint moved or placed, 0 when none.
    int64_t waypoint = 0;
    bool operator==(const StartPositionOutcome&) const = default;
};

// The start-position words on the open map. Stateless; each edit is one
// undo step and a refusal leaves the document as it was.
struct StartPositionEditor {
    static StartPositionOutcome run(const StartPositionEdit& command, MapDocument& document);
    static StartPositionOutcome apply(const SetStartPosition& command, MapDocument& document);
    static StartPositionOutcome apply(const SetStartPositionCount& command, MapDocument& document);
    // x0, y0, x1, y1 in world units; x0 = y0 = 0.
    static std::array<float, 4> playable(const MapDocument& document);
};

}  // namespace qor_editor
