#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/qsl/syntax_tree.h"
#include "core/triggers/trigger_records.h"

namespace qor_editor {

// What the ready values of the argument pickers are made from, gathered by
// the editor core from the open map and the game.
struct TriggerPresetSources {
    // The keys offered for predefined variables; those of DepositAmount give
    // the object types with an oil income.
    std::span<const PredefinedVariableKey> keys;
    // The names of the open map's polygon triggers (water areas and rivers
    // included) in the map's order; none when no map is open.
    std::optional<std::vector<std::string_view>> areas;
    // The labels of the map's string file in file order; parts of the file
    // with no label may be passed and are skipped.
    std::vector<std::string_view> labels;
    // The map's trigger set; null counts as an empty one.
    const qsl::TriggerMap* triggers = nullptr;
};

// The whole list, rebuilt on every call: booleans, players, object types,
// areas, labels, triggers and the game's enumeration names, in that order.
// Names go into text forms as trigger-text literals, unchanged in labels.
std::vector<TriggerPreset> makeTriggerPresets(const TriggerPresetSources& sources);

// The key of DepositAmount for one object type, with the game's amount.
PredefinedVariableKey depositAmountKey(std::string_view objectType, std::optional<int32_t> amount);

// A name as a trigger-text literal: quotes around, a backslash before every
// backslash and double quote, nothing else changed.
std::string quotedText(std::string_view name);

}  // namespace qor_editor
