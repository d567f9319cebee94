#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/gamedata/object_info.h"

namespace qor_editor {

// One map model still to be loaded.
struct PendingMapModel {
    std::int64_t id = 0;
    std::string model;
    std::string muzzleFlashes;
    std::string hiddenSubObjects;
    std::array<float, 3> offset{0.0f, 0.0f, 0.0f};
    std::vector<ModelPiece> pieces;

    bool operator==(const PendingMapModel&) const = default;
};

// The open map's models: which drawing has which id, what is still to load,
// and whether a loading job is already queued. Emptied with the open map.
struct MapModelRegistry {
    // The drawing of a model as four texts: model name, muzzle flashes,
    // hidden sub-objects, and offset with pieces. Equal keys share one model.
    using Key = std::array<std::string, 4>;

    std::map<Key, std::int64_t> ids;
    std::vector<PendingMapModel> pending;
    bool loadQueued = false;

    void clear() {
        ids.clear();
        pending.clear();
        loadQueued = false;
    }
};

}  // namespace qor_editor
