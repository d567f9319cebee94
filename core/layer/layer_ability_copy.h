#pragma once

#include <cstdint>
#include <string>

#include "core/layer/layer_text_edits.h"
#include "core/layer/map_layer.h"

namespace qor_editor {

namespace commands {

// Gives an object the ability behind another object's button, and the button.
struct CopyAbility {
    std::string object;
    std::string source;
    std::string button;
    std::int32_t slot = 0;  // 0 lets the edit pick a free slot

    bool operator==(const CopyAbility&) const = default;
};

}  // namespace commands

LayerEditOutcome runLayerEdit(MapLayer& layer, const commands::CopyAbility& edit);

}  // namespace qor_editor
