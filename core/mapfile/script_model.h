#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/mapfile/data_chunk.h"
#include "core/mapfile/script_templates.h"

namespace qor_editor {

// The read-only script model of a map. Strings are the game's 8-bit text as
// stored; script_texts.h turns them into UTF-8 for display.

// The two value forms of a parameter (declared outside so the variant below
// is default-constructible).
struct ScriptPlainValue {
    std::int32_t intValue = 0;
    float realValue = 0.0f;
    std::string stringValue;
    bool operator==(const ScriptPlainValue&) const = default;
};

struct ScriptCoordValue {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    bool operator==(const ScriptCoordValue&) const = default;
};

struct ScriptParameter {
    using Plain = ScriptPlainValue;
    using Coord = ScriptCoordValue;

    std::int32_t type = 0;
    // Alternative 0 is Plain, 1 is Coord (the stored COORD3D form).
    std::variant<Plain, Coord> value;

    bool operator==(const ScriptParameter&) const = default;
};

enum class ScriptLineStatus : std::uint8_t {
    known = 0,           // found by its type number
    matchedByName = 1,   // the number did not fit, the internal name did
    unknown = 2,         // no template
    parameterCount = 3,  // a template whose parameter count differs
};

// "known", "matched_by_name", "unknown", "parameter_count".
std::string_view scriptLineStatusName(ScriptLineStatus status);

struct ScriptLine {
    std::uint16_t version = 0;
    std::int32_t type = 0;
    std::string internalName;
    bool hasInternalName = false;
    std::vector<ScriptParameter> parameters;
    std::size_t storedParameterCount = 0;
    std::string notes;       // repair notes, joined by one space
    std::string readErrors;  // chunk errors, joined by "; "
    ScriptLineStatus status = ScriptLineStatus::unknown;
    std::int32_t templateIndex = -1;

    // The row of templateIndex in the kind's table, or null when out of range.
    const ScriptTemplate* scriptTemplate(ScriptLineKind kind) const;

    bool operator==(const ScriptLine&) const = default;
};

struct UnknownScriptChunk {
    std::string name;
    std::uint16_t version = 0;
    std::uint32_t size = 0;  // body length; the bytes are not kept
    bool operator==(const UnknownScriptChunk&) const = default;
};

struct ScriptOrClause {
    std::vector<ScriptLine> conditions;
    std::vector<UnknownScriptChunk> unknownChunks;
    bool operator==(const ScriptOrClause&) const = default;
};

struct Script {
    std::uint16_t version = 0;
    std::string name;
    std::string comment;
    std::string conditionComment;
    std::string actionComment;
    bool active = true;
    bool oneShot = false;
    bool easy = true;
    bool normal = true;
    bool hard = true;
    bool subroutine = false;
    std::int32_t delaySeconds = 0;
    std::vector<ScriptOrClause> orClauses;
    std::vector<ScriptLine> actions;
    std::vector<ScriptLine> falseActions;
    std::vector<UnknownScriptChunk> unknownChunks;
    std::string readErrors;
    bool operator==(const Script&) const = default;
};

struct ScriptGroup {
    std::uint16_t version = 0;
    std::string name;
    bool active = true;
    bool subroutine = false;
    std::vector<Script> scripts;
    std::vector<UnknownScriptChunk> unknownChunks;
    std::string readErrors;
    bool operator==(const ScriptGroup&) const = default;
};

// Items of a list in file order; the alternative order is fixed.
using ScriptListItem = std::variant<Script, ScriptGroup, UnknownScriptChunk>;

struct ScriptList {
    std::vector<ScriptListItem> items;
    std::string readErrors;
    bool operator==(const ScriptList&) const = default;
};

struct MapScripts {
    bool present = false;  // the map has a PlayerScriptsList
    std::uint16_t version = 0;
    std::vector<ScriptList> lists;  // list i belongs to side i
    std::vector<UnknownScriptChunk> unknownChunks;
    std::vector<std::string> notes;
    bool operator==(const MapScripts&) const = default;
};

// Reads the body of the open PlayerScriptsList chunk (the reader's current
// chunk) into out and leaves that chunk open. Never throws ChunkError: every
// chunk error is recorded on the item that was being read.
void parseMapScripts(DataChunkReader& reader, const DataChunkReader::Chunk& chunk, MapScripts& out);

}  // namespace qor_editor
