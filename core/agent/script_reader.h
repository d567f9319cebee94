/*
 * Holds the records that describe a map's scripts, and the interface that supplies them.
 * ScriptReader offers two views: a ScriptTree for the outline, and a ScriptDetail for a single
 * script or group. StoreScriptReader fills both from a Storage. The records own their text and can
 * be turned into JSON and back.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/agent/json_text.h"

namespace qor_editor {
// Both are used only by reference here, so a declaration is enough and the header need not include
// the storage code.
class Storage;
struct MapScriptLineRow;
}  // namespace qor_editor

namespace qor_editor::agent {

struct ScriptHint {
    std::string topic;
    std::string text;
    std::string source;
};

// The counts and flags shown for a script in the tree. scriptEntryOf fills it by position, so the
// order of the fields matters.
struct ScriptSummary {
    bool one_shot = false;
    bool easy = true;
    bool normal = true;
    bool hard = true;
    std::int32_t delay_seconds = 0;
    std::int32_t conditions = 0;
    std::int32_t or_blocks = 0;
    std::int32_t actions = 0;
    std::int32_t false_actions = 0;
};

// A script or a group in the tree; only a script has a summary.
struct ScriptEntry {
    std::int64_t id = 0;
    std::string kind;
    std::string name;
    std::string label;
    bool active = true;
    bool subroutine = false;
    std::optional<ScriptSummary> summary;
    std::int32_t problems = 0;
};

// The group's own data, plus those of its scripts that passed the filter; the list may be empty.
struct ScriptGroup {
    ScriptEntry entry;
    std::vector<ScriptEntry> scripts;
};

using ScriptItem = std::variant<ScriptEntry, ScriptGroup>;

struct ScriptPlayer {
    std::int64_t id = 0;
    std::int32_t side = 0;
    std::string name;
    std::string label;
    std::string display_name;
    std::string faction;
    std::string faction_side;
    bool human = false;
    std::string role;
    std::string hint;
    std::string hint_source;
    // These three are totals stored with the player, so under a filter they can exceed what items
    // shows.
    std::int32_t groups = 0;
    std::int32_t scripts = 0;
    std::int32_t problems = 0;
    // Groups and scripts without a group, mixed in their stored order.
    std::vector<ScriptItem> items;
};

struct ScriptTree {
    std::vector<ScriptHint> hints;
    std::vector<ScriptPlayer> players;
};

struct ScriptPart {
    std::string text;
    // True for a filled-in parameter, false for the plain text around it.
    bool value = false;
    std::string parameter_type;  // only for a value
    std::string raw;             // only for a value
};

struct ScriptLine {
    std::int32_t type = 0;
    std::string internal_name;
    std::string template_name;
    std::string status;
    std::string note;
    std::string text;
    std::vector<ScriptPart> parts;
};

struct ScriptSections {
    // One inner list for each clause, in clause order.
    std::vector<std::vector<ScriptLine>> if_blocks;
    std::vector<ScriptLine> then_lines;
    std::vector<ScriptLine> else_lines;
};

struct ScriptReference {
    std::int64_t id = 0;
    std::string name;
    std::string label;
};

struct GroupMembers {
    std::vector<ScriptReference> scripts;
};

// Everything about one script or group. The script-only fields are present for a group too; kind
// tells the two apart.
struct ScriptDetail {
    std::int64_t id = 0;
    std::int64_t player_id = 0;
    std::int64_t group_id = 0;
    std::string kind;
    std::string name;
    std::string label;
    std::string comment;
    std::string condition_comment;
    std::string action_comment;
    bool active = true;
    bool one_shot = false;
    bool easy = true;
    bool normal = true;
    bool hard = true;
    bool subroutine = false;
    std::int32_t delay_seconds = 0;
    std::string problem;
    std::vector<ScriptHint> hints;
    // Must agree with kind: ScriptSections for "script", otherwise GroupMembers. A default
    // ScriptDetail holds empty ScriptSections.
    std::variant<ScriptSections, GroupMembers> content;
};

// Declares the JSON pair of a type in the namespace of that type, where the json library looks it
// up. The macro is undefined after the list so that it does not leak into files that include this
// header.
#define QOR_AGENT_SCRIPT_JSON(Type)       \
    void to_json(json& j, const Type& v); \
    void from_json(const json& j, Type& v);
QOR_AGENT_SCRIPT_JSON(ScriptHint)
QOR_AGENT_SCRIPT_JSON(ScriptSummary)
QOR_AGENT_SCRIPT_JSON(ScriptEntry)
QOR_AGENT_SCRIPT_JSON(ScriptGroup)
QOR_AGENT_SCRIPT_JSON(ScriptPlayer)
QOR_AGENT_SCRIPT_JSON(ScriptTree)
QOR_AGENT_SCRIPT_JSON(ScriptPart)
QOR_AGENT_SCRIPT_JSON(ScriptLine)
QOR_AGENT_SCRIPT_JSON(ScriptSections)
QOR_AGENT_SCRIPT_JSON(ScriptReference)
QOR_AGENT_SCRIPT_JSON(GroupMembers)
QOR_AGENT_SCRIPT_JSON(ScriptDetail)
#undef QOR_AGENT_SCRIPT_JSON

class ScriptReader {
public:
    // Lets a reader be deleted through a pointer to this interface.
    virtual ~ScriptReader() = default;
    virtual ScriptTree scriptTree(std::string_view filter) const = 0;
    virtual std::optional<ScriptDetail> scriptDetail(std::int64_t id) const = 0;
};

// Keeps only a reference to the storage, which must outlive the reader. Results are not cached, so
// each call queries the storage again.
class StoreScriptReader : public ScriptReader {
public:
    explicit StoreScriptReader(Storage& storage) : storage_(storage) {}
    ScriptTree scriptTree(std::string_view filter) const override;
    std::optional<ScriptDetail> scriptDetail(std::int64_t id) const override;

private:
    std::vector<ScriptHint> scriptHints(std::int64_t playerId, std::int64_t scriptId) const;
    // Takes the row by non-const reference because it moves the strings out of it.
    ScriptLine scriptLine(MapScriptLineRow& row) const;
    std::vector<ScriptLine> scriptLines(std::int64_t scriptId, std::string_view section) const;
    std::vector<std::vector<ScriptLine>> conditionBlocks(std::int64_t scriptId) const;

    Storage& storage_;
};

}  // namespace qor_editor::agent
