#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/qsl/syntax_tree.h"
#include "core/triggers/trigger_command.h"

namespace qsl {
class FunctionTable;
}

namespace qor_editor {

// Exactly one of the two is non-empty. A refusal is an ordinary answer: the
// caller drops its copy of the set and passes the text on.
struct TriggerEditResult {
    std::string refusal;
    std::string message;

    static TriggerEditResult refused(std::string text) { return {std::move(text), {}}; }
    static TriggerEditResult done(std::string text) { return {{}, std::move(text)}; }
};

// The game's own starting value of a predefined variable for one set of keys;
// an initial value equal to it need not be stored with the map.
class PredefinedDefaults {
public:
    virtual ~PredefinedDefaults() = default;
    virtual std::optional<int32_t> defaultValue(const qsl::VariableReference& reference) const;
};

// Applies one trigger edit record to a trigger set in place. Made for one edit
// on the caller's working copy: a refused edit may have changed that copy
// already (lines are taken out before later checks), so the caller keeps the
// copy only when the refusal is empty. Never throws for the set's contents.
class TriggerEditor {
public:
    TriggerEditor(qsl::TriggerMap& map, const qsl::FunctionTable& functions,
                  const PredefinedDefaults& defaults)
        : map_(map), functions_(functions), defaults_(defaults) {}

    TriggerEditor(const TriggerEditor&) = delete;
    TriggerEditor& operator=(const TriggerEditor&) = delete;

    // Categories and whole triggers.
    TriggerEditResult edit(AddTriggerCategory&& edit);
    TriggerEditResult edit(RenameTriggerCategory&& edit);
    TriggerEditResult edit(DeleteTriggerCategory&& edit);
    TriggerEditResult edit(AddTrigger&& edit);
    TriggerEditResult edit(RenameTrigger&& edit);
    TriggerEditResult edit(DeleteTrigger&& edit);
    TriggerEditResult edit(MoveTrigger&& edit);
    TriggerEditResult edit(SetTriggerFlags&& edit);
    TriggerEditResult edit(SetTriggerComment&& edit);
    TriggerEditResult edit(SetTriggerText&& edit);
    TriggerEditResult edit(SetTriggerRunOrder&& edit);
    TriggerEditResult edit(SetTriggerSetText&& edit);

    // Lines and arguments.
    TriggerEditResult edit(AddTriggerLine&& edit);
    TriggerEditResult edit(SetTriggerLine&& edit);
    TriggerEditResult edit(MoveTriggerLine&& edit);
    TriggerEditResult edit(DeleteTriggerLine&& edit);
    TriggerEditResult edit(EnableTriggerLine&& edit);
    TriggerEditResult edit(SetTriggerArgument&& edit);

    // Variables and initial values.
    TriggerEditResult edit(AddTriggerVariable&& edit);
    TriggerEditResult edit(SetTriggerVariable&& edit);
    TriggerEditResult edit(DeleteTriggerVariable&& edit);
    TriggerEditResult edit(SetPredefinedInitial&& edit);
    TriggerEditResult edit(ClearPredefinedInitial&& edit);

    // Any record: the overload of its alternative.
    TriggerEditResult apply(TriggerEdit&& edit);

    // Lookups: linear scans in list order, comment entries skipped, names
    // compared byte for byte. Entry indexes count comment entries.
    std::optional<std::size_t> triggerIndex(std::string_view name) const;
    // Valid until the trigger list changes.
    qsl::Trigger* findTrigger(std::string_view name) const;
    bool hasCategory(std::string_view name) const;
    std::size_t triggerCount(std::string_view category) const;
    // Just after the category's last trigger; the list's length when it has none.
    std::size_t categoryEnd(std::string_view category) const;
    // The first initial value whose target prints exactly like the reference.
    std::optional<std::size_t> initialIndex(const qsl::VariableReference& reference) const;
    std::optional<std::size_t> variableIndex(std::string_view name) const;

    void renameTriggerReferences(std::string_view oldName, std::string_view newName);
    void renameVariableReferences(std::string_view oldName, std::string_view newName);

private:
    qsl::TriggerMap& map_;
    const qsl::FunctionTable& functions_;
    const PredefinedDefaults& defaults_;
};

}  // namespace qor_editor
