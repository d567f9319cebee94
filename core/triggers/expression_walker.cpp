/*
 * Walks a trigger set recursively and hands its nodes to the two callbacks by reference, so
 * changes land in the set itself. The list loops find the roots, visit takes an expression and all
 * below it, and visitWrittenReference takes the references that stand outside any expression. A
 * node is reported before its children, and nested if-blocks are followed by recursion.
 */
#include "core/triggers/expression_walker.h"

namespace qor_editor {

void ExpressionWalker::walk(qsl::TriggerMap& set) {
    for (qsl::VariableEntry& entry : set.variables) {
        if (auto* variable = std::get_if<qsl::Spanned<qsl::Variable>>(&entry)) {
            visit(variable->node.initialValue.node);
        }
    }
    for (qsl::InitialValueEntry& entry : set.initialValues) {
        if (auto* initial = std::get_if<qsl::Spanned<qsl::PredefinedInitialValue>>(&entry)) {
            visitWrittenReference(initial->node.variable.node);
            visit(initial->node.value.node);
        }
    }
    for (qsl::TriggerEntry& entry : set.triggers) {
        auto* trigger = std::get_if<qsl::Spanned<qsl::Trigger>>(&entry);
        if (trigger == nullptr) {
            continue;
        }
        for (qsl::EventEntry& line : trigger->node.events) {
            if (auto* event = std::get_if<qsl::Spanned<qsl::Event>>(&line)) {
                // The event's call is not itself an Expression, so the callback sees its arguments
                // but not the call. The same holds for a call that stands as an action.
                for (auto& argument : event->node.call.arguments) {
                    visit(argument.node);
                }
            }
        }
        for (qsl::ConditionEntry& line : trigger->node.conditions) {
            if (auto* condition = std::get_if<qsl::Spanned<qsl::Condition>>(&line)) {
                visit(condition->node.expression);
            }
        }
        visitActions(trigger->node.actions);
    }
}

void ExpressionWalker::visitActions(qsl::TreeList<qsl::Spanned<qsl::Action>>& actions) {
    for (qsl::Spanned<qsl::Action>& action : actions) {
        if (auto* call = std::get_if<qsl::Call>(&action.node)) {
            for (auto& argument : call->arguments) {
                visit(argument.node);
            }
        } else if (auto* set = std::get_if<qsl::SetVariable>(&action.node)) {
            visitWrittenReference(set->variable.node);
            visit(set->value.node);
        } else if (auto* decision = std::get_if<qsl::IfThenElse>(&action.node)) {
            visit(decision->condition.node);
            visitActions(decision->thenActions);
            visitActions(decision->elseActions);
        }
    }
}

void ExpressionWalker::visitWrittenReference(qsl::VariableReference& reference) {
    // Calling an empty std::function throws, so this test lets a caller leave the callback out;
    // the keys are walked either way.
    if (onVariableReference_) {
        onVariableReference_(reference);
    }
    visitKeys(reference);
}

void ExpressionWalker::visitKeys(qsl::VariableReference& reference) {
    for (auto& key : reference.keys) {
        visit(key.node);
    }
}

void ExpressionWalker::visit(qsl::Expression& expression) {
    if (onExpression_) {
        // Runs before the node's kind is tested, because the callback may replace the node, and a
        // pointer taken earlier would refer to the old alternative. If a callback wraps a node in
        // a call, the old node comes round again as an argument, so the callback must not wrap it
        // each time or the walk will not end.
        onExpression_(expression);
    }
    if (auto* reference = std::get_if<qsl::VariableReference>(&expression)) {
        // The reference was already reported as an expression, so only its keys remain and
        // onVariableReference_ is not called for it.
        visitKeys(*reference);
    } else if (auto* call = std::get_if<qsl::Call>(&expression)) {
        for (auto& argument : call->arguments) {
            visit(argument.node);
        }
    } else if (auto* unary = std::get_if<qsl::UnaryOperation>(&expression)) {
        if (unary->operand) {
            visit(unary->operand->node);
        }
    } else if (auto* binary = std::get_if<qsl::BinaryOperation>(&expression)) {
        if (binary->left) {
            visit(binary->left->node);
        }
        if (binary->right) {
            visit(binary->right->node);
        }
    }
}

}  // namespace qor_editor
