// The checker's expression rules: types, constness, folding, calls against
// the catalogue, quoted names and writes to variables.
#include <algorithm>
#include <array>
#include <limits>

#include "core/qsl/checker_pass.h"
#include "core/qsl/map_names.h"
#include "core/qsl/name_tables.h"

namespace qsl {
namespace {

// Relies on the numeric order of Constness: known with constant gives constant, and anything with
// none gives none.
Constness lower(Constness a, Constness b) {
    return std::min(a, b);
}

// Returned once an error has been reported; the missing type tells callers to add no message of
// their own.
CheckedValue untyped() {
    return CheckedValue{};
}

// The default value 0 is a filler for results below known, where nobody may read it.
CheckedValue typed(ValueType type, Constness constness, int32_t value = 0) {
    return CheckedValue{type, constness, value};
}

template <std::size_t N>
bool listed(const std::array<std::string_view, N>& names, std::string_view text) {
    for (std::string_view name : names) {
        if (name == text) {
            return true;
        }
    }
    return false;
}

// Depends on the declaration order of BinaryOperator: the arithmetic operators come first and
// remainder is the last of them. An operator inserted before it would be treated as arithmetic.
bool isArithmetic(BinaryOperator op) {
    return op <= BinaryOperator::remainder;
}

bool isEquality(BinaryOperator op) {
    return op == BinaryOperator::equal || op == BinaryOperator::notEqual;
}

// Tests an unbroken run of enumerators from less to greaterEqual, so nothing else may be declared
// between them.
bool isOrdering(BinaryOperator op) {
    return op >= BinaryOperator::less && op <= BinaryOperator::greaterEqual;
}

// The enumerator is the index into binaryOperatorTexts, so both must keep the same order.
std::string operatorText(BinaryOperator op) {
    return std::string(binaryOperatorTexts.at(static_cast<std::size_t>(op)));
}

}  // namespace

// The visit picks the checkNode overload for the alternative the expression holds, so a new kind
// of node needs its own overload. The whole expression goes along because some messages print it.
// Only the overload for calls uses everyTypeAllowed.
CheckedValue CheckPass::checkExpression(const Expression& expression, const SourceSpan& span,
                                        bool everyTypeAllowed) {
    return std::visit([&](const auto& node) { return checkNode(expression, node, span, everyTypeAllowed); },
                      expression);
}

CheckedValue CheckPass::checkExpression(const Spanned<Expression>& expression, bool everyTypeAllowed) {
    return checkExpression(expression.node, expression.span, everyTypeAllowed);
}

CheckedValue CheckPass::checkNode(const Expression&, const IntegerLiteral& literal, const SourceSpan&, bool) {
    return typed(ValueType::integer, Constness::known, literal.value);
}

// Booleans are stored as 1 and 0, so comparisons can use the same integer field for both types.
CheckedValue CheckPass::checkNode(const Expression&, const BooleanLiteral& literal, const SourceSpan&, bool) {
    return typed(ValueType::boolean, Constness::known, literal.value ? 1 : 0);
}

// The level constant lets a text satisfy a parameter that must be constant, while keeping it out
// of folding, since CheckedValue has no room for the text.
CheckedValue CheckPass::checkNode(const Expression&, const TextLiteral&, const SourceSpan&, bool) {
    return typed(ValueType::text, Constness::constant);
}

CheckedValue CheckPass::checkNode(const Expression&, const VariableReference& reference,
                                  const SourceSpan& span, bool) {
    // Predefined variables are looked up first, so they win over a user variable of the same name.
    // The type is returned even if the keys are wrong, which lets the surrounding expression still
    // be checked.
    if (const PredefinedVariableEntry* predefined = functions_.findPredefinedVariable(reference.name)) {
        checkPredefinedKeys(*predefined, reference, span, false);
        return typed(predefined->valueType, Constness::none);
    }
    if (const Variable* variable = findUserVariable(reference.name)) {
        if (!reference.keys.empty()) {
            report(ErrorKind::wrong_keys, span,
                   quote(reference.name) + " has no keys (arrays are not in format version 1)");
        }
        return typed(variable->type, Constness::none);
    }
    report(ErrorKind::unknown_variable, span, "no variable " + quote(reference.name));
    return untyped();
}

// Problems that leave the result type certain, such as a missing event value or a bad argument,
// are reported and the check goes on. Only a function that is not a value ends it without a type.
CheckedValue CheckPass::checkNode(const Expression& whole, const Call& call, const SourceSpan& span,
                                  bool everyTypeAllowed) {
    const FunctionEntry& function = functions_.at(call.function);
    if (function.kind != FunctionKind::value) {
        report(ErrorKind::wrong_function_kind, span,
               quote(function.name) +
                   (function.kind == FunctionKind::event ? " is an event" : " is an action") +
                   ", not a value");
        return untyped();
    }
    // The mask keeps the needed bits that the events do not give. A need of 0b100 against
    // available 0b011 leaves 0b100 and is reported; a function that needs nothing always passes.
    if ((function.needsEventValue & ~eventValues_) != 0) {
        report(ErrorKind::missing_event_value, span,
               quote(function.name) + " needs an event that gives it; not every event of this trigger does");
    }
    // Three places are enough because fold uses at most three arguments, for clamp.
    std::array<int32_t, 3> values{};
    const Constness arguments = checkArguments(function, call, span, &values);
    if (!everyTypeAllowed && isEveryType(function, call)) {
        report(ErrorKind::every_type_not_allowed, span,
               printer_.print(whole) + " (every type) is allowed only where a parameter takes every type");
    }
    // The result of a function that is not pure can change between calls, so it is never constant,
    // even when all its arguments are.
    if (function.pure == 0) {
        return typed(function.resultType, Constness::none);
    }
    // For other pure functions the result is fixed if the arguments are, but the checker cannot
    // compute it. Known arguments therefore give only constant, and so does an empty argument
    // list.
    if (function.builtin != Builtin::min && function.builtin != Builtin::max &&
        function.builtin != Builtin::clamp) {
        return typed(function.resultType,
                     arguments == Constness::none ? Constness::none : Constness::constant);
    }
    // One argument below known is enough to prevent folding: min(2, x) with a variable x has
    // constness none.
    if (arguments != Constness::known) {
        return typed(function.resultType, arguments);
    }
    // All arguments are known here, have the right types and match the parameter count, since
    // checkArguments returns none otherwise. So min(3, 7) becomes a known 3.
    return typed(function.resultType, Constness::known, fold(function.builtin, values));
}

CheckedValue CheckPass::checkNode(const Expression& whole, const UnaryOperation& operation,
                                  const SourceSpan& span, bool) {
    const CheckedValue operand = checkExpression(*operation.operand, false);
    if (!operand.type) {
        return untyped();
    }
    const bool negation = operation.op == UnaryOperator::negation;
    const ValueType wanted = negation ? ValueType::integer : ValueType::boolean;
    if (*operand.type != wanted) {
        report(ErrorKind::type_mismatch, span,
               std::string(negation ? "'-' needs integer, not " : "'not' needs boolean, not ") +
                   typeWord(*operand.type));
        return untyped();
    }
    // Both operators keep the type of their operand, so the operand's own result can stand for the
    // whole when there is no value to compute.
    if (operand.constness != Constness::known) {
        return operand;
    }
    if (!negation) {
        return typed(ValueType::boolean, Constness::known, operand.value == 0 ? 1 : 0);
    }
    // -2147483648 has no positive counterpart in int32_t, and negating it would be undefined
    // behaviour in C++.
    if (operand.value == std::numeric_limits<int32_t>::min()) {
        report(ErrorKind::overflow, span, "integer overflow in " + printer_.print(whole));
        // The type is kept so that enclosing type checks still work, while the lowered constness
        // keeps a missing value from being folded further.
        return typed(ValueType::integer, Constness::none);
    }
    return typed(ValueType::integer, Constness::known, -operand.value);
}

CheckedValue CheckPass::checkNode(const Expression& whole, const BinaryOperation& operation,
                                  const SourceSpan& span, bool) {
    const CheckedValue left = checkExpression(*operation.left, false);
    // Both sides are checked before either result is tested, so mistakes in the left operand do
    // not hide those in the right one.
    const CheckedValue right = checkExpression(*operation.right, false);
    if (!left.type || !right.type) {
        return untyped();
    }
    const BinaryOperator op = operation.op;
    const ValueType a = *left.type;
    const ValueType b = *right.type;
    const char* what = nullptr;
    // what stays null when the operand types fit. The last branch, reached by elimination, handles
    // the logical operators.
    if (isArithmetic(op) || isOrdering(op)) {
        if (a != ValueType::integer || b != ValueType::integer) {
            what = "integers";
        }
    } else if (isEquality(op)) {
        // Two players may be compared for equality, but texts may not, even with each other.
        if (a != b || a == ValueType::text) {
            what = "two values of one type (not text)";
        }
    } else if (a != ValueType::boolean || b != ValueType::boolean) {
        what = "booleans";
    }
    if (what != nullptr) {
        report(ErrorKind::type_mismatch, span,
               quote(operatorText(op)) + " needs " + what + ", not " + typeWord(a) + " and " + typeWord(b));
        return untyped();
    }

    const Constness constness = lower(left.constness, right.constness);
    const bool bothKnown = constness == Constness::known;
    if (!isArithmetic(op)) {
        // Known values on one side do not decide the result: false and x, with a variable x, has
        // constness none although the outcome is fixed.
        if (!bothKnown) {
            return typed(ValueType::boolean, constness);
        }
        bool truth = false;
        switch (op) {
            case BinaryOperator::equal:
                truth = left.value == right.value;
                break;
            case BinaryOperator::notEqual:
                truth = left.value != right.value;
                break;
            case BinaryOperator::less:
                truth = left.value < right.value;
                break;
            case BinaryOperator::lessEqual:
                truth = left.value <= right.value;
                break;
            case BinaryOperator::greater:
                truth = left.value > right.value;
                break;
            case BinaryOperator::greaterEqual:
                truth = left.value >= right.value;
                break;
            case BinaryOperator::logicalAnd:
                truth = left.value != 0 && right.value != 0;
                break;
            // Every other operator that is not arithmetic has a case above, so this is the logical
            // or.
            default:
                truth = left.value != 0 || right.value != 0;
                break;
        }
        return typed(ValueType::boolean, Constness::known, truth ? 1 : 0);
    }

    // A known zero divisor is a fault whatever the dividend is.
    if ((op == BinaryOperator::divide || op == BinaryOperator::remainder) &&
        right.constness == Constness::known && right.value == 0) {
        report(ErrorKind::division_by_zero, span, "division by zero in " + printer_.print(whole));
        return typed(ValueType::integer, Constness::none);
    }
    // This return must stay after the test for a zero divisor. Placed earlier, it would let x / 0
    // through, because x is not known.
    if (!bothKnown) {
        return typed(ValueType::integer, constness);
    }
    // The result holds either the number or an ArithmeticError, so overflow is detected without
    // being carried out in plain int32_t arithmetic here.
    const auto folded = arithmetic_.apply(op, left.value, right.value);
    if (const auto* fault = std::get_if<ArithmeticError>(&folded)) {
        if (*fault == ArithmeticError::overflow) {
            report(ErrorKind::overflow, span, "integer overflow in " + printer_.print(whole));
        } else {
            report(ErrorKind::division_by_zero, span, "division by zero in " + printer_.print(whole));
        }
        return typed(ValueType::integer, Constness::none);
    }
    return typed(ValueType::integer, Constness::known, std::get<int32_t>(folded));
}

// Returns the lowest constness among the arguments, or none if any argument is wrong in type or
// the count is off. Statement calls pass null for values; value calls pass an array that fold may
// read afterwards.
Constness CheckPass::checkArguments(const FunctionEntry& function, const Call& call, const SourceSpan& span,
                                    std::array<int32_t, 3>* values) {
    // A function of another game is still checked in full, so its argument errors appear in the
    // same run.
    if (!inGame(function.games)) {
        report(ErrorKind::not_in_this_game, span, quote(function.name) + " does not exist in this game");
    }
    if (call.arguments.size() != function.parameters.size()) {
        report(ErrorKind::argument_count, span,
               quote(function.name) + " takes " + decimal(static_cast<int64_t>(function.parameters.size())) +
                   " argument(s), not " + decimal(static_cast<int64_t>(call.arguments.size())));
        // With a wrong count, arguments cannot be paired with parameters, so none of them is
        // checked.
        return Constness::none;
    }
    // Starts at the highest level, since lowering can only go down. A call without arguments
    // therefore returns known.
    Constness result = Constness::known;
    for (std::size_t i = 0; i < call.arguments.size(); ++i) {
        const Spanned<Expression>& argument = call.arguments[i];
        const ParameterEntry& parameter = function.parameters[i];
        const std::string number = decimal(static_cast<int64_t>(i) + 1);
        // The permission reaches only a call that is itself the argument. Operands of an operator
        // inside the argument are checked with false again.
        const CheckedValue value = checkExpression(argument, parameter.takesEveryType != 0);
        if (!value.type) {
            result = Constness::none;
            continue;
        }
        // The value is stored before the type test, but a mismatch sets the result to none, and
        // then checkNode does not fold. Arguments after the third are checked but not stored.
        if (values != nullptr && i < values->size()) {
            (*values)[i] = value.value;
        }
        if (*value.type != parameter.type) {
            report(ErrorKind::type_mismatch, argument.span,
                   "argument " + number + " of " + quote(function.name) + " must be " +
                       typeWord(parameter.type) + ", not " + typeWord(*value.type));
            result = Constness::none;
            continue;
        }
        if (parameter.nameKind != NameKind::none) {
            checkName(parameter.nameKind, argument);
        }
        result = lower(result, value.constness);
        // Only none fails here; a constant whose value the checker cannot tell is good enough.
        if (parameter.mustBeConstant != 0 && value.constness == Constness::none) {
            report(ErrorKind::not_constant, argument.span,
                   "argument " + number + " of " + quote(function.name) + " must be a constant");
        } else if (parameter.hasRange == 1 && value.constness == Constness::known &&
                   (value.value < parameter.minimum || value.value > parameter.maximum)) {
            report(ErrorKind::out_of_range, argument.span,
                   "argument " + number + " of " + quote(function.name) + " takes " +
                       decimal(parameter.minimum) + ".." + decimal(parameter.maximum) + ", not " +
                       decimal(value.value));
        }
    }
    return result;
}

void CheckPass::checkName(NameKind kind, const Spanned<Expression>& argument) {
    // The argument must be the literal itself. Another expression of type text is refused, because
    // its content could not be looked up.
    const auto* literal = std::get_if<TextLiteral>(&argument.node);
    if (literal == nullptr) {
        report(ErrorKind::not_constant, argument.span, "a name must be written in quotes");
        return;
    }
    const std::string& text = literal->text;
    bool known = true;
    const char* what = "";
    switch (kind) {
        case NameKind::none:
            return;
        case NameKind::area:
            // An empty text is refused before names_ is asked, so the answer does not depend on
            // how that object treats it.
            known = !text.empty() && names_.hasArea(text);
            what = "no area ";
            break;
        case NameKind::object_type:
            // Here an empty text is valid and means every type. Whether that is allowed in this
            // place is decided separately, through isEveryType.
            known = text.empty() || names_.hasObjectType(text);
            what = "no object type ";
            break;
        case NameKind::string_label:
            known = !text.empty() && names_.hasLabel(text);
            what = "no string label ";
            break;
        case NameKind::trigger:
            // Triggers are looked up in the map being checked, not in names_.
            known = hasTrigger(text);
            what = "no trigger ";
            break;
        case NameKind::kind_of:
            // This and the following kinds are compared with fixed tables. The match is exact,
            // including upper and lower case.
            known = listed(kindOfNames, text);
            what = "no KindOf ";
            break;
        case NameKind::object_status:
            known = listed(objectStatusNames, text);
            what = "no ObjectStatus ";
            break;
        case NameKind::death_type:
            known = listed(deathTypeNames, text);
            what = "no DeathType ";
            break;
        case NameKind::radar_event_type:
            known = listed(radarEventTypeNames, text);
            what = "no RadarEventType ";
            break;
    }
    if (!known) {
        report(ErrorKind::unknown_name, argument.span, what + quote(text));
    }
}

bool CheckPass::isEveryType(const FunctionEntry& function, const Call& call) const {
    // The smaller count guards the indexing: checkNode calls this even after checkArguments has
    // reported a wrong number of arguments.
    const std::size_t count = std::min(function.parameters.size(), call.arguments.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (function.parameters[i].nameKind != NameKind::object_type) {
            continue;
        }
        const auto* literal = std::get_if<TextLiteral>(&call.arguments[i].node);
        // One empty object type is enough to make the call stand for every type. Empty texts in
        // other kinds of parameter are skipped above.
        if (literal != nullptr && literal->text.empty()) {
            return true;
        }
    }
    return false;
}

// The array must hold known values in parameter order. min and max read the first two and ignore
// the third, which is still 0.
int32_t CheckPass::fold(Builtin builtin, const std::array<int32_t, 3>& values) {
    switch (builtin) {
        case Builtin::min:
            return std::min(values[0], values[1]);
        case Builtin::max:
            return std::max(values[0], values[1]);
        // The order is value, low bound, high bound. For 15, 0, 10 the inner max gives 15 and the
        // outer min gives 10. std::clamp would be undefined when the low bound exceeds the high
        // one; here 5, 8, 3 gives 8 and then 3.
        case Builtin::clamp:
            // A low bound above the high one yields the high bound.
            return std::min(std::max(values[0], values[1]), values[2]);
        // Not reached from checkNode, which calls fold only for the three functions above.
        default:
            return 0;
    }
}

// Shared by reads and writes. Only initial values ask for constant keys, since there is no
// run-time state to take a key from.
void CheckPass::checkPredefinedKeys(const PredefinedVariableEntry& variable,
                                    const VariableReference& reference, const SourceSpan& span,
                                    bool keysMustBeConstant) {
    if (!inGame(variable.games)) {
        report(ErrorKind::not_in_this_game, span, quote(variable.name) + " does not exist in this game");
    }
    if (reference.keys.size() != variable.keyTypes.size()) {
        report(ErrorKind::wrong_keys, span,
               quote(variable.name) + " takes " + decimal(static_cast<int64_t>(variable.keyTypes.size())) +
                   " key(s), not " + decimal(static_cast<int64_t>(reference.keys.size())));
        // Without matching counts the index into keyTypes below could run past its end.
        return;
    }
    for (std::size_t i = 0; i < reference.keys.size(); ++i) {
        const Spanned<Expression>& key = reference.keys[i];
        const CheckedValue value = checkExpression(key, false);
        if (!value.type) {
            continue;
        }
        if (*value.type != variable.keyTypes[i]) {
            report(ErrorKind::wrong_keys, key.span,
                   "key " + decimal(static_cast<int64_t>(i) + 1) + " of " + quote(variable.name) +
                       " must be " + typeWord(variable.keyTypes[i]) + ", not " + typeWord(*value.type));
        } else if (value.constness == Constness::none && keysMustBeConstant) {
            report(ErrorKind::not_constant, key.span, "the keys of an initial value must be constants");
        }
    }
}

// Returns what is known about the value, not about the variable, so the caller can judge its
// constness. After a mismatch the type is absent.
CheckedValue CheckPass::checkWrite(const VariableReference& reference, const Spanned<Expression>& value,
                                   const SourceSpan& span, bool userVariablesAllowed,
                                   bool keysMustBeConstant) {
    // Stays empty when the name is unknown, which switches off the comparison of types further
    // down.
    std::optional<ValueType> expected;
    const PredefinedVariableEntry* range = nullptr;
    if (const PredefinedVariableEntry* predefined = functions_.findPredefinedVariable(reference.name)) {
        checkPredefinedKeys(*predefined, reference, span, keysMustBeConstant);
        // A write to a read-only variable is reported, but its value is still checked against type
        // and range.
        if (predefined->writable == 0) {
            report(ErrorKind::read_only, span, quote(reference.name) + " is read-only");
        }
        expected = predefined->valueType;
        if (predefined->hasRange == 1) {
            range = predefined;
        }
    } else if (const Variable* variable = userVariablesAllowed ? findUserVariable(reference.name) : nullptr) {
        if (!reference.keys.empty()) {
            report(ErrorKind::wrong_keys, span,
                   quote(reference.name) + " has no keys (arrays are not in format version 1)");
        }
        expected = variable->type;
    } else {
        report(ErrorKind::unknown_variable, span, "no variable " + quote(reference.name));
    }

    // The value is checked even when the variable is unknown, so mistakes inside it are reported
    // too.
    const CheckedValue checked = checkExpression(value, false);
    if (!checked.type || !expected) {
        return checked;
    }
    if (*checked.type != *expected) {
        report(ErrorKind::type_mismatch, value.span,
               quote(reference.name) + " is " + typeWord(*expected) + "; the value is " +
                   typeWord(*checked.type));
        return untyped();
    }
    // Only a folded value can be compared with the range, whose limits are both allowed. range is
    // null for user variables, so any integer may be assigned to those.
    if (range != nullptr && checked.constness == Constness::known &&
        (checked.value < range->minimum || checked.value > range->maximum)) {
        report(ErrorKind::out_of_range, value.span,
               quote(reference.name) + " takes " + decimal(range->minimum) + ".." + decimal(range->maximum) +
                   ", not " + decimal(checked.value));
    }
    return checked;
}

}  // namespace qsl
