#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "core/qsl/operand_arena.h"
#include "core/qsl/source_span.h"
#include "core/qsl/value_type.h"

namespace qsl {

// The tree is a plain value: nodes own their children, nothing is shared and
// nothing points up. Operands are uniquely owned, so trees move but never copy;
// a second copy is made by printing and parsing again.

// A list of nodes: std::vector, its memory from the operand arena while short.
template <class T>
using TreeList = std::vector<T, TreeAllocator<T>>;

// Nodes held alone on the heap (operands) come from the operand arena.
template <class T>
inline constexpr bool inOperandArena = false;

template <class T>
struct Spanned {
    SourceSpan span;
    T node;

    static void* operator new(std::size_t size) {
        if constexpr (inOperandArena<T>) {
            return OperandArena::take();
        } else {
            return ::operator new(size);
        }
    }
    static void operator delete(void* node) noexcept {
        if constexpr (inOperandArena<T>) {
            OperandArena::give(node);
        } else {
            ::operator delete(node);
        }
    }
};

struct IntegerLiteral {
    int32_t value = 0;
};

struct BooleanLiteral {
    bool value = false;
};

struct TextLiteral {
    std::string text;  // escapes already removed
};

struct VariableReference;
struct Call;
struct UnaryOperation;
struct BinaryOperation;

// The alternative order is the index every visitor relies on.
using Expression = std::variant<IntegerLiteral, BooleanLiteral, TextLiteral, VariableReference, Call,
                                UnaryOperation, BinaryOperation>;

template <>
inline constexpr bool inOperandArena<Expression> = true;

struct VariableReference {
    std::string name;
    TreeList<Spanned<Expression>> keys;  // only predefined variables take keys
};

struct Call {
    uint16_t function = 0;  // index in the FunctionTable
    TreeList<Spanned<Expression>> arguments;
};

enum class UnaryOperator : uint8_t {
    negation = 0,
    logicalNot = 1,
};

// Order fixed: binaryOperatorTexts and the parser's tables are indexed by it.
enum class BinaryOperator : uint8_t {
    add = 0,
    subtract = 1,
    multiply = 2,
    wrappingAdd = 3,
    wrappingSubtract = 4,
    wrappingMultiply = 5,
    divide = 6,
    remainder = 7,
    equal = 8,
    notEqual = 9,
    less = 10,
    lessEqual = 11,
    greater = 12,
    greaterEqual = 13,
    logicalAnd = 14,
    logicalOr = 15,
};

struct UnaryOperation {
    UnaryOperator op = UnaryOperator::negation;
    std::unique_ptr<Spanned<Expression>> operand;
};

struct BinaryOperation {
    BinaryOperator op = BinaryOperator::add;
    std::unique_ptr<Spanned<Expression>> left;
    std::unique_ptr<Spanned<Expression>> right;
};

// Lines.

struct Comment {
    std::string text;  // after "//" and its one optional space, without the line break
};

struct Category {
    std::string name;
};

struct Variable {
    std::string name;
    ValueType type = ValueType::integer;
    Spanned<Expression> initialValue;
};

struct PredefinedInitialValue {
    Spanned<VariableReference> variable;
    Spanned<Expression> value;
};

struct Event {
    Call call;
};

struct Condition {
    Expression expression;
};

struct SetVariable {
    Spanned<VariableReference> variable;
    Spanned<Expression> value;
};

struct IfThenElse;

using Action = std::variant<Call, SetVariable, IfThenElse, Comment>;

struct IfThenElse {
    Spanned<Expression> condition;
    TreeList<Spanned<Action>> thenActions;
    TreeList<Spanned<Action>> elseActions;  // empty when there is no else part
};

using EventEntry = std::variant<Spanned<Event>, Spanned<Comment>>;
using ConditionEntry = std::variant<Spanned<Condition>, Spanned<Comment>>;

struct Trigger {
    std::string name;
    std::string category;  // empty: none
    bool enabled = true;
    bool initiallyOn = true;
    TreeList<Spanned<Comment>> comments;  // before the events block
    TreeList<EventEntry> events;
    TreeList<ConditionEntry> conditions;
    TreeList<Spanned<Action>> actions;
};

// A trigger's nodes lie together in the operand arena, between its first and
// its last list; walking them (writing or freeing the tree) chases one
// pointer after another through memory the cache no longer holds. Asking for
// the whole stretch at once lets the loads overlap. Only a hint: it reads
// nothing but the trigger's own list pointers.
void prefetchNodes(const Trigger& trigger) noexcept;

using TriggerEntry = std::variant<Spanned<Trigger>, Spanned<Comment>>;

template <>
struct BeforeTreeDestroy<TriggerEntry> {
    static void run(const TriggerEntry& entry) noexcept {
        if (const auto* trigger = std::get_if<Spanned<Trigger>>(&entry)) {
            prefetchNodes(trigger->node);
        }
    }
};

using CategoryEntry = std::variant<Spanned<Category>, Spanned<Comment>>;
using VariableEntry = std::variant<Spanned<Variable>, Spanned<Comment>>;
using InitialValueEntry = std::variant<Spanned<PredefinedInitialValue>, Spanned<Comment>>;
// A comment entry stands in the group of the declaration that followed it;
// comments after the last declaration close `triggers`. Positions in
// `triggers` count comment entries too (error and store positions use them).
struct TriggerMap {
    int32_t formatVersion = 1;
    TreeList<CategoryEntry> categories;
    TreeList<VariableEntry> variables;
    TreeList<InitialValueEntry> initialValues;
    TreeList<TriggerEntry> triggers;
};

// Builders for code that makes trees; every node they make has span 0, 0, 0.
Expression integerLiteral(int32_t value);
Expression booleanLiteral(bool value);
Expression textLiteral(std::string text);
Expression variableReference(std::string name, std::vector<Expression> keys);
Expression call(uint16_t function, std::vector<Expression> arguments);
Expression unaryOperation(UnaryOperator op, Expression operand);
Expression binaryOperation(BinaryOperator op, Expression left, Expression right);

}  // namespace qsl
