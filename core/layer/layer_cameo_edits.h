#pragma once

#include <string>

#include "core/layer/layer_text_edits.h"
#include "core/layer/map_layer.h"

namespace qor_editor {

namespace commands {

// Gives an object button and portrait pictures drawn from its own models.
struct SetCameo {
    std::string object;
    float yaw = 30.0f;
    float pitch = 25.0f;
    float zoom = 1.0f;
    std::string background = "Water";  // or "Ground", "None"

    bool operator==(const SetCameo&) const = default;
};

}  // namespace commands

LayerEditOutcome runLayerEdit(MapLayer& layer, const commands::SetCameo& edit);

}  // namespace qor_editor
