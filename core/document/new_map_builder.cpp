/*
 * Makes a new map's bytes by a round trip: the writer's output is parsed into a MapFile, that
 * becomes a MapDocument, and the numbered start waypoints are added there before saving, since the
 * writer puts out no objects.
 */
#include "core/document/new_map_builder.h"

#include <array>

#include "core/document/map_document.h"
#include "core/mapfile/data_chunk.h"
#include "core/mapfile/map_file.h"
#include "core/document/new_map_writer.h"
#include "core/terrain/start_position_command.h"

namespace qor_editor {

std::string NewMapBuilder::build(const NewMap& map, const NewMapGameData& gameData, std::string& errorText) {
    const std::string bytes = NewMapWriter::write(map, gameData);
    MapFile file;
    std::string reason;
    bool read = false;
    try {
        read = parseMap(bytes, file, reason);
    } catch (const ChunkError& error) {
        // A thrown ChunkError ends like a false result, while an error thrown by the writer passes
        // to the caller.
        reason = error.what();
    }
    if (!read) {
        errorText = reason.empty() ? "the new map does not read back" : reason;
        return {};
    }
    MapDocument document(std::move(file));
    // 100 x 80 samples give 0, 0, 1000, 800.
    const std::array<float, 4> playable = {0, 0, 10.0f * static_cast<float>(map.width),
                                           10.0f * static_cast<float>(map.height)};
    for (int32_t n = 1; n <= map.startPositions; ++n) {
        const auto [x, y] = StartPositionRing::position(n, map.startPositions, playable);
        document.placeNamedWaypoint(x, y, waypointName(n));
    }
    errorText.clear();
    return document.save();
}

}  // namespace qor_editor
