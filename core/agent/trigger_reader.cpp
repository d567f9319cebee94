/*
 * Turns the stored trigger rows into the results the agent asks for, and converts those to and
 * from JSON. triggerOverview lists every category, trigger, variable and error of the map;
 * triggerDetail follows one trigger down to its lines, their parts and its errors;
 * triggerFunctions searches the built-in function catalogue. Rows are fetched into temporary
 * vectors and their strings moved out, so a row is used up once converted. Nothing is cached, so
 * each call shows the store as it is then.
 */
#include "core/agent/trigger_reader.h"
#include "core/agent/json_fields.h"

#include "core/store/storage.h"

namespace qor_editor::agent {

namespace {

// ASCII only, whatever the process locale says.
std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // Capitals sit 32 below their small letters, so 'A' at 65 becomes 97. Other bytes pass
        // unchanged, which keeps multi-byte UTF-8 text intact but leaves accented letters
        // sensitive to case.
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c + 32);
        }
    }
    return out;
}

}  // namespace

// The JSON key is "default", but that word is reserved in C++, so the member is default_text.
#define QOR_FUNCTION_FIELDS(F)                                                                  \
    F("id", id)                                                                                 \
    F("kind", kind) F("category", category) F("name", name) F("phrase", phrase) F("hint", hint) \
        F("help", help) F("parameters", parameters) F("returns", returns) F("default", default_text)
#define QOR_CATEGORY_FIELDS(F) F("name", name) F("triggers", triggers) F("purple", purple)
#define QOR_SUMMARY_FIELDS(F)                                                                           \
    F("name", name)                                                                                     \
    F("category", category) F("enabled", enabled) F("initially_on", initially_on) F("comment", comment) \
        F("events", events) F("conditions", conditions) F("actions", actions) F("errors", errors)       \
            F("purple", purple) F("failed", failed) F("run_order", run_order)
#define QOR_VARIABLE_FIELDS(F) \
    F("name", name) F("type", type) F("initial_value", initial_value) F("error", error) F("purple", purple)
#define QOR_PREDEFINED_FIELDS(F)                                                                            \
    F("reference", reference)                                                                               \
    F("label", label) F("default_value", default_value) F("initial_value", initial_value) F("error", error) \
        F("purple", purple)
#define QOR_SET_ERROR_FIELDS(F) \
    F("subject", subject) F("line_path", line_path) F("line", line) F("column", column) F("message", message)
#define QOR_RUN_ERROR_FIELDS(F)                                                                             \
    F("trigger", trigger)                                                                                   \
    F("subject", subject) F("line_path", line_path) F("line", line) F("column", column) F("length", length) \
        F("frame", frame) F("kind", kind) F("message", message)
#define QOR_OVERVIEW_FIELDS(F)                                                                        \
    F("categories", categories)                                                                       \
    F("triggers", triggers) F("variables", variables) F("predefined", predefined) F("errors", errors) \
        F("run_errors", run_errors)
#define QOR_LINE_FIELDS(F)                                                                        \
    F("kind", kind)                                                                               \
    F("section", section) F("path", path) F("depth", depth) F("enabled", enabled) F("text", text) \
        F("phrase", phrase) F("error", error) F("run_error", run_error) F("parts", parts)
#define QOR_LINE_ERROR_FIELDS(F) \
    F("line_path", line_path) F("line", line) F("column", column) F("length", length) F("message", message)
#define QOR_DETAIL_FIELDS(F)                                                                            \
    F("name", name)                                                                                     \
    F("category", category) F("enabled", enabled) F("initially_on", initially_on) F("comment", comment) \
        F("text", text) F("errors", errors) F("lines", lines) F("error_list", error_list)               \
            F("failed", failed) F("run_errors", run_errors)


QOR_JSON_PAIR(TriggerFunction, QOR_FUNCTION_FIELDS)
QOR_JSON_PAIR(TriggerCategory, QOR_CATEGORY_FIELDS)
QOR_JSON_PAIR(TriggerSummary, QOR_SUMMARY_FIELDS)
QOR_JSON_PAIR(TriggerVariable, QOR_VARIABLE_FIELDS)
QOR_JSON_PAIR(PredefinedVariable, QOR_PREDEFINED_FIELDS)
QOR_JSON_PAIR(TriggerSetError, QOR_SET_ERROR_FIELDS)
QOR_JSON_PAIR(TriggerRunError, QOR_RUN_ERROR_FIELDS)
QOR_JSON_PAIR(TriggerOverview, QOR_OVERVIEW_FIELDS)
QOR_JSON_PAIR(TriggerLine, QOR_LINE_FIELDS)
QOR_JSON_PAIR(TriggerLineError, QOR_LINE_ERROR_FIELDS)
QOR_JSON_PAIR(TriggerDetail, QOR_DETAIL_FIELDS)

