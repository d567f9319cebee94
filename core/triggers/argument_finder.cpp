/*
 * Resolves an argument path to a pointer into the trigger's own syntax tree. The line is located
 * first, the first step is matched against the kind of line found, and each later step descends
 * from the value reached so far. A step that does not fit its node yields nothing, which ends the
 * descent and becomes one refusal text naming the whole path. The result is not a copy, so it
 * stays usable only while the nodes of the given trigger stay in place.
 */
#include "core/triggers/argument_finder.h"

#include <optional>

#include "core/triggers/trigger_lines.h"

namespace qor_editor {

namespace {

using Step = ArgumentStepKind;

std::optional<ValueReference> argumentOf(qsl::Call& call, const ArgumentStep& step) {
    // The kind is tested as well as the index because steps without an index carry 0, which would
    // otherwise pick the first argument. With three arguments, argument/2 resolves and argument/3
    // gives nothing.
    if (step.kind != Step::argument || step.index >= call.arguments.size()) {
        return std::nullopt;
    }
    return ValueReference(&call.arguments[step.index].node);
}

std::optional<ValueReference> keyOf(qsl::VariableReference& reference, const ArgumentStep& step) {
    if (step.kind != Step::key || step.index >= reference.keys.size()) {
        return std::nullopt;
    }
    return ValueReference(&reference.keys[step.index].node);
}

std::optional<ValueReference> firstStep(LineReference line, const ArgumentStep& step) {
    if (auto* event = std::get_if<qsl::Event*>(&line)) {
        return argumentOf((*event)->call, step);
    }
    if (auto* condition = std::get_if<qsl::Condition*>(&line)) {
        // The step "condition" reaches the whole expression; an argument of a call at its root
        // needs one more step, as in conditions/0/condition/argument/1.
        if (step.kind != Step::condition) {
            return std::nullopt;
        }
        return ValueReference(&(*condition)->expression);
    }
    if (auto* actionPointer = std::get_if<qsl::Action*>(&line)) {
        qsl::Action& action = **actionPointer;
        if (auto* call = std::get_if<qsl::Call>(&action)) {
            return argumentOf(*call, step);
        }
        if (auto* set = std::get_if<qsl::SetVariable>(&action)) {
            if (step.kind == Step::variable) {
                // The only result that is a bare variable reference: a set target has no
                // expression around it, so furtherStep handles it apart and offers its keys alone.
                return ValueReference(&set->variable.node);
            }
            if (step.kind == Step::value) {
                return ValueReference(&set->value.node);
            }
            return std::nullopt;
        }
        if (auto* decision = std::get_if<qsl::IfThenElse>(&action)) {
            if (step.kind != Step::condition) {
                return std::nullopt;
            }
            return ValueReference(&decision->condition.node);
        }
    }
    return std::nullopt;  // comments take no step
}

std::optional<ValueReference> furtherStep(ValueReference value, const ArgumentStep& step) {
    if (auto* reference = std::get_if<qsl::VariableReference*>(&value)) {
        return keyOf(**reference, step);
    }
    qsl::Expression& expression = *std::get<qsl::Expression*>(value);
    if (auto* call = std::get_if<qsl::Call>(&expression)) {
        return argumentOf(*call, step);
    }
    if (auto* reference = std::get_if<qsl::VariableReference>(&expression)) {
        return keyOf(*reference, step);
    }
    if (auto* binary = std::get_if<qsl::BinaryOperation>(&expression)) {
        // Any kind but left selects the right operand here, so the test below must reject the
        // kinds that are neither before the operand is used.
        const auto& operand = step.kind == Step::left ? binary->left : binary->right;
        if ((step.kind != Step::left && step.kind != Step::right) || !operand) {
            return std::nullopt;
        }
        return ValueReference(&operand->node);
    }
    if (auto* unary = std::get_if<qsl::UnaryOperation>(&expression)) {
        if (step.kind != Step::operand || !unary->operand) {
            return std::nullopt;
        }
        return ValueReference(&unary->operand->node);
    }
    return std::nullopt;
}

}  // namespace

std::variant<ValueReference, std::string> ArgumentFinder::find(qsl::Trigger& trigger,
                                                               const ArgumentPath& path) const {
    auto line = TriggerLines().find(trigger, path.line);
    if (auto* refusal = std::get_if<std::string>(&line)) {
        return std::move(*refusal);
    }
    const std::string refusal = "No argument " + path.describe() + " in this trigger";
    // Must come before the call to front(), which needs at least one step.
    if (path.steps.empty()) {
        return refusal;
    }
    auto value = firstStep(std::get<LineReference>(line), path.steps.front());
    // Step 0 is already used up by firstStep. For actions/0/value/left/argument/1 that was
    // "value", and the loop takes "left", then "argument/1"; it stops at the first step that leads
    // nowhere, so an empty value is never dereferenced.
    for (std::size_t i = 1; value && i < path.steps.size(); ++i) {
        value = furtherStep(*value, path.steps[i]);
    }
    if (!value) {
        return refusal;
    }
    return *value;
}

}  // namespace qor_editor
