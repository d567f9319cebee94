// Expressions, loosest level first: or, and, not, comparison, additive,
// multiplicative, prefix minus, primary.

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "core/qsl/catalogue.h"
#include "core/qsl/error.h"
#include "core/qsl/parse/recursive_descent.h"

namespace qsl {
namespace {

std::optional<BinaryOperator> comparisonOperator(TokenKind kind) {
    switch (kind) {
        case TokenKind::equal:
            return BinaryOperator::equal;
        case TokenKind::notEqual:
            return BinaryOperator::notEqual;
        case TokenKind::less:
            return BinaryOperator::less;
        case TokenKind::lessEqual:
            return BinaryOperator::lessEqual;
        case TokenKind::greater:
            return BinaryOperator::greater;
        case TokenKind::greaterEqual:
            return BinaryOperator::greaterEqual;
        default:
            return std::nullopt;
    }
}

std::optional<BinaryOperator> additiveOperator(TokenKind kind) {
    switch (kind) {
        case TokenKind::plus:
            return BinaryOperator::add;
        case TokenKind::minus:
            return BinaryOperator::subtract;
        case TokenKind::wrappingPlus:
            return BinaryOperator::wrappingAdd;
        case TokenKind::wrappingMinus:
            return BinaryOperator::wrappingSubtract;
        default:
            return std::nullopt;
    }
}

std::optional<BinaryOperator> multiplicativeOperator(TokenKind kind) {
    switch (kind) {
        case TokenKind::star:
            return BinaryOperator::multiply;
        case TokenKind::slash:
            return BinaryOperator::divide;
        case TokenKind::percent:
            return BinaryOperator::remainder;
        case TokenKind::wrappingStar:
            return BinaryOperator::wrappingMultiply;
        default:
            return std::nullopt;
    }
}

constexpr uint64_t largestInteger = 2147483647;

}  // namespace

Spanned<Expression> RecursiveDescent::expression() {
    Level level(*this);
    return orExpression();
}

Spanned<Expression> RecursiveDescent::binaryNode(BinaryOperator op, Spanned<Expression> left,
                                                 Spanned<Expression> right) const {
    const SourceSpan span = spanFrom(Position{left.span.line, left.span.column});
    return Spanned<Expression>{span,
                               BinaryOperation{op, std::make_unique<Spanned<Expression>>(std::move(left)),
                                               std::make_unique<Spanned<Expression>>(std::move(right))}};
}

void RecursiveDescent::grow(uint32_t height, Position at) {
    // Operator chains ("1 + 1 + ...") build deep trees without nesting in
    // the text; every tree walker recurses, so the tree's height is bounded
    // too, far above anything the nesting limit lets through otherwise.
    if (height > maximumHeight) {
        failParse(ErrorKind::too_deep, at.line, at.column,
                  "the expression is deeper than " + std::to_string(maximumHeight) + " operators");
    }
    height_ = height;
}

Spanned<Expression> RecursiveDescent::orExpression() {
    Spanned<Expression> left = andExpression();
    while (isWord("or")) {
        const Position at = mark();
        const uint32_t leftHeight = height_;
        skip();
        Spanned<Expression> right = andExpression();
        left = binaryNode(BinaryOperator::logicalOr, std::move(left), std::move(right));
        grow(std::max(leftHeight, height_) + 1, at);
    }
    return left;
}

Spanned<Expression> RecursiveDescent::andExpression() {
    Spanned<Expression> left = notExpression();
    while (isWord("and")) {
        const Position at = mark();
        const uint32_t leftHeight = height_;
        skip();
        Spanned<Expression> right = notExpression();
        left = binaryNode(BinaryOperator::logicalAnd, std::move(left), std::move(right));
        grow(std::max(leftHeight, height_) + 1, at);
    }
    return left;
}

Spanned<Expression> RecursiveDescent::notExpression() {
    if (!isWord("not")) {
        return comparison();
    }
    Level level(*this);
    const Position start = mark();
    skip();
    Spanned<Expression> operand = notExpression();
    grow(height_ + 1, start);
    return Spanned<Expression>{
        spanFrom(start),
        UnaryOperation{UnaryOperator::logicalNot, std::make_unique<Spanned<Expression>>(std::move(operand))}};
}

Spanned<Expression> RecursiveDescent::comparison() {
    Spanned<Expression> left = additive();
    const std::optional<BinaryOperator> op = comparisonOperator(current_.kind);
    if (!op) {
        return left;
    }
    const Position at = mark();
    const uint32_t leftHeight = height_;
    skip();
    Spanned<Expression> right = additive();
    Spanned<Expression> node = binaryNode(*op, std::move(left), std::move(right));
    grow(std::max(leftHeight, height_) + 1, at);
    if (comparisonOperator(current_.kind)) {
        failParse(ErrorKind::chained_comparison, current_.line, current_.column,
                  "comparisons cannot be chained; use parentheses");
    }
    return node;
}

Spanned<Expression> RecursiveDescent::additive() {
    Spanned<Expression> left = multiplicative();
    while (const std::optional<BinaryOperator> op = additiveOperator(current_.kind)) {
        const Position at = mark();
        const uint32_t leftHeight = height_;
        skip();
        Spanned<Expression> right = multiplicative();
        left = binaryNode(*op, std::move(left), std::move(right));
        grow(std::max(leftHeight, height_) + 1, at);
    }
    return left;
}

Spanned<Expression> RecursiveDescent::multiplicative() {
    Spanned<Expression> left = negation();
    while (const std::optional<BinaryOperator> op = multiplicativeOperator(current_.kind)) {
        const Position at = mark();
        const uint32_t leftHeight = height_;
        skip();
        Spanned<Expression> right = negation();
        left = binaryNode(*op, std::move(left), std::move(right));
        grow(std::max(leftHeight, height_) + 1, at);
    }
    return left;
}

Spanned<Expression> RecursiveDescent::negation() {
    if (current_.kind != TokenKind::minus) {
        return primary();
    }
    Level level(*this);
    const Position start = mark();
    const bool digitFollows = current_.following >= '0' && current_.following <= '9';
    skip();
    if (digitFollows) {
        // A minus written right before the digits is part of the literal, so
        // -2147483648 can be written although 2147483648 alone is too large.
        if (current_.value > largestInteger + 1) {
            failParse(ErrorKind::integer_too_large, start.line, start.column,
                      "-" + std::string(current_.lexeme) + " does not fit a 32-bit integer");
        }
        const int64_t value = -static_cast<int64_t>(current_.value);
        skip();
        height_ = 1;
        return Spanned<Expression>{spanFrom(start), IntegerLiteral{static_cast<int32_t>(value)}};
    }
    Spanned<Expression> operand = current_.kind == TokenKind::minus ? negation() : primary();
    grow(height_ + 1, start);
    return Spanned<Expression>{
        spanFrom(start),
        UnaryOperation{UnaryOperator::negation, std::make_unique<Spanned<Expression>>(std::move(operand))}};
}

Spanned<Expression> RecursiveDescent::primary() {
    const Position start = mark();
    switch (current_.kind) {
        case TokenKind::integer: {
            if (current_.value > largestInteger) {
                failParse(ErrorKind::integer_too_large, current_.line, current_.column,
                          std::string(current_.lexeme) + " does not fit a 32-bit integer");
            }
            const auto value = static_cast<int32_t>(current_.value);
            skip();
            height_ = 1;
            return Spanned<Expression>{spanFrom(start), IntegerLiteral{value}};
        }
        case TokenKind::text: {
            Token text = take();
            height_ = 1;
            return Spanned<Expression>{spanFrom(start), TextLiteral{std::move(text.text)}};
        }
        case TokenKind::leftParenthesis: {
            skip();
            Spanned<Expression> inner = expression();
            require(TokenKind::rightParenthesis, "')'");
            return inner;
        }
        case TokenKind::name:
            break;
        default:
            unexpected("an expression");
    }
    if (isWord("true") || isWord("false")) {
        const bool value = current_.lexeme == "true";
        skip();
        height_ = 1;
        return Spanned<Expression>{spanFrom(start), BooleanLiteral{value}};
    }
    if (current_.following != '(' && isKeyword(current_.lexeme)) {
        unexpected("an expression");
    }
    const Word name = takeWord();
    if (current_.kind == TokenKind::leftParenthesis) {
        Spanned<Call> call = callArguments(name, start);
        return Spanned<Expression>{call.span, std::move(call.node)};
    }
    if (name.lexeme.find('.') != std::string_view::npos) {
        unexpected("'(' after the function's name");
    }
    Spanned<VariableReference> reference = variableReference(name.lexeme, start);
    return Spanned<Expression>{reference.span, std::move(reference.node)};
}

Spanned<VariableReference> RecursiveDescent::variableReference(std::string_view name, Position start) {
    VariableReference reference{std::string(name), {}};
    uint32_t keysHeight = 0;
    if (current_.kind == TokenKind::leftBracket) {
        skip();
        const std::size_t base = expressionStack_.size();
        expressionStack_.push_back(expression());
        keysHeight = height_;
        while (current_.kind == TokenKind::comma) {
            skip();
            expressionStack_.push_back(expression());
            keysHeight = std::max(keysHeight, height_);
        }
        require(TokenKind::rightBracket, "',' or ']'");
        reference.keys = gathered(expressionStack_, base);
    }
    grow(keysHeight + 1, start);
    return Spanned<VariableReference>{spanFrom(start), std::move(reference)};
}

Spanned<Call> RecursiveDescent::callArguments(const Word& name, Position start) {
    const std::optional<uint16_t> id = functions_.findFunction(name.lexeme);
    if (!id) {
        if (name.lexeme == "wait") {
            failParse(ErrorKind::not_in_format_version, name.line, name.column,
                      "waits are not in format version " + std::to_string(supportedFormatVersion));
        }
        failParse(ErrorKind::unknown_function, name.line, name.column,
                  "unknown function '" + std::string(name.lexeme) + "'");
    }
    Call call{*id, {}};
    require(TokenKind::leftParenthesis, "'('");
    uint32_t argumentsHeight = 0;
    if (current_.kind != TokenKind::rightParenthesis) {
        const std::size_t base = expressionStack_.size();
        expressionStack_.push_back(expression());
        argumentsHeight = height_;
        while (current_.kind == TokenKind::comma) {
            skip();
            expressionStack_.push_back(expression());
            argumentsHeight = std::max(argumentsHeight, height_);
        }
        call.arguments = gathered(expressionStack_, base);
    }
    require(TokenKind::rightParenthesis, "',' or ')'");
    grow(argumentsHeight + 1, start);
    return Spanned<Call>{spanFrom(start), std::move(call)};
}

}  // namespace qsl
