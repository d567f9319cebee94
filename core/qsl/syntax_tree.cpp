#include "core/qsl/syntax_tree.h"

#include <utility>

namespace qsl {
namespace {

TreeList<Spanned<Expression>> unplaced(std::vector<Expression> expressions) {
    TreeList<Spanned<Expression>> out;
    out.reserve(expressions.size());
    for (Expression& expression : expressions) {
        out.push_back(Spanned<Expression>{SourceSpan{}, std::move(expression)});
    }
    return out;
}

std::unique_ptr<Spanned<Expression>> operand(Expression expression) {
    return std::make_unique<Spanned<Expression>>(Spanned<Expression>{SourceSpan{}, std::move(expression)});
}

}  // namespace

Expression integerLiteral(int32_t value) {
    return IntegerLiteral{value};
}

Expression booleanLiteral(bool value) {
    return BooleanLiteral{value};
}

Expression textLiteral(std::string text) {
    return TextLiteral{std::move(text)};
}

Expression variableReference(std::string name, std::vector<Expression> keys) {
    return VariableReference{std::move(name), unplaced(std::move(keys))};
}

Expression call(uint16_t function, std::vector<Expression> arguments) {
    return Call{function, unplaced(std::move(arguments))};
}

Expression unaryOperation(UnaryOperator op, Expression value) {
    return UnaryOperation{op, operand(std::move(value))};
}

Expression binaryOperation(BinaryOperator op, Expression left, Expression right) {
    return BinaryOperation{op, operand(std::move(left)), operand(std::move(right))};
}

}  // namespace qsl
