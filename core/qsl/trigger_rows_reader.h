#pragma once

#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "core/qsl/syntax_tree.h"

namespace qsl {

class FunctionTable;

// The rows of the four trigger tables of a .qormap file. The map file code
// owns the tables; it can use these records as its own rows (the trigger
// language never depends on the map file code).
struct TriggerCategoryRow {
    int64_t position = 0;
    std::string name;
};

struct TriggerVariableRow {
    int64_t position = 0;
    std::string name;
    std::string type;          // a value-type word
    std::string initialValue;  // one expression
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
    bool initiallyOn = true;
    std::string text;  // the one trigger, "trigger" to its closing brace
};

// The four lists in stored order; nothing is copied.
struct TriggerRows {
    std::span<const TriggerCategoryRow> categories;
    std::span<const TriggerVariableRow> variables;
    std::span<const PredefinedInitialRow> predefinedInitials;
    std::span<const TriggerRow> triggers;
};

// Any content that holds the four lists under the map file's names.
template <class Content>
concept TriggerRowContent = requires(const Content& content) {
    { std::span<const TriggerCategoryRow>(content.triggerCategories) };
    { std::span<const TriggerVariableRow>(content.triggerVariables) };
    { std::span<const PredefinedInitialRow>(content.predefinedInitials) };
    { std::span<const TriggerRow>(content.triggers) };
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
        return hasTriggerRows(rowsOf(content));
    }
    template <TriggerRowContent Content>
    std::variant<TriggerMap, std::string> read(const Content& content) const {
        return read(rowsOf(content));
    }

    // For messages: between double quotes, bytes unchanged.
    static std::string quotedName(std::string_view name);

private:
    template <class Content>
    static TriggerRows rowsOf(const Content& content) {
        return TriggerRows{content.triggerCategories, content.triggerVariables, content.predefinedInitials,
                           content.triggers};
    }

    const FunctionTable& table_;
};

}  // namespace qsl
