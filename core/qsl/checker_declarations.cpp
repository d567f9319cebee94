// The checker's walk over categories, variables, initial values and triggers,
// and the rules of statements. Duplicates are found by comparing each entry
// with every earlier one; the later entry gets the error.
#include <charconv>
#include <utility>

#include "core/qsl/checker_pass.h"
#include "core/qsl/lexer.h"
#include "core/qsl/map_names.h"
#include "core/qsl/name_tables.h"
#include "core/qsl/node_comparator.h"

namespace qsl {
namespace {

// The phrase carries its article so that checkStatementCall can join two of them, as in "'X' is an
// action, not an event". The return after the switch covers a value that matches no enumerator.
std::string_view kindPhrase(FunctionKind kind) {
    switch (kind) {
        case FunctionKind::event:
            return "an event";
        case FunctionKind::value:
            return "a value";
        case FunctionKind::action:
            return "an action";
    }
    return "an unknown kind";
}

}  // namespace

// The enumerator's numeric value is the index into valueTypeNames, so the order of that table must
// follow the order of ValueType.
std::string typeWord(ValueType type) {
    return std::string(valueTypeNames.at(static_cast<std::size_t>(type)));
}

// The longest int64_t, -9223372036854775808, takes 20 characters, so the buffer cannot run out and
// the error code is not looked at. to_chars writes no terminating zero, hence the string is built
// from the two pointers.
std::string decimal(int64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Each call builds its own pass, so no errors, trigger position or event values carry over from
// one map to the next.
std::vector<Error> Checker::check(const TriggerMap& map, const CheckOptions& options) const {
    CheckPass pass(map, options);
    return pass.run();
}

// The pass keeps references to the map, the function table and the names, so all three must
// outlive it. A null table or null names in the options selects the default. printer_ is built
// from functions_, which works because the class declares functions_ first; members are
// initialised in declaration order.
CheckPass::CheckPass(const TriggerMap& map, const CheckOptions& options)
    : map_(map),
      functions_(options.functions != nullptr ? *options.functions : builtInFunctionTable()),
      game_(options.game),
      names_(options.names != nullptr ? *options.names : everyNameExists()),
      printer_(functions_) {}

std::vector<Error> CheckPass::run() {
    checkCategories();
    checkVariables();
    checkPredefinedInitialValues();
    // The position counts every entry of the list, including those that hold no Trigger, so the
    // number stored in an error is an index into map_.triggers itself.
    for (std::size_t position = 0; position < map_.triggers.size(); ++position) {
        const auto* trigger = std::get_if<Spanned<Trigger>>(&map_.triggers[position]);
        if (trigger == nullptr) {
            continue;
        }
        currentTrigger_ = position;
        checkTrigger(*trigger);
        // Without the reset, an error reported after this trigger would still carry its position.
        currentTrigger_.reset();
    }
    // The exchange hands over the list and leaves errors_ definitely empty, so a second run()
    // would not repeat the first one's errors.
    return std::exchange(errors_, {});
}

void CheckPass::checkCategories() {
    for (std::size_t i = 0; i < map_.categories.size(); ++i) {
        const auto* category = std::get_if<Spanned<Category>>(&map_.categories[i]);
        if (category == nullptr) {
            continue;
        }
        const std::string& name = category->node.name;
        if (name.empty()) {
            report(ErrorKind::invalid_name, category->span, "a category needs a name");
            // Unnamed categories stop here, so two of them give two invalid_name errors and no
            // duplicate_name.
            continue;
        }
        for (std::size_t j = 0; j < i; ++j) {
            const auto* earlier = std::get_if<Spanned<Category>>(&map_.categories[j]);
            if (earlier != nullptr && earlier->node.name == name) {
                report(ErrorKind::duplicate_name, category->span,
                       "category " + quote(name) + " is given twice");
                // One error per later entry is enough: three categories of the same name give two
                // errors, for the second and the third.
                break;
            }
        }
    }
}

// The checks of the name and of the type and value are independent: a variable with a bad name
// still has its initial value checked.
void CheckPass::checkVariables() {
    for (std::size_t i = 0; i < map_.variables.size(); ++i) {
        const auto* declaration = std::get_if<Spanned<Variable>>(&map_.variables[i]);
        if (declaration == nullptr) {
            continue;
        }
        const Variable& variable = declaration->node;
        bool givenBefore = false;
        for (std::size_t j = 0; j < i && !givenBefore; ++j) {
            const auto* earlier = std::get_if<Spanned<Variable>>(&map_.variables[j]);
            givenBefore = earlier != nullptr && earlier->node.name == variable.name;
        }
        // The chain gives at most one error about the name. An invalid name that is also repeated
        // is reported as invalid only.
        if (!isVariableName(variable.name)) {
            report(ErrorKind::invalid_name, declaration->span,
                   quote(variable.name) + " cannot be a variable's name");
        } else if (givenBefore) {
            report(ErrorKind::duplicate_name, declaration->span,
                   "variable " + quote(variable.name) + " is given twice");
        } else if (functions_.findPredefinedVariable(variable.name) != nullptr) {
            report(ErrorKind::duplicate_name, declaration->span,
                   quote(variable.name) + " is the name of a predefined variable");
        }

        if (variable.type != ValueType::integer && variable.type != ValueType::boolean &&
            variable.type != ValueType::player) {
            report(ErrorKind::unsupported_type, declaration->span,
                   "variables cannot be of type " + typeWord(variable.type) + " in format version 1");
            // With an unsupported type there is nothing sensible to compare the initial value
            // with, so the value is not checked at all.
            continue;
        }
        // eventValues_ is 0 outside triggers, so a call here that needs an event's value is
        // reported. An initial value such as 2 + 3 folds to a known 5 and passes, while a
        // reference to another variable has constness none and ends in not_constant below.
        const CheckedValue value = checkExpression(variable.initialValue, false);
        if (!value.type) {
            continue;
        }
        if (*value.type != variable.type) {
            report(ErrorKind::type_mismatch, variable.initialValue.span,
                   "the initial value of " + quote(variable.name) + " must be " + typeWord(variable.type) +
                       ", not " + typeWord(*value.type));
        } else if (value.constness == Constness::none) {
            report(ErrorKind::not_constant, variable.initialValue.span,
                   "the initial value of " + quote(variable.name) + " must be a constant");
        }
    }
}

void CheckPass::checkPredefinedInitialValues() {
    const NodeComparator comparator;
    for (std::size_t i = 0; i < map_.initialValues.size(); ++i) {
        const auto* line = std::get_if<Spanned<PredefinedInitialValue>>(&map_.initialValues[i]);
        if (line == nullptr) {
            continue;
        }
        const VariableReference& reference = line->node.variable.node;
        if (functions_.findPredefinedVariable(reference.name) == nullptr) {
            report(ErrorKind::unknown_variable, line->span,
                   quote(reference.name) + " is not a predefined variable");
            // Past this point the name is known to be predefined, so checkWrite takes its
            // predefined branch and cannot report the same name a second time.
            continue;
        }
        for (std::size_t j = 0; j < i; ++j) {
            const auto* earlier = std::get_if<Spanned<PredefinedInitialValue>>(&map_.initialValues[j]);
            // The comparison covers the whole reference, keys included, so one variable may have
            // several lines as long as their keys differ.
            if (earlier != nullptr && comparator.compare(earlier->node.variable.node, reference)) {
                report(ErrorKind::duplicate_name, line->span,
                       "the initial value of " + quote(reference.name) + " with these keys is given twice");
                break;
            }
        }
        // A duplicate line is still checked. The flags refuse user variables and demand constant
        // keys.
        const CheckedValue value = checkWrite(reference, line->node.value, line->span, false, true);
        // checkWrite returns no type after a mismatch, which keeps a second message about
        // constness from being added to it.
        if (value.type && value.constness == Constness::none) {
            report(ErrorKind::not_constant, line->node.value.span, "an initial value must be a constant");
        }
    }
}

void CheckPass::checkTrigger(const Spanned<Trigger>& spanned) {
    const Trigger& trigger = spanned.node;
    if (trigger.name.empty()) {
        report(ErrorKind::invalid_name, spanned.span, "a trigger needs a name");
    } else {
        // Earlier entries only; outside run() there is no position to stop at.
        const std::size_t position = currentTrigger_.value_or(0);
        for (std::size_t j = 0; j < position; ++j) {
            const auto* earlier = std::get_if<Spanned<Trigger>>(&map_.triggers[j]);
            if (earlier != nullptr && earlier->node.name == trigger.name) {
                report(ErrorKind::duplicate_name, spanned.span,
                       "trigger " + quote(trigger.name) + " is given twice");
                break;
            }
        }
    }
    // An empty category is accepted and means that the trigger belongs to none.
    if (!trigger.category.empty() && !hasCategory(trigger.category)) {
        report(ErrorKind::unknown_category, spanned.span, "no category " + quote(trigger.category));
    }

    // This must come before the events, conditions and actions are walked, because the check of a
    // value call reads eventValues_ to see which event values are available.
    eventValues_ = responsesOfEvents(trigger);
    for (const EventEntry& entry : trigger.events) {
        if (const auto* event = std::get_if<Spanned<Event>>(&entry)) {
            checkStatementCall(event->node.call, event->span, FunctionKind::event);
        }
    }
    for (const ConditionEntry& entry : trigger.conditions) {
        const auto* condition = std::get_if<Spanned<Condition>>(&entry);
        if (condition == nullptr) {
            continue;
        }
        const CheckedValue value = checkExpression(condition->node.expression, condition->span, false);
        // Only the type matters here; a condition that is a plain constant is accepted.
        if (value.type && *value.type != ValueType::boolean) {
            report(ErrorKind::type_mismatch, condition->span,
                   "a condition must be boolean, not " + typeWord(*value.type));
        }
    }
    checkActions(trigger.actions);
    // Back to 0, so that expressions checked outside a trigger find no event values.
    eventValues_ = 0;
}

// Walks nested blocks by recursion. Errors in an if condition do not stop the check of its two
// branches, so one run shows the mistakes at every depth.
void CheckPass::checkActions(const TreeList<Spanned<Action>>& block) {
    for (const Spanned<Action>& line : block) {
        if (const auto* call = std::get_if<Call>(&line.node)) {
            checkStatementCall(*call, line.span, FunctionKind::action);
        } else if (const auto* set = std::get_if<SetVariable>(&line.node)) {
            // Unlike an initial value, an assignment may target user variables and use keys known
            // only at run time. The result is dropped because checkWrite has already reported what
            // it found.
            checkWrite(set->variable.node, set->value, line.span, true, false);
        } else if (const auto* decision = std::get_if<IfThenElse>(&line.node)) {
            const CheckedValue condition = checkExpression(decision->condition, false);
            if (condition.type && *condition.type != ValueType::boolean) {
                report(ErrorKind::type_mismatch, decision->condition.span,
                       "an if condition must be boolean, not " + typeWord(*condition.type));
            }
            checkActions(decision->thenActions);
            checkActions(decision->elseActions);
        }
    }
}

void CheckPass::checkStatementCall(const Call& call, const SourceSpan& span, FunctionKind expectedKind) {
    const FunctionEntry& function = functions_.at(call.function);
    if (function.kind != expectedKind) {
        report(ErrorKind::wrong_function_kind, span,
               quote(function.name) + " is " + std::string(kindPhrase(function.kind)) + ", not " +
                   std::string(kindPhrase(expectedKind)));
        // Arguments are not compared with the parameters of a function that does not belong here,
        // as those errors would only follow from the first one.
        return;
    }
    // No array is passed for the argument values, since a statement has no result to fold.
    checkArguments(function, call, span, nullptr);
}

void CheckPass::report(ErrorKind kind, const SourceSpan& span, std::string message) {
    errors_.push_back(Error{kind, span, std::move(message), currentTrigger_});
}

std::string CheckPass::quote(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '\'';
    quoted += text;
    quoted += '\'';
    return quoted;
}

// With duplicate names the first declaration wins, so its type is the one that later expressions
// are checked against. The pointer leads into map_ and is valid only as long as the map is
// unchanged.
const Variable* CheckPass::findUserVariable(std::string_view name) const {
    for (const VariableEntry& entry : map_.variables) {
        const auto* variable = std::get_if<Spanned<Variable>>(&entry);
        if (variable != nullptr && variable->node.name == name) {
            return &variable->node;
        }
    }
    return nullptr;
}

// The whole list is searched, not just earlier entries, so a trigger may refer to one that comes
// later or to itself.
bool CheckPass::hasTrigger(std::string_view name) const {
    for (const TriggerEntry& entry : map_.triggers) {
        const auto* trigger = std::get_if<Spanned<Trigger>>(&entry);
        if (trigger != nullptr && trigger->node.name == name) {
            return true;
        }
    }
    return false;
}

bool CheckPass::hasCategory(std::string_view name) const {
    for (const CategoryEntry& entry : map_.categories) {
        const auto* category = std::get_if<Spanned<Category>>(&entry);
        if (category != nullptr && category->node.name == name) {
            return true;
        }
    }
    return false;
}

// Keeps only the bits that every event of the trigger gives, since any one of them may have
// started it. Masks 0b0011 and 0b0110 leave 0b0010.
uint8_t CheckPass::responsesOfEvents(const Trigger& trigger) const {
    bool anyEvent = false;
    uint8_t values = 0xFF;
    for (const EventEntry& entry : trigger.events) {
        if (const auto* event = std::get_if<Spanned<Event>>(&entry)) {
            anyEvent = true;
            values &= functions_.at(event->node.call.function).givesEventValues;
        }
    }
    // Without this test a trigger with no events would keep the starting 0xFF and seem to offer
    // every value.
    return anyEvent ? values : uint8_t{0};
}

// Bit n of the mask stands for game n: with games 0b101, games 0 and 2 pass and game 1 does not. A
// number of 8 or more lies outside the mask and never matches.
bool CheckPass::inGame(uint8_t games) const {
    return game_ < 8 && ((games >> game_) & 1U) != 0;
}

}  // namespace qsl
