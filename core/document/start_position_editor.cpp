/*
 * Places, moves and counts the numbered player start waypoints of the open map. A command goes
 * through run to the apply overload for its type, which tests the request against the playable
 * area and the start waypoints the document holds, then changes the document through the
 * document's own waypoint calls. The answer has three shapes: changed, refused (error set), or
 * already as asked, where neither flag is set. No state is kept between calls.
 */
#include "core/document/start_position_editor.h"

#include <string>

#include "core/document/map_document.h"

namespace qor_editor {
namespace {

StartPositionOutcome refusal(std::string note) {
    StartPositionOutcome outcome;
    outcome.note = std::move(note);
    outcome.error = true;
    return outcome;
}

}  // namespace

StartPositionOutcome StartPositionEditor::run(const StartPositionEdit& command, MapDocument& document) {
    // A new alternative in the command variant needs its own apply overload, or this call no
    // longer compiles.
    return std::visit([&](const auto& edit) { return apply(edit, document); }, command);
}

// The first boundary wins when the map has one; otherwise the size is the grid less one sample and
// the border on both sides. A cell is 10 world units: width 120 with border 10 gives 120 - 1 - 20
// = 99 cells, so x runs to 990. A border too wide for the grid gives a negative size, which no
// coordinate passes.
std::array<float, 4> StartPositionEditor::playable(const MapDocument& document) {
    const MapTerrain& terrain = document.file.terrain;
    // Wide arithmetic: the sizes come from the file.
    int64_t cellsX = 0;
    int64_t cellsY = 0;
    if (!terrain.boundaries.empty()) {
        cellsX = terrain.boundaries.front().first;
        cellsY = terrain.boundaries.front().second;
    } else {
        cellsX = int64_t{terrain.width} - 1 - 2 * int64_t{terrain.border};
        cellsY = int64_t{terrain.height} - 1 - 2 * int64_t{terrain.border};
    }
    return {0.0f, 0.0f, static_cast<float>(10 * cellsX), static_cast<float>(10 * cellsY)};
}

StartPositionOutcome StartPositionEditor::apply(const SetStartPosition& command, MapDocument& document) {
    const std::array<float, 4> area = playable(document);
    const float x = command.x;
    const float y = command.y;
    // Written so that a coordinate that is no number is outside too.
    if (!(x >= 0.0f && y >= 0.0f && x <= area[2] && y <= area[3])) {
        return refusal("A start position goes inside the playable area (x 0 to " + number(area[2]) + ", y 0 to " +
                       number(area[3]) + ")");
    }
    if (command.start < 1 || command.start > 8) {
        return refusal("A start position is 1 to 8 (the waypoint Player_<n>_Start)");
    }
    const std::string name = waypointName(command.start);
    const std::string start = std::to_string(command.start);
    StartPositionOutcome outcome;
    // A start that exists is moved whatever the count is, so the rule about the next number below
    // applies to new starts alone.
    if (const int64_t id = document.startWaypoint(command.start); id != 0) {
        outcome.waypoint = id;
        if (!document.move(id, x, y)) {
            outcome.note = name + " is there already";
            return outcome;
        }
        outcome.changed = true;
        outcome.note = "Start position " + start + " (" + name + ") moved to " + number(x) + ", " + number(y);
        return outcome;
    }
    const int32_t count = document.startPositions();
    // New starts are taken in sequence: with 2 counted, 3 is placed and 4 is refused.
    if (command.start != count + 1) {
        return refusal("The game counts start positions from 1 up to the first one missing: this map has " +
                       std::to_string(count) + ", so the next one is " + std::to_string(count + 1));
    }
    const int64_t id = document.placeNamedWaypoint(x, y, name);
    if (id == 0) {
        return refusal("A start position goes inside the playable area (x 0 to " + number(area[2]) + ", y 0 to " +
                       number(area[3]) + ")");
    }
    outcome.changed = true;
    outcome.waypoint = id;
    outcome.note = "Start position " + start + " (" + name + ") placed at " + number(x) + ", " + number(y);
    return outcome;
}

StartPositionOutcome StartPositionEditor::apply(const SetStartPositionCount& command, MapDocument& document) {
    // Out-of-range counts are clamped, not refused: -3 becomes 0 and 12 becomes 8.
    const int32_t wanted = command.count < 0 ? 0 : (command.count > 8 ? 8 : command.count);
    const int32_t had = document.startPositions();
    const std::string text = std::to_string(wanted);
    StartPositionOutcome outcome;
    if (wanted == had) {
        outcome.note = "The map has " + text + " start positions already";
        return outcome;
    }
    const std::array<float, 4> area = playable(document);
    document.begin();
    try {
        // Starts already there keep their places, and just the missing numbers are put on the ring
        // laid out for the wanted total. With starts 1 and 2 and four wanted, 3 and 4 are added.
        // The outcome ends with the last waypoint placed, or 0 when the edit just removes.
        for (int32_t n = 1; n <= wanted; ++n) {
            if (document.startWaypoint(n) != 0) {
                continue;
            }
            const std::array<float, 2> at = StartPositionRing::position(n, wanted, area);
            outcome.waypoint = document.placeNamedWaypoint(at[0], at[1], waypointName(n));
        }
        for (int32_t n = wanted + 1; n <= 8; ++n) {
            // A map may hold several waypoints of one name; all of them go.
            for (int64_t id = document.startWaypoint(n); id != 0; id = document.startWaypoint(n)) {
                // If a removal fails, startWaypoint would find the same waypoint again, so the
                // break keeps this loop from running forever.
                if (!document.remove(id)) {
                    break;
                }
            }
        }
    } catch (...) {
        // Keep the history balanced; what was done so far stays one step.
        document.commit();
        throw;
    }
    document.commit();
    outcome.changed = true;
    outcome.note = "The map has " + text + " start position" + (wanted == 1 ? "" : "s") + " now (it had " +
                   std::to_string(had) + ")";
    if (wanted < 2) {
        outcome.note += "; with fewer than two it is not in the game's skirmish and multiplayer lists";
    }
    return outcome;
}

}  // namespace qor_editor
