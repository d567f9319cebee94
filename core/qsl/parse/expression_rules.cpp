// Expressions, loosest level first: or, and, not, comparison, additive,
// multiplicative, prefix minus, primary.

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <utility>

#include "core/qsl/catalogue.h"
#include "core/qsl/error.h"
#include "core/qsl/parse/recursive_descent.h"

namespace qsl {
namespace {

// The binary operator of a token and its level, loosest first: "or" 1, "and"
// 2, comparisons 4, "+" family 5, "*" family 6 (3 is prefix "not", 7 prefix
// "-"). The two words are names; every other operator is a token of its own.
struct Infix {
    // Means nothing while level is 0, so test level before reading it.
    BinaryOperator op = BinaryOperator::add;
    int level = 0;  // 0: no binary operator
};

constexpr int orLevel = 1;
constexpr int andLevel = 2;
constexpr int notLevel = 3;
constexpr int comparisonLevel = 4;

// Indexed by the token kind's number. Kinds that are not set below keep level 0 and so end an
// expression. A set call for a kind numbered 29 or more would not compile, because the table is
// built in a constant expression.
constexpr std::array<Infix, 29> infixTokens = [] {
    std::array<Infix, 29> table{};
    const auto set = [&](TokenKind kind, BinaryOperator op, int level) {
        table[static_cast<std::size_t>(kind)] = Infix{op, level};
    };
    set(TokenKind::plus, BinaryOperator::add, 5);
    set(TokenKind::minus, BinaryOperator::subtract, 5);
    set(TokenKind::wrappingPlus, BinaryOperator::wrappingAdd, 5);
    set(TokenKind::wrappingMinus, BinaryOperator::wrappingSubtract, 5);
    set(TokenKind::star, BinaryOperator::multiply, 6);
    set(TokenKind::slash, BinaryOperator::divide, 6);
    set(TokenKind::percent, BinaryOperator::remainder, 6);
    set(TokenKind::wrappingStar, BinaryOperator::wrappingMultiply, 6);
    set(TokenKind::equal, BinaryOperator::equal, comparisonLevel);
    set(TokenKind::notEqual, BinaryOperator::notEqual, comparisonLevel);
    set(TokenKind::less, BinaryOperator::less, comparisonLevel);
    set(TokenKind::lessEqual, BinaryOperator::lessEqual, comparisonLevel);
    set(TokenKind::greater, BinaryOperator::greater, comparisonLevel);
    set(TokenKind::greaterEqual, BinaryOperator::greaterEqual, comparisonLevel);
    return table;
}();

// Gives the operator the token would be if it stood after an operand; level 0 tells operatorLevel
// to stop.
Infix infixOf(const Token& token) {
    if (token.kind == TokenKind::name) {
        if (token.lexeme == "or") {
            return Infix{BinaryOperator::logicalOr, orLevel};
        }
        if (token.lexeme == "and") {
            return Infix{BinaryOperator::logicalAnd, andLevel};
        }
        return Infix{};
    }
    const auto index = static_cast<std::size_t>(token.kind);
    return index < infixTokens.size() ? infixTokens[index] : Infix{};
}

// Relies on the comparison kinds standing together in TokenKind, from equal to greaterEqual; a
// kind inserted between them would count as a comparison too.
bool isComparison(TokenKind kind) {
    return kind >= TokenKind::equal && kind <= TokenKind::greaterEqual;
}

// Kept in 64 unsigned bits so that adding 1, as negation() does, gives 2147483648 without
// overflow.
constexpr uint64_t largestInteger = 2147483647;

}  // namespace

// The entry point for conditions, assigned values, arguments, keys and parenthesised parts. Each
// entry takes one Level, so nesting such as ((((a)))) is bounded even though parentheses add no
// tree height.
Spanned<Expression> RecursiveDescent::expression() {
    Level level(*this);
    return orExpression();
}

// The span starts where the left operand's does. Since primary() returns a parenthesised
// expression with its inner span, the span of (a + b) * c starts at a, not at the parenthesis.
Spanned<Expression> RecursiveDescent::binaryNode(BinaryOperator op, Spanned<Expression> left,
                                                 Spanned<Expression> right) const {
    const SourceSpan span = spanFrom(Position{left.span.line, left.span.column});
    return Spanned<Expression>{span,
                               BinaryOperation{op, std::make_unique<Spanned<Expression>>(std::move(left)),
                                               std::make_unique<Spanned<Expression>>(std::move(right))}};
}

// Records the height of the expression just finished; callers pass the new height with their own
// node already counted. height_ works as a second return value: each rule leaves its result's
// height there, and the next operand parsed overwrites it. A height equal to maximumHeight is
// still accepted.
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
    return operatorLevel(orLevel);
}