void to_json(json& j, const TriggerPart& v) {
    // A part without a path is written as text alone. from_json relies on this and takes a missing
    // "path" key to mean plain text.
    j = json::object();
    j["text"] = v.text;
    if (!v.path.empty()) {
        j["path"] = v.path;
        j["type"] = v.type;
        j["slot"] = v.slot;
        j["text_form"] = v.text_form;
    }
}

void from_json(const json& j, TriggerPart& v) {
    j.at("text").get_to(v.text);
    // The argument fields are cleared first so a reused object doesn't keep values from an earlier
    // part.
    v.path.clear();
    v.type.clear();
    v.slot.clear();
    v.text_form.clear();
    // Once "path" is there the other three keys are required, and at() throws if one is missing.
    if (j.contains("path")) {
        j.at("path").get_to(v.path);
        j.at("type").get_to(v.type);
        j.at("slot").get_to(v.slot);
        j.at("text_form").get_to(v.text_form);
    }
}

namespace {

// The values are matched to the members of TriggerRunError by position, so a change to that
// struct's order must be made here too. Both the overview and the detail use this. The row's
// strings are moved out, so it must not be read afterwards.
TriggerRunError runErrorOf(qor_editor::MapTriggerRunErrorRow& row) {
    return {std::move(row.trigger_name),
            std::move(row.subject),
            std::move(row.line_path),
            row.line,
            row.column,
            row.length,
            row.frame,
            std::move(row.kind),
            std::move(row.message)};
}

}  // namespace

TriggerOverview StoreTriggerReader::triggerOverview() const {
    TriggerOverview o;
    for (auto& r : storage_.getAll<MapTriggerCategoryRow>(sql::Query().orderBy("position"))) {
        o.categories.push_back({std::move(r.name), r.trigger_count, r.purple});
    }
    for (auto& r : storage_.getAll<MapTriggerRow>(sql::Query().orderBy("position"))) {
        // Filled by position: the event, condition, action and error counts are neighbours of the
        // same kind, so swapping two would compile and report wrong numbers. The row's position is
        // given out as run_order.
        o.triggers.push_back({std::move(r.name), std::move(r.category), r.enabled, r.initially_on,
                              std::move(r.comment), r.event_count, r.condition_count, r.action_count,
                              r.error_count, r.purple, r.failed, r.position});
    }
    for (auto& r : storage_.getAll<MapTriggerVariableRow>(sql::Query().orderBy("position"))) {
        o.variables.push_back(
            {std::move(r.name), std::move(r.type), std::move(r.initial_value), std::move(r.error), r.purple});
    }
    for (auto& r : storage_.getAll<MapPredefinedVariableRow>(sql::Query().orderBy("id"))) {
        o.predefined.push_back({std::move(r.reference), std::move(r.label), std::move(r.default_value),
                                std::move(r.initial_value), std::move(r.error), r.purple});
    }
    // Here the errors of the whole set are listed, without their length; triggerDetail gives the
    // length for the errors of one trigger.
    for (auto& r : storage_.getAll<MapTriggerErrorRow>(sql::Query().orderBy("id"))) {
        o.errors.push_back(
            {std::move(r.subject), std::move(r.line_path), r.line, r.column, std::move(r.message)});
    }
    for (auto& r : storage_.getAll<MapTriggerRunErrorRow>(sql::Query().orderBy("id"))) {
        o.run_errors.push_back(runErrorOf(r));
    }
    return o;
}

