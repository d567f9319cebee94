/*
 * Checks how text commands for terrain heights become typed records or refusals.
 * HeightCommandParser::handles decides whether a word belongs to this parser, and
 * HeightCommandParser::parse returns either a HeightCommand or an Error with a code and a message.
 * Accepted numbers stay in world units as typed. The two helpers parseHeight and parseRampEnd are
 * also tested alone; they answer a refusal with an empty optional instead of a message.
 */
#include "core/terrain/height_command_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qor_editor {
namespace {

using commands::CommandArguments;
using commands::Error;

// Takes arguments that are already split, so a test can pass an empty string or a surplus argument
// directly.
CommandArguments args(std::vector<std::string> values) { return CommandArguments(std::move(values)); }

// terrain.tool is the one word here whose arguments matter: it needs exactly one, naming a height
// tool in lower case, and even an empty second argument turns it away. The other height words are
// accepted without arguments, and parse then reports what is wrong. Words compare by case, so
// terrain.Height is not handled.
TEST(HeightCommandParser, HandlesItsWordsAndOnlyItsTools) {
    struct Row {
        const char* word;
        std::vector<std::string> arguments;
        bool handled;
    };
    const Row rows[] = {
        {"terrain.tool", {"raise"}, true},       {"terrain.tool", {"ramp"}, true},
        {"terrain.tool", {"Raise"}, false},      {"terrain.tool", {"paint"}, false},
        {"terrain.tool", {"raise", ""}, false},  {"terrain.tool", {}, false},
        {"terrain.brush", {}, true},             {"terrain.strength", {}, true},
        {"terrain.target", {}, true},            {"terrain.smoothing", {}, true},
        {"terrain.ramp_width", {}, true},        {"terrain.height", {}, true},
        {"terrain.smooth", {}, true},            {"terrain.ramp", {}, true},
        {"terrain.heights", {}, true},           {"terrain.paint", {}, false},
        {"terrain.passability", {}, false},      {"terrain.Height", {}, false},
    };
    for (const Row& row : rows) {
        // Some rows have no arguments, so the failure text checks for that before reading
        // arguments[0].
        EXPECT_EQ(HeightCommandParser::handles(row.word, args(row.arguments)), row.handled)
            << row.word << " " << (row.arguments.empty() ? "" : row.arguments[0]);
    }
}

// Some rows go half a step past the ranges quoted in the refusals: strength 0.3125 is half of the
// smallest step 0.625, and width 5 is half a sample of 10. The records keep such numbers
// unrounded, so code that turns them into steps has to cope with them.
TEST(HeightCommandParser, ReadsEachRecord) {
    struct Row {
        const char* word;
        std::vector<std::string> arguments;
        HeightCommand command;
    };
    // Optional trailing fields may be absent or empty, and both give the default: radius 1 for
    // smoothing, feather 0 for terrain.height. Rectangle corners may come in either order; 9,9,0,0
    // is stored as 0,0,9,9. One comma after the last grid value is tolerated, so "1,2,3,4," still
    // holds four values. A ramp end without a height leaves it unset, which is not the same as a
    // height of 0.
    const Row rows[] = {
        {"terrain.tool", {"plateau"}, UseHeightTool{HeightTool::plateau}},
        {"terrain.brush", {"square", "40", "15"}, SetHeightBrush{BrushShape::square, 40, 15}},
        {"terrain.brush", {"round", "5", "204"}, SetHeightBrush{BrushShape::round, 5, 204}},
        {"terrain.brush", {"round", "515", "0"}, SetHeightBrush{BrushShape::round, 515, 0}},
        {"terrain.strength", {"1.875"}, SetHeightStrength{1.875f}},
        {"terrain.strength", {"0.3125"}, SetHeightStrength{0.3125f}},
        {"terrain.strength", {"13.4375"}, SetHeightStrength{13.4375f}},
        {"terrain.target", {"159.375"}, SetHeightTarget{159.375f}},
        {"terrain.target", {"0"}, SetHeightTarget{0}},
        {"terrain.smoothing", {"3"}, SetSmoothing{3, 1}},
        {"terrain.smoothing", {"10", "5"}, SetSmoothing{10, 5}},
        {"terrain.smoothing", {"1", ""}, SetSmoothing{1, 1}},
        {"terrain.ramp_width", {"1000"}, SetRampWidth{1000}},
        {"terrain.height", {"disc:0,0,50", "at_least", "10"}, ShapeHeight{ShapeDisc{0, 0, 50}, HeightMode::atLeast, 10, 0}},
        {"terrain.height", {"rect:9,9,0,0", "at_most", "0", "10000"},
         ShapeHeight{ShapeRectangle{0, 0, 9, 9}, HeightMode::atMost, 0, 10000}},
        {"terrain.height", {"disc:0,0,5", "lower", "159.375", ""}, ShapeHeight{ShapeDisc{0, 0, 5}, HeightMode::lower, 159.375f, 0}},
        {"terrain.smooth", {"disc:1,2,3", "0.5"}, ShapeSmooth{ShapeDisc{1, 2, 3}, 0.5f, 1}},
        {"terrain.smooth", {"disc:1,2,3", "1", "5"}, ShapeSmooth{ShapeDisc{1, 2, 3}, 1, 5}},
        {"terrain.ramp", {"0,0", "100,0,10", "40"}, RampTerrain{RampEnd{0, 0}, RampEnd{100, 0, 10.0f}, 40}},
        {"terrain.heights", {"0,0", "10", "2", "2", "1,2,3,4,"}, GridHeights{0, 0, 10, 2, 2, {1, 2, 3, 4}}},
        {"terrain.heights", {"-5,7.5", "10000", "2", "3", "0,0,0,0,0,159.375"},
         GridHeights{-5, 7.5f, 10000, 2, 3, {0, 0, 0, 0, 0, 159.375f}}},
    };
    for (const Row& row : rows) {
        const auto parsed = HeightCommandParser::parse(row.word, args(row.arguments));
        // ASSERT ends the test before the std::get below, which would throw on the wrong
        // alternative. The Error is read just for the failure text, which is evaluated when the
        // check has failed and the result does hold an Error.
        ASSERT_TRUE(std::holds_alternative<HeightCommand>(parsed))
            << row.word << ": " << std::get<Error>(parsed).message;
        EXPECT_EQ(std::get<HeightCommand>(parsed), row.command) << row.word << " " << row.arguments[0];
    }
}

// Messages are compared in full, so a change of wording has to be repeated here. The
// missing-argument code appears where a command needs several fields and gets too few, such as
// terrain.brush with two. terrain.strength takes a single value and reports a bad argument even
// when it gets none.
TEST(HeightCommandParser, RefusalsCarryTheirCodeAndExactMessage) {
    const std::string bad = std::string(commands::kBadArgument);
    const std::string missing = std::string(commands::kMissingArgument);
    // Rows about shapes take their reason from the shared constant, so rewording it does not break
    // them; the command word in front is still checked.
    const std::string shapeReason = std::string(kShapeReason);
    struct Row {
        const char* name;
        const char* word;
        std::vector<std::string> arguments;
        std::string code;
        std::string message;
    };
    // Rows with two mistakes show the order of the checks. Ends at 5,5 with a width of 0 are
    // reported as the same point, not as a bad width, and 1025 rows are refused before the values
    // are counted. Ends with equal x and y are the same point even when their heights differ.
    // Surplus arguments count against the last field: a fourth argument to terrain.brush gives the
    // feather message, and grid values split in two give the value message.
    const Row rows[] = {
        {"tool", "terrain.tool", {"paint"}, bad,
         "terrain.tool: the height tools are raise, lower, plateau, smooth and ramp"},
        {"brush two", "terrain.brush", {"round", "40"}, missing,
         "terrain.brush: missing shape (round or square), width and feather (world units)"},
        {"brush shape", "terrain.brush", {"Round", "40", "0"}, bad, "terrain.brush: the brush is round or square"},
        {"brush width", "terrain.brush", {"round", "4", "0"}, bad,
         "terrain.brush: the width is 10 to 510 world units (1 to 51 samples of 10)"},
        {"brush width high", "terrain.brush", {"round", "515.5", "0"}, bad,
         "terrain.brush: the width is 10 to 510 world units (1 to 51 samples of 10)"},
        {"brush feather", "terrain.brush", {"round", "40", "204.5"}, bad,
         "terrain.brush: the feather is 0 to 200 world units (0 to 20 samples of 10)"},
        {"brush feather tab", "terrain.brush", {"round", "40", "1", "2"}, bad,
         "terrain.brush: the feather is 0 to 200 world units (0 to 20 samples of 10)"},
        {"strength low", "terrain.strength", {"0.3"}, bad,
         "terrain.strength: the strength is 0.625 to 13.125 world units (1 to 21 steps of 0.625)"},
        {"strength empty", "terrain.strength", {}, bad,
         "terrain.strength: the strength is 0.625 to 13.125 world units (1 to 21 steps of 0.625)"},
        {"target two", "terrain.target", {"1", "2"}, bad,
         "terrain.target: a height is a number of world units from 0 to 159.375"},
        {"target high", "terrain.target", {"159.5"}, bad,
         "terrain.target: a height is a number of world units from 0 to 159.375"},
        {"rate", "terrain.smoothing", {"11"}, bad, "terrain.smoothing: the rate is a whole number from 1 to 10"},
        {"rate fraction", "terrain.smoothing", {"2.5"}, bad,
         "terrain.smoothing: the rate is a whole number from 1 to 10"},
        {"smoothing radius", "terrain.smoothing", {"3", "2.5"}, bad,
         "terrain.smoothing: the radius is a whole number of samples from 1 to 5"},
        {"ramp width", "terrain.ramp_width", {"0.5"}, bad, "terrain.ramp_width: the ramp's width is 1 to 1000 world units"},
        {"height two", "terrain.height", {"disc:0,0,5", "set"}, missing,
         "terrain.height: missing shape, mode (set, raise, lower, at_least, at_most) and value"},
        {"height shape", "terrain.height", {"disc:0,0,0", "set", "1"}, bad, "terrain.height: " + shapeReason},
        {"height mode", "terrain.height", {"disc:0,0,5", "Set", "1"}, bad,
         "terrain.height: the mode is set, raise, lower, at_least or at_most"},
        {"height value", "terrain.height", {"disc:0,0,5", "set", "-1"}, bad,
         "terrain.height: the value is a number of world units from 0 to 159.375"},
        {"height feather", "terrain.height", {"disc:0,0,5", "set", "1", "10001"}, bad,
         "terrain.height: the feather is 0 to 10000 world units"},
        {"smooth one", "terrain.smooth", {"disc:0,0,5"}, missing, "terrain.smooth: missing shape and strength (0 to 1)"},
        {"smooth shape", "terrain.smooth", {"blob", "1"}, bad, "terrain.smooth: " + shapeReason},
        {"smooth strength", "terrain.smooth", {"disc:0,0,5", "1.5"}, bad,
         "terrain.smooth: the strength is 0 to 1: how far towards the average around each sample"},
        {"smooth radius", "terrain.smooth", {"disc:0,0,5", "1", "6"}, bad,
         "terrain.smooth: the radius is a whole number of samples from 1 to 5"},
        {"ramp two", "terrain.ramp", {"0,0", "1,1"}, missing,
         "terrain.ramp: missing start (x,y or x,y,z), end (x,y or x,y,z) and width"},
        {"ramp end", "terrain.ramp", {"0,0,0,0", "1,1", "40"}, bad,
         "terrain.ramp: an end is x,y or x,y,z (world units, the height 0 to 159.375)"},
        {"ramp end height", "terrain.ramp", {"0,0", "1,1,160", "40"}, bad,
         "terrain.ramp: an end is x,y or x,y,z (world units, the height 0 to 159.375)"},
        {"ramp same point", "terrain.ramp", {"0,0", "0,0,10", "40"}, bad, "terrain.ramp: the ends are at the same point"},
        {"ramp same point before width", "terrain.ramp", {"5,5", "5,5", "0"}, bad,
         "terrain.ramp: the ends are at the same point"},
        {"ramp width", "terrain.ramp", {"0,0", "1,0", "1001"}, bad,
         "terrain.ramp: the ramp's width is 1 to 1000 world units"},
        {"grid four", "terrain.heights", {"0,0", "10", "2", "2"}, missing,
         "terrain.heights: missing first point (x,y), spacing, columns, rows and the values"},
        {"grid point", "terrain.heights", {"0,0,0", "10", "2", "2", "1,2,3,4"}, bad,
         "terrain.heights: the first point is x,y (world units)"},
        {"grid spacing", "terrain.heights", {"0,0", "0.5", "2", "2", "1,2,3,4"}, bad,
         "terrain.heights: the spacing is 1 to 10000 world units"},
        {"grid columns", "terrain.heights", {"0,0", "10", "1", "2", "1,2"}, bad,
         "terrain.heights: columns and rows are whole numbers from 2 to 1024"},
        {"grid rows", "terrain.heights", {"0,0", "10", "2", "1025", "1,2"}, bad,
         "terrain.heights: columns and rows are whole numbers from 2 to 1024"},
        {"grid value", "terrain.heights", {"0,0", "10", "2", "2", "1,2,160,4"}, bad,
         "terrain.heights: a value is a height of 0 to 159.375 world units"},
        {"grid empty piece", "terrain.heights", {"0,0", "10", "2", "2", "1,,3,4"}, bad,
         "terrain.heights: a value is a height of 0 to 159.375 world units"},
        {"grid two commas", "terrain.heights", {"0,0", "10", "2", "2", "1,2,3,4,,"}, bad,
         "terrain.heights: a value is a height of 0 to 159.375 world units"},
        {"grid values split by a tab", "terrain.heights", {"0,0", "10", "2", "2", "1,2", "3,4"}, bad,
         "terrain.heights: a value is a height of 0 to 159.375 world units"},
        {"grid count", "terrain.heights", {"0,0", "10", "2", "2", "1,2,3"}, bad,
         "terrain.heights: the values are columns x rows numbers (4), 3 given"},
        {"unknown", "terrain.sculpt", {}, std::string(commands::kUnknownCommand), "terrain.sculpt: no such command"},
    };
    for (const Row& row : rows) {
        // parse is called without asking handles first, so it has to refuse foreign words by
        // itself: terrain.tool with paint is a bad argument, terrain.sculpt an unknown command.
        const auto parsed = HeightCommandParser::parse(row.word, args(row.arguments));
        ASSERT_TRUE(std::holds_alternative<Error>(parsed)) << row.name;
        EXPECT_EQ(std::get<Error>(parsed).code, row.code) << row.name;
        EXPECT_EQ(std::get<Error>(parsed).message, row.message) << row.name;
    }
}

// Both ends of the height range are allowed: 159.375 is 255 steps of 0.625, the top of a byte. A
// ramp end has two or three numbers and, unlike the grid values, does not tolerate a comma at the
// end. An empty optional compares unequal to a number, so an unexpected refusal fails these checks
// without being dereferenced.
TEST(HeightCommandParser, HeightsAndRampEnds) {
    EXPECT_EQ(HeightCommandParser::parseHeight("0"), 0.0f);
    EXPECT_EQ(HeightCommandParser::parseHeight("159.375"), 159.375f);
    EXPECT_FALSE(HeightCommandParser::parseHeight("159.376").has_value());
    EXPECT_FALSE(HeightCommandParser::parseHeight("").has_value());
    EXPECT_EQ(HeightCommandParser::parseRampEnd("1,2"), (RampEnd{1, 2, std::nullopt}));
    EXPECT_EQ(HeightCommandParser::parseRampEnd("1,2,3"), (RampEnd{1, 2, 3.0f}));
    EXPECT_FALSE(HeightCommandParser::parseRampEnd("1").has_value());
    EXPECT_FALSE(HeightCommandParser::parseRampEnd("1,2,-1").has_value());
    EXPECT_FALSE(HeightCommandParser::parseRampEnd("1,2,").has_value());
    EXPECT_FALSE(HeightCommandParser::parseRampEnd("81921,0").has_value());
}

}  // namespace
}  // namespace qor_editor
