#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace qsl {

// The value types of trigger text; the numbers are stored and published, so
// the order is fixed. Their words are valueTypeNames (catalogue.h).
enum class ValueType : uint8_t {
    integer = 0,
    boolean = 1,
    player = 2,
    object = 3,
    object_type = 4,
    area = 5,
    text = 6,
    trigger = 7,
    kind_of = 8,
    object_status = 9,
    death_type = 10,
    radar_event_type = 11,
};

inline constexpr std::size_t valueTypeCount = 12;

// Exact, case-sensitive match against the twelve type words.
std::optional<ValueType> valueTypeFromName(std::string_view word);

}  // namespace qsl
