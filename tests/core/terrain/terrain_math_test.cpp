/*
 * Pins the rounding and the limits of floorDivide, integerSquareRoot and sixteenths with tables of
 * inputs and exact results.
 */
#include "core/terrain/terrain_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qor_editor {
namespace {

TEST(TerrainMath, FloorDivideRoundsTowardMinusInfinity) {
    struct Row {
        int64_t a, b, quotient;
    };
    // C++ division cuts toward zero and would give -1 for -17 / 16; the floor is -2.
    const Row rows[] = {{-1, 16, -1}, {-16, 16, -1}, {-17, 16, -2}, {15, 16, 0}, {16, 16, 1},
                        {0, 7, 0},    {-32768, 65536, -1}, {32768, 65536, 0}, {98303, 65536, 1}};
    for (const Row& row : rows) {
        EXPECT_EQ(floorDivide(row.a, row.b), row.quotient) << row.a << " / " << row.b;
    }
}

TEST(TerrainMath, IntegerSquareRootIsExact) {
    struct Row {
        int64_t x, root;
    };
    const int64_t big = int64_t{1} << 62;
    // A negative input gives 0. As a double, 2^62 - 1 rounds up to 2^62, whose root is one too
    // large, so a plain floating-point root fails that row.
    const Row rows[] = {{0, 0},   {1, 1},     {3, 1},         {4, 2},           {8, 2},
                        {9, 3},   {-5, 0},    {big, 1LL << 31}, {big - 1, (1LL << 31) - 1},
                        {std::numeric_limits<int64_t>::max(), 3037000499LL},
                        {3037000499LL * 3037000499LL, 3037000499LL}};
    for (const Row& row : rows) {
        EXPECT_EQ(integerSquareRoot(row.x), row.root) << row.x;
    }
}

TEST(TerrainMath, SixteenthsRoundHalvesAwayFromZero) {
    struct Row {
        double value;
        int64_t sixteenths;
    };
    // 2.03125 * 16 is 32.5 and goes to 33, its negative to -33; 0.01 * 16 is 0.16 and goes to 0.
    const Row rows[] = {{0.03125, 1}, {-0.03125, -1}, {2.03125, 33}, {-2.03125, -33},
                        {10, 160},    {0.0, 0},       {81920, 1310720}, {0.01, 0}};
    for (const Row& row : rows) {
        EXPECT_EQ(sixteenths(row.value), row.sixteenths) << row.value;
    }
}

TEST(TerrainMath, SixteenthsOfAbsurdValuesStayBounded) {
    // Casting a double this large, or a NaN, straight to int64_t is undefined in C++, so the
    // bounds have to apply before the conversion.
    EXPECT_EQ(sixteenths(1e30), maxSixteenths);
    EXPECT_EQ(sixteenths(-std::numeric_limits<double>::infinity()), -maxSixteenths);
    EXPECT_EQ(sixteenths(std::nan("")), 0);
}

}  // namespace
}  // namespace qor_editor
