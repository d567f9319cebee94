#pragma once

#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/qsl/syntax_tree.h"

namespace qsl {

class FunctionTable;

// The rows of the four trigger tables of a .qormap file, fields named after
// the columns. The map file code owns the tables and its own row records;
// the trigger language never depends on it, so read() also takes any content
// that holds the four lists under the map file's names (see below).
struct TriggerCategoryRow {
    int64_t position = 0;
    std::string name;
};

struct TriggerVariableRow {
    int64_t position = 0;
    std::string name;
    std::string type;           // a value-type word
    std::string initial_value;  // one expression
};

struct PredefinedInitialRow {
    int64_t position = 0;
    std::string variable;  // a predefined variable reference with its keys
    std::string value;     // one expression
};

struct TriggerRow {
    int64_t position = 0;
    std::string name;
    std::string category;  // empty: none
    bool enabled = true;
    bool initially_on = true;
    std::string text;  // the one trigger, "trigger" to its closing brace
};

// The four lists in stored order; nothing is copied.
struct TriggerRows {
    std::span<const TriggerCategoryRow> categories;
    std::span<const TriggerVariableRow> variables;
    std::span<const PredefinedInitialRow> predefinedInitials;
    std::span<const TriggerRow> triggers;
};

// Any content with the four lists under the map file's names, whose rows have
// the columns as fields (the .qormap MapContent is one).
template <class Content>
concept TriggerRowContent = requires(const Content& content) {
    { content.triggerCategories.begin()->position } -> std::convertible_to<int64_t>;
    { content.triggerCategories.begin()->name } -> std::convertible_to<std::string_view>;
    { content.triggerVariables.begin()->position } -> std::convertible_to<int64_t>;
    { content.triggerVariables.begin()->name } -> std::convertible_to<std::string_view>;
    { content.triggerVariables.begin()->type } -> std::convertible_to<std::string_view>;
    { content.triggerVariables.begin()->initial_value } -> std::convertible_to<std::string_view>;
    { content.predefinedInitials.begin()->position } -> std::convertible_to<int64_t>;
    { content.predefinedInitials.begin()->variable } -> std::convertible_to<std::string_view>;
    { content.predefinedInitials.begin()->value } -> std::convertible_to<std::string_view>;
    { content.triggers.begin()->position } -> std::convertible_to<int64_t>;
    { content.triggers.begin()->name } -> std::convertible_to<std::string_view>;
    { content.triggers.begin()->category } -> std::convertible_to<std::string_view>;
    { content.triggers.begin()->enabled } -> std::convertible_to<bool>;
    { content.triggers.begin()->initially_on } -> std::convertible_to<bool>;
    { content.triggers.begin()->text } -> std::convertible_to<std::string_view>;
    { content.triggerCategories.empty() } -> std::convertible_to<bool>;
    { content.triggerVariables.empty() } -> std::convertible_to<bool>;
    { content.predefinedInitials.empty() } -> std::convertible_to<bool>;
    { content.triggers.empty() } -> std::convertible_to<bool>;
};

// Rebuilds a trigger set from its rows. The first row that does not parse or
// does not agree with its own text refuses the whole set with one message
// naming the table, the row and the piece; names and types are left to the
// checker. Spans count from the start of each row's own text.
class TriggerRowsReader {
public:
    explicit TriggerRowsReader(const FunctionTable& table) : table_(table) {}

    static bool hasTriggerRows(const TriggerRows& rows);
    std::variant<TriggerMap, std::string> read(const TriggerRows& rows) const;

    template <TriggerRowContent Content>
    static bool hasTriggerRows(const Content& content) {
        return !content.triggerCategories.empty() || !content.triggerVariables.empty() ||
               !content.predefinedInitials.empty() || !content.triggers.empty();
    }
    // Copies the rows' texts once; trigger sets are small beside parsing them.
    template <TriggerRowContent Content>
    std::variant<TriggerMap, std::string> read(const Content& content) const {
        std::vector<TriggerCategoryRow> categories;
        for (const auto& row : content.triggerCategories) {
            categories.push_back(TriggerCategoryRow{row.position, std::string(row.name)});
        }
        std::vector<TriggerVariableRow> variables;
        for (const auto& row : content.triggerVariables) {
            variables.push_back(TriggerVariableRow{row.position, std::string(row.name), std::string(row.type),
                                                   std::string(row.initial_value)});
        }
        std::vector<PredefinedInitialRow> initials;
        for (const auto& row : content.predefinedInitials) {
            initials.push_back(
                PredefinedInitialRow{row.position, std::string(row.variable), std::string(row.value)});
        }
        std::vector<TriggerRow> triggers;
        for (const auto& row : content.triggers) {
            triggers.push_back(TriggerRow{row.position, std::string(row.name), std::string(row.category),
                                          static_cast<bool>(row.enabled), static_cast<bool>(row.initially_on),
                                          std::string(row.text)});
        }
        return read(TriggerRows{categories, variables, initials, triggers});
    }

    // For messages: between double quotes, bytes unchanged.
    static std::string quotedName(std::string_view name);

private:
    const FunctionTable& table_;
};

}  // namespace qsl