std::optional<TriggerDetail> StoreTriggerReader::triggerDetail(std::string_view name) const {
    // The name is passed on as given, without the lower-casing that triggerFunctions applies to
    // its search text.
    auto rows = storage_.getAll<MapTriggerRow>(sql::Query(sql::eq("name", std::string(name))).limit(1));
    if (rows.empty()) {
        return std::nullopt;
    }
    auto& t = rows.front();
    TriggerDetail d;
    // Moving the strings leaves t.id untouched, and the line and error queries below still depend
    // on it.
    d.name = std::move(t.name);
    d.category = std::move(t.category);
    d.enabled = t.enabled;
    d.initially_on = t.initially_on;
    d.comment = std::move(t.comment);
    d.text = std::move(t.text);
    d.failed = t.failed;
    // This is the stored count, not the size of error_list, which is read separately.
    d.errors = t.error_count;
    // Each line brings a further query for its parts, so a long trigger costs one query per line
    // on top of the others.
    for (auto& l :
         storage_.getAll<MapTriggerLineRow>(sql::Query(sql::eq("trigger_id", t.id)).orderBy("position"))) {
        // Also matched by position; the last value is the empty parts list, filled just below.
        // l.id isn't moved, so it can still select the parts.
        TriggerLine line{std::move(l.kind),
                         std::move(l.section),
                         std::move(l.path),
                         l.depth,
                         l.enabled,
                         std::move(l.text),
                         std::move(l.phrase),
                         std::move(l.error),
                         std::move(l.run_error),
                         {}};
        for (auto& p :
             storage_.getAll<MapTriggerPartRow>(sql::Query(sql::eq("line_id", l.id)).orderBy("position"))) {
            TriggerPart part{std::move(p.text), {}, {}, {}, {}};
            // Type, slot and text form are copied only along with a path, the same rule to_json
            // follows when it writes a part.
            if (!p.path.empty()) {
                part.path = std::move(p.path);
                part.type = std::move(p.value_type);
                part.slot = std::move(p.slot);
                part.text_form = std::move(p.text_form);
            }
            line.parts.push_back(std::move(part));
        }
        d.lines.push_back(std::move(line));
    }
    // Only errors tied to this trigger's id are taken; the others appear in the overview alone.
    for (auto& e :
         storage_.getAll<MapTriggerErrorRow>(sql::Query(sql::eq("trigger_id", t.id)).orderBy("id"))) {
        d.error_list.push_back({std::move(e.line_path), e.line, e.column, e.length, std::move(e.message)});
    }
    for (auto& r :
         storage_.getAll<MapTriggerRunErrorRow>(sql::Query(sql::eq("trigger_id", t.id)).orderBy("id"))) {
        d.run_errors.push_back(runErrorOf(r));
    }
    return d;
}

// Traced on "int,,unit,": the commas at 3, 4 and 9 give "int", an empty name and "unit", then
// start is 10, the text's size, and the loop ends. Empty text gives an empty list. Spaces around a
// name are kept.
std::vector<std::string> splitParameterTypes(std::string_view text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find(',', start);
        if (end == std::string_view::npos) {
            // The last name has no comma after it, so it runs to the end; start then becomes size
            // + 1, which also ends the loop.
            end = text.size();
        }
        out.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

std::vector<TriggerFunction> StoreTriggerReader::triggerFunctions(std::string_view search) const {
    // Lowered once here, while each row's text is lowered inside the loop.
    const std::string needle = lower(search);
    std::vector<TriggerFunction> out;
    for (auto& row : storage_.getAll<TriggerFunctionRow>(sql::Query().orderBy("id"))) {
        // An empty search skips the filter and returns the whole catalogue.
        if (!needle.empty()) {
            // The fields are joined with spaces and searched as one text, so a match may run
            // across two of them: name "Kill Unit" in category "Unit" is found by "unit unit". The
            // help text isn't searched. This must come before the moves below, which empty the
            // row.
            const std::string haystack = lower(row.function_id + ' ' + row.name + ' ' + row.category + ' ' +
                                               row.phrase + ' ' + row.hint);
            if (haystack.find(needle) == std::string::npos) {
                continue;
            }
        }
        TriggerFunction f;
        f.id = std::move(row.function_id);
        f.kind = std::move(row.kind);
        f.category = std::move(row.category);
        f.name = std::move(row.name);
        f.phrase = std::move(row.phrase);
        f.hint = std::move(row.hint);
        f.help = std::move(row.help);
        // The stored text is only read here, since the split copies each name out of it.
        f.parameters = splitParameterTypes(row.parameter_types);
        f.returns = std::move(row.return_type);
        f.default_text = std::move(row.default_text);
        out.push_back(std::move(f));
    }
    return out;
}

}  // namespace qor_editor::agent
