#pragma once

#include <string>
#include <vector>

#include "core/qsl/syntax_tree.h"

namespace qsl {

class FunctionTable;

// Writes the one canonical text of a tree. The layout is fixed to the byte:
// the same tree always gives the same text, and the text parses back to an
// equal tree (the open map relies on both). Appends only; never clears or
// rewrites the caller's string. A call id missing from the table throws the
// table's std::out_of_range and leaves what was written so far.
class CanonicalWriter {
public:
    CanonicalWriter(std::string& output, const FunctionTable& table) : output_(output), table_(table) {}

    void write(const TriggerMap& set);
    void write(const Trigger& trigger);  // "trigger ..." to the closing brace and its line feed

    // Nodes, without indentation or line feed.
    void write(const Expression& expression);
    void write(const Call& call);
    void write(const VariableReference& reference);
    void write(const Comment& comment);
    void write(const IntegerLiteral& literal);
    void write(const BooleanLiteral& literal);
    void write(const TextLiteral& literal);
    void write(const UnaryOperation& operation);
    void write(const BinaryOperation& operation);

    // Top-level lines, each with its line feed.
    void writeLine(const Category& category);
    void writeLine(const Variable& variable);
    void writeLine(const PredefinedInitialValue& initial);
    void writeLine(const Comment& comment);

    template <class Item>
    void writeGroup(const TreeList<std::variant<Spanned<Item>, Spanned<Comment>>>& group) {
        for (const auto& entry : group) {
            std::visit([this](const auto& line) { writeLine(line.node); }, entry);
        }
    }

    void writeActions(const TreeList<Spanned<Action>>& actions, int level);
    void writeAction(const Action& action, int level);
    void writeAction(const Call& call, int level);
    void writeAction(const SetVariable& set, int level);
    void writeAction(const IfThenElse& decision, int level);
    void writeAction(const Comment& comment, int level);

    void writeList(const TreeList<Spanned<Expression>>& expressions);
    void writeOperand(const Expression& expression, bool parenthesise);
    void writeQuoted(std::string_view text);
    void indent(int level);

    // Higher binds tighter: 8 literals, references and calls; 7 unary "-";
    // 6 "*" family; 5 "+" family; 4 comparisons; 3 "not"; 2 "and"; 1 "or".
    static int precedenceOf(const Expression& expression);

private:
    std::string& output_;
    const FunctionTable& table_;
};

// Convenience front: one new string per call, holding exactly what the writer
// appends for that node.
class Printer {
public:
    explicit Printer(const FunctionTable& table) : table_(table) {}

    std::string print(const TriggerMap& set) const;
    std::string print(const Trigger& trigger) const;
    std::string print(const Expression& expression) const;
    std::string print(const Call& call) const;
    std::string print(const VariableReference& reference) const;
    std::string print(const Comment& comment) const;

private:
    const FunctionTable& table_;
};

}  // namespace qsl
