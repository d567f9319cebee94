/*
 * Compares two syntax trees by walking them side by side, from a TriggerMap down through triggers,
 * action blocks and expressions to the values in the leaves. Variants are matched on the
 * alternative they hold and then handed to the overload for that type; lists are matched on length
 * and then entry by entry. Spanned values are unwrapped to their node before the call, which is
 * how source positions stay out of the result. The calls recurse, so stack use follows the depth
 * of the trees.
 */
#include "core/qsl/node_comparator.h"

namespace qsl {

bool NodeComparator::compare(const IntegerLiteral& left, const IntegerLiteral& right) const {
    return left.value == right.value;
}

bool NodeComparator::compare(const BooleanLiteral& left, const BooleanLiteral& right) const {
    return left.value == right.value;
}

bool NodeComparator::compare(const TextLiteral& left, const TextLiteral& right) const {
    return left.text == right.text;
}

bool NodeComparator::compare(const VariableReference& left, const VariableReference& right) const {
    return left.name == right.name && compareSpanned(left.keys, right.keys);
}

// function holds the id looked up while parsing, not the name, so the result is meaningful only
// when both trees took their ids from the same function table.
bool NodeComparator::compare(const Call& left, const Call& right) const {
    return left.function == right.function && compareSpanned(left.arguments, right.arguments);
}

bool NodeComparator::compare(const UnaryOperation& left, const UnaryOperation& right) const {
    return left.op == right.op && compare(left.operand->node, right.operand->node);
}

// Operands are compared by side and by shape: a + b differs from b + a, and (a + b) + c from a +
// (b + c). Redundant parentheses leave no node behind, so (a) + b equals a + b. The operand
// pointers are followed unchecked and must be set in both trees.
bool NodeComparator::compare(const BinaryOperation& left, const BinaryOperation& right) const {
    return left.op == right.op && compare(left.left->node, right.left->node) &&
           compare(left.right->node, right.right->node);
}

bool NodeComparator::compare(const Expression& left, const Expression& right) const {
    // The std::get below relies on this check: with equal indices it finds the type it asks for
    // and cannot throw. The text -5 parses to an IntegerLiteral but - 5 to a UnaryOperation, so
    // those two end here as unequal.
    if (left.index() != right.index()) {
        return false;
    }
    return std::visit(
        [this, &right](const auto& node) {
            using Node = std::decay_t<decltype(node)>;
            // Node selects the overload. A new alternative needs an overload of its own; without
            // one, a copyable type could convert back to Expression and call this function again
            // without end.
            return compare(node, std::get<Node>(right));
        },
        left);
}

bool NodeComparator::compare(const Comment& left, const Comment& right) const {
    return left.text == right.text;
}

bool NodeComparator::compare(const SetVariable& left, const SetVariable& right) const {
    return compare(left.variable.node, right.variable.node) && compare(left.value.node, right.value.node);
}

// A missing else has no flag of its own: it is just an empty elseActions, so an if without else
// equals one whose else block is empty.
bool NodeComparator::compare(const IfThenElse& left, const IfThenElse& right) const {
    return compare(left.condition.node, right.condition.node) &&
           compare(left.thenActions, right.thenActions) && compare(left.elseActions, right.elseActions);
}

bool NodeComparator::compare(const Action& left, const Action& right) const {
    if (left.index() != right.index()) {
        return false;
    }
    return std::visit(
        [this, &right](const auto& node) {
            using Node = std::decay_t<decltype(node)>;
            return compare(node, std::get<Node>(right));
        },
        left);
}

bool NodeComparator::compare(const TreeList<Spanned<Action>>& left,
                             const TreeList<Spanned<Action>>& right) const {
    // The loop indexes right by left's size, so unequal lengths have to leave before it.
    if (left.size() != right.size()) {
        return false;
    }
    for (std::size_t i = 0; i < left.size(); ++i) {
        if (!compare(left[i].node, right[i].node)) {
            return false;
        }
    }
    return true;
}

bool NodeComparator::compare(const Event& left, const Event& right) const {
    return compare(left.call, right.call);
}

bool NodeComparator::compare(const Condition& left, const Condition& right) const {
    return compare(left.expression, right.expression);
}

bool NodeComparator::compare(const TreeList<ConditionEntry>& left,
                             const TreeList<ConditionEntry>& right) const {
    // The explicit <Condition> is needed: it restricts the call to the header's template. A plain
    // compare(left, right) would prefer this non-template overload and recurse forever.
    return compare<Condition>(left, right);
}

// The && chain tests the plain fields before it walks any list, so a differing name or flag costs
// no tree walk.
bool NodeComparator::compare(const Trigger& left, const Trigger& right) const {
    return left.name == right.name && left.category == right.category && left.enabled == right.enabled &&
           left.initiallyOn == right.initiallyOn && compareComments(left.comments, right.comments) &&
           compare(left.events, right.events) && compare(left.conditions, right.conditions) &&
           compare(left.actions, right.actions);
}

bool NodeComparator::compare(const Category& left, const Category& right) const {
    return left.name == right.name;
}

bool NodeComparator::compare(const Variable& left, const Variable& right) const {
    return left.name == right.name && left.type == right.type &&
           compare(left.initialValue.node, right.initialValue.node);
}

bool NodeComparator::compare(const PredefinedInitialValue& left, const PredefinedInitialValue& right) const {
    return compare(left.variable.node, right.variable.node) && compare(left.value.node, right.value.node);
}

bool NodeComparator::compare(const TriggerMap& left, const TriggerMap& right) const {
    return left.formatVersion == right.formatVersion && compare(left.categories, right.categories) &&
           compare(left.variables, right.variables) && compare(left.initialValues, right.initialValues) &&
           compare(left.triggers, right.triggers);
}

bool NodeComparator::compareSpanned(const TreeList<Spanned<Expression>>& left,
                                    const TreeList<Spanned<Expression>>& right) const {
    if (left.size() != right.size()) {
        return false;
    }
    for (std::size_t i = 0; i < left.size(); ++i) {
        if (!compare(left[i].node, right[i].node)) {
            return false;
        }
    }
    return true;
}

bool NodeComparator::compareComments(const TreeList<Spanned<Comment>>& left,
                                     const TreeList<Spanned<Comment>>& right) const {
    if (left.size() != right.size()) {
        return false;
    }
    for (std::size_t i = 0; i < left.size(); ++i) {
        if (!compare(left[i].node, right[i].node)) {
            return false;
        }
    }
    return true;
}

}  // namespace qsl
