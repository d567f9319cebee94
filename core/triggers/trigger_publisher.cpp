/*
 * Rebuilds the store's tables for a map's triggers from the parsed set, its check errors and the
 * run errors of a played game. publish empties the tables and fills them in an order that matters:
 * triggers and their lines first, then variables and initial values, and the run errors last,
 * because those link to row ids and names gathered before. Errors are grouped beforehand by
 * trigger or, without one, by source line. The function catalogue does not depend on the map and
 * has its own method, which replaces only its own table.
 */
#include "core/triggers/trigger_publisher.h"

#include <charconv>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

#include "core/qsl/canonical_writer.h"
#include "core/qsl/name_tables.h"
#include "core/store/rows.h"
#include "core/triggers/trigger_line_writer.h"

namespace qor_editor {

namespace {

std::string_view kindWord(qsl::FunctionKind kind) {
    switch (kind) {
        case qsl::FunctionKind::event:
            return "event";
        case qsl::FunctionKind::value:
            return "call";
        case qsl::FunctionKind::action:
            return "action";
    }
    return "";
}

// The enumeration value is the index into the name table; at() throws if the table has no entry
// for it.
std::string_view typeWord(qsl::ValueType type) {
    return qsl::valueTypeNames.at(static_cast<std::size_t>(type));
}

// Both bits give "zero_hour,generals", in that fixed order; with neither set the text is empty.
std::string gamesText(uint8_t games) {
    bool zeroHour = (games & qsl::GameBits::zeroHour) != 0;
    bool generals = (games & qsl::GameBits::generals) != 0;
    if (zeroHour) {
        return generals ? "zero_hour,generals" : "zero_hour";
    }
    return generals ? "generals" : "";
}

// The longest 64-bit value takes 20 characters with its sign, so the buffer suffices and the error
// can be ignored.
std::string decimal(int64_t value) {
    char buffer[24];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)error;
    return std::string(buffer, end);
}

// "variables/12" and the like: digits only after the prefix, fitting in 64 bits.
std::optional<uint64_t> indexAfter(std::string_view path, std::string_view prefix) {
    // The "<=" also turns away a bare prefix with no digits behind it.
    if (path.size() <= prefix.size() || path.substr(0, prefix.size()) != prefix) {
        return std::nullopt;
    }
    const std::string_view digits = path.substr(prefix.size());
    uint64_t value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars stops at the first character that is no digit and still reports success, so "12x"
    // would pass as 12 without the test of end.
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

// lower_bound lands on the first of several errors on a line, and the multimap keeps those in the
// order they were given.
std::string firstMessageOn(const LineWriter::ErrorsByLine& errors, uint32_t line) {
    auto found = errors.lower_bound(line);
    if (found != errors.end() && found->first == line) {
        return found->second->message;
    }
    return {};
}

// Caps the count at INT32_MAX, so a huge size does not turn negative.
int32_t count32(std::size_t count) {
    return count > static_cast<std::size_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(count);
}

// What was published for one trigger, for the run-time error rows.
struct PublishedTrigger {
    // The store's id of the trigger row. The map below it, from line path to line row id, is a
    // copy, because the writer that built it is gone after one pass of the loop.
    int64_t id = 0;
    std::map<std::string, int64_t, std::less<>> lines;
};

}  // namespace

// Parts go before the lines they belong to, and lines and check errors before their triggers.
// Function rows stay, as publishFunctions replaces those.
void TriggerPublisher::clear() {
    store_.removeAll<MapTriggerPartRow>();
    store_.removeAll<MapTriggerLineRow>();
    store_.removeAll<MapTriggerErrorRow>();
    store_.removeAll<MapTriggerRunErrorRow>();
    store_.removeAll<MapTriggerRow>();
    store_.removeAll<MapTriggerCategoryRow>();
    store_.removeAll<MapTriggerVariableRow>();
    store_.removeAll<MapPredefinedVariableRow>();
    store_.removeAll<MapTriggerPresetRow>();
}

void TriggerPublisher::publishFunctions() {
    store_.removeAll<TriggerFunctionRow>();
    for (const qsl::FunctionEntry& function : functions_.functions()) {
        TriggerFunctionRow row;
        row.function_id = std::string(function.name);
        row.kind = std::string(kindWord(function.kind));
        row.category = std::string(function.category);
        row.name = std::string(function.title);
        row.phrase = std::string(function.phrase);
        row.hint = std::string(function.summary);
        row.help = std::string(function.help);
        // Builds a ready call from the parameters' defaults: a function F with the defaults 1 and
        // 2 gives "F(1, 2)", one without parameters "F()".
        row.default_text = std::string(function.name) + "(";
        for (std::size_t i = 0; i < function.parameters.size(); ++i) {
            const qsl::ParameterEntry& parameter = function.parameters[i];
            if (i > 0) {
                row.parameter_types += ",";
                row.default_text += ", ";
            }
            row.parameter_types += typeWord(parameter.type);
            row.default_text += parameter.defaultText;
        }
        row.default_text += ")";
        if (function.kind == qsl::FunctionKind::value) {
            row.return_type = std::string(typeWord(function.resultType));
        }
        row.games = gamesText(function.games);
        store_.insert(row);
    }
}

// Replaces what was published before and returns the number of check errors. The maps built here
// point into errors and the set, so both must stay unchanged during the call.
uint32_t TriggerPublisher::publish(const MapTriggers& triggers, const std::vector<qsl::Error>& errors,
                                   const std::vector<PredefinedVariableKey>& keys,
                                   const std::vector<TriggerPreset>& presets,
                                   const std::vector<PlayTriggerError>& runErrors) {
    clear();
    const qsl::TriggerMap& set = triggers.triggerMap();
    const qsl::Printer printer(functions_);

    std::map<std::size_t, LineWriter::ErrorsByLine> triggerErrors;
    LineWriter::ErrorsByLine setErrors;
    for (const qsl::Error& error : errors) {
        // The key is the trigger's index in set.triggers, where comments between triggers count
        // too. Errors without a trigger are looked up later by the source line of a variable or
        // initial value.
        if (error.trigger) {
            triggerErrors[*error.trigger].emplace(error.span.line, &error);
        } else {
            setErrors.emplace(error.span.line, &error);
        }
    }

    int32_t position = 0;
    for (const qsl::CategoryEntry& entry : set.categories) {
        const auto* category = std::get_if<qsl::Spanned<qsl::Category>>(&entry);
        if (category == nullptr) {
            continue;
        }
        // Counted by comparing category names over the whole set, so comments among the triggers
        // do not count.
        std::size_t count = 0;
        for (const qsl::TriggerEntry& triggerEntry : set.triggers) {
            const auto* trigger = std::get_if<qsl::Spanned<qsl::Trigger>>(&triggerEntry);
            if (trigger != nullptr && trigger->node.category == category->node.name) {
                ++count;
            }
        }
        store_.insert(MapTriggerCategoryRow{0, position++, category->node.name, count32(count), false});
    }

    std::map<std::string, LineWriter::RunErrorsByPath, std::less<>> runErrorsByTrigger;
    for (const PlayTriggerError& error : runErrors) {
        if (!error.trigger.empty()) {
            // emplace keeps the first message for a path, and that one is shown on the line.
            // Repeated errors still get their own rows at the end.
            runErrorsByTrigger[error.trigger].emplace(error.path, error.message);
        }
    }

    // Writers keep a reference to the error map they are given, so the empty one has to live as
    // long as the loop.
    const LineWriter::ErrorsByLine noErrors;
    std::map<std::string, PublishedTrigger, std::less<>> published;
    position = 0;
    // index includes comment entries, to match the keys of triggerErrors; position counts triggers
    // alone, so the published order has no gaps.
    for (std::size_t index = 0; index < set.triggers.size(); ++index) {
        const auto* spanned = std::get_if<qsl::Spanned<qsl::Trigger>>(&set.triggers[index]);
        if (spanned == nullptr) {
            continue;
        }
        const qsl::Trigger& trigger = spanned->node;
        auto ownErrors = triggerErrors.find(index);
        const LineWriter::ErrorsByLine& errorsOfTrigger =
            ownErrors == triggerErrors.end() ? noErrors : ownErrors->second;
        auto ownRunErrors = runErrorsByTrigger.find(trigger.name);
        const LineWriter::RunErrorsByPath* runErrorsOfTrigger =
            ownRunErrors == runErrorsByTrigger.end() ? nullptr : &ownRunErrors->second;

        MapTriggerRow row;
        row.position = position++;
        row.name = trigger.name;
        row.category = trigger.category;
        row.enabled = trigger.enabled;
        row.initially_on = trigger.initiallyOn;
        for (std::size_t i = 0; i < trigger.comments.size(); ++i) {
            if (i > 0) {
                row.comment += '\n';
            }
            row.comment += trigger.comments[i].node.text;
        }
        row.text = triggers.triggerText(trigger);
        row.error_count = count32(errorsOfTrigger.size());
        row.failed = runErrorsOfTrigger != nullptr;
        row.event_count = count32(trigger.events.size());
        row.condition_count = count32(trigger.conditions.size());
        // Entries at the top level, comments included; actions inside if-blocks are not counted.
        row.action_count = count32(trigger.actions.size());
        // Stored before its lines, since the writer puts this id into each row.
        const int64_t triggerId = store_.insert(row);

        LineWriter writer(store_, set, functions_, triggerId, errorsOfTrigger, runErrorsOfTrigger);
        writer.write(trigger);
        // When two triggers share a name the first stays, and run errors, which know just the
        // name, link to that one.
        published.emplace(trigger.name, PublishedTrigger{triggerId, writer.idsByPath()});

        const uint32_t firstLine = spanned->span.line;
        for (const auto& [line, error] : errorsOfTrigger) {
            MapTriggerErrorRow errorRow;
            errorRow.trigger_id = triggerId;
            errorRow.subject = trigger.name;
            // An error on a source line where no event, condition or action starts keeps its row
            // without a line path.
            if (auto path = writer.pathsByLine().find(line); path != writer.pathsByLine().end()) {
                errorRow.line_path = path->second;
            }
            errorRow.line = line < firstLine ? 1 : count32(static_cast<std::size_t>(line - firstLine) + 1);
            errorRow.column = count32(error->span.column);
            errorRow.length = count32(error->span.length);
            errorRow.message = error->message;
            store_.insert(errorRow);
        }
    }

    std::vector<std::string> variableNames;
    for (const qsl::VariableEntry& entry : set.variables) {
        const auto* variable = std::get_if<qsl::Spanned<qsl::Variable>>(&entry);
        if (variable == nullptr) {
            continue;
        }
        MapTriggerVariableRow row;
        // Comments take no number, so position equals the index in variableNames, which the run
        // errors below use to find a name.
        row.position = count32(variableNames.size());
        row.name = variable->node.name;
        row.type = std::string(qsl::valueTypeNames.at(static_cast<std::size_t>(variable->node.type)));
        row.initial_value = printer.print(variable->node.initialValue.node);
        row.error = firstMessageOn(setErrors, variable->span.line);
        store_.insert(row);
        variableNames.push_back(variable->node.name);
    }

    // Two views of the initial values: this list keeps their order for the run errors, while the
    // map is used up as the rows are written.
    std::vector<std::string> initialReferences;
    std::map<std::string, const qsl::Spanned<qsl::PredefinedInitialValue>*> initialsLeft;
    for (const qsl::InitialValueEntry& entry : set.initialValues) {
        const auto* initial = std::get_if<qsl::Spanned<qsl::PredefinedInitialValue>>(&entry);
        if (initial == nullptr) {
            continue;
        }
        std::string reference = printer.print(initial->node.variable.node);
        // Copies the reference, so it must stay ahead of the move on the next line. Of two equal
        // references the map keeps the first.
        initialsLeft.emplace(reference, initial);
        initialReferences.push_back(std::move(reference));
    }

    // Writes one predefined variable and takes its initial value, if the map sets one, out of
    // initialsLeft. A later call with the same reference therefore finds none.
    auto insertPredefined = [&](std::string name, std::string reference, std::string label,
                                std::optional<int32_t> gameValue) {
        MapPredefinedVariableRow row;
        if (const qsl::PredefinedVariableEntry* entry = functions_.findPredefinedVariable(name)) {
            row.display_name = std::string(entry->title);
            row.value_type = std::string(qsl::valueTypeNames.at(static_cast<std::size_t>(entry->valueType)));
        }
        if (gameValue) {
            row.default_value = decimal(*gameValue);
        }
        if (auto found = initialsLeft.find(reference); found != initialsLeft.end()) {
            row.initial_value = printer.print(found->second->node.value.node);
            row.error = firstMessageOn(setErrors, found->second->span.line);
            // A comparison of texts, made just when the map sets a value: with the default 5, a
            // printed 5 leaves it false and a 7 makes it true.
            row.purple = row.initial_value != row.default_value;
            initialsLeft.erase(found);
        }
        // Moved last, because the lookups above still need the name and the reference.
        row.name = std::move(name);
        row.reference = std::move(reference);
        row.label = std::move(label);
        store_.insert(row);
    };
    for (const PredefinedVariableKey& key : keys) {
        insertPredefined(key.name, key.reference, key.label, key.defaultValue);
    }
    // What the map sets beyond the offered keys, in byte order of the reference.
    while (!initialsLeft.empty()) {
        auto first = initialsLeft.begin();
        // Must be a copy, since the call erases the map entry that first points to. That erase is
        // also what ends the loop.
        std::string reference = first->first;
        insertPredefined(first->second->node.variable.node.name, reference, reference, std::nullopt);
    }

    for (const TriggerPreset& preset : presets) {
        store_.insert(MapTriggerPresetRow{0, preset.valueType, preset.label, preset.textForm});
    }

    for (const PlayTriggerError& error : runErrors) {
        MapTriggerRunErrorRow row;
        // An error whose trigger or line is not found still gets a row, just without the link.
        if (auto trigger = published.find(error.trigger); trigger != published.end()) {
            row.trigger_id = trigger->second.id;
            if (auto line = trigger->second.lines.find(error.path); line != trigger->second.lines.end()) {
                row.line_id = line->second;
            }
        }
        row.trigger_name = error.trigger;
        if (!error.trigger.empty()) {
            // Errors outside a trigger are named by their path: "variables/2" gives the third
            // variable. An index past the end of the list leaves the subject unset.
            row.subject = error.trigger;
        } else if (auto n = indexAfter(error.path, "variables/"); n && *n < variableNames.size()) {
            row.subject = variableNames[*n];
        } else if (auto m = indexAfter(error.path, "initials/"); m && *m < initialReferences.size()) {
            row.subject = initialReferences[*m];
        }
        row.line_path = error.path;
        row.line = error.line;
        row.column = error.column;
        row.length = error.length;
        row.frame = error.frame;
        row.kind = std::string(qsl::runtimeErrorKindName(error.kind));
        row.message = error.message;
        store_.insert(row);
    }

    // Counts the errors with a trigger and those without, capped at the largest 32-bit value.
    return errors.size() > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(errors.size());
}

}  // namespace qor_editor
