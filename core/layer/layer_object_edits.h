#pragma once

#include <cstdint>
#include <string>

#include "core/layer/layer_text_edits.h"
#include "core/layer/map_layer.h"

namespace qor_editor {

namespace commands {

// The layer edits that decide which objects the map has of its own.
struct CopyObject {
    std::string object;
    std::string name;

    bool operator==(const CopyObject&) const = default;
};

struct OverrideObject {
    std::string object;

    bool operator==(const OverrideObject&) const = default;
};

struct RemoveObject {
    std::string object;

    bool operator==(const RemoveObject&) const = default;
};

struct RevertObject {
    std::string object;

    bool operator==(const RevertObject&) const = default;
};

}  // namespace commands

LayerEditOutcome runLayerEdit(MapLayer& layer, const commands::CopyObject& edit);
LayerEditOutcome runLayerEdit(MapLayer& layer, const commands::OverrideObject& edit);
// placedUses: the live objects of the open map whose template is the object
// (0 without a map); any use refuses, since those objects would lose their
// definition.
LayerEditOutcome runLayerEdit(MapLayer& layer, const commands::RemoveObject& edit, std::int64_t placedUses);
LayerEditOutcome runLayerEdit(MapLayer& layer, const commands::RevertObject& edit);

}  // namespace qor_editor
