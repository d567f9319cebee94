/*
 * Folds one binary operator over two 32-bit operands, giving either the result or the reason there
 * is none. The plain operators are computed in 64 bits and then narrowed by a range check, while
 * the wrapping ones work on unsigned copies of the same operands. No state is kept between calls.
 */
#include "core/qsl/arithmetic.h"

#include <limits>

namespace qsl {
namespace {

std::variant<int32_t, ArithmeticError> exact(int64_t value) {
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
        return ArithmeticError::overflow;
    }
    return static_cast<int32_t>(value);
}

// Two's complement wrap without signed overflow: unsigned arithmetic, then
// the conversion back (well defined since C++20).
int32_t wrap(uint32_t value) {
    return static_cast<int32_t>(value);
}

}  // namespace

std::variant<int32_t, ArithmeticError> Arithmetic::apply(BinaryOperator op, int32_t left,
                                                         int32_t right) const {
    // The 64-bit copies cannot overflow here: even INT_MIN * INT_MIN is 2^62, so the true result
    // reaches the range check intact.
    const int64_t a = left;
    const int64_t b = right;
    const uint32_t ua = static_cast<uint32_t>(left);
    const uint32_t ub = static_cast<uint32_t>(right);
    switch (op) {
        case BinaryOperator::add:
            return exact(a + b);
        case BinaryOperator::subtract:
            return exact(a - b);
        case BinaryOperator::multiply:
            return exact(a * b);
        case BinaryOperator::wrappingAdd:
            // 2147483647 + 1 is 2147483648 unsigned, which converts back to -2147483648.
            return wrap(ua + ub);
        case BinaryOperator::wrappingSubtract:
            return wrap(ua - ub);
        case BinaryOperator::wrappingMultiply:
            return wrap(ua * ub);
        case BinaryOperator::divide:
            if (b == 0) {
                return ArithmeticError::division_by_zero;
            }
            // INT_MIN / -1 is 2147483648 in 64 bits, one above the maximum, so exact() reports it
            // as overflow.
            return exact(a / b);
        case BinaryOperator::remainder:
            if (b == 0) {
                return ArithmeticError::division_by_zero;
            }
            // The game traps on INT_MIN % -1 as on the division, so this is no 0.
            if (a == std::numeric_limits<int32_t>::min() && b == -1) {
                return ArithmeticError::overflow;
            }
            // Division truncates toward zero, so the remainder takes the sign of the left operand:
            // -7 and 2 give -7 - (-3 * 2) = -1.
            return static_cast<int32_t>(a - (a / b) * b);
        default:
            return int32_t{0};
    }
}

}  // namespace qsl
