#include "core/qsl/canonical_writer.h"

#include <array>
#include <charconv>

#include "core/qsl/catalogue.h"

namespace qsl {
namespace {

struct Thresholds {
    int left;   // the left operand is parenthesised below this
    int right;  // the right operand is parenthesised at or below this
};

Thresholds thresholdsOf(BinaryOperator op) {
    switch (op) {
        case BinaryOperator::add:
        case BinaryOperator::subtract:
        case BinaryOperator::wrappingAdd:
        case BinaryOperator::wrappingSubtract:
            return {5, 5};
        case BinaryOperator::multiply:
        case BinaryOperator::wrappingMultiply:
        case BinaryOperator::divide:
        case BinaryOperator::remainder:
            return {6, 6};
        case BinaryOperator::logicalAnd:
            return {2, 2};
        case BinaryOperator::logicalOr:
            return {1, 1};
        default:
            return {5, 4};  // comparisons
    }
}

}  // namespace

int CanonicalWriter::precedenceOf(const Expression& expression) {
    if (const auto* unary = std::get_if<UnaryOperation>(&expression)) {
        return unary->op == UnaryOperator::negation ? 7 : 3;
    }
    const auto* binary = std::get_if<BinaryOperation>(&expression);
    if (!binary) {
        return 8;
    }
    switch (binary->op) {
        case BinaryOperator::multiply:
        case BinaryOperator::wrappingMultiply:
        case BinaryOperator::divide:
        case BinaryOperator::remainder:
            return 6;
        case BinaryOperator::add:
        case BinaryOperator::subtract:
        case BinaryOperator::wrappingAdd:
        case BinaryOperator::wrappingSubtract:
            return 5;
        case BinaryOperator::logicalAnd:
            return 2;
        case BinaryOperator::logicalOr:
            return 1;
        default:
            return 4;
    }
}

void CanonicalWriter::write(const TriggerMap& set) {
    output_ += "qsl ";
    std::array<char, 16> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), set.formatVersion);
    output_.append(digits.data(), result.ptr);
    output_ += '\n';
    if (!set.categories.empty()) {
        output_ += '\n';
        writeGroup(set.categories);
    }
    if (!set.variables.empty()) {
        output_ += '\n';
        writeGroup(set.variables);
    }
    if (!set.initialValues.empty()) {
        output_ += '\n';
        writeGroup(set.initialValues);
    }
    // Comments stick to the trigger after them; an empty line goes before
    // every entry that does not directly follow a comment.
    bool afterComment = false;
    for (const TriggerEntry& entry : set.triggers) {
        if (!afterComment) {
            output_ += '\n';
        }
        if (const auto* trigger = std::get_if<Spanned<Trigger>>(&entry)) {
            write(trigger->node);
            afterComment = false;
        } else {
            writeLine(std::get<Spanned<Comment>>(entry).node);
            afterComment = true;
        }
    }
}

void CanonicalWriter::write(const Trigger& trigger) {
    output_ += "trigger ";
    writeQuoted(trigger.name);
    if (!trigger.category.empty()) {
        output_ += " category ";
        writeQuoted(trigger.category);
    }
    if (!trigger.enabled) {
        output_ += " disabled";
    }
    if (!trigger.initiallyOn) {
        output_ += " initially_off";
    }
    output_ += " {\n";
    for (const Spanned<Comment>& comment : trigger.comments) {
        indent(1);
        writeLine(comment.node);
    }

    indent(1);
    output_ += "events {\n";
    for (const EventEntry& entry : trigger.events) {
        indent(2);
        if (const auto* event = std::get_if<Spanned<Event>>(&entry)) {
            write(event->node.call);
        } else {
            write(std::get<Spanned<Comment>>(entry).node);
        }
        output_ += '\n';
    }
    indent(1);
    output_ += "}\n";

    if (!trigger.conditions.empty()) {
        indent(1);
        output_ += "conditions {\n";
        for (const ConditionEntry& entry : trigger.conditions) {
            indent(2);
            if (const auto* condition = std::get_if<Spanned<Condition>>(&entry)) {
                write(condition->node.expression);
            } else {
                write(std::get<Spanned<Comment>>(entry).node);
            }
            output_ += '\n';
        }
        indent(1);
        output_ += "}\n";
    }

    indent(1);
    output_ += "actions {\n";
    writeActions(trigger.actions, 2);
    indent(1);
    output_ += "}\n";
    output_ += "}\n";
}

void CanonicalWriter::writeLine(const Category& category) {
    output_ += "category ";
    writeQuoted(category.name);
    output_ += '\n';
}

void CanonicalWriter::writeLine(const Variable& variable) {
    output_ += "variable ";
    output_ += valueTypeNames.at(static_cast<std::size_t>(variable.type));
    output_ += ' ';
    output_ += variable.name;
    output_ += " = ";
    write(variable.initialValue.node);
    output_ += '\n';
}

void CanonicalWriter::writeLine(const PredefinedInitialValue& initial) {
    output_ += "initial ";
    write(initial.variable.node);
    output_ += " = ";
    write(initial.value.node);
    output_ += '\n';
}

