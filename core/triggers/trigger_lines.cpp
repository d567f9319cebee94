/*
 * Finds, removes and inserts single lines in a trigger's syntax tree, addressed by path. Each
 * operation first resolves the path to the list that holds the line and compares the index with
 * that list's size, so a bad path ends in a refusal text before anything has changed. That check
 * is also what lets the later code use the resolved actions list without testing for null.
 */
#include "core/triggers/trigger_lines.h"

namespace qor_editor {

namespace {

// The actions list that directly holds the line, or null when a step does not
// pass through an if-block.
qsl::TreeList<qsl::Spanned<qsl::Action>>* actionList(qsl::Trigger& trigger, const LinePath& path) {
    // Each step needs an if-block at the current index, then enters one of its branches and takes
    // over the step's index. For index 2 with the step then/1, entry 2 must be an if-block; the
    // result is its thenActions, with 1 as the index left over.
    qsl::TreeList<qsl::Spanned<qsl::Action>>* list = &trigger.actions;
    uint64_t index = path.index;
    for (const BlockStep& step : path.steps) {
        if (index >= list->size()) {
            return nullptr;
        }
        auto* decision = std::get_if<qsl::IfThenElse>(&(*list)[index].node);
        if (decision == nullptr) {
            return nullptr;
        }
        list = step.branch == IfBranch::then ? &decision->thenActions : &decision->elseActions;
        index = step.index;
    }
    // The last index has not been compared with this list's size; that is left to the callers,
    // since finding and inserting have different limits.
    return list;
}

// The size of the list that holds the line, or nothing when there is none.
std::optional<std::size_t> targetSize(qsl::Trigger& trigger, const LinePath& path) {
    // Events and conditions do not nest, so a path with steps names nothing in them.
    switch (path.section) {
        case TriggerSection::events:
            return path.steps.empty() ? std::optional(trigger.events.size()) : std::nullopt;
        case TriggerSection::conditions:
            return path.steps.empty() ? std::optional(trigger.conditions.size()) : std::nullopt;
        case TriggerSection::actions:
            if (auto* list = actionList(trigger, path)) {
                return list->size();
            }
            return std::nullopt;
    }
    return std::nullopt;
}

// Strictly below the size, as a line must be there; checkInsertion also accepts the size itself.
bool lineExists(qsl::Trigger& trigger, const LinePath& path) {
    const auto size = targetSize(trigger, path);
    return size && path.lineIndex() < *size;
}

// An inserted line has no position in the trigger's text, so its entry gets this default span.
constexpr qsl::SourceSpan noSpan{};

}  // namespace

std::string noLineRefusal(const LinePath& path) {
    return "No line " + path.describe() + " in this trigger";
}

std::variant<LineReference, std::string> TriggerLines::find(qsl::Trigger& trigger,
                                                            const LinePath& path) const {
    if (!lineExists(trigger, path)) {
        return noLineRefusal(path);
    }
    const std::size_t n = path.lineIndex();
    switch (path.section) {
        case TriggerSection::events: {
            qsl::EventEntry& entry = trigger.events[n];
            // Comments are tested first in every section, so a caller gets a comment pointer for
            // them and not an action that holds one.
            if (auto* comment = std::get_if<qsl::Spanned<qsl::Comment>>(&entry)) {
                return LineReference(&comment->node);
            }
            return LineReference(&std::get<qsl::Spanned<qsl::Event>>(entry).node);
        }
        case TriggerSection::conditions: {
            qsl::ConditionEntry& entry = trigger.conditions[n];
            if (auto* comment = std::get_if<qsl::Spanned<qsl::Comment>>(&entry)) {
                return LineReference(&comment->node);
            }
            return LineReference(&std::get<qsl::Spanned<qsl::Condition>>(entry).node);
        }
        case TriggerSection::actions: {
            // lineExists resolved the same path above, so the list is not null here.
            qsl::Action& action = (*actionList(trigger, path))[n].node;
            if (auto* comment = std::get_if<qsl::Comment>(&action)) {
                return LineReference(comment);
            }
            return LineReference(&action);
        }
    }
    return noLineRefusal(path);
}

// The entry is moved out before the erase, which destroys what is left in the list. After that, a
// path worked out earlier for a later line of the same list is one too high.
std::variant<TriggerLine, std::string> TriggerLines::take(qsl::Trigger& trigger, const LinePath& path) const {
    if (!lineExists(trigger, path)) {
        return noLineRefusal(path);
    }
    const auto n = static_cast<std::ptrdiff_t>(path.lineIndex());
    switch (path.section) {
        case TriggerSection::events: {
            qsl::EventEntry entry = std::move(trigger.events[n]);
            trigger.events.erase(trigger.events.begin() + n);
            if (auto* comment = std::get_if<qsl::Spanned<qsl::Comment>>(&entry)) {
                // The alternative is chosen by its place in TriggerLine: 0 event, 1 condition, 2
                // action, 3 comment. These numbers have to follow if the order of that variant
                // changes.
                return TriggerLine(std::in_place_index<3>, std::move(comment->node));
            }
            return TriggerLine(std::in_place_index<0>,
                               std::move(std::get<qsl::Spanned<qsl::Event>>(entry).node));
        }
        case TriggerSection::conditions: {
            qsl::ConditionEntry entry = std::move(trigger.conditions[n]);
            trigger.conditions.erase(trigger.conditions.begin() + n);
            if (auto* comment = std::get_if<qsl::Spanned<qsl::Comment>>(&entry)) {
                return TriggerLine(std::in_place_index<3>, std::move(comment->node));
            }
            return TriggerLine(std::in_place_index<1>,
                               std::move(std::get<qsl::Spanned<qsl::Condition>>(entry).node));
        }
        case TriggerSection::actions: {
            auto& list = *actionList(trigger, path);
            qsl::Action action = std::move(list[n].node);
            list.erase(list.begin() + n);
            // Unwraps the comment from the action, which keeps the rule that a TriggerLine never
            // carries a comment as an action.
            if (auto* comment = std::get_if<qsl::Comment>(&action)) {
                return TriggerLine(std::in_place_index<3>, std::move(*comment));
            }
            return TriggerLine(std::in_place_index<2>, std::move(action));
        }
    }
    return noLineRefusal(path);
}

// A list of three lines accepts the indices 0 to 3 and refuses 4. The kind of line is not looked
// at, so put can still refuse after this check has passed.
std::string TriggerLines::checkInsertion(qsl::Trigger& trigger, const LinePath& path) const {
    const auto size = targetSize(trigger, path);
    if (!size || path.lineIndex() > *size) {
        return noLineRefusal(path);
    }
    return {};
}

// A refusal leaves the trigger unchanged, but the line was passed by value: a caller that moved it
// in does not get it back.
std::string TriggerLines::put(qsl::Trigger& trigger, const LinePath& path, TriggerLine line) const {
    if (std::string refusal = checkInsertion(trigger, path); !refusal.empty()) {
        return refusal;
    }
    const auto n = static_cast<std::ptrdiff_t>(path.lineIndex());
    // Comments may go into any section, so each case tries them before its own kind of line.
    auto* comment = std::get_if<qsl::Comment>(&line);
    switch (path.section) {
        case TriggerSection::events: {
            if (comment != nullptr) {
                trigger.events.insert(trigger.events.begin() + n,
                                      qsl::Spanned<qsl::Comment>{noSpan, std::move(*comment)});
            } else if (auto* event = std::get_if<qsl::Event>(&line)) {
                trigger.events.insert(trigger.events.begin() + n,
                                      qsl::Spanned<qsl::Event>{noSpan, std::move(*event)});
            } else {
                return "Only events go into Events";
            }
            return {};
        }
        case TriggerSection::conditions: {
            if (comment != nullptr) {
                trigger.conditions.insert(trigger.conditions.begin() + n,
                                          qsl::Spanned<qsl::Comment>{noSpan, std::move(*comment)});
            } else if (auto* condition = std::get_if<qsl::Condition>(&line)) {
                trigger.conditions.insert(trigger.conditions.begin() + n,
                                          qsl::Spanned<qsl::Condition>{noSpan, std::move(*condition)});
            } else {
                return "Only conditions go into Conditions";
            }
            return {};
        }
        case TriggerSection::actions: {
            auto& list = *actionList(trigger, path);
            if (comment != nullptr) {
                // The list holds nothing but actions, so the comment is wrapped in one; find and
                // take undo this.
                list.insert(list.begin() + n,
                            qsl::Spanned<qsl::Action>{noSpan, qsl::Action(std::move(*comment))});
            } else if (auto* action = std::get_if<qsl::Action>(&line)) {
                list.insert(list.begin() + n, qsl::Spanned<qsl::Action>{noSpan, std::move(*action)});
            } else {
                return "Only actions go into Actions";
            }
            return {};
        }
    }
    // Reached just for a section value outside the enumeration.
    return noLineRefusal(path);
}

}  // namespace qor_editor
