/*
 * Checks the text form of the paths that name a line in a trigger or an argument inside such a
 * line. One table of inputs serves two tests: the first states which of the two parsers accepts
 * each text, the second writes every accepted path back and expects the same text. The remaining
 * tests look at the parsed parts, the limits on indexes and steps, and the index a line path ends
 * in.
 */
#include "core/triggers/path_parser.h"

#include <gtest/gtest.h>

#include <string>

using namespace qor_editor;

namespace {

// At most one of the flags is true in a row: a text names a line or an argument, never both, and
// with both false neither parser may accept it.
struct PathCase {
    const char* text;
    bool isLine;
    bool isArgument;
};

// An index may be at most 100000, leading zeros are allowed, and a number too long for an integer
// type is refused rather than wrapped. Words match by exact case, and empty parts, signs and
// spaces are errors. The branches then and else are open to actions only, so "conditions/0/then/0"
// is refused, and each needs an index after it. The argument and key steps need an index too,
// while left, right, operand, condition, value and variable stand alone.
constexpr PathCase pathCases[] = {
    {.text = "events/0", .isLine = true, .isArgument = false},
    {.text = "conditions/1", .isLine = true, .isArgument = false},
    {.text = "actions/2/then/0", .isLine = true, .isArgument = false},
    {.text = "actions/12/then/0/else/3", .isLine = true, .isArgument = false},
    {.text = "actions/0/else/1/then/3", .isLine = true, .isArgument = false},
    {.text = "events/100000", .isLine = true, .isArgument = false},
    {.text = "events/007", .isLine = true, .isArgument = false},
    {.text = "events/100001", .isLine = false, .isArgument = false},
    {.text = "events/99999999999999999999999", .isLine = false, .isArgument = false},
    {.text = "", .isLine = false, .isArgument = false},
    {.text = "events", .isLine = false, .isArgument = false},
    {.text = "events/", .isLine = false, .isArgument = false},
    {.text = "events/0/", .isLine = false, .isArgument = false},
    {.text = "/events/0", .isLine = false, .isArgument = false},
    {.text = "Events/0", .isLine = false, .isArgument = false},
    {.text = "events/+1", .isLine = false, .isArgument = false},
    {.text = "events/ 1", .isLine = false, .isArgument = false},
    {.text = "events/1a", .isLine = false, .isArgument = false},
    {.text = "actions/0/then", .isLine = false, .isArgument = false},
    {.text = "actions/0/then/", .isLine = false, .isArgument = false},
    {.text = "actions/0//then/0", .isLine = false, .isArgument = false},
    {.text = "conditions/0/then/0", .isLine = false, .isArgument = false},
    {.text = "events/0/else/0/argument/0", .isLine = false, .isArgument = false},
    {.text = "actions/0/argument/1", .isLine = false, .isArgument = true},
    {.text = "conditions/0/condition/left", .isLine = false, .isArgument = true},
    {.text = "events/0/argument/0/argument/2", .isLine = false, .isArgument = true},
    {.text = "actions/1/then/0/variable/key/0", .isLine = false, .isArgument = true},
    {.text = "actions/0/argument/1/left", .isLine = false, .isArgument = true},
    {.text = "actions/0/value/operand/right", .isLine = false, .isArgument = true},
    {.text = "actions/0/argument", .isLine = false, .isArgument = false},
    {.text = "actions/0/argument/", .isLine = false, .isArgument = false},
    {.text = "actions/0/argument/1/", .isLine = false, .isArgument = false},
    {.text = "actions/0/argument/100001", .isLine = false, .isArgument = false},
    {.text = "actions/0/left/", .isLine = false, .isArgument = false},
    {.text = "actions/0/Left", .isLine = false, .isArgument = false},
    {.text = "actions/0/left//right", .isLine = false, .isArgument = false},
    {.text = "actions/0/then/1/nothing", .isLine = false, .isArgument = false},
};

TEST(PathParser, AcceptsExactlyTheTextForms) {
    const PathParser parser;
    // Both parsers see every row, so a line path given to the argument parser, or the reverse, is
    // checked as a refusal as well.
    for (const PathCase& row : pathCases) {
        EXPECT_EQ(parser.parseLinePath(row.text).has_value(), row.isLine)
            << "line path: \"" << row.text << "\"";
        EXPECT_EQ(parser.parseArgumentPath(row.text).has_value(), row.isArgument)
            << "argument path: \"" << row.text << "\"";
    }
}

// The first number belongs to the section and each branch adds a step with its own:
// "actions/012/then/0/else/3" gives index 12 and the steps then 0 and else 3.
TEST(PathParser, ReadsEveryPart) {
    const PathParser parser;
    const auto line = parser.parseLinePath("actions/012/then/0/else/3");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->section, TriggerSection::actions);
    EXPECT_EQ(line->index, 12u);
    ASSERT_EQ(line->steps.size(), 2u);
    EXPECT_EQ(line->steps[0], (BlockStep{.branch = IfBranch::then, .index = 0}));
    EXPECT_EQ(line->steps[1], (BlockStep{.branch = IfBranch::else_, .index = 3}));

