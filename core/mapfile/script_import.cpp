/*
 * Reads a script file into raw chunks and splices them into the open map's SidesList. The reader
 * gathers lists, player names, teams and the counts of other exported things. The importer then
 * matches each non-empty list to a map side and picks the teams to add, refusing the file before
 * it asks the map for any change. Only after that are chunk name ids translated to the map's, the
 * new body built and handed over in one call.
 */
#include "core/mapfile/script_import.h"

#include <optional>
#include <set>
#include <system_error>
#include <utility>

#include "core/gamedata/file_reader.h"
#include "core/mapfile/script_splice.h"

namespace qor_editor {

namespace {

constexpr std::size_t kHeaderSize = 10;

// Gives "0 teams", "1 team", "2 teams"; only words that take a plain s fit.
std::string plural(uint64_t count, std::string_view word) {
    std::string text = std::to_string(count);
    text += ' ';
    text += word;
    if (count != 1) {
        text += 's';
    }
    return text;
}

std::string inQuotes(std::string_view text) {
    std::string out = "\"";
    out += text;
    out += '"';
    return out;
}

ScriptsImportResult refusal(std::string message) {
    return ScriptsImportResult{false, true, std::move(message)};
}

// A missing key and an empty text look the same to callers.
std::string textOf(const std::vector<DictValue>& dict, std::string_view name) {
    const DictValue* value = findDictValue(dict, name);
    return value == nullptr ? std::string() : std::string(value->text());
}

// The whole chunk the reader has just opened, header included.
std::string rawChunk(const DataChunkReader& reader, const DataChunkReader::Chunk& chunk) {
    // chunk.start is where the body begins, so the header lies just before it: a body from 100 to
    // 140 yields the 50 bytes from 90. The reader's position is not used.
    return std::string(
        reader.data().substr(chunk.start - kHeaderSize, chunk.end - chunk.start + kHeaderSize));
}

void readPlayerScriptsList(DataChunkReader& reader, ScriptsFile& file) {
    DataChunkReader::Chunk list;
    while (reader.openChunk(list)) {
        if (list.name != "ScriptList") {
            throw ChunkError("PlayerScriptsList holds a chunk " + inQuotes(list.name));
        }
        // The reference stays good because no list is added until this one has been read.
        ScriptsFileList& out = file.lists.emplace_back();
        DataChunkReader::Chunk item;
        while (reader.openChunk(item)) {
            if (item.name == "Script") {
                out.scripts.push_back(rawChunk(reader, item));
            } else if (item.name == "ScriptGroup") {
                out.groups.push_back(rawChunk(reader, item));
            } else {
                // An unexpected chunk ends the whole read, so an import never quietly leaves out
                // part of a list.
                throw ChunkError("a script list holds a chunk " + inQuotes(item.name));
            }
            reader.closeChunk();
        }
        reader.closeChunk();
    }
}

void readPlayers(DataChunkReader& reader, const DataChunkReader::Chunk& chunk, ScriptsFile& file) {
    bool withDicts = false;
    if (chunk.version >= 2) {
        withDicts = reader.readInt() != 0;
    }
    const int32_t count = reader.readInt();
    // A name takes at least one byte, so a count above the bytes left is corrupt. The test also
    // bounds the loop below.
    if (count < 0 || static_cast<uint64_t>(count) > reader.left()) {
        throw ChunkError("implausible player count");
    }
    for (int32_t i = 0; i < count; ++i) {
        file.players.push_back(reader.readAsciiString());
        if (withDicts) {
            // The dict is not kept, but it must be read to reach the next name.
            reader.readDict();
        }
    }
}

// Reads just the leading number of a chunk; a negative one counts as none.
uint64_t firstCount(DataChunkReader& reader) {
    const int32_t count = reader.readInt();
    return count < 0 ? 0 : static_cast<uint64_t>(count);
}

}  // namespace

// Chunks of other names are passed over. The lists keep the file's own name ids, so file.names has
// to travel with them until translation.
ScriptsFile ScriptsFileReader::read(std::string_view bytes) const {
    DataChunkReader reader(bytes);
    ScriptsFile file;
    file.names = reader.names();
    DataChunkReader::Chunk chunk;
    while (reader.openChunk(chunk)) {
        if (chunk.name == "PlayerScriptsList") {
            readPlayerScriptsList(reader, file);
        } else if (chunk.name == "ScriptsPlayers") {
            readPlayers(reader, chunk, file);
        } else if (chunk.name == "ScriptTeams") {
            // No count is stored before the teams; they run to the end of the chunk.
            while (reader.left() > 0) {
                file.teams.push_back(reader.readDict());
            }
        } else if (chunk.name == "ObjectsList") {
            DataChunkReader::Chunk child;
            while (reader.openChunk(child)) {
                if (child.name == "Object") {
                    ++file.objectCount;
                }
                reader.closeChunk();
            }
        } else if (chunk.name == "PolygonTriggers") {
            file.polygonTriggerCount = firstCount(reader);
        } else if (chunk.name == "WaypointsList") {
            file.waypointLinkCount = firstCount(reader);
        }
        // Some branches leave part of the chunk unread, as firstCount does, so closing has to work
        // from any point in it.
        reader.closeChunksTo(0);
    }
    return file;
}

ScriptsImportResult ScriptsImporter::run(const std::filesystem::path& path, std::string_view player,
                                         ScriptsImportTarget& map) const {
    const std::string shown = path.string();
    const std::string cannotRead = "scripts.import: cannot read " + shown;
    // Only a regular file is read, opened without blocking, so a FIFO or a
    // device given as the path can neither hang the core nor feed it forever.
    FileReader reader;
    if (!reader.open(path)) {
        // The file could not be opened; the status is looked up only to word the message, and the
        // error_code form keeps a failing lookup from throwing.
        std::error_code ec;
        const auto status = std::filesystem::status(path, ec);
        if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
            return refusal(cannotRead + ": not a regular file");
        }
        return refusal(cannotRead);
    }
    // Tested before any bytes are read. With the default limit, a file of exactly 67108864 bytes
    // still passes.
    if (reader.size() > maxFileBytes) {
        return refusal(cannotRead + ": larger than " + std::to_string(maxFileBytes) + " bytes");
    }
    std::string bytes;
    if (!reader.readAt(0, reader.size(), bytes)) {
        return refusal(cannotRead);
    }
    ScriptsFile file;
    try {
        file = ScriptsFileReader{}.read(bytes);
    } catch (const std::exception& failure) {
        return refusal("scripts.import: " + shown + " is not a script file that can be read (" +
                       failure.what() + ")");
    }
    return importFile(file, player, map);
}

