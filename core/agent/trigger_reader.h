/*
 * Declares what the agent can learn about a map's triggers and the interface that supplies it.
 * TriggerReader offers three reads: an overview of the whole set, the detail of one trigger, and a
 * search of the function catalogue. StoreTriggerReader answers them from a Storage. The structs
 * are plain values, filled by position in several places, so the order of their members matters to
 * the code that builds them.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/agent/json_text.h"

namespace qor_editor {
class Storage;
}

namespace qor_editor::agent {

struct TriggerCategory {
    std::string name;
    // The number of triggers in the category, not the triggers themselves.
    std::int32_t triggers = 0;
    bool purple = false;
};

struct TriggerSummary {
    std::string name;
    std::string category;
    bool enabled = false;
    bool initially_on = false;
    std::string comment;
    // These four are stored counts; the lines and messages behind them come with TriggerDetail.
    std::int32_t events = 0;
    std::int32_t conditions = 0;
    std::int32_t actions = 0;
    std::int32_t errors = 0;
    bool purple = false;
    bool failed = false;
    // Taken from the trigger's stored position, the same value the list is sorted by.
    std::int32_t run_order = 0;
};

struct TriggerVariable {
    std::string name;
    std::string type;
    std::string initial_value;
    std::string error;
    bool purple = false;
};

struct PredefinedVariable {
    std::string reference;
    std::string label;
    std::string default_value;
    std::string initial_value;
    std::string error;
    bool purple = false;
};

// An error as listed for the whole set. TriggerLineError is the form used inside one trigger's
// detail: it adds the length and leaves out the subject.
struct TriggerSetError {
    std::string subject;
    std::string line_path;
    std::int32_t line = 0;
    std::int32_t column = 0;
    std::string message;
};

// An error from running a trigger. It carries the trigger's name because the overview mixes the
// errors of all triggers in one list.
struct TriggerRunError {
    std::string trigger;
    std::string subject;
    std::string line_path;
    std::int32_t line = 0;
    std::int32_t column = 0;
    std::int32_t length = 0;
    std::int64_t frame = 0;
    std::string kind;
    std::string message;
};

struct TriggerOverview {
    std::vector<TriggerCategory> categories;
    std::vector<TriggerSummary> triggers;
    std::vector<TriggerVariable> variables;
    std::vector<PredefinedVariable> predefined;
    std::vector<TriggerSetError> errors;
    std::vector<TriggerRunError> run_errors;
};

// A piece of a line's phrase; the argument fields only mean something with a path.
struct TriggerPart {
    std::string text;
    std::string path;
    std::string type;
    std::string slot;
    std::string text_form;
};

struct TriggerLine {
    std::string kind;
    std::string section;
    std::string path;
    std::int32_t depth = 0;
    bool enabled = false;
    std::string text;
    std::string phrase;
    std::string error;
    std::string run_error;
    // In stored order; a line with no part rows has an empty list.
    std::vector<TriggerPart> parts;
};

struct TriggerLineError {
    std::string line_path;
    std::int32_t line = 0;
    std::int32_t column = 0;
    std::int32_t length = 0;
    std::string message;
};

struct TriggerDetail {
    std::string name;
    std::string category;
    // These two start as true here but as false in TriggerSummary; triggerDetail overwrites both
    // from the row.
    bool enabled = true;
    bool initially_on = true;
    std::string comment;
    std::string text;
    // The stored error count; error_list is filled by its own query.
    std::int32_t errors = 0;
    std::vector<TriggerLine> lines;
    std::vector<TriggerLineError> error_list;
    bool failed = false;
    std::vector<TriggerRunError> run_errors;
};

// Declares the JSON pair for one type. The nested types need theirs as well, since the lists in
// TriggerOverview and TriggerDetail convert element by element.
#define QOR_AGENT_TRIGGER_JSON(Type)      \
    void to_json(json& j, const Type& v); \
    void from_json(const json& j, Type& v);
QOR_AGENT_TRIGGER_JSON(TriggerCategory)
QOR_AGENT_TRIGGER_JSON(TriggerSummary)
QOR_AGENT_TRIGGER_JSON(TriggerVariable)
QOR_AGENT_TRIGGER_JSON(PredefinedVariable)
QOR_AGENT_TRIGGER_JSON(TriggerSetError)
QOR_AGENT_TRIGGER_JSON(TriggerRunError)
QOR_AGENT_TRIGGER_JSON(TriggerOverview)
QOR_AGENT_TRIGGER_JSON(TriggerPart)
QOR_AGENT_TRIGGER_JSON(TriggerLine)
QOR_AGENT_TRIGGER_JSON(TriggerLineError)
QOR_AGENT_TRIGGER_JSON(TriggerDetail)
#undef QOR_AGENT_TRIGGER_JSON

// One entry of the trigger language's built-in function catalogue.
struct TriggerFunction {
    std::string id;
    std::string kind;
    std::string category;
    std::string name;
    std::string phrase;
    std::string hint;
    std::string help;
    // Split from one comma-separated column by splitParameterTypes.
    std::vector<std::string> parameters;
    std::string returns;
    std::string default_text;
};
void to_json(json& j, const TriggerFunction& v);
void from_json(const json& j, TriggerFunction& v);

// Splits the stored parameter type list: a final comma adds no empty name,
// two commas in a row do.
std::vector<std::string> splitParameterTypes(std::string_view text);

class TriggerReader {
public:
    virtual ~TriggerReader() = default;
    virtual TriggerOverview triggerOverview() const = 0;
    // Empty when no trigger has that name.
    virtual std::optional<TriggerDetail> triggerDetail(std::string_view name) const = 0;
    // An empty search returns every function; otherwise ASCII case is ignored.
    virtual std::vector<TriggerFunction> triggerFunctions(std::string_view search) const = 0;
};

class StoreTriggerReader : public TriggerReader {
public:
    explicit StoreTriggerReader(Storage& storage) : storage_(storage) {}
    TriggerOverview triggerOverview() const override;
    std::optional<TriggerDetail> triggerDetail(std::string_view name) const override;
    std::vector<TriggerFunction> triggerFunctions(std::string_view search) const override;

private:
    // Not owned: the storage must outlive this reader.
    Storage& storage_;
};

}  // namespace qor_editor::agent
