/*
 * Declares one compare overload per kind of tree node, so that a caller passes any two nodes of
 * the same type and overload resolution finds the right walk. The bodies sit in the source file
 * except for the template, which has to be visible wherever it is instantiated for an item type.
 * Two private helpers serve lists whose entries are plain spanned expressions or comments.
 */
#pragma once

#include <variant>
#include <vector>

#include "core/qsl/syntax_tree.h"

namespace qsl {

// Structural equality: spans never count; texts, comments and order do.
// Stateless, allocation-free, stops at the first difference.
class NodeComparator {
public:
    bool compare(const IntegerLiteral& left, const IntegerLiteral& right) const;
    bool compare(const BooleanLiteral& left, const BooleanLiteral& right) const;
    bool compare(const TextLiteral& left, const TextLiteral& right) const;
    bool compare(const VariableReference& left, const VariableReference& right) const;
    bool compare(const Call& left, const Call& right) const;
    bool compare(const UnaryOperation& left, const UnaryOperation& right) const;
    bool compare(const BinaryOperation& left, const BinaryOperation& right) const;
    bool compare(const Expression& left, const Expression& right) const;
    bool compare(const Comment& left, const Comment& right) const;
    bool compare(const SetVariable& left, const SetVariable& right) const;
    bool compare(const IfThenElse& left, const IfThenElse& right) const;
    bool compare(const Action& left, const Action& right) const;
    // In an action block a comment is itself an alternative of Action, so this list needs no
    // item-or-comment entries like those the template below handles.
    bool compare(const TreeList<Spanned<Action>>& left, const TreeList<Spanned<Action>>& right) const;
    bool compare(const Event& left, const Event& right) const;
    bool compare(const Condition& left, const Condition& right) const;
    bool compare(const TreeList<ConditionEntry>& left, const TreeList<ConditionEntry>& right) const;
    bool compare(const Trigger& left, const Trigger& right) const;
    bool compare(const Category& left, const Category& right) const;
    bool compare(const Variable& left, const Variable& right) const;
    bool compare(const PredefinedInitialValue& left, const PredefinedInitialValue& right) const;
    bool compare(const TriggerMap& left, const TriggerMap& right) const;

    // Groups and blocks: entries that are an item or a comment; a comment
    // never equals an item.
    template <class Item>
    bool compare(const TreeList<std::variant<Spanned<Item>, Spanned<Comment>>>& left,
                 const TreeList<std::variant<Spanned<Item>, Spanned<Comment>>>& right) const {
        if (left.size() != right.size()) {
            return false;
        }
        for (std::size_t i = 0; i < left.size(); ++i) {
            // Must come before the std::get calls: asking a variant for the alternative it does
            // not hold throws std::bad_variant_access.
            if (left[i].index() != right[i].index()) {
                return false;
            }
            // Both sides hold the same alternative by now, so testing left alone is enough: 0 is
            // the item, 1 the comment. Only the chosen arm is evaluated.
            const bool same = left[i].index() == 0
                                  ? compare(std::get<0>(left[i]).node, std::get<0>(right[i]).node)
                                  : compare(std::get<1>(left[i]).node, std::get<1>(right[i]).node);
            if (!same) {
                return false;
            }
        }
        return true;
    }

private:
    // Used for a call's arguments and a variable's keys, where position carries meaning: f(1, 2)
    // and f(2, 1) differ.
    bool compareSpanned(const TreeList<Spanned<Expression>>& left,
                        const TreeList<Spanned<Expression>>& right) const;
    bool compareComments(const TreeList<Spanned<Comment>>& left,
                         const TreeList<Spanned<Comment>>& right) const;
};

}  // namespace qsl
