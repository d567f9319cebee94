#pragma once

#include <cstdint>
#include <string>

#include "core/layer/layer_text_edits.h"
#include "core/layer/map_layer.h"

namespace qor_editor {

namespace commands {

// The layer edits that change which command buttons an object shows.
struct SetButton {
    std::string object;
    std::int32_t slot = 0;  // 1 to 18
    std::string button;     // empty empties the slot

    bool operator==(const SetButton&) const = default;
};

struct SwapButtons {
    std::string object;
    std::int32_t slot = 0;
    std::int32_t other = 0;

    bool operator==(const SwapButtons&) const = default;
};

struct AddBuildButton {
    std::string object;
    std::string unit;
    std::int32_t slot = 0;  // 0 lets the edit pick a free slot

    bool operator==(const AddBuildButton&) const = default;
};

struct TrainUnit {
    std::string object;
    std::string unit;

    bool operator==(const TrainUnit&) const = default;
};

struct AddButton {
    std::string object;
    std::string button;

    bool operator==(const AddButton&) const = default;
};

}  // namespace commands

LayerEditOutcome runLayerEdit(MapLayer& layer, const commands::SetButton& edit);
LayerEditOutcome runLayerEdit(MapLayer& layer, const commands::SwapButtons& edit);
LayerEditOutcome runLayerEdit(MapLayer& layer, const commands::AddBuildButton& edit);
LayerEditOutcome runLayerEdit(MapLayer& layer, const commands::TrainUnit& edit);
LayerEditOutcome runLayerEdit(MapLayer& layer, const commands::AddButton& edit);

}  // namespace qor_editor