    const auto argument = parser.parseArgumentPath("actions/1/then/0/variable/key/4");
    ASSERT_TRUE(argument);
    // The argument path splits where the line path ends. "actions/1/then/0" goes to the line and
    // "variable/key/4" to the steps.
    EXPECT_EQ(argument->line.describe(), "actions/1/then/0");
    ASSERT_EQ(argument->steps.size(), 2u);
    // A step that takes no number in the text is stored with index 0, so two equal paths also
    // compare equal here.
    EXPECT_EQ(argument->steps[0], (ArgumentStep{.kind = ArgumentStepKind::variable, .index = 0}));
    EXPECT_EQ(argument->steps[1], (ArgumentStep{.kind = ArgumentStepKind::key, .index = 4}));
}

TEST(PathParser, WritingIsTheInverseOfReading) {
    const PathParser parser;
    for (const PathCase& row : pathCases) {
        // Rows that a parser refuses fall through both conditions below, so the table needs no
        // filter for them.
        const std::string text = row.text;
        if (text == "events/007") {
            continue;  // leading zeros are never written back
        }
        if (const auto line = parser.parseLinePath(text)) {
            EXPECT_EQ(line->describe(), text);
        }
        if (const auto argument = parser.parseArgumentPath(text)) {
            EXPECT_EQ(argument->describe(), text);
            // Reading the written form once more must give an equal path, which also covers parts
            // that the text alone might hide.
            EXPECT_EQ(parser.parseArgumentPath(argument->describe()), argument);
        }
    }
    // The row skipped above is settled here: it reads as 7 and is written without the zeros.
    EXPECT_EQ(parser.parseLinePath("events/007")->describe(), "events/7");
}

// An argument path may have 200 steps, and the next one is refused. The extra step here is "left",
// which shows that steps without an index count towards the limit too.
TEST(PathParser, ArgumentStepsAreCapped) {
    const PathParser parser;
    std::string text = "actions/0";
    for (int i = 0; i < 200; ++i) {
        text += "/argument/0";
    }
    const auto longest = parser.parseArgumentPath(text);
    ASSERT_TRUE(longest);
    EXPECT_EQ(longest->steps.size(), 200u);
    EXPECT_FALSE(parser.parseArgumentPath(text + "/left"));
}

// With branches the index comes from the last step, as in "actions/2/then/5", which gives 5;
// without them it is the section's own index.
TEST(LinePath, LineIndexIsTheLastStep) {
    const PathParser parser;
    EXPECT_EQ(parser.parseLinePath("actions/2/then/5")->lineIndex(), 5u);
    EXPECT_EQ(parser.parseLinePath("actions/2")->lineIndex(), 2u);
    EXPECT_EQ(parser.parseLinePath("actions/2/then/5/else/0")->lineIndex(), 0u);
}

// The limit on argument steps does not hold for branches. The path is built directly, alternating
// then and else, and 500 steps must survive being written and read.
TEST(LinePath, ManyBranchStepsHaveNoLimit) {
    LinePath path{.section = TriggerSection::actions, .index = 0, .steps = {}};
    for (int i = 0; i < 500; ++i) {
        path.steps.push_back(BlockStep{.branch = i % 2 == 0 ? IfBranch::then : IfBranch::else_, .index = 1});
    }
    EXPECT_EQ(PathParser().parseLinePath(path.describe()), path);
}

}  // namespace
