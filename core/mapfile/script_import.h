#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/mapfile/data_chunk.h"
#include "core/mapfile/map_file.h"

namespace qor_editor {

// One "ScriptList" of a script file; each entry is a whole chunk as stored,
// header included.
struct ScriptsFileList {
    std::vector<std::string> scripts;
    std::vector<std::string> groups;
};

// A ".scb" file: scripts exported from a map, kept as raw chunks so they can
// be spliced into another map without passing through the script model.
struct ScriptsFile {
    std::map<uint32_t, std::string> names;
    std::vector<ScriptsFileList> lists;
    std::vector<std::string> players;
    std::vector<std::vector<DictValue>> teams;
    uint64_t objectCount = 0;
    uint64_t polygonTriggerCount = 0;
    uint64_t waypointLinkCount = 0;
};

class ScriptsFileReader {
public:
    // Throws ChunkError.
    ScriptsFile read(std::string_view bytes) const;
};

struct ScriptsImportResult {
    bool changed = false;
    bool isError = false;
    std::string message;
};

// What the import needs of the open map. The map document provides it; the
// importer never touches the map any other way.
class ScriptsImportTarget {
public:
    virtual ~ScriptsImportTarget() = default;

    // 0 when the map has no SidesList.
    virtual uint16_t sidesListVersion() const = 0;
    virtual std::string_view sidesListBody() const = 0;
    // The table the SidesList body's ids refer to.
    virtual const std::map<uint32_t, std::string>& nameTable() const = 0;
    virtual const std::vector<MapSide>& sides() const = 0;
    virtual const std::vector<std::vector<DictValue>>& teams() const = 0;

    // The map's id of a name, adding the name when the table lacks it.
    virtual uint32_t sidesListNameId(const std::string& name) = 0;
    virtual std::string encodeSidesListDict(const std::vector<DictValue>& dict) = 0;
    // Replaces the SidesList body as one undo step and reads it again, so
    // sides(), teams() and the map's scripts include the change.
    virtual void changeSidesList(std::string body) = 0;
};

// Script files are small; anything near this is not one.
inline constexpr uint64_t kMaxScriptFileBytes = uint64_t{64} << 20;

// "scripts.import": adds the scripts, groups and teams of a script file to the
// open map. Every outcome is a message for the editor's note; nothing is thrown.
class ScriptsImporter {
public:
    // `player` is the map player for a file with one script list, or empty.
    ScriptsImportResult run(const std::filesystem::path& path, std::string_view player,
                            ScriptsImportTarget& map) const;
    ScriptsImportResult importFile(const ScriptsFile& file, std::string_view player,
                                   ScriptsImportTarget& map) const;

    // The most that is read of a file; a larger one is refused unread.
    uint64_t maxFileBytes = kMaxScriptFileBytes;
};

}  // namespace qor_editor
