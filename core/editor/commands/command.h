/*
 * Defines the editor's commands as plain records, one type per request, and gathers them in the
 * Command variant that the parser returns. The records check nothing themselves: the ranges and
 * required texts noted here are kept by the parser, so code that builds a record directly must
 * keep them too.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "core/document/map_edit.h"
#include "core/layer/layer_edit.h"
#include "core/terrain/new_map.h"
#include "core/triggers/trigger_command.h"

namespace qor_editor::commands {

// baseFolder has no value when the argument was left empty, so an empty string never stands for
// "none".
struct OpenGame {
    std::string gameFolder;
    std::optional<std::string> baseFolder;
};

struct OpenModel {
    std::string model;
    std::string muzzleFlashes;      // sub-object names the loader hides as flashes
    std::string hiddenSubObjects;
};

struct PlayAnimation {
    std::string animation;
};

struct OpenMap {
    std::string path;
};

// The parser lets an empty folder through.
struct SetUserMaps {
    std::string folder;
};

struct SaveMap {
    std::string path;
    // Writes over the file even when it changed since the map was opened or saved.
    bool replace = false;
};

struct SaveMapAs {
    std::string name;
    bool replace = false;
};

struct PlayMap {};

// The path may be empty, unlike the faction and the color.
struct SetPlayApp {
    std::string path;
};
struct SetPlayFaction {
    std::string faction;
};
struct SetPlayColor {
    std::string color;
};
// From 0 to 7.
struct SetPlayAiCount {
    int32_t count = 0;
};
struct SetPlayStart {
    int32_t position = 0;
};
// Exactly "easy", "medium" or "hard", in lower case.
struct SetPlayDifficulty {
    std::string level;
};
struct StopPlay {};

// An alternative of Command itself, not a PlaySetting, although its word also starts with "play.".
struct ReadPlayLog {
    std::string path;
};

// The parser repeats this default port for an empty argument; change both together.
struct StartAgent {
    uint16_t port = 47800;
};
struct StopAgent {};

}  // namespace qor_editor::commands

namespace qor_editor {

using PlaySetting = std::variant<commands::SetPlayApp, commands::SetPlayFaction, commands::SetPlayColor,
                                 commands::SetPlayAiCount, commands::SetPlayStart,
                                 commands::SetPlayDifficulty, commands::StopPlay>;

using AgentCommand = std::variant<commands::StartAgent, commands::StopAgent>;

// The order is part of the protocol.
using Command = std::variant<commands::OpenGame, commands::OpenModel, commands::PlayAnimation,
                             commands::OpenMap, NewMap, commands::SetUserMaps, commands::SaveMap,
                             commands::SaveMapAs, commands::PlayMap, PlaySetting, commands::ReadPlayLog,
                             AgentCommand, MapEdit, LayerEdit, TriggerEdit>;

}  // namespace qor_editor
