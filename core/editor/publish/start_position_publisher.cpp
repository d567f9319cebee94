/*
 * Rebuilds the map's player rows from scratch, then refreshes what depends on them, using one
 * start position count read at the beginning. Publishing writes to the shared store both directly
 * and through two other publishers, while the warning text only reads the document.
 */
#include "core/editor/publish/start_position_publisher.h"

#include <charconv>

#include "core/document/map_display.h"
#include "core/store/rows.h"

namespace qor_editor {

std::string StartPositionPublisher::warning(const MapDocument* document) {
    if (document == nullptr) {
        return {};
    }
    const std::int32_t n = document->startPositions();
    if (n > 1) {
        return {};
    }
    // An int32_t takes at most 11 characters with its sign, so 16 always hold it. A count of 1
    // reads "1 start position", 0 reads "0 start positions".
    char buffer[16];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, n).ptr;
    return "Warning: " + std::string(buffer, end) + " start position" + (n == 1 ? "" : "s") +
           " (the waypoints Player_1_Start, Player_2_Start...): with fewer than two the map is not in the "
           "game's skirmish and multiplayer lists";
}

void StartPositionPublisher::publish(const MapDocument* document, MapEditor& editor,
                                     const MapPropertiesSources& sources, bool gameOpen) {
    if (document == nullptr) {
        return;
    }
    Storage& store = state_.storage();
    const std::int32_t count = document->startPositions();
    const std::vector<display::MapPlayer> players = display::mapPlayers(document->file, count);
    // Emptied first, so a player gone from the document leaves no row and a repeated call adds no
    // duplicates.
    store.removeAll<MapPlayerRow>();
    for (const display::MapPlayer& player : players) {
        store.insert(MapPlayerRow{0, player.name, player.displayName, player.team,
                                  static_cast<std::int32_t>(player.color), player.neutral, player.start});
    }
    // The empty check keeps players[0] from being read when the map yields no players.
    editor.setTeams(display::mapTeams(document->file, count),
                    players.empty() ? std::string() : players[0].team);
    for (const MapDocument::Object& record : document->objects) {
        if (record.id != 0 && !record.deleted && display::startPositionOf(record.object) != 0) {
            // Waypoints draw no model, so this never asks for a loading job.
            objects_.writeObject(document, record.id, false, gameOpen);
        }
    }
    properties_.publish(document, sources);
}

}  // namespace qor_editor
