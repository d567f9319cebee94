#pragma once

#include <cstdint>

namespace qsl {

// 1-based line and column; columns and lengths count UTF-8 bytes (a tab is
// one column). A span never crosses a line: a construct that ends on a later
// line gets length 1. Built nodes carry 0, 0, 0.
struct SourceSpan {
    uint32_t line = 0;
    uint32_t column = 0;
    uint32_t length = 0;

    friend bool operator==(const SourceSpan&, const SourceSpan&) = default;
};

}  // namespace qsl
