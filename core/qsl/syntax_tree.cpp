/*
 * Builds expression nodes for code that makes trees without source text, and prefetches the memory
 * of a trigger's nodes before they are walked. The builders take their operands by value and move
 * them into the new node, which then owns them.
 */
#include "core/qsl/syntax_tree.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace qsl {
namespace {

// The result uses another allocator than the incoming vector, so its buffer cannot be taken over
// and the elements are moved one by one.
TreeList<Spanned<Expression>> unplaced(std::vector<Expression> expressions) {
    TreeList<Spanned<Expression>> out;
    out.reserve(expressions.size());
    for (Expression& expression : expressions) {
        out.push_back(Spanned<Expression>{SourceSpan{}, std::move(expression)});
    }
    return out;
}

std::unique_ptr<Spanned<Expression>> operand(Expression expression) {
    // make_unique goes through Spanned's own operator new, so the operand's memory comes from the
    // arena.
    return std::make_unique<Spanned<Expression>>(Spanned<Expression>{SourceSpan{}, std::move(expression)});
}

}  // namespace

void prefetchNodes(const Trigger& trigger) noexcept {
    // Lists longer than the arena's runs live on the heap, elsewhere: a
    // stretch that does not look like one trigger's is left alone.
    constexpr std::uintptr_t longestStretch = 64 * 1024;
    // These starting values are the wrong way round on purpose: if all four lists are empty, to
    // stays below from and the function returns. Integers are used because the order of pointers
    // into separate arrays is unspecified.
    std::uintptr_t from = UINTPTR_MAX;
    std::uintptr_t to = 0;
    const auto take = [&](const auto& list) {
        if (!list.empty()) {
            from = std::min(from, reinterpret_cast<std::uintptr_t>(list.data()));
            to = std::max(to, reinterpret_cast<std::uintptr_t>(list.data() + list.size()));
        }
    };
    take(trigger.comments);
    take(trigger.events);
    take(trigger.conditions);
    take(trigger.actions);
    if (to <= from || to - from > longestStretch) {
        return;
    }
    // One hint is given for every 64 bytes, so a stretch of 640 bytes takes 10.
    for (std::uintptr_t line = from; line < to; line += 64) {
        __builtin_prefetch(reinterpret_cast<const void*>(line));
    }
}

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
