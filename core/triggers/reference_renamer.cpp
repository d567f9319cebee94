/*
 * Changes the places that refer to a trigger or variable after it gets a new name. Both methods
 * hand callbacks to an ExpressionWalker, which edits the given set in place; the renamed item's
 * own entry is not changed by these callbacks.
 */
#include "core/triggers/reference_renamer.h"

#include <string>

#include "core/triggers/expression_walker.h"

namespace qor_editor {

void ReferenceRenamer::renameTrigger(qsl::TriggerMap& set, std::optional<uint16_t> triggerFunction,
                                     std::string_view oldName, std::string_view newName) const {
    if (!triggerFunction) {
        return;
    }
    const uint16_t function = *triggerFunction;
    ExpressionWalker walker(
        [&](qsl::Expression& expression) {
            auto* call = std::get_if<qsl::Call>(&expression);
            // Only a call of this one function with a single literal argument counts, so equal
            // text elsewhere stays as it is.
            if (call == nullptr || call->function != function || call->arguments.size() != 1) {
                return;
            }
            auto* literal = std::get_if<qsl::TextLiteral>(&call->arguments[0].node);
            if (literal != nullptr && literal->text == oldName) {
                literal->text = std::string(newName);
            }
        },
        nullptr);
    walker.walk(set);
}

void ReferenceRenamer::renameVariable(qsl::TriggerMap& set, std::string_view oldName,
                                      std::string_view newName) const {
    const auto rename = [&](qsl::VariableReference& reference) {
        // A reference with keys is left alone even if its name matches.
        if (reference.keys.empty() && reference.name == oldName) {
            reference.name = std::string(newName);
        }
    };
    ExpressionWalker walker(
        [&](qsl::Expression& expression) {
            if (auto* reference = std::get_if<qsl::VariableReference>(&expression)) {
                rename(*reference);
            }
        },
        rename);
    // rename serves both callbacks: references found as expressions and those the walker passes
    // directly.
    walker.walk(set);
}

}  // namespace qor_editor
