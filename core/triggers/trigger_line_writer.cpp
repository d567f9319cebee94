/*
 * Flattens one parsed trigger into the rows of the editor's list and stores them. The walk goes
 * through events, conditions and actions in turn, and a single running counter numbers headers and
 * lines alike, so the order of calls is the order on screen. A line row is stored before its
 * phrase parts, because the parts carry the id that the store returns. On the way two maps fill
 * up, source line to path and path to row id; the publisher reads them after write to attach
 * errors to lines.
 */
#include "core/triggers/trigger_line_writer.h"

#include <cstddef>
#include <utility>
#include <variant>

#include "core/qsl/catalogue.h"
#include "core/qsl/name_tables.h"
#include "core/store/rows.h"

namespace qor_editor {

namespace {

// With the list's size as index this names the slot behind the last line, which
// TriggerLines::checkInsertion accepts as an append.
std::string pathText(TriggerSection section, std::size_t index) {
    return std::string(sectionWord(section)) + "/" + std::to_string(index);
}

// The slot one further in the same list. Only the innermost index moves: a top-level index 2
// becomes 3, while a path inside an if-block keeps its outer indices and raises that of its last
// step.
LinePath nextPath(LinePath path) {
    if (path.steps.empty()) {
        ++path.index;
    } else {
        ++path.steps.back().index;
    }
    return path;
}

// The position in valueTypeNames is cast straight to ValueType, so the table must keep the order
// of the enumeration. A word that is not in the table gives an empty text.
std::string typeHelp(std::string_view word) {
    for (std::size_t i = 0; i < qsl::valueTypeNames.size(); ++i) {
        if (qsl::valueTypeNames[i] == word) {
            return std::string(qsl::valueTypeHelp(static_cast<qsl::ValueType>(i)));
        }
    }
    return {};
}

// A comment would come out as "action" here; actions() handles comments before it asks for the
// kind.
std::string_view actionKind(const qsl::Action& action) {
    if (std::holds_alternative<qsl::SetVariable>(action)) {
        return "set";
    }
    if (std::holds_alternative<qsl::IfThenElse>(action)) {
        return "if";
    }
    return "action";
}

}  // namespace

// The store, the function table and both error maps are held by reference or pointer, so they must
// outlive the writer. A null runErrors means that the trigger has no run-time messages.
LineWriter::LineWriter(Storage& store, const qsl::TriggerMap& set, const qsl::FunctionTable& functions,
                       int64_t triggerId, const ErrorsByLine& errors, const RunErrorsByPath* runErrors)
    : store_(store),
      functions_(functions),
      phrases_(set, functions),
      help_(functions),
      printer_(functions),
      parser_(functions),
      triggerId_(triggerId),
      errors_(errors),
      runErrors_(runErrors) {}

// One writer serves one trigger: neither the row counter nor the path maps are reset, so a second
// call would go on counting and mix the paths of two triggers. Headers are written for empty
// sections too, which gives those an add path.
void LineWriter::write(const qsl::Trigger& trigger) {
    header(TriggerSection::events, "Events", pathText(TriggerSection::events, 0),
           pathText(TriggerSection::events, trigger.events.size()), 0, "section");
    for (std::size_t i = 0; i < trigger.events.size(); ++i) {
        // The index counts comments as well as events, so that the path finds the same entry in
        // TriggerLines.
        const LinePath path{TriggerSection::events, i, {}};
        if (const auto* event = std::get_if<qsl::Spanned<qsl::Event>>(&trigger.events[i])) {
            line(path, "event", printer_.print(event->node), phrases_.build(event->node, path.describe()),
                 event->span.line, 0, help_.of(event->node), true);
        } else {
            const auto& note = std::get<qsl::Spanned<qsl::Comment>>(trigger.events[i]);
            comment(path, note.node, note.span.line, 0);
        }
    }
    header(TriggerSection::conditions, "Conditions", pathText(TriggerSection::conditions, 0),
           pathText(TriggerSection::conditions, trigger.conditions.size()), 0, "section");
    for (std::size_t i = 0; i < trigger.conditions.size(); ++i) {
        const LinePath path{TriggerSection::conditions, i, {}};
        if (const auto* condition = std::get_if<qsl::Spanned<qsl::Condition>>(&trigger.conditions[i])) {
            line(path, "condition", printer_.print(condition->node),
                 phrases_.build(condition->node, path.describe()), condition->span.line, 0,
                 help_.of(condition->node), true);
        } else {
            const auto& note = std::get<qsl::Spanned<qsl::Comment>>(trigger.conditions[i]);
            comment(path, note.node, note.span.line, 0);
        }
    }
    header(TriggerSection::actions, "Actions", pathText(TriggerSection::actions, 0),
           pathText(TriggerSection::actions, trigger.actions.size()), 0, "section");
    // Without a parent the branch is not read; the value passed here merely fills the parameter.
    actions(trigger.actions, nullptr, IfBranch::then, 0);
}

// Depth first: an if-block's own row, then the Then header with its actions, then the Else header
// with its actions. This keeps the row positions in reading order at any nesting.
void LineWriter::actions(const qsl::TreeList<qsl::Spanned<qsl::Action>>& list, const LinePath* parent,
                         IfBranch branch, int32_t depth) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        LinePath path;
        if (parent == nullptr) {
            path = LinePath{TriggerSection::actions, i, {}};
        } else {
            // A copy, so that the step added for this entry does not show in the paths of its
            // siblings.
            path = *parent;
            path.steps.push_back(BlockStep{branch, i});
        }
        const qsl::Spanned<qsl::Action>& entry = list[i];
        // Here a comment is an alternative of the action itself, not of the list entry as in
        // events and conditions, so it has to be sorted out first.
        if (const auto* note = std::get_if<qsl::Comment>(&entry.node)) {
            comment(path, *note, entry.span.line, depth);
            continue;
        }
        line(path, actionKind(entry.node), printer_.print(entry.node),
             phrases_.build(entry.node, path.describe()), entry.span.line, depth, help_.of(entry.node), true);
        if (const auto* decision = std::get_if<qsl::IfThenElse>(&entry.node)) {
            // If own is "actions/2" and the Then branch holds three actions, its header gets the
            // path "actions/2/then/0" and the add path "actions/2/then/3".
            const std::string own = path.describe();
            header(TriggerSection::actions, "Then", own + "/then/0",
                   own + "/then/" + std::to_string(decision->thenActions.size()), depth + 1, "then");
            actions(decision->thenActions, &path, IfBranch::then, depth + 1);
            header(TriggerSection::actions, "Else", own + "/else/0",
                   own + "/else/" + std::to_string(decision->elseActions.size()), depth + 1, "else");
            actions(decision->elseActions, &path, IfBranch::else_, depth + 1);
        }
    }
}

