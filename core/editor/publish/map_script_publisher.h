#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/editor/publish/script_phrase_writer.h"
#include "core/mapfile/map_file.h"
#include "core/store/storage.h"

namespace qor_editor {

// How far the scripts of one open map are published. It belongs to the map
// being opened: a fresh cursor starts from not begun, and dropping it drops
// the progress.
struct MapScriptCursor {
    std::int32_t startPositionCount = 0;
    bool scriptsBegun = false;
    bool scriptsDone = false;
    std::size_t player = 0;
    std::size_t item = 0;
    std::int32_t nextGroupPosition = 0;
    std::int32_t nextItemPosition = 0;
    // map_script_players ids, one per side in side order.
    std::vector<std::int64_t> playerIds;
    // While a group's scripts are written, a step each: the group's item in
    // the player's list, its row id (0 when none is under way) and its next script.
    std::size_t groupItem = 0;
    std::int64_t groupId = 0;
    std::size_t groupScript = 0;
};

// Publishes a map's sides and script lists into map_script_players,
// map_scripts, map_script_lines, map_script_parts and map_script_hints.
// It opens no transaction and stamps no revision: every call writes inside
// the caller's transaction.
class MapScriptPublisher {
public:
    MapScriptPublisher(Storage& storage, ScriptNameTables names) : storage_(storage), names_(names) {}

    // Empties the five tables, in the order readers join them.
    void clear();

    // The map-level hints and one player row per side.
    void begin(const MapFile& map, MapScriptCursor& cursor);
    // One step of the open: the beginning (1024), then one top-level item per
    // call (a group's row, then each of its scripts a call of its own: a big
    // group is no long step), then 0 once everything is written.
    // The result estimates the bytes written, for the open's time slices.
    std::uint64_t writeStep(const MapFile& map, MapScriptCursor& cursor);
    // Clears the tables and publishes everything again in one go.
    void rewrite(const MapFile& map, std::int32_t startPositionCount);

    // One script with its lines, parts and hints; returns its cost estimate.
    std::uint64_t writeScript(const Script& script, std::int64_t playerId, std::int64_t groupId,
                              std::int32_t position);
    // The group row and its hints alone; returns the row's id.
    std::int64_t writeGroupRow(const ScriptGroup& group, std::int64_t playerId, std::int32_t position);
    // The row of a list entry that is no script or group.
    void writeUnreadable(const UnknownScriptChunk& chunk, std::int64_t playerId, std::int32_t position);

private:
    void writeHint(std::int64_t scriptId, std::string topic, std::string text, std::string source);

    Storage& storage_;
    ScriptNameTables names_;
};

// Problem counts as the player and script rows carry them.
std::int32_t scriptProblemCount(const Script& script);
std::int32_t groupProblemCount(const ScriptGroup& group);
std::int32_t listProblemCount(const ScriptList& list);

}  // namespace qor_editor
