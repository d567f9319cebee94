#pragma once

#include <optional>

#include "core/qsl/syntax_tree.h"

namespace qsl {
class FunctionTable;
}

namespace qor_editor {

// The value type of an expression as far as it can be told from the tree, the
// catalogue and the set's declarations; nothing when it cannot.
class ExpressionTyper {
public:
    ExpressionTyper(const qsl::TriggerMap& set, const qsl::FunctionTable& functions)
        : set_(set), functions_(functions) {}

    // A predefined variable first, then the first user variable of the name;
    // keys are not looked at.
    std::optional<qsl::ValueType> typeOf(const qsl::VariableReference& reference) const;
    std::optional<qsl::ValueType> typeOf(const qsl::Expression& expression) const;

private:
    const qsl::TriggerMap& set_;
    const qsl::FunctionTable& functions_;
};

}  // namespace qor_editor
