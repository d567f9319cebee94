/*
 * Pins down the number grammar shared by the parsers: which texts are numbers at all, and which
 * are numbers that the target type or limit cannot hold. One table of decimal cases runs both in
 * the starting locale and under a comma locale, since the grammar must not depend on it. The later
 * tests do the same for integers of several widths and for the readers that report a fault along
 * with an optional value.
 */
#include "core/gamedata/number_grammar.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

using qor_editor::commands::parseInteger;
using qor_editor::commands::parseNumber;

struct NumberCase {
    const char* text;
    bool ok;
    double value;
};

// One sign at most, digits on at least one side of the point, and an exponent only with digits of
// its own. So "-.5e+2" is -0.5 * 100 = -50, while "-." and "1e+" are refused. Blanks around the
// number are refused as well, so callers must trim first. Refused rows expect the value 0.
constexpr NumberCase kNumberCases[] = {
    {"+1.5", true, 1.5},    {"5", true, 5.0},       {"5.", true, 5.0},      {".5", true, 0.5},
    {"-0.25", true, -0.25}, {"-.5e+2", true, -50.0}, {"1e5", true, 1e5},     {"2E-3", true, 2e-3},
    {"+5", true, 5.0},      {"", false, 0},          {"+", false, 0},        {"+-5", false, 0},
    {"++5", false, 0},      {"-", false, 0},         {".", false, 0},        {"-.", false, 0},
    {"1,5", false, 0},      {" 1", false, 0},        {"1 ", false, 0},       {"1e", false, 0},
    {"1e+", false, 0},      {"0x1A", false, 0},      {"inf", false, 0},      {"NaN", false, 0},
    {"1e400", false, 0},    {"12px", false, 0},      {"--1", false, 0},      {"1.2.3", false, 0},
};

void expectNumberCases() {
    for (const NumberCase& row : kNumberCases) {
        // The value is compared on refused rows too, so a failed parse must give 0 and not a
        // half-read number such as the 12 of "12px".
        auto [value, ok] = parseNumber(row.text);
        EXPECT_EQ(ok, row.ok) << "text \"" << row.text << "\"";
        EXPECT_EQ(value, row.value) << "text \"" << row.text << "\"";
    }
}

TEST(NumberGrammar, ParsesOnlyWholeDecimalNumbers) { expectNumberCases(); }

