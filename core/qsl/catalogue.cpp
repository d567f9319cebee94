#include "core/qsl/catalogue.h"

#include <array>
#include <charconv>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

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

// Open addressing over a power-of-two table: every call the parser reads is
// looked up, and a general string hash costs more than the probe.
class NameIndex {
public:
    explicit NameIndex(std::span<const FunctionEntry> functions) {
        std::size_t size = 16;
        while (size < functions.size() * 2) {
            size *= 2;
        }
        slots_.resize(size);
        for (std::size_t i = 0; i < functions.size() && i < 65536; ++i) {
            const std::string_view name = functions[i].name;
            const Key key = keyOf(name);
            std::size_t slot = hash(key, name.size()) & (size - 1);
            while (slots_[slot].used && slots_[slot].name != name) {
                slot = (slot + 1) & (size - 1);
            }
            if (!slots_[slot].used) {  // the first of a name wins
                slots_[slot] = Slot{name, key, static_cast<uint16_t>(i), true};
            }
        }
    }

    std::optional<uint16_t> find(std::string_view name) const {
        const Key key = keyOf(name);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t slot = hash(key, name.size()) & mask;; slot = (slot + 1) & mask) {
            const Slot& entry = slots_[slot];
            if (!entry.used) {
                return std::nullopt;
            }
            if (entry.key.head == key.head && entry.key.tail == key.tail &&
                entry.name.size() == name.size() &&
                (name.size() <= 16 ||
                 std::memcmp(entry.name.data() + 8, name.data() + 8, name.size() - 16) == 0)) {
                return entry.id;
            }
        }
    }

private:
    // The first and the last eight bytes (fewer for short names, the words
    // then overlapping): with the length they are the whole of a name of up
    // to 16 bytes, so most look-ups compare two words and call no memcmp.
    struct Key {
        uint64_t head = 0;
        uint64_t tail = 0;
    };

    static Key keyOf(std::string_view name) {
        const std::size_t size = name.size();
        const char* bytes = name.data();
        Key key;
        if (size >= 8) {
            std::memcpy(&key.head, bytes, 8);
            std::memcpy(&key.tail, bytes + size - 8, 8);
        } else if (size >= 4) {
            uint32_t low = 0;
            uint32_t high = 0;
            std::memcpy(&low, bytes, 4);
            std::memcpy(&high, bytes + size - 4, 4);
            key.head = low | (uint64_t{high} << 32);
        } else {
            for (std::size_t i = 0; i < size; ++i) {
                key.head |= uint64_t{static_cast<uint8_t>(bytes[i])} << (8 * i);
            }
        }
        return key;
    }

    // The names sit in the slots, so a look-up reads no catalogue record.
    struct Slot {
        std::string_view name;
        Key key;
        uint16_t id = 0;
        bool used = false;
    };

    static std::size_t hash(Key key, std::size_t size) {
        uint64_t value = (key.head * 0x9E3779B97F4A7C15ull) ^ (key.tail * 0xC2B2AE3D27D4EB4Full) ^ size;
        value ^= value >> 31;
        value *= 0xBF58476D1CE4E5B9ull;
        return static_cast<std::size_t>(value ^ (value >> 29));
    }

    std::vector<Slot> slots_;  // at least half of them unused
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
    // every parse uses, answers from an index made once.
    const FunctionTable& builtIn = builtInFunctionTable();
    if (functions_.data() == builtIn.functions_.data() && functions_.size() == builtIn.functions_.size()) {
        static const NameIndex index(builtIn.functions_);
        return index.find(name);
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
