/*
 * Keeps a trigger set together with its canonical text and replaces the two only as a pair. load,
 * readContent and run each build a candidate apart and pass it to commit, which prints it, parses
 * the print and compares the two before storing anything. Failures come back as a non-empty
 * reason, and an empty string means success. writeContent goes the other way and turns the set
 * into rows of the map content.
 */
#include "core/triggers/map_triggers.h"

#include <cstddef>
#include <stdexcept>
#include <utility>
#include <variant>

#include "core/qsl/canonical_writer.h"
#include "core/qsl/catalogue.h"
#include "core/qsl/node_comparator.h"
#include "core/qsl/parser.h"
#include "core/qsl/trigger_rows_reader.h"

namespace qor_editor {

namespace {

qsl::TriggerMap emptySet() {
    qsl::TriggerMap set;
    set.formatVersion = 1;
    return set;
}

// Has no subject of its own: run and readContent put "the trigger set" before it, while load
// returns it as it is.
constexpr std::string_view notWritable = "cannot be written as text: ";

}  // namespace

// text_ is printed from set_, so set_ must be declared before it in the class: members are
// initialised in declaration order, whatever the order of this list.
MapTriggers::MapTriggers(const qsl::FunctionTable& functions)
    : functions_(functions), set_(emptySet()), text_(qsl::Printer(functions).print(set_)) {}

void MapTriggers::clear() {
    qsl::TriggerMap set = emptySet();
    // Printed before either member is assigned, so a throw here leaves the old pair intact.
    std::string text = qsl::Printer(functions_).print(set);
    set_ = std::move(set);
    text_ = std::move(text);
}

std::string MapTriggers::commit(qsl::TriggerMap candidate) {
    std::string text;
    try {
        text = qsl::Printer(functions_).print(candidate);
    } catch (const std::out_of_range& error) {
        // A call naming a function the catalogue lacks has no text form.
        return std::string(notWritable) + error.what();
    }
    // run starts each edit by parsing the stored text, so a set whose text does not parse must not
    // get in.
    auto parsed = qsl::Parser(functions_).parseTriggerMap(text);
    if (auto* error = std::get_if<qsl::Error>(&parsed)) {
        return std::string(notWritable) + error->describe();
    }
    qsl::TriggerMap& readBack = std::get<0>(parsed).node;
    // Catches text that parses without error but means a different set, which a check for parse
    // errors alone would let through.
    if (!qsl::NodeComparator().compare(readBack, candidate)) {
        return std::string(notWritable) + "it reads back as something else";
    }
    // The parsed-back set, not the candidate: its spans refer to the new text.
    set_ = std::move(readBack);
    text_ = std::move(text);
    // The returns above come before the assignments, so a refused candidate leaves the former set
    // and text in place.
    return {};
}

std::string MapTriggers::load(std::string_view text) {
    auto parsed = qsl::Parser(functions_).parseTriggerMap(text);
    if (auto* error = std::get_if<qsl::Error>(&parsed)) {
        std::string reason = error->describe();
        // Text that does not parse leaves an empty set behind, not the previous one.
        clear();
        return reason;
    }
    return commit(std::move(std::get<0>(parsed).node));
}

bool MapTriggers::empty() const {
    return set_.categories.empty() && set_.variables.empty() && set_.initialValues.empty() &&
           set_.triggers.empty();
}

TriggerEditResult MapTriggers::run(TriggerEdit edit, const PredefinedDefaults& defaults) {
    // The edit works on a set parsed afresh from the stored text, so set_ is untouched until
    // commit accepts the outcome.
    auto parsed = qsl::Parser(functions_).parseTriggerMap(text_);
    if (auto* error = std::get_if<qsl::Error>(&parsed)) {
        return TriggerEditResult::refused("the trigger set does not read back: " + error->describe());
    }
    qsl::TriggerMap copy = std::move(std::get<0>(parsed).node);
    TriggerEditResult result = TriggerEditor(copy, functions_, defaults).apply(std::move(edit));
    // Whatever the editor did to the copy before refusing is dropped with it.
    if (!result.refusal.empty()) {
        return result;
    }
    std::string reason = commit(std::move(copy));
    // The edit itself was accepted but its outcome has no faithful text form, so the editor's
    // result gives way to a refusal.
    if (!reason.empty()) {
        return TriggerEditResult::refused("Not changed: the trigger set " + reason);
    }
    return result;
}

// The pointer leads into set_, which clear and a successful commit replace, so it must not be kept
// across a change. If several triggers share the name, the first one is found.
const qsl::Spanned<qsl::Trigger>* MapTriggers::findTrigger(std::string_view name) const {
    for (const qsl::TriggerEntry& entry : set_.triggers) {
        const auto* trigger = std::get_if<qsl::Spanned<qsl::Trigger>>(&entry);
        if (trigger != nullptr && trigger->node.name == name) {
            return trigger;
        }
    }
    return nullptr;
}

std::string MapTriggers::triggerText(const qsl::Trigger& trigger) const {
    return qsl::Printer(functions_).print(trigger);
}

void MapTriggers::writeContent(qor_map::MapContent& content) const {
    const qsl::Printer printer(functions_);
    std::vector<qor_map::TriggerCategoryRow> categories;
    std::vector<qor_map::TriggerVariableRow> variables;
    std::vector<qor_map::TriggerRow> triggers;
    std::vector<qor_map::PredefinedInitialRow> initials;
    for (const qsl::CategoryEntry& entry : set_.categories) {
        if (const auto* category = std::get_if<qsl::Spanned<qsl::Category>>(&entry)) {
            // The row number is the count of rows so far, so entries of other kinds leave no gap:
            // a category, a comment and a category give rows 0 and 1. The three lists below number
            // their rows in the same way.
            categories.push_back({static_cast<int64_t>(categories.size()), category->node.name});
        }
    }
    for (const qsl::VariableEntry& entry : set_.variables) {
        if (const auto* variable = std::get_if<qsl::Spanned<qsl::Variable>>(&entry)) {
            variables.push_back(
                {static_cast<int64_t>(variables.size()), variable->node.name,
                 std::string(qsl::valueTypeNames.at(static_cast<std::size_t>(variable->node.type))),
                 printer.print(variable->node.initialValue.node)});
        }
    }
    for (const qsl::TriggerEntry& entry : set_.triggers) {
        if (const auto* trigger = std::get_if<qsl::Spanned<qsl::Trigger>>(&entry)) {
            const qsl::Trigger& node = trigger->node;
            // The row holds the full printed trigger as well as its name, category and flags, so
            // those values appear both as columns and inside the text.
            triggers.push_back({static_cast<int64_t>(triggers.size()), node.name, node.category, node.enabled,
                                node.initiallyOn, printer.print(node)});
        }
    }
    for (const qsl::InitialValueEntry& entry : set_.initialValues) {
        if (const auto* initial = std::get_if<qsl::Spanned<qsl::PredefinedInitialValue>>(&entry)) {
            initials.push_back({static_cast<int64_t>(initials.size()),
                                printer.print(initial->node.variable.node),
                                printer.print(initial->node.value.node)});
        }
    }
    // Built aside first so that a throwing print leaves the content whole.
    content.triggerCategories = std::move(categories);
    content.triggerVariables = std::move(variables);
    content.triggers = std::move(triggers);
    content.predefinedInitials = std::move(initials);
}

std::string MapTriggers::readContent(const qor_map::MapContent& content) {
    auto read = qsl::TriggerRowsReader(functions_).read(content);
    // The reader's message is passed on as it stands, and the present set is kept, as it is when
    // commit refuses.
    if (auto* error = std::get_if<std::string>(&read)) {
        return std::move(*error);
    }
    std::string reason = commit(std::move(std::get<qsl::TriggerMap>(read)));
    if (!reason.empty()) {
        return "the trigger set " + reason;
    }
    return {};
}

}  // namespace qor_editor
