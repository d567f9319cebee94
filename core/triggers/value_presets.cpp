/*
 * Builds the ready values of the argument pickers as triples of value type, shown label and
 * trigger text. Fixed entries are written out by hand; names from the keys, map and enumeration
 * tables pass through addCall, which has quotedText turn them into literals. The result owns its
 * strings, so the views in the sources need to live only for the call. depositAmountKey makes keys
 * in the shape that makeTriggerPresets reads back: the fixed name marks them and the label holds
 * the bare object type.
 */
#include "core/triggers/value_presets.h"

#include <set>

#include "core/qsl/canonical_writer.h"
#include "core/qsl/catalogue.h"
#include "core/qsl/name_tables.h"

namespace qor_editor {

namespace {

constexpr std::string_view depositAmount = "DepositAmount";

// The label keeps the name as it is and only the text form is quoted: type area with the name Hill
// "A" gives the text area("Hill \"A\""). Type and function are separate because they can differ,
// as for string labels, which have type text but are written with label(...).
void addCall(std::vector<TriggerPreset>& presets, std::string_view type, std::string_view function,
             std::string_view name) {
    presets.push_back(TriggerPreset{std::string(type), std::string(name),
                                    std::string(function) + "(" + quotedText(name) + ")"});
}

// For enumerations the value type is also the function name, so type is passed twice.
template <std::size_t N>
void addNames(std::vector<TriggerPreset>& presets, std::string_view type,
              const std::array<std::string_view, N>& names) {
    for (std::string_view name : names) {
        addCall(presets, type, type, name);
    }
}

}  // namespace

std::string quotedText(std::string_view name) {
    std::string text;
    qsl::CanonicalWriter(text, qsl::builtInFunctionTable()).writeQuoted(name);
    return text;
}

// For the type Derrick the reference is DepositAmount[object_type("Derrick")] while the label
// stays Derrick, unquoted, since makeTriggerPresets quotes it again itself.
PredefinedVariableKey depositAmountKey(std::string_view objectType, std::optional<int32_t> amount) {
    return PredefinedVariableKey{std::string(depositAmount),
                                 std::string(depositAmount) + "[object_type(" + quotedText(objectType) + ")]",
                                 std::string(objectType), amount};
}

std::vector<TriggerPreset> makeTriggerPresets(const TriggerPresetSources& sources) {
    std::vector<TriggerPreset> presets;
    presets.push_back({"boolean", "true", "true"});
    presets.push_back({"boolean", "false", "false"});
    for (int n = 1; n <= 8; ++n) {
        const std::string number = std::to_string(n);
        presets.push_back({"player", "Player at start position " + number, "start_player(" + number + ")"});
    }
    for (int n = 1; n <= 8; ++n) {
        const std::string number = std::to_string(n);
        presets.push_back({"player", "Player " + number, "player(" + number + ")"});
    }

    presets.push_back({"object_type", "Every type with an oil income", "object_type(\"\")"});
    // The set holds views into the caller's keys, and a repeated type keeps its first position.
    std::set<std::string_view> objectTypes;
    for (const PredefinedVariableKey& key : sources.keys) {
        if (key.name == depositAmount && objectTypes.insert(key.label).second) {
            addCall(presets, "object_type", "object_type", key.label);
        }
    }

    // With no list the step is skipped. Empty names are dropped and a repeated name is offered
    // once, at its first place.
    if (sources.areas) {
        std::set<std::string_view> areas;
        for (std::string_view area : *sources.areas) {
            if (!area.empty() && areas.insert(area).second) {
                addCall(presets, "area", "area", area);
            }
        }
    }

    // Unlike areas, labels are not checked for repeats, so one listed twice is offered twice.
    for (std::string_view label : sources.labels) {
        if (!label.empty()) {
            addCall(presets, "text", "label", label);
        }
    }

    if (sources.triggers != nullptr) {
        for (const qsl::TriggerEntry& entry : sources.triggers->triggers) {
            // Entries of another kind than a trigger give no preset.
            if (const auto* trigger = std::get_if<qsl::Spanned<qsl::Trigger>>(&entry)) {
                addCall(presets, "trigger", "trigger", trigger->node.name);
            }
        }
    }

    addNames(presets, "kind_of", qsl::kindOfNames);
    addNames(presets, "object_status", qsl::objectStatusNames);
    addNames(presets, "death_type", qsl::deathTypeNames);
    addNames(presets, "radar_event_type", qsl::radarEventTypeNames);
    return presets;
}

}  // namespace qor_editor
