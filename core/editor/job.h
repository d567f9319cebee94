#pragma once

#include <memory>
#include <string>
#include <variant>

#include "core/editor/commands/command.h"

namespace qor_editor {
struct SaveInFlight;
}

namespace qor_editor::jobs {

struct ContinueOpenMap {};
// The next chunks of an atlas that grew, stored over several updates.
struct ContinueTerrainView {};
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
    // Once its file is being written: the write and the map as it was when
    // the content was taken. The job waits at the front of the queue meanwhile.
    std::shared_ptr<SaveInFlight> writing;
    // A new map's own save: only for the document it made (none: any map).
    uint64_t madeFor = 0;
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
                         commands::PlayMap, commands::ReadPlayLog, jobs::EditTriggers, jobs::ContinueTerrainView>;

}  // namespace qor_editor
