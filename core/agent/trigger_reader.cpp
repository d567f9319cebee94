#include "core/agent/trigger_reader.h"

#include "core/store/storage.h"

namespace qor_editor::agent {

namespace {

// ASCII only, whatever the process locale says.
std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c + 32);
        }
    }
    return out;
}

}  // namespace

#define QOR_FUNCTION_FIELDS(F)                                                                    \
    F("id", id) F("kind", kind) F("category", category) F("name", name) F("phrase", phrase)      \
        F("hint", hint) F("help", help) F("parameters", parameters) F("returns", returns)         \
            F("default", default_text)
#define QOR_WRITE(key, member) j[key] = v.member;
#define QOR_READ(key, member) j.at(key).get_to(v.member);

void to_json(json& j, const TriggerFunction& v) {
    j = json::object();
    QOR_FUNCTION_FIELDS(QOR_WRITE)
}
void from_json(const json& j, TriggerFunction& v) { QOR_FUNCTION_FIELDS(QOR_READ) }

std::vector<std::string> splitParameterTypes(std::string_view text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find(',', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        out.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

std::vector<TriggerFunction> StoreTriggerReader::triggerFunctions(std::string_view search) const {
    const std::string needle = lower(search);
    std::vector<TriggerFunction> out;
    for (auto& row : storage_.getAll<TriggerFunctionRow>(sql::Query().orderBy("id"))) {
        if (!needle.empty()) {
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
        f.parameters = splitParameterTypes(row.parameter_types);
        f.returns = std::move(row.return_type);
        f.default_text = std::move(row.default_text);
        out.push_back(std::move(f));
    }
    return out;
}

}  // namespace qor_editor::agent
