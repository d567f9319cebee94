/*
 * Carries out edits of the map's triggers, checks the trigger set and publishes it to the store.
 * accept only queues an edit; when its job runs, runEditTriggers loads mapTriggerText into a fresh
 * MapTriggers, applies the edit there and writes the new text back to mapTriggerText and the
 * layer. That text is the shared state: publishing and checking parse it again each time, so it
 * must be stored before publishTriggers is called. checkTriggerText takes the same steps on a
 * local set and leaves the map as it was.
 */
#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <variant>

#include "core/editor/editor_core.h"
#include "core/editor/trigger_names.h"
#include "core/qsl/catalogue.h"
#include "core/qsl/checker.h"
#include "core/qsl/parser.h"
#include "core/triggers/map_triggers.h"
#include "core/triggers/trigger_publisher.h"
#include "core/triggers/value_presets.h"

namespace qor_editor {

namespace {

// Editing the empty set that an unreadable text loads as would throw the
// map's own text away at the next save.
std::string unreadableRefusal(const std::string& unreadable) {
    return "the map's trigger text does not read (" + unreadable + "): mend it with triggers.set_all_text first";
}

int32_t count32(uint32_t value) { return static_cast<int32_t>(value); }

}  // namespace

// An empty return means queued, not applied: only the presence of a map is tested here. Whether
// the edit itself is taken shows when runEditTriggers runs it.
std::string EditorCore::accept(TriggerEdit&& edit) {
    if (!hasMap()) {
        return refuse("error:no_map", "Open a map first: triggers belong to a map");
    }
    jobs.queueBeforeModelLoading(EditTriggers{std::move(edit)});
    return {};
}

const ObjectInfo* EditorCore::findObject(std::string_view name) const { return layer.anyObject(name); }

// Returns why the text does not read, or empty when it does. The check and publish paths drop the
// reason and go on with the set as loaded; the edit paths must look at it.
std::string EditorCore::loadMapTriggers(MapTriggers& triggers) const { return triggers.load(mapTriggerText); }

void EditorCore::runEditTriggers(TriggerEdit&& edit) {
    // The name is copied now because the edit is moved into triggers.run below, while the apply
    // row is written after that. It stays unset for the other kinds of edit, which answer through
    // the note alone.
    std::optional<std::string> appliedTrigger;
    if (const auto* setText = std::get_if<SetTriggerText>(&edit)) {
        appliedTrigger = setText->name;
    }
    if (!document_) {
        // The open it waited for failed; whoever waits for the edit learns it here.
        const std::string refusal = "Open a map first: triggers belong to a map";
        if (appliedTrigger) {
            writeTriggerApply(*appliedTrigger, false, qsl::SourceSpan{}, refusal);
        }
        editor.setNote(refusal, "error");
        publishEditor();
        return;
    }
    const qsl::FunctionTable& table = qsl::builtInFunctionTable();
    MapPredefinedDefaults defaults([this](std::string_view name) { return findObject(name); }, table);
    MapTriggers triggers(table);
    const std::string unreadable = loadMapTriggers(triggers);

    TriggerEditResult result;
    // A load error counts only when there is text to lose. With an empty mapTriggerText the edit
    // goes ahead, so a map without triggers can get its first one.
    if (!unreadable.empty() && !mapTriggerText.empty()) {
        result = TriggerEditResult::refused(unreadableRefusal(unreadable));
    } else {
        // Copied before setTriggers, since recordLayer needs the layer files from both before and
        // after the edit. A refused edit skips the whole block below, so the text, the layer and
        // the record stay as they were.
        LayerFiles before = layer.files;
        result = triggers.run(std::move(edit), defaults);
        if (result.refusal.empty()) {
            mapTriggerText = triggers.text();
            layer.setTriggers(mapTriggerText);
            document_->recordLayer(std::move(before), layer.files, result.message);
        }
    }
    const bool taken = result.refusal.empty();
    const std::string note = taken ? result.message : "error: " + result.refusal;
    if (appliedTrigger) {
        writeTriggerApply(*appliedTrigger, taken, qsl::SourceSpan{}, taken ? std::string() : result.refusal);
    }
    publishTriggers();
    if (taken) {
        publishProperties();
    }
    editor.setNote(note, taken ? "info" : "error");
    updateMapEditState(note);
    publishEditor();
}

// Replaces the single row with id 1, so only the latest apply can be read. The serial rises with
// each write: applying the same trigger twice with the same outcome still gives two different
// rows.
void EditorCore::writeTriggerApply(const std::string& triggerName, bool ok, const qsl::SourceSpan& span,
                                   const std::string& message) {
    ++triggerApplySerial;
    MapTriggerApplyRow row;
    row.id = 1;
    row.serial = triggerApplySerial;
    row.trigger_name = triggerName;
    row.ok = ok;
    row.line = static_cast<int32_t>(span.line);
    row.column = static_cast<int32_t>(span.column);
    row.length = static_cast<int32_t>(span.length);
    row.message = message;
    store.replace(row);
}

std::vector<qsl::Error> EditorCore::checkTriggers() const {
    MapTriggers triggers(qsl::builtInFunctionTable());
    loadMapTriggers(triggers);
    return checkTriggers(triggers);
}

std::vector<qsl::Error> EditorCore::checkTriggers(const MapTriggers& triggers) const {
    return checkTriggers(triggers.triggerMap());
}

// The other overloads end here. The set is passed in, not loaded, so that checkTriggerText can
// check one that was never stored. The names object points into the document, the layer and the
// catalog, and the options point to it, so neither may outlive this call. Without a document no
// area is found.
std::vector<qsl::Error> EditorCore::checkTriggers(const qsl::TriggerMap& set) const {
    EditorMapNames names(document_ ? &document_->file : nullptr,
                         [this](std::string_view name) { return findObject(name) != nullptr; },
                         &layer.files.strings, &catalog.strings);
    qsl::CheckOptions options;
    // The && binds tighter than the ?:, so an empty userMaps gives 0 without isBaseGameUserMaps
    // being asked.
    options.game = !userMaps.empty() && isBaseGameUserMaps(userMaps) ? 1 : 0;
    options.names = &names;
    options.functions = &qsl::builtInFunctionTable();
    return qsl::Checker().check(set, options);
}

// Three outcomes: nullopt when no map is open, one problem when a step refuses the text, else the
// check's errors for this trigger, possibly none.
std::optional<std::vector<TriggerTextProblem>> EditorCore::checkTriggerText(std::string_view name,
                                                                            std::string_view text) const {
    if (!document_) {
        return std::nullopt;
    }
    const qsl::FunctionTable& table = qsl::builtInFunctionTable();
    const qsl::Parser parser(table);
    auto refusal = [](const qsl::SourceSpan& span, std::string message) {
        return std::vector<TriggerTextProblem>{{count32(span.line), count32(span.column),
                                                count32(span.length), std::move(message)}};
    };
    // The steps of an Apply in its order: the command's parse, the set's
    // reading, the editor's rules and the gate, then the check.
    auto draft = parser.parseTrigger(text);
    if (auto* error = std::get_if<qsl::Error>(&draft)) {
        return refusal(error->span, error->message);
    }
    // Taken before the node is moved into the edit. The text may carry another name than the
    // trigger it replaces, and the set is searched below for the name in the text.
    const std::string newName = std::get<0>(draft).node.name;
    MapTriggers applied(table);
    const std::string unreadable = loadMapTriggers(applied);
    if (!unreadable.empty() && !mapTriggerText.empty()) {
        return refusal({}, unreadableRefusal(unreadable));
    }
    MapPredefinedDefaults defaults([this](std::string_view object) { return findObject(object); }, table);
    TriggerEditResult result =
        applied.run(SetTriggerText{std::string(name), std::move(std::get<0>(draft).node)}, defaults);
    if (!result.refusal.empty()) {
        return refusal({}, result.refusal);
    }
    // The set as Apply leaves it, with the trigger read from the text itself
    // (equal to its canonical form, which the gate proved), so every place
    // the check gives lies within the text as typed.
    auto set = parser.parseTriggerMap(applied.text());
    auto own = parser.parseTrigger(text);
    if (std::holds_alternative<qsl::Error>(set) || std::holds_alternative<qsl::Error>(own)) {
        return refusal({}, "the trigger set does not read back");
    }
    qsl::TriggerMap& checked = std::get<0>(set).node;
    std::optional<std::size_t> index;
    // Entries that are not triggers are passed over but still counted, because the index has to
    // match error.trigger. With another kind of entry at 0 and triggers A and B after it, B gives
    // 2, not 1. The first match ends the search.
    for (std::size_t i = 0; i < checked.triggers.size() && !index; ++i) {
        const auto* trigger = std::get_if<qsl::Spanned<qsl::Trigger>>(&checked.triggers[i]);
        if (trigger != nullptr && trigger->node.name == newName) {
            index = i;
        }
    }
    std::vector<TriggerTextProblem> problems;
    if (!index) {
        return problems;
    }
    checked.triggers[*index] = std::move(std::get<0>(own));
    for (const qsl::Error& error : checkTriggers(checked)) {
        // The whole set is checked, but the spans of the other entries refer to the set's text,
        // not to the typed one, so their errors are left out.
        if (error.trigger == index) {
            problems.push_back({count32(error.span.line), count32(error.span.column), count32(error.span.length),
                                error.message});
        }
    }
    // In the order the published errors of the trigger take: by line.
    std::stable_sort(problems.begin(), problems.end(),
                     [](const TriggerTextProblem& a, const TriggerTextProblem& b) { return a.line < b.line; });
    return problems;
}

// Game objects come first, then the layer's. Layer objects are taken without a look at their
// amount, since findObject decides below for both lists. The views point into objects and
// layer.objects, which must not change meanwhile.
std::vector<PredefinedVariableKey> EditorCore::predefinedVariableKeys() const {
    std::vector<std::string_view> candidates;
    for (const ObjectInfo& object : objects) {
        if (object.depositAmount) {
            candidates.push_back(object.name);
        }
    }
    for (const LayerObject& object : layer.objects) {
        candidates.push_back(object.name);
    }
    std::vector<PredefinedVariableKey> keys;
    std::set<std::string_view> seen;
    for (std::string_view name : candidates) {
        // An object in both lists gets one key, at its first place, with the amount findObject
        // gives. If the object found that way has no amount, it gets no key, even when the game's
        // own entry has one.
        if (!seen.insert(name).second) {
            continue;
        }
        const ObjectInfo* object = findObject(name);
        if (object != nullptr && object->depositAmount) {
            keys.push_back(depositAmountKey(name, object->depositAmount));
        }
    }
    return keys;
}

void EditorCore::publishTriggers() {
    const qsl::FunctionTable& table = qsl::builtInFunctionTable();
    TriggerPublisher publisher(store, table);
    if (!document_) {
        publisher.clear();
        triggerErrorCount = 0;
        return;
    }
    MapTriggers triggers(table);
    loadMapTriggers(triggers);
    const std::vector<qsl::Error> errors = checkTriggers(triggers);
    const std::vector<PredefinedVariableKey> keys = predefinedVariableKeys();

    // The sources refer to the local trigger set and to names inside the document, so the presets
    // are made while all of these are alive and unchanged.
    TriggerPresetSources sources;
    sources.keys = keys;
    std::vector<std::string_view> areas;
    for (const MapPolygon& polygon : document_->file.polygons) {
        areas.push_back(polygon.name);
    }
    sources.areas = std::move(areas);
    for (const MapStrings::Part& part : layer.files.strings.parts) {
        sources.labels.push_back(part.label);
    }
    sources.triggers = &triggers.triggerMap();
    const std::vector<TriggerPreset> presets = makeTriggerPresets(sources);

    // publish returns the error count that the map row needs, so it has to come before the update.
    triggerErrorCount = static_cast<int32_t>(publisher.publish(triggers, errors, keys, presets, playErrors));
    store.update<MapRow>({{"trigger_errors", sql::Value(static_cast<int64_t>(triggerErrorCount))},
                          {"trigger_revision", sql::Value(storeState.takeRevision())}},
                         sql::eq("id", sql::Value(1)));
}

}  // namespace qor_editor
