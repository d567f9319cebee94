/*
 * Holds the dispatch from a TriggerEdit to the matching edit overload, and the lookups those
 * overloads build on. The lookups scan the lists of the caller's map directly and keep no index,
 * so they see each change at once, but any entry index or pointer they gave earlier must be
 * fetched again after a list changes. Renaming references is passed on to ReferenceRenamer.
 */
#include "core/triggers/trigger_editor.h"

#include <utility>
#include <variant>

#include "core/qsl/canonical_writer.h"
#include "core/qsl/catalogue.h"
#include "core/triggers/reference_renamer.h"

namespace qor_editor {

// The base class knows no defaults at all; a subclass that does overrides this.
std::optional<int32_t> PredefinedDefaults::defaultValue(const qsl::VariableReference&) const {
    return std::nullopt;
}

TriggerEditResult TriggerEditor::apply(TriggerEdit&& edit) {
    // The overload is picked at compile time from the record's type, so a new alternative in
    // TriggerEdit will not compile until an edit overload accepts it.
    return std::visit([this](auto& record) { return this->edit(std::move(record)); }, edit);
}

std::optional<std::size_t> TriggerEditor::triggerIndex(std::string_view name) const {
    for (std::size_t i = 0; i < map_.triggers.size(); ++i) {
        const auto* trigger = std::get_if<qsl::Spanned<qsl::Trigger>>(&map_.triggers[i]);
        if (trigger != nullptr && trigger->node.name == name) {
            return i;
        }
    }
    return std::nullopt;
}

qsl::Trigger* TriggerEditor::findTrigger(std::string_view name) const {
    const auto index = triggerIndex(name);
    if (!index) {
        return nullptr;
    }
    // The method is const, yet the trigger can be changed through the pointer, because the editor
    // holds only a reference to the caller's map.
    return &std::get<qsl::Spanned<qsl::Trigger>>(map_.triggers[*index]).node;
}

bool TriggerEditor::hasCategory(std::string_view name) const {
    for (const qsl::CategoryEntry& entry : map_.categories) {
        const auto* category = std::get_if<qsl::Spanned<qsl::Category>>(&entry);
        if (category != nullptr && category->node.name == name) {
            return true;
        }
    }
    return false;
}

std::size_t TriggerEditor::triggerCount(std::string_view category) const {
    std::size_t count = 0;
    for (const qsl::TriggerEntry& entry : map_.triggers) {
        const auto* trigger = std::get_if<qsl::Spanned<qsl::Trigger>>(&entry);
        if (trigger != nullptr && trigger->node.category == category) {
            ++count;
        }
    }
    return count;
}

std::size_t TriggerEditor::categoryEnd(std::string_view category) const {
    std::size_t end = map_.triggers.size();
    for (std::size_t i = 0; i < map_.triggers.size(); ++i) {
        const auto* trigger = std::get_if<qsl::Spanned<qsl::Trigger>>(&map_.triggers[i]);
        if (trigger != nullptr && trigger->node.category == category) {
            // Keeps overwriting, so the last match wins: with triggers of categories A, B, A the
            // end of A is 3, although a B stands in between.
            end = i + 1;
        }
    }
    return end;
}

std::optional<std::size_t> TriggerEditor::initialIndex(const qsl::VariableReference& reference) const {
    const qsl::Printer printer(functions_);
    // Comparing printed forms covers the name and the keys together without walking the key
    // expressions.
    const std::string wanted = printer.print(reference);
    for (std::size_t i = 0; i < map_.initialValues.size(); ++i) {
        const auto* initial = std::get_if<qsl::Spanned<qsl::PredefinedInitialValue>>(&map_.initialValues[i]);
        if (initial != nullptr && printer.print(initial->node.variable.node) == wanted) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> TriggerEditor::variableIndex(std::string_view name) const {
    for (std::size_t i = 0; i < map_.variables.size(); ++i) {
        const auto* variable = std::get_if<qsl::Spanned<qsl::Variable>>(&map_.variables[i]);
        if (variable != nullptr && variable->node.name == name) {
            return i;
        }
    }
    return std::nullopt;
}

void TriggerEditor::renameTriggerReferences(std::string_view oldName, std::string_view newName) {
    // The function id is looked up afresh in the table for each rename.
    ReferenceRenamer().renameTrigger(map_, functions_.findFunction("trigger"), oldName, newName);
}

void TriggerEditor::renameVariableReferences(std::string_view oldName, std::string_view newName) {
    ReferenceRenamer().renameVariable(map_, oldName, newName);
}

}  // namespace qor_editor
