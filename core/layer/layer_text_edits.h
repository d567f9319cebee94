#pragma once

#include <string>

#include "core/layer/map_layer.h"

namespace qor_editor {

// The layer edits that change map.str and map.ini directly, as the command
// parser builds them.
struct SetMapString {
    std::string label;
    std::string text;

    bool operator==(const SetMapString&) const = default;
};

struct DeleteMapString {
    std::string label;

    bool operator==(const DeleteMapString&) const = default;
};

struct SetMapIni {
    std::string text;

    bool operator==(const SetMapIni&) const = default;
};

// What one layer edit gives its job: the refusal (empty when the edit was
// made) and the message that labels the undo step and becomes the note. The
// message is built either way and means nothing after a refusal.
struct LayerEditOutcome {
    std::string refusal;
    std::string message;

    bool operator==(const LayerEditOutcome&) const = default;
};

LayerEditOutcome runLayerEdit(MapLayer& layer, const SetMapString& edit);
LayerEditOutcome runLayerEdit(MapLayer& layer, const DeleteMapString& edit);
LayerEditOutcome runLayerEdit(MapLayer& layer, const SetMapIni& edit);

}  // namespace qor_editor