// A refused text is out of range only when it is a number of the grammar
// whose value a double cannot hold; a number parseNumber takes is not.
TEST(NumberGrammar, TellsANumberOutOfRangeFromNoNumber) {
    struct Row {
        const char* text;
        bool outOfRange;
    };
    // Too small counts as out of range just like too large: 1e-400 is below the smallest double.
    // 1e308 still fits, as the largest double is about 1.8e308. A trailing letter or leading blank
    // makes the text no number, however large its digits.
    const Row rows[] = {
        {"1e400", true}, {"-1e400", true}, {"+1e999", true}, {"1e-400", true}, {"1e308", false},
        {"5", false},    {"", false},      {"1e", false},    {"inf", false},   {"1e400x", false},
        {" 1e400", false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(qor_editor::commands::numberOutOfRange(row.text), row.outOfRange) << "text \"" << row.text << "\"";
    }
}

TEST(NumberGrammar, IgnoresTheProcessLocale) {
    const char* commaLocales[] = {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "fr_FR"};
    // A copy, because the setlocale calls below may overwrite the returned buffer.
    std::string previous = std::setlocale(LC_ALL, nullptr);
    const char* chosen = nullptr;
    for (const char* name : commaLocales) {
        if (std::setlocale(LC_ALL, name) != nullptr) {
            chosen = name;
            break;
        }
    }
    if (chosen == nullptr) {
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    expectNumberCases();
    // The table uses EXPECT, which does not leave the function on a failed row, so this restore
    // still runs and later tests get the old locale back. The skip above needs no restore, since a
    // failed setlocale changes nothing.
    std::setlocale(LC_ALL, previous.c_str());
}

TEST(NumberGrammar, IntegersOfEachWidth) {
    EXPECT_EQ(parseInteger<int32_t>("+7"), 7);
    EXPECT_EQ(parseInteger<int32_t>("-2147483648"), INT32_MIN);
    EXPECT_EQ(parseInteger<int32_t>("2147483648"), std::nullopt);
    EXPECT_EQ(parseInteger<uint16_t>("65535"), 65535);
    // This is 2^53 + 1, which a double would round to 9007199254740992, so integers must not be
    // read by way of a double.
    EXPECT_EQ(parseInteger<int64_t>("9007199254740993"), 9007199254740993LL);
    const char* refused[] = {"7.0", "7e0", "+", "", " 7", "7 ", "0x7", "+-7"};
    for (const char* text : refused) {
        EXPECT_EQ(parseInteger<int32_t>(text), std::nullopt) << "text \"" << text << "\"";
    }
    EXPECT_EQ(parseInteger<uint16_t>("65536"), std::nullopt);
    EXPECT_EQ(parseInteger<uint16_t>("-1"), std::nullopt);
    // An unsigned width refuses the minus sign itself, even where the value would be zero.
    EXPECT_EQ(parseInteger<uint16_t>("-0"), std::nullopt);
}

// What a field is given: a value, text that is no number, or a number past
// what the field holds, read alike for integers and reals of each width.
TEST(NumberGrammar, AFieldTellsANumberPastItsRangeFromTextThatIsNoNumber) {
    using qor_editor::commands::NumberFault;
    using qor_editor::commands::readFloat;
    using qor_editor::commands::readInteger;
    using qor_editor::commands::readNumber;
    struct Row {
        const char* field;
        const char* text;
        NumberFault fault;
    };
    // The grammar is judged before the range: "2147483648x" is no number although its digits
    // overflow, and "1e10" is no integer because integers take no exponent. For uint16, "-1" is a
    // well-formed integer below the range, while "-x" is not one. The 81920 limit holds on both
    // sides of zero and includes 81920 itself.
    const Row rows[] = {
        {"int32", "2147483647", NumberFault::none},
        {"int32", "2147483648", NumberFault::outOfRange},
        {"int32", "-99999999999999999999", NumberFault::outOfRange},
        {"int32", "+2147483648", NumberFault::outOfRange},
        {"int32", "7.0", NumberFault::notANumber},
        {"int32", "1e10", NumberFault::notANumber},
        {"int32", "2147483648x", NumberFault::notANumber},
        {"int32", "-", NumberFault::notANumber},
        {"uint16", "65536", NumberFault::outOfRange},
        {"uint16", "-1", NumberFault::outOfRange},
        {"uint16", "-x", NumberFault::notANumber},
        {"uint16", "-", NumberFault::notANumber},
        {"int64", "9223372036854775808", NumberFault::outOfRange},
        {"float", "3.4e38", NumberFault::none},
        {"float", "1e39", NumberFault::outOfRange},
        {"float", "-1e39", NumberFault::outOfRange},
        {"float", "1e400", NumberFault::outOfRange},
        {"float", "1e39x", NumberFault::notANumber},
        {"81920", "81920", NumberFault::none},
        {"81920", "-81920.5", NumberFault::outOfRange},
        {"81920", "1e309", NumberFault::outOfRange},
        {"81920", "", NumberFault::notANumber},
    };
    for (const Row& row : rows) {
        const std::string field = row.field;
        NumberFault fault = NumberFault::none;
        bool given = false;
        if (field == "int32") {
            given = readInteger<int32_t>(row.text, fault).has_value();
        } else if (field == "uint16") {
            given = readInteger<uint16_t>(row.text, fault).has_value();
        } else if (field == "int64") {
            given = readInteger<int64_t>(row.text, fault).has_value();
        } else if (field == "float") {
            given = readFloat(row.text, fault).has_value();
        } else {
            // Rows named 81920 land here, with that number as the largest magnitude allowed.
            given = readNumber(row.text, fault, 81920).has_value();
        }
        EXPECT_EQ(fault, row.fault) << row.field << " \"" << row.text << "\"";
        // A value must come back exactly when no fault is reported, so a caller may test either
        // one.
        EXPECT_EQ(given, row.fault == NumberFault::none) << row.field << " \"" << row.text << "\"";
    }
}

}  // namespace