void LineWriter::header(TriggerSection section, std::string_view label, const std::string& path,
                        const std::string& addPath, int32_t depth, std::string_view kind) {
    MapTriggerLineRow row;
    row.trigger_id = triggerId_;
    row.position = rows_++;
    row.section = std::string(sectionWord(section));
    row.kind = std::string(kind);
    row.path = path;
    // A drop on the header goes to the front of its block, whereas add_path, given by the caller,
    // lies behind the last line.
    row.drop_path = path;
    row.add_path = addPath;
    row.depth = depth;
    row.enabled = true;
    row.phrase = std::string(label);
    store_.insert(row);
}

void LineWriter::line(const LinePath& path, std::string_view kind, std::string text,
                      std::vector<PhrasePart> parts, uint32_t lineNumber, int32_t depth, std::string help,
                      bool enabled) {
    MapTriggerLineRow row;
    row.trigger_id = triggerId_;
    row.position = rows_++;
    row.section = std::string(sectionWord(path.section));
    row.kind = std::string(kind);
    row.path = path.describe();
    // A drop on a line lands behind it: for index 2 the drop path has index 3.
    row.drop_path = nextPath(path).describe();
    row.depth = depth;
    row.enabled = enabled;
    row.text = std::move(text);
    // Has to come before the loop below, which moves the texts out of the parts.
    row.phrase = PhraseBuilder::join(parts);
    // The first error given for this line; the multimap keeps equal lines in order.
    if (auto found = errors_.lower_bound(lineNumber); found != errors_.end() && found->first == lineNumber) {
        row.error = found->second->message;
    }
    if (runErrors_ != nullptr) {
        if (auto found = runErrors_->find(row.path); found != runErrors_->end()) {
            row.run_error = found->second;
        }
    }
    row.help = std::move(help);
    // emplace keeps the first path, so when several lines start on one source line, errors there
    // go to the earliest of them.
    pathsByLine_.emplace(lineNumber, row.path);
    const int64_t id = store_.insert(row);
    idsByPath_.emplace(row.path, id);
    std::vector<MapTriggerPartRow> partRows;
    partRows.reserve(parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        PhrasePart& part = parts[i];
        MapTriggerPartRow& partRow = partRows.emplace_back();
        partRow.line_id = id;
        partRow.position = static_cast<int32_t>(i);
        // Reads valueType before it is moved into the row a few lines down.
        partRow.help = typeHelp(part.valueType);
        partRow.text = std::move(part.text);
        partRow.path = std::move(part.path);
        partRow.value_type = std::move(part.valueType);
        partRow.slot = std::move(part.slot);
        partRow.text_form = std::move(part.textForm);
        partRow.depth = part.depth;
    }
    store_.insertAll(partRows);
}

// A comment whose text parses as a line of its section counts as a turned-off line: it gets the
// kind, phrase and help of that line, with enabled false. Other comments become plain rows with a
// single part.
void LineWriter::comment(const LinePath& path, const qsl::Comment& note, uint32_t lineNumber, int32_t depth) {
    std::string text = printer_.print(note);
    auto parsed = parser_.parse(path.section, note.text);
    const TriggerLine* turnedOff = std::get_if<TriggerLine>(&parsed);
    // Both a refusal by the parser and a text that is itself a comment lead to the plain row.
    if (turnedOff == nullptr || std::holds_alternative<qsl::Comment>(*turnedOff)) {
        PhrasePart words;
        words.text = text;
        std::vector<PhrasePart> parts{std::move(words)};
        line(path, "comment", std::move(text), std::move(parts), lineNumber, depth, {}, true);
        return;
    }
    const std::string pathText = path.describe();
    if (const auto* event = std::get_if<qsl::Event>(turnedOff)) {
        // The row's text stays the printed comment; just the phrase and the help come from the
        // parsed line.
        line(path, "event", std::move(text), PhraseBuilder::plain(phrases_.build(*event, pathText)),
             lineNumber, depth, help_.of(*event), false);
    } else if (const auto* condition = std::get_if<qsl::Condition>(turnedOff)) {
        line(path, "condition", std::move(text), PhraseBuilder::plain(phrases_.build(*condition, pathText)),
             lineNumber, depth, help_.of(*condition), false);
    } else {
        // The comment alternative was ruled out above, so an action is what remains and get cannot
        // throw.
        const auto& action = std::get<qsl::Action>(*turnedOff);
        // A turned-off if-block has no branches of its own to list.
        const std::string_view kind = std::holds_alternative<qsl::SetVariable>(action) ? "set" : "action";
        line(path, kind, std::move(text), PhraseBuilder::plain(phrases_.build(action, pathText)), lineNumber,
             depth, help_.of(action), false);
    }
}

}  // namespace qor_editor
