#pragma once

#include <cstdint>
#include <variant>

#include "core/qsl/syntax_tree.h"

namespace qsl {

enum class ArithmeticError : uint8_t {
    overflow = 0,
    division_by_zero = 1,
};

// The game's 32-bit integer arithmetic, as constant folding must mirror it:
// plain operators refuse to overflow, the "&" forms wrap.
class Arithmetic {
public:
    // Comparison and logic operators give 0; they are folded elsewhere.
    std::variant<int32_t, ArithmeticError> apply(BinaryOperator op, int32_t left, int32_t right) const;
};

}  // namespace qsl