// The checks come first and use only const calls on the map. The translation loop is the first
// step that may add names to it.
ScriptsImportResult ScriptsImporter::importFile(const ScriptsFile& file, std::string_view player,
                                                ScriptsImportTarget& map) const {
    if (file.objectCount > 0 || file.polygonTriggerCount > 0 || file.waypointLinkCount > 0) {
        return refusal("scripts.import: the file has " + plural(file.objectCount, "object") + ", " +
                       plural(file.polygonTriggerCount, "polygon trigger") + " and " +
                       plural(file.waypointLinkCount, "waypoint link") +
                       " exported with its scripts; importing those is not supported yet");
    }
    if (map.sidesListVersion() == 0) {
        return refusal("scripts.import: the map has no players (no SidesList)");
    }
    // List k belongs to player k, so this makes file.players[k] below a valid index. Surplus
    // player names do no harm.
    if (file.lists.size() > file.players.size()) {
        return refusal("scripts.import: the file has " + plural(file.lists.size(), "script list") +
                       " but names " + plural(file.players.size(), "player"));
    }

    const std::vector<MapSide>& sides = map.sides();
    // The first side with the name wins. A side without a playerName reads as empty text, so an
    // empty name can match it.
    auto sideOf = [&](std::string_view name) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < sides.size(); ++i) {
            if (textOf(sides[i].properties, "playerName") == name) {
                return i;
            }
        }
        return std::nullopt;
    };

    struct Match {
        std::size_t list = 0;
        std::size_t side = 0;
    };
    std::vector<Match> matches;
    for (std::size_t k = 0; k < file.lists.size(); ++k) {
        const ScriptsFileList& list = file.lists[k];
        // An empty list needs no owner, so its player may be absent from the map.
        if (list.scripts.empty() && list.groups.empty()) {
            continue;
        }
        std::string name;
        // The given player overrides the name in the file only when there is a single list; with
        // several, it is ignored.
        if (file.lists.size() == 1 && !player.empty()) {
            name = std::string(player);
        } else {
            name = file.players[k];
            if (name == "**SELECTION**") {
                return refusal(
                    "scripts.import: the file holds a selection of scripts; name the player to give them to "
                    "(scripts.import\t<file>\t<player>)");
            }
        }
        const std::optional<std::size_t> side = sideOf(name);
        if (!side) {
            return refusal("scripts.import: the map has no player " + inQuotes(name) +
                           " for the file's scripts");
        }
        matches.push_back({k, *side});
    }

    // Starts with the map's team names and grows with the accepted ones, so a name repeated within
    // the file is imported once and then counted as skipped.
    std::set<std::string> teamNames;
    for (const std::vector<DictValue>& team : map.teams()) {
        teamNames.insert(textOf(team, "teamName"));
    }
    // Points into file.teams, which outlives this call's use of it.
    std::vector<const std::vector<DictValue>*> imported;
    std::size_t skipped = 0;
    for (const std::vector<DictValue>& team : file.teams) {
        const std::string name = textOf(team, "teamName");
        if (teamNames.count(name) != 0) {
            ++skipped;
            continue;
        }
        const std::string owner = textOf(team, "teamOwner");
        // Comes after the duplicate test, so a skipped team may have an owner the map lacks.
        if (!sideOf(owner)) {
            return refusal("scripts.import: the team " + inQuotes(name) + " belongs to the player " +
                           inQuotes(owner) + ", which the map does not have");
        }
        teamNames.insert(name);
        imported.push_back(&team);
    }

    if (matches.empty() && imported.empty()) {
        std::string message = "scripts.import: nothing to import";
        if (skipped > 0) {
            message += " (" + plural(skipped, "team") + " the map has already)";
        }
        // Neither a change nor an error: the file was readable but had nothing new.
        return ScriptsImportResult{false, false, std::move(message)};
    }

    std::size_t scripts = 0;
    std::size_t groups = 0;
    try {
        const ScriptChunkTranslator translator(
            file.names, [&map](const std::string& name) { return map.sidesListNameId(name); });
        SidesListInsertion insertion;
        for (const Match& match : matches) {
            // Two lists can name the same player; their chunks are then joined in one insertion.
            // The pointer is looked up afresh for each match because emplace_back may move the
            // elements.
            SideScriptsInsertion* side = nullptr;
            for (SideScriptsInsertion& existing : insertion.sides) {
                if (existing.player == match.side) {
                    side = &existing;
                }
            }
            if (side == nullptr) {
                side = &insertion.sides.emplace_back();
                side->player = match.side;
            }
            const ScriptsFileList& list = file.lists[match.list];
            for (const std::string& script : list.scripts) {
                side->scripts += translator.translate(script);
                ++scripts;
            }
            for (const std::string& group : list.groups) {
                side->groups += translator.translate(group);
                ++groups;
            }
        }
        for (const std::vector<DictValue>* team : imported) {
            insertion.teams += map.encodeSidesListDict(*team);
        }
        insertion.teamCount = static_cast<int32_t>(imported.size());
        const std::size_t players = insertion.sides.size();
        // The name table is fetched only now, after translating the scripts and encoding the
        // teams, so it includes the names those steps added.
        std::string body = SidesListSplicer{}.insert(map.sidesListBody(), map.sidesListVersion(),
                                                     map.nameTable(), insertion);
        map.changeSidesList(std::move(body));

        std::string message = "Imported " + plural(scripts, "script") + " and " +
                              plural(groups, "script group") + " for " + plural(players, "player") + ", " +
                              plural(imported.size(), "team");
        if (skipped > 0) {
            message += " (" + plural(skipped, "team") + " skipped: the map has them already)";
        }
        return ScriptsImportResult{true, false, std::move(message)};
    } catch (const std::exception& failure) {
        // Chunk errors and names the map's table cannot take alike.
        return refusal(std::string("scripts.import: ") + failure.what());
    }
}

}  // namespace qor_editor
