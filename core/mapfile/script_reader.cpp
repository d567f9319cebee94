/*
 * Parses the scripts of a map or script file into a MapScripts tree and goes on past damage
 * instead of giving up. The functions nest as the chunks do: lists, groups, scripts, clauses, then
 * single lines. On a ChunkError a level stores the message, keeps what it has read so far and
 * closes chunks back to the depth it started at, so its caller can close the chunk and take the
 * next sibling. A line is read, matched to a template, repaired and given its status, in that
 * order.
 */
#include "core/mapfile/script_reader.h"

#include <array>
#include <charconv>

#include "core/mapfile/script_repairs.h"

namespace qor_editor {
namespace {

using Chunk = DataChunkReader::Chunk;

// The error text in readLineFields spells this limit out as 12, so the two have to change
// together.
constexpr std::int32_t maxParameters = 12;

template <typename Number>
std::string decimal(Number value) {
    // The longest 64-bit integer takes 20 characters, so to_chars can't run out of room and
    // result.ec needs no check.
    std::array<char, 24> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

void recordError(std::string& errors, const ChunkError& error) {
    if (!errors.empty()) {
        errors += "; ";
    }
    errors += error.what();
}

UnknownScriptChunk unknownChunk(const Chunk& chunk) {
    // A chunk body is bounded by an i32 size, so it fits.
    return UnknownScriptChunk{chunk.name, chunk.version, static_cast<std::uint32_t>(chunk.end - chunk.start)};
}

// Conditions carry a name key from version 4, actions from version 2.
// ScriptChunkTranslator::translateChunk uses the same limits; if they differ, one of the two takes
// parameter bytes for a key.
bool hasNameKey(ScriptLineKind kind, std::uint16_t version) {
    return kind == ScriptLineKind::condition ? version >= 4 : version >= 2;
}

// Fills the line as it goes, so when a read throws, the fields and parameters already taken stay
// in it for readLine to match and repair.
void readLineFields(DataChunkReader& reader, ScriptLine& line, ScriptLineKind kind) {
    line.type = reader.readInt();
    if (hasNameKey(kind, line.version)) {
        // Bits 8..31 name the template; the low byte carries nothing we use.
        const std::uint32_t key = reader.readUInt();
        // Key 0x00012A03 gives name id 0x12A, which is 298. The flag is set after the lookup, so
        // if that throws, the line is matched by its type number alone.
        line.internalName = reader.nameOf(key >> 8);
        line.hasInternalName = true;
    }
    const std::int32_t count = reader.readInt();
    // The unsigned cast covers negative counts with the same test: -1 becomes 4294967295 and
    // fails, while the message still prints -1.
    if (static_cast<std::uint32_t>(count) > static_cast<std::uint32_t>(maxParameters)) {
        throw ChunkError(decimal(count) + " parameters (at most 12)");
    }
    for (std::int32_t i = 0; i < count; ++i) {
        ScriptParameter parameter;
        parameter.type = reader.readInt();
        // A coordinate is stored as three reals. Other types store an integer, a real and a
        // string, whichever of them the type uses, so the wrong branch would shift all reads after
        // it.
        if (parameter.type == script_param::COORD3D) {
            ScriptParameter::Coord coord;
            coord.x = reader.readReal();
            coord.y = reader.readReal();
            coord.z = reader.readReal();
            parameter.value = coord;
        } else {
            ScriptParameter::Plain value;
            value.intValue = reader.readInt();
            value.realValue = reader.readReal();
            value.stringValue = reader.readAsciiString();
            parameter.value = std::move(value);
        }
        line.parameters.push_back(std::move(parameter));
    }
    // By now the parameters are in the line, so surplus bytes add an error without losing any of
    // them.
    if (const std::size_t left = reader.left(); left > 0) {
        throw ChunkError(decimal(left) + " bytes not read");
    }
}

// The type number is tried first, and a stored name must agree with that row. If type 5 comes with
// the name of row 7, the line gets templateIndex 7 and matchedByName. A stored name that no row
// has leaves the index at the -1 set by readLine.
void matchTemplate(ScriptLine& line, ScriptLineKind kind) {
    const auto rows = scriptTemplates(kind);
    if (line.type >= 0 && static_cast<std::size_t>(line.type) < rows.size() &&
        (!line.hasInternalName ||
         rows[static_cast<std::size_t>(line.type)].internalName == line.internalName)) {
        line.templateIndex = line.type;
    } else if (!line.hasInternalName) {
        line.templateIndex = -1;
    } else if (const auto row = findScriptTemplate(kind, line.internalName)) {
        line.templateIndex = static_cast<std::int32_t>(*row);
        line.status = ScriptLineStatus::matchedByName;
    }
}

// Has to run after repairScriptLine, which can add parameters or move the line to another
// template. A wrong parameter count outranks matchedByName: a line found by name with 2 parameters
// where its row wants 3 ends as parameterCount.
void settleStatus(ScriptLine& line, ScriptLineKind kind) {
    const ScriptTemplate* row = line.scriptTemplate(kind);
    if (row == nullptr) {
        line.status = ScriptLineStatus::unknown;
    } else if (static_cast<std::size_t>(row->parameterCount) != line.parameters.size()) {
        line.status = ScriptLineStatus::parameterCount;
    } else if (line.status != ScriptLineStatus::matchedByName) {
        line.status = ScriptLineStatus::known;
    }
}

// Returns a line even when its fields are broken; the error goes into readErrors and the later
// steps work on what was read.
ScriptLine readLine(DataChunkReader& reader, const Chunk& chunk, ScriptLineKind kind) {
    ScriptLine line;
    line.version = chunk.version;
    line.status = ScriptLineStatus::unknown;
    line.templateIndex = -1;
    // The line's own chunk is already open and counted here, so closing back to this depth leaves
    // it for the caller's closeChunk.
    const std::size_t depth = reader.depth();
    try {
        readLineFields(reader, line, kind);
    } catch (const ChunkError& error) {
        recordError(line.readErrors, error);
        reader.closeChunksTo(depth);
    }
    matchTemplate(line, kind);
    // Taken before the repair, so it tells how many parameters were read from the file and not how
    // many the repair left.
    line.storedParameterCount = line.parameters.size();
    repairScriptLine(line, kind);
    settleStatus(line, kind);
    return line;
}

void readOrClause(DataChunkReader& reader, Script& script) {
    // The clause joins the script before its children are read, so a broken clause stays with the
    // conditions read so far. Its errors go to the script's readErrors.
    ScriptOrClause& clause = script.orClauses.emplace_back();
    const std::size_t depth = reader.depth();
    try {
        Chunk child;
        while (reader.openChunk(child)) {
            if (child.name == "Condition") {
                clause.conditions.push_back(readLine(reader, child, ScriptLineKind::condition));
            } else {
                clause.unknownChunks.push_back(unknownChunk(child));
            }
            reader.closeChunk();
        }
    } catch (const ChunkError& error) {
        recordError(script.readErrors, error);
        reader.closeChunksTo(depth);
    }
}

Script readScript(DataChunkReader& reader, const Chunk& chunk) {
    Script script;
    script.version = chunk.version;
    const std::size_t depth = reader.depth();
    try {
        // The order of strings, flags and delay is the file layout, which translateChunk walks
        // too; a change here has to be made there as well.
        script.name = reader.readAsciiString();
        script.comment = reader.readAsciiString();
        script.conditionComment = reader.readAsciiString();
        script.actionComment = reader.readAsciiString();
        script.active = reader.readByte() != 0;
        script.oneShot = reader.readByte() != 0;
        script.easy = reader.readByte() != 0;
        script.normal = reader.readByte() != 0;
        script.hard = reader.readByte() != 0;
        script.subroutine = reader.readByte() != 0;
        if (chunk.version >= 2) {
            script.delaySeconds = reader.readInt();
        }
        // Children are sorted into separate vectors by kind: order within a kind is kept, order
        // between kinds is not.
        Chunk child;
        while (reader.openChunk(child)) {
            if (child.name == "OrCondition") {
                readOrClause(reader, script);
            } else if (child.name == "ScriptAction") {
                script.actions.push_back(readLine(reader, child, ScriptLineKind::action));
            } else if (child.name == "ScriptActionFalse") {
                script.falseActions.push_back(readLine(reader, child, ScriptLineKind::action));
            } else {
                script.unknownChunks.push_back(unknownChunk(child));
            }
            reader.closeChunk();
        }
    } catch (const ChunkError& error) {
        recordError(script.readErrors, error);
        reader.closeChunksTo(depth);
    }
    return script;
}

ScriptGroup readGroup(DataChunkReader& reader, const Chunk& chunk) {
    ScriptGroup group;
    group.version = chunk.version;
    const std::size_t depth = reader.depth();
    try {
        group.name = reader.readAsciiString();
        group.active = reader.readByte() != 0;
        // Version 1 groups have no subroutine byte; reading one would eat the first byte of the
        // first child's header.
        if (chunk.version >= 2) {
            group.subroutine = reader.readByte() != 0;
        }
        Chunk child;
        while (reader.openChunk(child)) {
            if (child.name == "Script") {
                group.scripts.push_back(readScript(reader, child));
            } else {
                // A ScriptGroup inside a group also lands here, as groups hold scripts and no
                // further groups.
                group.unknownChunks.push_back(unknownChunk(child));
            }
            reader.closeChunk();
        }
    } catch (const ChunkError& error) {
        recordError(group.readErrors, error);
        reader.closeChunksTo(depth);
    }
    return group;
}

// Scripts, groups and unknown chunks share one items vector, which keeps their order in the file.
void readList(DataChunkReader& reader, ScriptList& list) {
    const std::size_t depth = reader.depth();
    try {
        Chunk child;
        while (reader.openChunk(child)) {
            if (child.name == "Script") {
                list.items.emplace_back(readScript(reader, child));
            } else if (child.name == "ScriptGroup") {
                list.items.emplace_back(readGroup(reader, child));
            } else {
                list.items.emplace_back(unknownChunk(child));
            }
            reader.closeChunk();
        }
    } catch (const ChunkError& error) {
        recordError(list.readErrors, error);
        reader.closeChunksTo(depth);
    }
}

}  // namespace

void parseMapScripts(DataChunkReader& reader, const Chunk& chunk, MapScripts& out) {
    // Set before anything is read, so even a broken chunk counts as the scripts and
    // parseScriptLists won't read a second one over it.
    out.present = true;
    out.version = chunk.version;
    const std::size_t depth = reader.depth();
    std::string errors;
    try {
        Chunk child;
        while (reader.openChunk(child)) {
            if (child.name == "ScriptList") {
                readList(reader, out.lists.emplace_back());
            } else {
                out.unknownChunks.push_back(unknownChunk(child));
            }
            reader.closeChunk();
        }
        // The loop ends when openChunk finds no further chunk; bytes still left then are reported
        // through the handler below.
        if (const std::size_t left = reader.left(); left > 0) {
            throw ChunkError(decimal(left) + " bytes that are no chunk");
        }
    } catch (const ChunkError& error) {
        recordError(errors, error);
        reader.closeChunksTo(depth);
    }
    if (!errors.empty()) {
        out.notes.push_back("PlayerScriptsList: " + errors);
    }
}

MapScripts parseScriptLists(std::string_view fileBytes) {
    DataChunkReader reader(fileBytes);
    MapScripts scripts;
    Chunk chunk;
    // The loop goes on to the end of the file after the scripts are found, so a broken top-level
    // header behind them still throws.
    while (reader.openChunk(chunk)) {
        if (chunk.name == "PlayerScriptsList" && !scripts.present) {
            parseMapScripts(reader, chunk, scripts);
        }
        // Depth 1 is the top-level chunk itself: whatever is open inside it goes first, then
        // closeChunk moves on to the next one.
        reader.closeChunksTo(1);
        reader.closeChunk();
    }
    return scripts;
}

}  // namespace qor_editor
