#pragma once

#include <functional>

#include "core/qsl/syntax_tree.h"

namespace qor_editor {

// Visits every expression of a trigger set in one fixed order: variable
// initial values, predefined initial values, then each trigger's events,
// conditions and actions (if-blocks: condition, then-list, else-list).
// Comments are skipped. A callback may change the node it is given; the walk
// then descends into the changed node.
//
// onVariableReference sees only references that are not expressions: the
// target of a set action and the variable of a predefined initial value.
class ExpressionWalker {
public:
    ExpressionWalker(std::function<void(qsl::Expression&)> onExpression,
                     std::function<void(qsl::VariableReference&)> onVariableReference)
        : onExpression_(std::move(onExpression)), onVariableReference_(std::move(onVariableReference)) {}

    void walk(qsl::TriggerMap& set);

private:
    void visit(qsl::Expression& expression);
    void visitKeys(qsl::VariableReference& reference);
    void visitWrittenReference(qsl::VariableReference& reference);
    void visitActions(qsl::TreeList<qsl::Spanned<qsl::Action>>& actions);

    std::function<void(qsl::Expression&)> onExpression_;
    std::function<void(qsl::VariableReference&)> onVariableReference_;
};

}  // namespace qor_editor
