/*
 * Commands that carry an object name and a new value, with one runLayerEdit overload per command
 * type. The command's type alone picks the overload, which works on the MapLayer it is handed and
 * reports through a LayerEditOutcome.
 */
#pragma once

#include <cstdint>
#include <string>

#include "core/layer/layer_text_edits.h"
#include "core/layer/map_layer.h"

namespace qor_editor {

namespace commands {

// The layer edits that change one property of an object for this map.
struct SetDisplayName {
    std::string object;
    std::string text;

    // Member-wise like the others here: both the object and the value must match exactly, so a
    // command holding a NaN float is not equal even to itself.
    bool operator==(const SetDisplayName&) const = default;
};

struct SetScale {
    std::string object;
    float scale = 1.0f;

    bool operator==(const SetScale&) const = default;
};

struct SetBuildCost {
    std::string object;
    std::int32_t cost = 0;

    bool operator==(const SetBuildCost&) const = default;
};

struct SetBuildTime {
    std::string object;
    float seconds = 0.0f;

    bool operator==(const SetBuildTime&) const = default;
};

struct SetMaxHealth {
    std::string object;
    float health = 0.0f;

    bool operator==(const SetMaxHealth&) const = default;
};

struct SetArmor {
    std::string object;
    std::string armor;

    bool operator==(const SetArmor&) const = default;
};

// The three channels travel in one command, so a tint changes as a whole; the defaults are 1 for
// each.
struct SetTint {
    std::string object;
    float red = 1.0f;
    float green = 1.0f;
    float blue = 1.0f;

    bool operator==(const SetTint&) const = default;
};

struct SetWeaponDamage {
    std::string object;
    std::int32_t slot = 0;  // 0 PRIMARY, 1 SECONDARY, 2 TERTIARY
    float damage = 0.0f;

    bool operator==(const SetWeaponDamage&) const = default;
};

}  // namespace commands

// The command comes in as const and the layer as mutable, so a command can still be compared or
// kept after it has run.
LayerEditOutcome runLayerEdit(MapLayer& layer, const commands::SetDisplayName& edit);
LayerEditOutcome runLayerEdit(MapLayer& layer, const commands::SetScale& edit);
LayerEditOutcome runLayerEdit(MapLayer& layer, const commands::SetBuildCost& edit);
LayerEditOutcome runLayerEdit(MapLayer& layer, const commands::SetBuildTime& edit);
LayerEditOutcome runLayerEdit(MapLayer& layer, const commands::SetMaxHealth& edit);
LayerEditOutcome runLayerEdit(MapLayer& layer, const commands::SetArmor& edit);
LayerEditOutcome runLayerEdit(MapLayer& layer, const commands::SetTint& edit);
LayerEditOutcome runLayerEdit(MapLayer& layer, const commands::SetWeaponDamage& edit);

}  // namespace qor_editor
