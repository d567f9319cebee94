#pragma once

#include <string>
#include <variant>

#include "core/editor/commands/command.h"

namespace qor_editor::jobs {

struct ContinueOpenMap {};
struct LoadMapModels {};
struct EditMap {
    MapEdit edit;
};
struct ReadTextureSwatches {};
struct SaveMapTo {
    std::string path;
    bool intoUserMaps = false;
    bool replace = false;
    std::string label;
};
struct ListMaps {};
struct EditLayer {
    LayerEdit edit;
};
struct EditTriggers {
    TriggerEdit edit;
};

}  // namespace qor_editor::jobs

namespace qor_editor {

// One queued unit of core work.
using Job = std::variant<commands::OpenGame, commands::OpenModel, commands::PlayAnimation, commands::OpenMap,
                         NewMap, jobs::ContinueOpenMap, jobs::LoadMapModels, jobs::EditMap,
                         jobs::ReadTextureSwatches, jobs::SaveMapTo, jobs::ListMaps, jobs::EditLayer,
                         commands::PlayMap, commands::ReadPlayLog, jobs::EditTriggers>;

}  // namespace qor_editor