// The binary levels share one loop: an operand, then every operator of this
// level or a tighter one, each taking a right operand of the next tighter
// level (so chains of one level lean left). Only prefix "not" and "-" and
// whole expressions count towards the nesting limit, as with a rule per level.
Spanned<Expression> RecursiveDescent::operatorLevel(int lowest) {
    // Prefix not is looked for only where a whole comparison may stand. After and it is (a and not
    // b), but the right side of == starts at level 5 and goes straight to negation(), so a == not
    // b is not read as a not.
    Spanned<Expression> left = lowest <= notLevel ? notExpression() : negation();
    for (;;) {
        const Infix infix = infixOf(current_);
        if (infix.level < lowest || infix.level == 0) {
            return left;
        }
        const Position at = mark();
        // Saved before the right operand is parsed, because that overwrites height_.
        const uint32_t leftHeight = height_;
        skip();
        // Asking for one level tighter makes equal levels lean left. In 1 + 2 * 3 - 4 the + asks
        // for level 6 and gets 2 * 3, stopping at the level 5 minus; the loop then takes that
        // minus with 1 + (2 * 3) as its left operand.
        Spanned<Expression> right = operatorLevel(infix.level + 1);
        left = binaryNode(infix.op, std::move(left), std::move(right));
        // The taller side plus this node: leaves count 1, so 1 + 1 has height 2 and 1 + 1 + 1 has
        // height 3. An error points at the operator.
        grow(std::max(leftHeight, height_) + 1, at);
        // The right operand stopped before any further comparison, so in a < b < c the second < is
        // the current token here. In (a < b) == c the parentheses were consumed by primary(), and
        // the check passes.
        if (infix.level == comparisonLevel && isComparison(current_.kind)) {
            failParse(ErrorKind::chained_comparison, current_.line, current_.column,
                      "comparisons cannot be chained; use parentheses");
        }
    }
}

// The operand of "not" is a whole comparison: not a == b is not (a == b).
Spanned<Expression> RecursiveDescent::notExpression() {
    if (!isWord("not")) {
        return negation();
    }
    // Taken only once a not is present, so ordinary operands cost no nesting. In not not a the
    // operand comes back through this function and takes a second Level.
    Level level(*this);
    const Position start = mark();
    skip();
    Spanned<Expression> operand = operatorLevel(notLevel);
    grow(height_ + 1, start);
    return Spanned<Expression>{
        spanFrom(start),
        UnaryOperation{UnaryOperator::logicalNot, std::make_unique<Spanned<Expression>>(std::move(operand))}};
}

Spanned<Expression> RecursiveDescent::negation() {
    if (current_.kind != TokenKind::minus) {
        return primary();
    }
    Level level(*this);
    const Position start = mark();
    // Has to be read before skip(), while the minus is still the current token. This function sees
    // only a prefix minus: in a -1 operatorLevel has already taken the minus as a subtraction.
    const bool digitFollows = current_.following >= '0' && current_.following <= '9';
    skip();
    if (digitFollows) {
        // A minus written right before the digits is part of the literal, so
        // -2147483648 can be written although 2147483648 alone is too large.
        if (current_.value > largestInteger + 1) {
            failParse(ErrorKind::integer_too_large, start.line, start.column,
                      "-" + std::string(current_.lexeme) + " does not fit a 32-bit integer");
        }
        // Negated in 64 bits because 2147483648 has no positive int32_t form; the result,
        // -2147483648, then fits the narrowing below.
        const int64_t value = -static_cast<int64_t>(current_.value);
        skip();
        height_ = 1;
        return Spanned<Expression>{spanFrom(start), IntegerLiteral{static_cast<int32_t>(value)}};
    }
    // A run of minus signs recurses, one Level each. With a space, - 5 reaches primary() and
    // becomes a negation node of height 2, where -5 is a single literal of height 1.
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
            // No minus was attached to these digits, so 2147483648 is already too large here.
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
        // The inner expression is returned as it is: no node marks the parentheses, and height_
        // stays what expression() left.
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
    // Tested before the keyword check and without regard to what follows, so true( is still read
    // as a literal first.
    if (isWord("true") || isWord("false")) {
        const bool value = current_.lexeme == "true";
        skip();
        height_ = 1;
        return Spanned<Expression>{spanFrom(start), BooleanLiteral{value}};
    }
    // The same rule as atCall: a keyword passes as a function name only with '(' directly behind
    // it. Other names may have a space before the parenthesis, since the test after takeWord looks
    // at the token.
    if (current_.following != '(' && isKeyword(current_.lexeme)) {
        unexpected("an expression");
    }
    const Word name = takeWord();
    if (current_.kind == TokenKind::leftParenthesis) {
        Spanned<Call> call = callArguments(name, start);
        return Spanned<Expression>{call.span, std::move(call.node)};
    }
    // A dotted name can only be a function's, so without a parenthesis it is an error and never
    // becomes a variable.
    if (name.lexeme.find('.') != std::string_view::npos) {
        unexpected("'(' after the function's name");
    }
    Spanned<VariableReference> reference = variableReference(name.lexeme, start);
    return Spanned<Expression>{reference.span, std::move(reference.node)};
}

// Expects the name to be consumed already, with start at its first character. Brackets need at
// least one key, as a[] fails in expression(); empty keys therefore mean that no brackets were
// written.
Spanned<VariableReference> RecursiveDescent::variableReference(std::string_view name, Position start) {
    VariableReference reference{std::string(name), {}};
    uint32_t keysHeight = 0;
    if (current_.kind == TokenKind::leftBracket) {
        skip();
        const std::size_t base = expressionStack_.size();
        // expression() finishes before the push, so the keys of an inner reference, as in a[b[1],
        // 2], are gathered off the shared stack before the outer key lands on it.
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
    // A bare name has height 1. In a[b[1]] the literal is 1, b[1] is 2 and the whole is 3.
    grow(keysHeight + 1, start);
    return Spanned<VariableReference>{spanFrom(start), std::move(reference)};
}

// Looks the name up before reading any argument, so an unknown function is reported at its name
// even if the arguments are faulty too. The special message for wait appears only when the table
// has no function of that name.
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
    // Unlike keys, arguments may be absent: f() keeps an empty list and gets height 1. A trailing
    // comma, as in f(1,), still fails, because expression() is called after each comma.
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
