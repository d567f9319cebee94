#pragma once

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>

namespace qor_editor::publish {

// A whole number as row texts show it, whatever the process locale.
inline std::string decimal(std::int64_t n) {
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, n);
    return std::string(buffer, result.ptr);
}

// A count for a 32-bit column; larger counts stop at the column's largest value.
inline std::int32_t count32(std::size_t n) {
    return static_cast<std::int32_t>(std::min<std::size_t>(n, INT32_MAX));
}

}  // namespace qor_editor::publish