void CanonicalWriter::writeLine(const Comment& comment) {
    write(comment);
    output_ += '\n';
}

void CanonicalWriter::writeActions(const TreeList<Spanned<Action>>& actions, int level) {
    for (const Spanned<Action>& action : actions) {
        indent(level);
        writeAction(action.node, level);
        output_ += '\n';
    }
}

void CanonicalWriter::writeAction(const Action& action, int level) {
    std::visit([this, level](const auto& node) { writeAction(node, level); }, action);
}

void CanonicalWriter::writeAction(const Call& call, int) {
    write(call);
}

void CanonicalWriter::writeAction(const SetVariable& set, int) {
    output_ += "set ";
    write(set.variable.node);
    output_ += " = ";
    write(set.value.node);
}

void CanonicalWriter::writeAction(const IfThenElse& decision, int level) {
    output_ += "if ";
    write(decision.condition.node);
    output_ += " {\n";
    writeActions(decision.thenActions, level + 1);
    indent(level);
    output_ += '}';
    if (!decision.elseActions.empty()) {
        output_ += " else {\n";
        writeActions(decision.elseActions, level + 1);
        indent(level);
        output_ += '}';
    }
}

void CanonicalWriter::writeAction(const Comment& comment, int) {
    write(comment);
}

void CanonicalWriter::write(const Expression& expression) {
    std::visit([this](const auto& node) { write(node); }, expression);
}

void CanonicalWriter::write(const IntegerLiteral& literal) {
    std::array<char, 16> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), literal.value);
    output_.append(digits.data(), result.ptr);
}

void CanonicalWriter::write(const BooleanLiteral& literal) {
    output_ += literal.value ? "true" : "false";
}

void CanonicalWriter::write(const TextLiteral& literal) {
    writeQuoted(literal.text);
}

void CanonicalWriter::write(const VariableReference& reference) {
    output_ += reference.name;
    if (!reference.keys.empty()) {
        output_ += '[';
        writeList(reference.keys);
        output_ += ']';
    }
}

void CanonicalWriter::write(const Call& call) {
    output_ += table_.at(call.function).name;
    output_ += '(';
    writeList(call.arguments);
    output_ += ')';
}

void CanonicalWriter::write(const UnaryOperation& operation) {
    const Expression& operand = operation.operand->node;
    const int precedence = precedenceOf(operand);
    if (operation.op == UnaryOperator::negation) {
        // -(5) is the negation of 5; -5 is the literal itself.
        output_ += '-';
        writeOperand(operand, precedence != 8 || std::holds_alternative<IntegerLiteral>(operand));
    } else {
        output_ += "not ";
        writeOperand(operand, precedence <= 2);
    }
}

void CanonicalWriter::write(const BinaryOperation& operation) {
    const Thresholds thresholds = thresholdsOf(operation.op);
    writeOperand(operation.left->node, precedenceOf(operation.left->node) < thresholds.left);
    output_ += ' ';
    output_ += binaryOperatorTexts.at(static_cast<std::size_t>(operation.op));
    output_ += ' ';
    writeOperand(operation.right->node, precedenceOf(operation.right->node) <= thresholds.right);
}

void CanonicalWriter::write(const Comment& comment) {
    output_ += "//";
    if (!comment.text.empty()) {
        output_ += ' ';
        output_ += comment.text;
    }
}

void CanonicalWriter::writeList(const TreeList<Spanned<Expression>>& expressions) {
    bool first = true;
    for (const Spanned<Expression>& expression : expressions) {
        if (!first) {
            output_ += ", ";
        }
        first = false;
        write(expression.node);
    }
}

void CanonicalWriter::writeOperand(const Expression& expression, bool parenthesise) {
    if (parenthesise) {
        output_ += '(';
    }
    write(expression);
    if (parenthesise) {
        output_ += ')';
    }
}

void CanonicalWriter::writeQuoted(std::string_view text) {
    output_ += '"';
    // runs between the characters that take a backslash go in whole
    std::size_t plain = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"' || text[i] == '\\') {
            output_.append(text.data() + plain, i - plain);
            output_ += '\\';
            plain = i;
        }
    }
    output_.append(text.data() + plain, text.size() - plain);
    output_ += '"';
}

void CanonicalWriter::indent(int level) {
    if (level > 0) {
        output_.append(2 * static_cast<std::size_t>(level), ' ');
    }
}

namespace {

template <class Node>
std::string printWith(const FunctionTable& table, const Node& node) {
    std::string out;
    CanonicalWriter(out, table).write(node);
    return out;
}

}  // namespace

std::string Printer::print(const TriggerMap& set) const {
    return printWith(table_, set);
}
std::string Printer::print(const Trigger& trigger) const {
    return printWith(table_, trigger);
}
std::string Printer::print(const Expression& expression) const {
    return printWith(table_, expression);
}
std::string Printer::print(const Call& call) const {
    return printWith(table_, call);
}
std::string Printer::print(const VariableReference& reference) const {
    return printWith(table_, reference);
}
std::string Printer::print(const Comment& comment) const {
    return printWith(table_, comment);
}

}  // namespace qsl
