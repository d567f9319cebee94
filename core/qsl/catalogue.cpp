#include "core/qsl/catalogue.h"

#include <array>
#include <charconv>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "core/qsl/catalogue_help.h"

namespace qsl {
namespace {

std::string withNumber(std::string_view prefix, uint64_t number) {
    std::array<char, 24> digits{};
    auto [end, ec] = std::to_chars(digits.data(), digits.data() + digits.size(), number);
    (void)ec;  // 24 bytes hold every 64-bit number
    std::string text(prefix);
    text.append(digits.data(), end);
    return text;
}

constexpr std::array<std::string_view, 6> runtimeErrorKindNames{
    "overflow", "division_by_zero", "out_of_range", "no_such_entry", "instruction_budget", "event_depth",
};

}  // namespace

const FunctionEntry& FunctionTable::at(uint16_t id) const {
    if (id >= functions_.size()) {
        throw std::out_of_range(withNumber("no function with id ", id));
    }
    return functions_[id];
}

std::optional<uint16_t> FunctionTable::findFunction(std::string_view name) const {
    // The parser asks for every call it reads; the built-in table, the one
    // every parse uses, answers from a hash index made once.
    const FunctionTable& builtIn = builtInFunctionTable();
    if (functions_.data() == builtIn.functions_.data() && functions_.size() == builtIn.functions_.size()) {
        static const std::unordered_map<std::string_view, uint16_t> index = [&] {
            std::unordered_map<std::string_view, uint16_t> ids;
            for (std::size_t i = 0; i < builtIn.functions_.size() && i < 65536; ++i) {
                ids.emplace(builtIn.functions_[i].name, static_cast<uint16_t>(i));  // the first of a name wins
            }
            return ids;
        }();
        const auto found = index.find(name);
        return found == index.end() ? std::nullopt : std::optional<uint16_t>(found->second);
    }
    // Only the first 65536 records have an id a call can hold.
    std::size_t count = functions_.size();
    if (count > 65536) {
        count = 65536;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (functions_[i].name == name) {
            return static_cast<uint16_t>(i);
        }
    }
    return std::nullopt;
}

const PredefinedVariableEntry& FunctionTable::predefinedVariableAt(uint64_t index) const {
    if (index >= predefinedVariables_.size()) {
        throw std::out_of_range(withNumber("no predefined variable with index ", index));
    }
    return predefinedVariables_[index];
}

const PredefinedVariableEntry* FunctionTable::findPredefinedVariable(std::string_view name) const {
    for (const PredefinedVariableEntry& entry : predefinedVariables_) {
        if (entry.name == name) {
            return &entry;
        }
    }
    return nullptr;
}

std::string_view valueTypeHelp(ValueType type) {
    switch (type) {
        case ValueType::object_type:
            return catalogue_help::objectTypeHelp;
        case ValueType::area:
            return catalogue_help::areaHelp;
        case ValueType::kind_of:
            return catalogue_help::kindOfHelp;
        case ValueType::object_status:
            return catalogue_help::objectStatusHelp;
        case ValueType::death_type:
            return catalogue_help::deathTypeHelp;
        case ValueType::radar_event_type:
            return catalogue_help::radarEventTypeHelp;
        default:
            return {};
    }
}

std::string_view runtimeErrorKindName(RuntimeErrorKind kind) {
    const auto index = static_cast<std::size_t>(kind);
    if (index >= runtimeErrorKindNames.size()) {
        return "unknown";
    }
    return runtimeErrorKindNames[index];
}

std::optional<RuntimeErrorKind> runtimeErrorKindFromName(std::string_view name) {
    for (std::size_t i = 0; i < runtimeErrorKindNames.size(); ++i) {
        if (runtimeErrorKindNames[i] == name) {
            return static_cast<RuntimeErrorKind>(i);
        }
    }
    return std::nullopt;
}

}  // namespace qsl
