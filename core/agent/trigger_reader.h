#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/agent/json_text.h"

namespace qor_editor {
class Storage;
}

namespace qor_editor::agent {

// One entry of the trigger language's built-in function catalogue.
struct TriggerFunction {
    std::string id;
    std::string kind;
    std::string category;
    std::string name;
    std::string phrase;
    std::string hint;
    std::string help;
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
    virtual std::vector<TriggerFunction> triggerFunctions(std::string_view search) const = 0;
};

class StoreTriggerReader : public TriggerReader {
public:
    explicit StoreTriggerReader(Storage& storage) : storage_(storage) {}
    std::vector<TriggerFunction> triggerFunctions(std::string_view search) const override;

private:
    Storage& storage_;
};

}  // namespace qor_editor::agent
