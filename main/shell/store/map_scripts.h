#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qor_app {

// One explanation of what the game does with a player or script, and the
// engine source it cites.
struct ScriptHint {
    std::string topic;
    std::string text;
    std::string source;

    bool isEmptyMap() const { return topic == "empty" || topic == "empty_play"; }

    bool operator==(const ScriptHint&) const = default;
};

struct ScriptPlayer {
    std::int64_t id = 0;
    std::int64_t side = 0;
    std::string name;
    std::string label;
    std::string displayName;
    std::string faction;
    std::string factionSide;
    bool human = false;
    std::int64_t groupCount = 0;
    std::int64_t scriptCount = 0;
    std::int64_t problemCount = 0;
    std::string role;
    std::string hint;
    std::string hintSource;

    bool hasNothing() const { return groupCount == 0 && scriptCount == 0; }

    bool operator==(const ScriptPlayer&) const = default;
};

// A script group or a script of the flat store list.
struct ScriptNode {
    std::int64_t id = 0;
    std::int64_t playerId = 0;
    std::int64_t groupId = 0;  // 0 at the player's top level
    std::string kind;
    std::int64_t position = 0;
    std::string name;
    std::string label;
    std::string comment;
    std::string conditionComment;
    std::string actionComment;
    bool active = false;
    bool oneShot = false;
    bool easy = false;
    bool normal = false;
    bool hard = false;
    bool subroutine = false;
    std::int64_t delaySeconds = 0;
    std::int64_t conditionCount = 0;
    std::int64_t orCount = 0;
    std::int64_t actionCount = 0;
    std::int64_t falseActionCount = 0;
    std::int64_t scriptCount = 0;
    std::int64_t problemCount = 0;
    std::string problem;
    std::string searchText;  // already lower-cased by the core

    bool isGroup() const { return kind == "group"; }

    bool operator==(const ScriptNode&) const = default;
};

struct MapScripts {
    std::vector<ScriptPlayer> players;
    std::vector<ScriptNode> nodes;
    std::vector<ScriptHint> hints;

    // The core writes the "empty" hint exactly when the map has no scripts.
    bool isEmpty() const;

    bool operator==(const MapScripts&) const = default;
};

struct ScriptPart {
    std::string text;
    bool value = false;
    std::string parameterType;
    std::string raw;

    bool operator==(const ScriptPart&) const = default;
};

struct ScriptLine {
    std::int64_t id = 0;
    std::string section;  // "if", "then" or "else"
    std::int64_t clause = 0;
    std::int64_t position = 0;
    std::int64_t type = 0;
    std::string internalName;
    std::string templateName;
    std::string status;
    std::string note;
    std::string text;
    std::vector<ScriptPart> parts;

    bool operator==(const ScriptLine&) const = default;
};

struct ScriptDetail {
    std::vector<ScriptLine> lines;
    std::vector<ScriptHint> hints;

    bool operator==(const ScriptDetail&) const = default;
};

}  // namespace qor_app

template <>
struct std::hash<qor_app::ScriptHint> {
    std::size_t operator()(const qor_app::ScriptHint& v) const;
};
