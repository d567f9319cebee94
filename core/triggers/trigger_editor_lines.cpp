/*
 * Carries out the edits that reach inside one trigger: adding, replacing, moving, deleting and
 * switching lines, and setting one value within a line. Each edit finds the trigger by name, then
 * works through TriggerLines, which takes a line out of its list or puts one in at a path, or
 * through ArgumentFinder for a single value. Most refusals come back as strings from these
 * helpers, where an empty string means success. Printing comes before moving throughout, because
 * the message needs the line's text and a moved line no longer has it.
 */
#include <utility>
#include <variant>

#include "core/qsl/canonical_writer.h"
#include "core/triggers/argument_finder.h"
#include "core/triggers/line_parser.h"
#include "core/triggers/line_printer.h"
#include "core/triggers/trigger_editor.h"
#include "core/triggers/trigger_editor_text.h"
#include "core/triggers/trigger_lines.h"

// Edits of the lines inside a trigger and of the values inside a line.

namespace qor_editor {

using trigger_editor_text::quoted;

namespace {

// A comment may stand anywhere; any other line only in its own section.
std::string sectionProblem(const TriggerLine& line, TriggerSection section) {
    // An empty result means that the line fits. Comments are let through first, whatever the
    // section.
    if (std::holds_alternative<qsl::Comment>(line)) {
        return {};
    }
    switch (section) {
        case TriggerSection::events:
            return std::holds_alternative<qsl::Event>(line) ? std::string() : "Only events go into Events";
        case TriggerSection::conditions:
            return std::holds_alternative<qsl::Condition>(line) ? std::string()
                                                                : "Only conditions go into Conditions";
        case TriggerSection::actions:
            return std::holds_alternative<qsl::Action>(line) ? std::string() : "Only actions go into Actions";
    }
    // Reached only if the section holds a value outside the three cases; it still refuses the
    // line.
    return "Only actions go into Actions";
}

// Gives null both for a line that is no action and for an action that is no if block. The pointer
// leads into the given line and is valid only as long as that line is neither moved nor replaced.
qsl::IfThenElse* ifBlockOf(TriggerLine& line) {
    auto* action = std::get_if<qsl::Action>(&line);
    return action != nullptr ? std::get_if<qsl::IfThenElse>(action) : nullptr;
}

std::string noTrigger(std::string_view name) {
    return "No trigger " + quoted(name);
}

// Where `to` points once the line at `from` is out of its list, for a place
// given in the trigger as it stood before. Empty refusal unless the place lies
// inside the moved line itself.
std::string adjustForRemoval(const LinePath& from, LinePath& to) {
    // The number of blocks the moved line is nested in. Only places in the same list, or in blocks
    // below that list, can shift, so a target in another section or with fewer steps stays as it
    // is.
    const std::size_t k = from.steps.size();
    if (from.section != to.section || to.steps.size() < k) {
        return {};
    }
    const uint64_t x = from.lineIndex();
    if (k == 0) {
        // With no further steps, the target is the line's own place and changes nothing. With
        // further steps, it lies in a block of the line being moved, which will be gone by then.
        if (x == to.index && !to.steps.empty()) {
            return "A line cannot go into itself";
        }
        // Taking out a line pulls every later one up by one. Moving actions/1 to actions/3 thus
        // becomes actions/2, and actions/3/then/0 becomes actions/2/then/0.
        if (x < to.index) {
            --to.index;
        }
        return {};
    }
    if (to.index != from.index) {
        return {};
    }
    // All blocks above the line's own list must be the same ones, or the target lies in a
    // different list that does not shift. The last step is left out here, because its branch and
    // index are compared separately below.
    for (std::size_t i = 0; i + 1 < k; ++i) {
        if (!(to.steps[i] == from.steps[i])) {
            return {};
        }
    }
    // The step that picks a place in the moved line's own list. From actions/2/then/0 to
    // actions/2/then/3 it drops from 3 to 2, while a target in the else branch is left alone.
    BlockStep& step = to.steps[k - 1];
    if (step.branch != from.steps[k - 1].branch) {
        return {};
    }
    if (x == step.index && to.steps.size() > k) {
        return "A line cannot go into itself";
    }
    if (x < step.index) {
        --step.index;
    }
    return {};
}

}  // namespace

TriggerEditResult TriggerEditor::edit(AddTriggerLine&& edit) {
    qsl::Trigger* trigger = findTrigger(edit.trigger);
    if (trigger == nullptr) {
        return TriggerEditResult::refused(noTrigger(edit.trigger));
    }
    if (std::string problem = sectionProblem(edit.line, edit.path.section); !problem.empty()) {
        return TriggerEditResult::refused(std::move(problem));
    }
    // Printed while the line is still whole; put receives it by move on the next line.
    std::string text = LinePrinter(functions_).print(edit.line);
    if (std::string refusal = TriggerLines().put(*trigger, edit.path, std::move(edit.line));
        !refusal.empty()) {
        return TriggerEditResult::refused(std::move(refusal));
    }
    return TriggerEditResult::done(quoted(edit.trigger) + ": added " + text);
}

TriggerEditResult TriggerEditor::edit(SetTriggerLine&& edit) {
    qsl::Trigger* trigger = findTrigger(edit.trigger);
    if (trigger == nullptr) {
        return TriggerEditResult::refused(noTrigger(edit.trigger));
    }
    if (std::string problem = sectionProblem(edit.line, edit.path.section); !problem.empty()) {
        return TriggerEditResult::refused(std::move(problem));
    }
    const TriggerLines lines;
    // The old line is taken out and the new one put in at the same path, which still names the
    // same gap because nothing else in the list has changed. Any refusal from here on leaves the
    // trigger without its old line, so the caller must drop its copy.
    auto taken = lines.take(*trigger, edit.path);
    if (auto* refusal = std::get_if<std::string>(&taken)) {
        return TriggerEditResult::refused(std::move(*refusal));
    }
    // Replacing an if line changes its condition only: the lines inside stay.
    if (qsl::IfThenElse* old = ifBlockOf(std::get<TriggerLine>(taken))) {
        if (qsl::IfThenElse* replacement = ifBlockOf(edit.line)) {
            // Whatever the new if line brought in its own blocks is overwritten by the old lines.
            replacement->thenActions = std::move(old->thenActions);
            replacement->elseActions = std::move(old->elseActions);
        } else if (!old->thenActions.empty() || !old->elseActions.empty()) {
            return TriggerEditResult::refused(
                "This if has lines in its blocks; delete them first or keep it an if");
        }
    }
    std::string text = LinePrinter(functions_).print(edit.line);
    if (std::string refusal = lines.put(*trigger, edit.path, std::move(edit.line)); !refusal.empty()) {
        return TriggerEditResult::refused(std::move(refusal));
    }
    return TriggerEditResult::done(quoted(edit.trigger) + ": " + text);
}

TriggerEditResult TriggerEditor::edit(MoveTriggerLine&& edit) {
    qsl::Trigger* trigger = findTrigger(edit.trigger);
    if (trigger == nullptr) {
        return TriggerEditResult::refused(noTrigger(edit.trigger));
    }
    const TriggerLines lines;
    // The target is written in terms of the trigger before the move, so it has to be checked
    // before it is shifted and before the line is taken out.
    if (std::string refusal = lines.checkInsertion(*trigger, edit.to); !refusal.empty()) {
        return TriggerEditResult::refused(std::move(refusal));
    }
    LinePath to = edit.to;
    if (std::string refusal = adjustForRemoval(edit.from, to); !refusal.empty()) {
        return TriggerEditResult::refused(std::move(refusal));
    }
    auto taken = lines.take(*trigger, edit.from);
    if (auto* refusal = std::get_if<std::string>(&taken)) {
        return TriggerEditResult::refused(std::move(*refusal));
    }
    TriggerLine& line = std::get<TriggerLine>(taken);
    // The section can be checked only now, since the kind of line is not known until it has been
    // taken. A comment may therefore move between sections, while an action stays among actions.
    if (std::string problem = sectionProblem(line, to.section); !problem.empty()) {
        return TriggerEditResult::refused(std::move(problem));
    }
    std::string text = LinePrinter(functions_).print(line);
    if (std::string refusal = lines.put(*trigger, to, std::move(line)); !refusal.empty()) {
        return TriggerEditResult::refused(std::move(refusal));
    }
    return TriggerEditResult::done(quoted(edit.trigger) + ": moved " + text);
}

TriggerEditResult TriggerEditor::edit(DeleteTriggerLine&& edit) {
    qsl::Trigger* trigger = findTrigger(edit.trigger);
    if (trigger == nullptr) {
        return TriggerEditResult::refused(noTrigger(edit.trigger));
    }
    auto taken = TriggerLines().take(*trigger, edit.path);
    if (auto* refusal = std::get_if<std::string>(&taken)) {
        return TriggerEditResult::refused(std::move(*refusal));
    }
    // The message prints the line from taken, which owns it now; an if block goes away together
    // with the lines inside it.
    return TriggerEditResult::done(quoted(edit.trigger) + ": deleted " +
                                   LinePrinter(functions_).print(std::get<TriggerLine>(taken)));
}

TriggerEditResult TriggerEditor::edit(EnableTriggerLine&& edit) {
    qsl::Trigger* trigger = findTrigger(edit.trigger);
    if (trigger == nullptr) {
        return TriggerEditResult::refused(noTrigger(edit.trigger));
    }
    const TriggerLines lines;
    auto taken = lines.take(*trigger, edit.path);
    if (auto* refusal = std::get_if<std::string>(&taken)) {
        return TriggerEditResult::refused(std::move(*refusal));
    }
    TriggerLine& line = std::get<TriggerLine>(taken);

    // A line that is off is stored as a comment holding its printed text, so turning it on means
    // parsing that text again for the path's section. An ordinary comment is turned on as well if
    // it happens to read as a line.
    if (edit.enabled) {
        const auto* comment = std::get_if<qsl::Comment>(&line);
        if (comment == nullptr) {
            return TriggerEditResult::refused("This line is on already");
        }
        auto parsed = LineParser(functions_).parse(edit.path.section, comment->text);
        if (const auto* error = std::get_if<qsl::Error>(&parsed)) {
            return TriggerEditResult::refused("This comment is not a line: " + error->message);
        }
        TriggerLine& restored = std::get<TriggerLine>(parsed);
        // The line parser can also answer with a comment. Putting that back would report a line
        // turned on that still does nothing.
        if (std::holds_alternative<qsl::Comment>(restored)) {
            return TriggerEditResult::refused("This comment is not a line");
        }
        std::string message = quoted(edit.trigger) + ": turned on " + comment->text;
        if (std::string refusal = lines.put(*trigger, edit.path, std::move(restored)); !refusal.empty()) {
            return TriggerEditResult::refused(std::move(refusal));
        }
        return TriggerEditResult::done(std::move(message));
    }

    // An if line alone would leave its blocks without a header.
    if (ifBlockOf(line) != nullptr) {
        return TriggerEditResult::refused("An if block cannot be turned off as one line; turn off its lines");
    }
    if (std::holds_alternative<qsl::Comment>(line)) {
        return TriggerEditResult::refused("This line is off already");
    }
    std::string text = LinePrinter(functions_).print(line);
    // The comment gets a copy of the text, as the message below needs it too. This printed form is
    // what a later turning on will parse.
    if (std::string refusal = lines.put(*trigger, edit.path, qsl::Comment{text}); !refusal.empty()) {
        return TriggerEditResult::refused(std::move(refusal));
    }
    return TriggerEditResult::done(quoted(edit.trigger) + ": turned off " + text);
}

TriggerEditResult TriggerEditor::edit(SetTriggerArgument&& edit) {
    qsl::Trigger* trigger = findTrigger(edit.trigger);
    if (trigger == nullptr) {
        return TriggerEditResult::refused(noTrigger(edit.trigger));
    }
    auto found = ArgumentFinder().find(*trigger, edit.path);
    if (auto* refusal = std::get_if<std::string>(&found)) {
        return TriggerEditResult::refused(std::move(*refusal));
    }
    // Printed first, because either branch below moves parts out of the value.
    std::string value = qsl::Printer(functions_).print(edit.value.node);
    // The target is a pointer into the trigger: to a whole expression, which any new expression
    // may replace, or to the variable that a set line writes to, which must remain a variable
    // reference.
    const ValueReference target = std::get<ValueReference>(found);
    if (qsl::Expression* const* expression = std::get_if<qsl::Expression*>(&target)) {
        **expression = std::move(edit.value.node);
    } else {
        auto* written = std::get<qsl::VariableReference*>(target);
        auto* reference = std::get_if<qsl::VariableReference>(&edit.value.node);
        if (reference == nullptr) {
            return TriggerEditResult::refused("A set line sets a variable: " + value + " is not one");
        }
        // Only the name and keys are carried over, and only after the check above, so a refusal
        // here leaves the line unchanged.
        written->name = std::move(reference->name);
        written->keys = std::move(reference->keys);
    }
    return TriggerEditResult::done(quoted(edit.trigger) + ": " + edit.path.describe() + " = " + value);
}

}  // namespace qor_editor
