/*
 * Builds one TriggerMap from the four row lists, taking categories, variables, predefined initial
 * values and triggers in that order. A single Parser over the reader's function table handles the
 * expression and trigger texts. Any failed check leaves read() at once with a string in place of
 * the map, so a caller never sees a partly filled set.
 */
#include "core/qsl/trigger_rows_reader.h"

#include <charconv>
#include <utility>

#include "core/qsl/catalogue.h"
#include "core/qsl/parser.h"

namespace qsl {
namespace {

// The longest int64_t text, "-9223372036854775808", has 20 characters, so 24 bytes always suffice
// and the error code needs no look. to_chars writes no terminator, hence the string from two
// pointers.
std::string decimal(int64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Puts the place of a row before a message: a variable "gold" at position 3 gives `variable "gold"
// (trigger_variables row 3): `.
std::string context(std::string_view what, std::string_view name, std::string_view table, int64_t position) {
    std::string text(what);
    text += name;
    text += " (";
    text += table;
    text += " row ";
    text += decimal(position);
    text += "): ";
    return text;
}

}  // namespace

bool TriggerRowsReader::hasTriggerRows(const TriggerRows& rows) {
    return !rows.categories.empty() || !rows.variables.empty() || !rows.predefinedInitials.empty() ||
           !rows.triggers.empty();
}

std::string TriggerRowsReader::quotedName(std::string_view name) {
    std::string quoted;
    quoted.reserve(name.size() + 2);
    quoted += '"';
    quoted += name;
    quoted += '"';
    return quoted;
}

std::variant<TriggerMap, std::string> TriggerRowsReader::read(const TriggerRows& rows) const {
    const Parser parser(table_);
    TriggerMap set;
    set.formatVersion = 1;

    for (const TriggerCategoryRow& row : rows.categories) {
        // The span stays empty because the name comes from a column, not from parsed text.
        set.categories.emplace_back(Spanned<Category>{{}, Category{row.name}});
    }

    for (const TriggerVariableRow& row : rows.variables) {
        const std::string where =
            context("variable ", quotedName(row.name), "trigger_variables", row.position);
        const std::optional<ValueType> type = valueTypeFromName(row.type);
        if (!type) {
            return where + "no type " + quotedName(row.type);
        }
        auto value = parser.parseExpression(row.initial_value);
        if (auto* error = std::get_if<Error>(&value)) {
            return where + error->describe();
        }
        set.variables.emplace_back(Spanned<Variable>{
            {}, Variable{row.name, *type, std::move(std::get<Spanned<Expression>>(value))}});
    }

    for (const PredefinedInitialRow& row : rows.predefinedInitials) {
        const std::string where =
            context("initial value of ", row.variable, "predefined_initials", row.position);
        // The general expression parser reads the reference too, so text that parses as another
        // kind of expression gets past this step and is refused by the node check below.
        auto reference = parser.parseExpression(row.variable);
        if (auto* error = std::get_if<Error>(&reference)) {
            return where + error->describe();
        }
        auto& target = std::get<Spanned<Expression>>(reference);
        auto* variable = std::get_if<VariableReference>(&target.node);
        if (variable == nullptr) {
            return where + "not a variable";
        }
        auto value = parser.parseExpression(row.value);
        if (auto* error = std::get_if<Error>(&value)) {
            return where + error->describe();
        }
        // Variable and value were parsed from separate strings, so no one span covers both: the
        // outer span stays empty and the variable keeps its own.
        set.initialValues.emplace_back(Spanned<PredefinedInitialValue>{
            {},
            PredefinedInitialValue{Spanned<VariableReference>{target.span, std::move(*variable)},
                                   std::move(std::get<Spanned<Expression>>(value))}});
    }

    for (const TriggerRow& row : rows.triggers) {
        const std::string where = context("trigger ", quotedName(row.name), "triggers", row.position);
        auto parsed = parser.parseTrigger(row.text);
        if (auto* error = std::get_if<Error>(&parsed)) {
            return where + error->describe();
        }
        auto& trigger = std::get<Spanned<Trigger>>(parsed);
        // Name, category and both flags exist twice, as columns and inside the text. They must
        // match exactly: a row with enabled false whose text parses as enabled is refused.
        if (trigger.node.name != row.name || trigger.node.category != row.category ||
            trigger.node.enabled != row.enabled || trigger.node.initiallyOn != row.initially_on) {
            return where + "its name, category or flags are not those of its text";
        }
        set.triggers.emplace_back(std::move(trigger));
    }
    return set;
}

}  // namespace qsl
