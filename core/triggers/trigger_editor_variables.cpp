/*
 * Applies edits to the user variables and to the initial values of predefined variables, both kept
 * in lists of map_. User variables are found by name and may not share one with a predefined
 * variable, so a new name is checked against both. A rename also goes through the references to
 * the variable. For predefined variables an entry exists only where the map departs from the
 * game's default, so setting one to that default removes the entry instead of storing it.
 */
#include <utility>
#include <variant>

#include "core/qsl/canonical_writer.h"
#include "core/qsl/catalogue.h"
#include "core/qsl/lexer.h"
#include "core/triggers/trigger_editor.h"
#include "core/triggers/trigger_editor_text.h"

// Edits of the user variables and of the predefined variables' initial values.

namespace qor_editor {

using trigger_editor_text::quoted;

namespace {

constexpr std::size_t maximumVariableNameBytes = 100;

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isVariableNameByte(char c) {
    return isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '_';
}

// The length is in bytes and the first byte may not be a digit: "_a1" passes, "1a" does not. The
// empty case must come first because name[0] is read next. Keywords are refused last, as they
// would otherwise pass as ordinary words.
bool validVariableName(std::string_view name) {
    if (name.empty() || name.size() > maximumVariableNameBytes) {
        return false;
    }
    if (!isAsciiLetter(name[0]) && name[0] != '_') {
        return false;
    }
    for (char c : name) {
        if (!isVariableNameByte(c)) {
            return false;
        }
    }
    return !qsl::isKeyword(name);
}

std::string badVariableName(std::string_view name) {
    return "A variable name is a word of letters, digits and _ (not starting with a digit, not a keyword): " +
           quoted(name);
}

// Shown without quotes: callers have validated the name by then, so it is a plain word.
std::string takenVariableName(std::string_view name) {
    return "There is a variable " + std::string(name) + " already";
}

}  // namespace

TriggerEditResult TriggerEditor::edit(AddTriggerVariable&& edit) {
    if (!validVariableName(edit.name)) {
        return TriggerEditResult::refused(badVariableName(edit.name));
    }
    // The two lookups cover different sources, the map's own variables and the function catalogue,
    // and a hit in either one refuses the name.
    if (variableIndex(edit.name) || functions_.findPredefinedVariable(edit.name) != nullptr) {
        return TriggerEditResult::refused(takenVariableName(edit.name));
    }
    std::string message = "Added the variable " + edit.name;
    qsl::Spanned<qsl::Variable> variable;
    variable.node.name = std::move(edit.name);
    variable.node.type = edit.type;
    variable.node.initialValue = std::move(edit.initialValue);
    map_.variables.emplace_back(std::move(variable));
    return TriggerEditResult::done(std::move(message));
}

TriggerEditResult TriggerEditor::edit(SetTriggerVariable&& edit) {
    const auto index = variableIndex(edit.name);
    if (!index) {
        return TriggerEditResult::refused("No variable " + edit.name);
    }
    // Name checks apply only to a real rename; with the name unchanged the lookup would find the
    // variable itself and refuse a mere change of type or value.
    const bool renamed = edit.newName != edit.name;
    if (renamed) {
        if (!validVariableName(edit.newName)) {
            return TriggerEditResult::refused(badVariableName(edit.newName));
        }
        if (variableIndex(edit.newName) || functions_.findPredefinedVariable(edit.newName) != nullptr) {
            return TriggerEditResult::refused(takenVariableName(edit.newName));
        }
    }
    // std::get throws on an entry of another kind, so this relies on variableIndex giving only
    // positions of variable entries.
    qsl::Variable& variable = std::get<qsl::Spanned<qsl::Variable>>(map_.variables[*index]).node;
    variable.name = edit.newName;
    variable.type = edit.type;
    variable.initialValue = std::move(edit.initialValue);
    // Runs after the variable has its new name, and needs edit.name and edit.newName still
    // unmoved.
    if (renamed) {
        renameVariableReferences(edit.name, edit.newName);
    }
    return TriggerEditResult::done("Changed the variable " + edit.newName);
}

TriggerEditResult TriggerEditor::edit(DeleteTriggerVariable&& edit) {
    const auto index = variableIndex(edit.name);
    if (!index) {
        return TriggerEditResult::refused("No variable " + edit.name);
    }
    map_.variables.erase(map_.variables.begin() + static_cast<std::ptrdiff_t>(*index));
    return TriggerEditResult::done("Deleted the variable " + edit.name);
}

TriggerEditResult TriggerEditor::edit(SetPredefinedInitial&& edit) {
    const qsl::VariableReference& reference = edit.variable.node;
    if (functions_.findPredefinedVariable(reference.name) == nullptr) {
        return TriggerEditResult::refused("Not a predefined variable: " + reference.name);
    }
    const qsl::Printer printer(functions_);
    // Both texts are printed now because the edit's variable and value are moved into the map
    // further down, and the messages still need them.
    std::string target = printer.print(reference);
    std::string value = printer.print(edit.value.node);
    const auto index = initialIndex(reference);
    const std::optional<int32_t> gameValue = defaults_.defaultValue(reference);

    // The game's own value needs no entry: storing it would only pin it.
    const auto* literal = std::get_if<qsl::IntegerLiteral>(&edit.value.node);
    // Only a plain integer literal is compared with the default; any other form of value is stored
    // even if it would amount to the same number. With a default of 50, the literal 50 drops an
    // existing entry, and is still reported as done when there was none.
    if (gameValue && literal != nullptr && literal->value == *gameValue) {
        if (index) {
            map_.initialValues.erase(map_.initialValues.begin() + static_cast<std::ptrdiff_t>(*index));
        }
        return TriggerEditResult::done(target + " back to its default " + value);
    }
    qsl::Spanned<qsl::PredefinedInitialValue> initial{{}, {std::move(edit.variable), std::move(edit.value)}};
    // At most one entry is kept per target: an existing one is overwritten in its place, otherwise
    // a new one is appended.
    if (index) {
        map_.initialValues[*index] = std::move(initial);
    } else {
        map_.initialValues.emplace_back(std::move(initial));
    }
    return TriggerEditResult::done(target + " starts at " + value);
}

TriggerEditResult TriggerEditor::edit(ClearPredefinedInitial&& edit) {
    std::string target = qsl::Printer(functions_).print(edit.variable.node);
    const auto index = initialIndex(edit.variable.node);
    if (!index) {
        return TriggerEditResult::refused(target + " has no initial value on this map");
    }
    map_.initialValues.erase(map_.initialValues.begin() + static_cast<std::ptrdiff_t>(*index));
    return TriggerEditResult::done(target + " back to its default");
}

}  // namespace qor_editor
