#include "core/triggers/trigger_publisher.h"

#include <string>

#include "core/qsl/name_tables.h"
#include "core/store/rows.h"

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

std::string_view typeWord(qsl::ValueType type) { return qsl::valueTypeNames.at(static_cast<std::size_t>(type)); }

std::string gamesText(uint8_t games) {
    bool zeroHour = (games & qsl::GameBits::zeroHour) != 0;
    bool generals = (games & qsl::GameBits::generals) != 0;
    if (zeroHour) {
        return generals ? "zero_hour,generals" : "zero_hour";
    }
    return generals ? "generals" : "";
}

}  // namespace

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

}  // namespace qor_editor
