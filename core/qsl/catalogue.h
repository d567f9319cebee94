#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "core/qsl/name_tables.h"
#include "core/qsl/value_type.h"

// The fixed vocabulary of trigger text: the built-in functions and the
// predefined variables the game holds. Everything here is constant data with
// static storage; texts are views into constant text, nothing is allocated.
namespace qsl {

enum class FunctionKind : uint8_t {
    event = 0,
    value = 1,
    action = 2,
};

// The identity of a function the tools treat specially; none for the rest.
// The checker folds min, max and clamp.
enum class Builtin : uint8_t {
    none = 0,
    min = 1,
    max = 2,
    clamp = 3,
    mapInit = 4,
    timeEvery = 5,
    eventObject = 6,
    eventKiller = 7,
    eventDeathType = 8,
    eventKillScored = 9,
    trigger = 10,
    label = 11,
    triggerEnable = 12,
    eventAttacker = 13,
    eventAttackingPlayer = 14,
};

// What a quoted text argument of a parameter names; none for an ordinary value.
enum class NameKind : uint8_t {
    none = 0,
    area = 1,
    object_type = 2,
    string_label = 3,
    trigger = 4,
    kind_of = 5,
    object_status = 6,
    death_type = 7,
    radar_event_type = 8,
};

// Bits of FunctionEntry::givesEventValues and needsEventValue: the values of
// the current event, each named after the value function that reads it.
struct EventValue {
    static constexpr uint8_t object = 1;
    static constexpr uint8_t killer = 2;
    static constexpr uint8_t deathType = 4;
    static constexpr uint8_t killScored = 8;
    static constexpr uint8_t attacker = 16;
    static constexpr uint8_t attackingPlayer = 32;
};

// Bits of the `games` sets.
struct GameBits {
    static constexpr uint8_t zeroHour = 1;
    static constexpr uint8_t generals = 2;
    static constexpr uint8_t both = 3;
};

struct ParameterEntry {
    std::string_view name{};
    ValueType type = ValueType::integer;
    // Trigger text of the argument in the function's default call.
    std::string_view defaultText{};
    int32_t minimum = 0;
    int32_t maximum = 0;
    // The bounds (inclusive) count only when this is 1.
    uint8_t hasRange = 0;
    uint8_t mustBeConstant = 0;
    // Only on object-type parameters: object_type("") (every type with an oil
    // income) is accepted.
    uint8_t takesEveryType = 0;
    NameKind nameKind = NameKind::none;
};

struct FunctionEntry {
    std::string_view name{};
    FunctionKind kind = FunctionKind::event;
    std::string_view category{};
    std::string_view title{};
    // Readable text with "{0}".."{2}" standing for the arguments by position,
    // in any order.
    std::string_view phrase{};
    std::string_view summary{};
    std::string_view help{};
    // At most three.
    std::span<const ParameterEntry> parameters{};
    // Meaningful for value functions only; integer (0) elsewhere.
    ValueType resultType = ValueType::integer;
    uint8_t givesEventValues = 0;
    uint8_t needsEventValue = 0;
    // A call with constant arguments is itself a constant.
    uint8_t pure = 0;
    Builtin builtin = Builtin::none;
    uint8_t games = GameBits::both;
};

struct PredefinedVariableEntry {
    std::string_view name{};
    std::string_view category{};
    std::string_view title{};
    std::string_view summary{};
    ValueType valueType = ValueType::integer;
    // A reference gives exactly these keys, of these types, in brackets.
    std::span<const ValueType> keyTypes{};
    int32_t minimum = 0;
    int32_t maximum = 0;
    uint8_t hasRange = 0;
    // A set statement may write the variable only when this is 1.
    uint8_t writable = 0;
    uint8_t games = GameBits::both;
};

// A read-only view of a function array and a predefined-variable array. A
// function's id is its index, a 16-bit number held by Call nodes, so ids
// depend on the order of the array and must never change for the built-in one.
class FunctionTable {
public:
    constexpr FunctionTable(std::span<const FunctionEntry> functions,
                            std::span<const PredefinedVariableEntry> predefinedVariables)
        : functions_(functions), predefinedVariables_(predefinedVariables) {}

    std::span<const FunctionEntry> functions() const { return functions_; }
    std::span<const PredefinedVariableEntry> predefinedVariables() const { return predefinedVariables_; }

    // Throws std::out_of_range ("no function with id <id>") past the end.
    const FunctionEntry& at(uint16_t id) const;
    // Exact byte comparison: case matters, nothing is trimmed.
    std::optional<uint16_t> findFunction(std::string_view name) const;

    // Throws std::out_of_range ("no predefined variable with index <index>") past the end.
    const PredefinedVariableEntry& predefinedVariableAt(uint64_t index) const;
    // Exact byte comparison; null when there is none.
    const PredefinedVariableEntry* findPredefinedVariable(std::string_view name) const;

private:
    std::span<const FunctionEntry> functions_{};
    std::span<const PredefinedVariableEntry> predefinedVariables_{};
};

// The one built-in catalogue; every tool takes its table as a parameter, but
// this is the only one the system builds.
const FunctionTable& builtInFunctionTable();

// The help text of a value type, shared with the function that names values of
// that type (object_type, area, kind_of, ...); empty for the other types and
// for any number outside the enumeration.
std::string_view valueTypeHelp(ValueType type);

// The kinds of error the game reports while it runs a map's triggers.
enum class RuntimeErrorKind : uint8_t {
    overflow = 0,
    division_by_zero = 1,
    out_of_range = 2,
    no_such_entry = 3,
    instruction_budget = 4,
    event_depth = 5,
};

// "unknown" for any number past the last kind.
std::string_view runtimeErrorKindName(RuntimeErrorKind kind);
// Exact match; "unknown" and every other text give nothing.
std::optional<RuntimeErrorKind> runtimeErrorKindFromName(std::string_view name);

}  // namespace qsl
