/*
 * Pins down how WaterCommandParser turns a command word and its arguments into a typed record or
 * an error. handles decides from the word alone whether a command belongs to this parser; parse
 * then returns a variant with either a WaterCommand or an Error made of a code and a message. The
 * tests are mostly tables of rows fed to parse, with the record or the exact refusal text expected
 * for each. A change to a message, limit or default therefore has to be made here as well.
 */
#include "core/terrain/water_command_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qor_editor {
namespace {

using commands::CommandArguments;
using commands::Error;

// Takes the list by value, so a row's arguments are copied and the table stays intact when the
// copy is moved on.
CommandArguments args(std::vector<std::string> values) { return CommandArguments(std::move(values)); }

TEST(WaterCommandParser, HandlesWaterWordsAndTheToolWord) {
    EXPECT_TRUE(WaterCommandParser::handles("water.area"));
    // The prefix with its dot, in lower case, is enough: water.nothing is claimed although parse
    // knows no such command. terrain.tool is claimed without the prefix, while its neighbour
    // terrain.brush is not.
    EXPECT_TRUE(WaterCommandParser::handles("water."));
    EXPECT_TRUE(WaterCommandParser::handles("water.nothing"));
    EXPECT_TRUE(WaterCommandParser::handles("terrain.tool"));
    EXPECT_FALSE(WaterCommandParser::handles("water"));
    EXPECT_FALSE(WaterCommandParser::handles("Water.area"));
    EXPECT_FALSE(WaterCommandParser::handles("terrain.brush"));
}

TEST(WaterCommandParser, ReadsEachRecord) {
    struct Row {
        const char* label;
        const char* word;
        std::vector<std::string> arguments;
        WaterCommand expected;
    };
    // A rectangle becomes four corners starting at the lowest x and y and going along x first,
    // whichever two corners were typed. An empty polygon is accepted with no points. Fill uses a
    // spacing of 20 when the fourth argument is left out, and takes both ends of its range, 1 and
    // 10000. water.height ignores what follows the height. The numbers used are exact in binary,
    // so records can be compared by equality.
    const Row rows[] = {
        {"rect", "water.area", {"Lake", "7", "rect:0,0,100,50"},
         SetWaterArea{"Lake", 7, {{0, 0}, {100, 0}, {100, 50}, {0, 50}}}},
        {"rect reversed corners", "water.area", {"", "7.5", "rect:100,50,0,0"},
         SetWaterArea{"", 7.5f, {{0, 0}, {100, 0}, {100, 50}, {0, 50}}}},
        {"polygon skips empty pieces", "water.area", {"A", "0", "polygon:0,0;;10,0;10,10;"},
         SetWaterArea{"A", 0, {{0, 0}, {10, 0}, {10, 10}}}},
        {"empty polygon", "water.area", {"A", "159.375", "polygon:"}, SetWaterArea{"A", 159.375f, {}}},
        {"fill default spacing", "water.fill", {"", "12.5,-3", "9"}, FillWaterArea{"", {12.5f, -3}, 9, 20}},
        {"fill spacing", "water.fill", {"P", "0,0", "9", "1"}, FillWaterArea{"P", {0, 0}, 9, 1}},
        {"fill spacing top", "water.fill", {"P", "0,0", "9", "10000"}, FillWaterArea{"P", {0, 0}, 9, 10000}},
        {"height", "water.height", {"Lake", "3", "extra"}, SetWaterHeight{"Lake", 3}},
        {"tool", "terrain.tool", {"water"}, UseWaterTool{}},
        {"mode area", "water.mode", {"area"}, ChooseWaterToolMode{0}},
        {"mode fill", "water.mode", {"fill"}, ChooseWaterToolMode{1}},
        {"tool height", "water.tool_height", {"12"}, SetWaterToolHeight{12}},
    };
    for (const Row& row : rows) {
        const auto parsed = WaterCommandParser::parse(row.word, args(row.arguments));
        // The message is read only when the check fails; std::get<Error> on an accepted command
        // would throw.
        ASSERT_TRUE(std::holds_alternative<WaterCommand>(parsed))
            << row.label << ": " << std::get<Error>(parsed).message;
        EXPECT_EQ(std::get<WaterCommand>(parsed), row.expected) << row.label;
    }
}

TEST(WaterCommandParser, RefusesWithCodeAndMessage) {
    const std::string kHeight = "a height is a number of world units from 0 to 159.375";
    const std::string kOutline = "the outline is polygon:x,y;x,y;x,y... or rect:x0,y0,x1,y1 (world units)";
    const std::string kSpacing = "the spacing of the points is a number of world units from 1 to 10000";
    const std::string kMode =
        "the mode is area (right-click the points) or fill (trace where the water meets the ground)";
    const char* bad = "error:bad_argument";
    const char* missing = "error:missing_argument";
    struct Row {
        const char* label;
        const char* word;
        std::vector<std::string> arguments;
        std::string code;
        std::string message;
    };
    // Too few arguments give missing_argument and an unfit value gives bad_argument. water.mode
    // and water.tool_height without an argument report a bad value instead, while terrain.tool
    // reports a missing one. Words inside arguments are case-sensitive, so Rect: and Fill fail. A
    // rectangle needs exactly four numbers and a width above zero. An argument after the outline
    // spoils it, unlike one after water.height. water.level has the prefix that handles accepts,
    // so its refusal comes from parse.
    const Row rows[] = {
        {"area too few", "water.area", {"Lake", "7"}, missing,
         "water.area: missing name, height and outline (polygon:x,y;x,y;x,y or rect:x0,y0,x1,y1)"},
        {"height too high", "water.area", {"Lake", "159.4", "rect:0,0,1,1"}, bad, "water.area: " + kHeight},
        {"height negative", "water.area", {"Lake", "-0.1", "rect:0,0,1,1"}, bad, "water.area: " + kHeight},
        {"height empty", "water.area", {"Lake", "", "rect:0,0,1,1"}, bad, "water.area: " + kHeight},
        {"rect no width", "water.area", {"L", "7", "rect:0,0,0,50"}, bad, "water.area: " + kOutline},
        {"rect five numbers", "water.area", {"L", "7", "rect:0,0,1,2,3"}, bad, "water.area: " + kOutline},
        {"rect three numbers", "water.area", {"L", "7", "rect:0,0,1"}, bad, "water.area: " + kOutline},
        {"rect bad number", "water.area", {"L", "7", "rect:0,0,x,1"}, bad, "water.area: " + kOutline},
        {"prefix case", "water.area", {"L", "7", "Rect:0,0,1,1"}, bad, "water.area: " + kOutline},
        {"polygon piece without comma", "water.area", {"L", "7", "polygon:0,0;5"}, bad, "water.area: " + kOutline},
        {"outline tab joined", "water.area", {"L", "7", "polygon:0,0", "1,1"}, bad, "water.area: " + kOutline},
        {"fill too few", "water.fill", {"", "0,0"}, missing, "water.fill: missing name, point (x,y) and height"},
        {"fill bad point", "water.fill", {"", "0;0", "7"}, bad, "water.fill: the point is x,y (world units)"},
        {"fill bad height", "water.fill", {"", "0,0", "200"}, bad, "water.fill: " + kHeight},
        {"fill spacing low", "water.fill", {"", "0,0", "7", "0.5"}, bad, "water.fill: " + kSpacing},
        {"fill spacing high", "water.fill", {"", "0,0", "7", "10001"}, bad, "water.fill: " + kSpacing},
        {"height too few", "water.height", {"Lake"}, missing, "water.height: missing name and height"},
        {"height bad", "water.height", {"Lake", "x"}, bad, "water.height: " + kHeight},
        {"mode empty", "water.mode", {}, bad, "water.mode: " + kMode},
        {"mode case", "water.mode", {"Fill"}, bad, "water.mode: " + kMode},
        {"tool height empty", "water.tool_height", {}, bad, "water.tool_height: " + kHeight},
        {"tool empty", "terrain.tool", {}, missing, "terrain.tool: missing tool"},
        {"tool other", "terrain.tool", {"paint"}, bad,
         "terrain.tool: the terrain tools are raise, lower, plateau, smooth, ramp, paint, fill, eyedropper, blend, "
         "cliff_texture, passability and water"},
        {"unknown", "water.level", {}, "error:unknown_command", "water.level: no such command"},
    };
    for (const Row& row : rows) {
        const auto parsed = WaterCommandParser::parse(row.word, args(row.arguments));
        ASSERT_TRUE(std::holds_alternative<Error>(parsed)) << row.label;
        EXPECT_EQ(std::get<Error>(parsed).code, row.code) << row.label;
        EXPECT_EQ(std::get<Error>(parsed).message, row.message) << row.label;
    }
}

// What the map file cannot hold is refused here, never cut or clamped later.
TEST(WaterCommandParser, ValuesTheMapFileCannotHoldAreRefused) {
    const std::string kRange =
        "coordinates are world units from -2147483648 to 2147483647 (a map keeps an area's points as whole "
        "32-bit numbers)";
    const std::string kName = "a name is at most 65535 bytes (the longest text a map file holds)";
    const std::string kOutline = "the outline is polygon:x,y;x,y;x,y... or rect:x0,y0,x1,y1 (world units)";
    // The two names stand on either side of the limit: 65535 is the largest count an unsigned
    // 16-bit length can hold.
    const std::string longest(65535, 'w');
    const std::string tooLong(65536, 'w');
    const char* bad = "error:bad_argument";
    struct Row {
        const char* label;
        const char* word;
        std::vector<std::string> arguments;
        std::string message;
    };
    // Range and form are told apart. 1e39 and 1e60 are beyond a float, and 1e30 fits a float but
    // not 32 bits; they are still numbers and get the range message. -2147483904 is the next float
    // below -2147483648, so it is the nearest possible miss. When an outline has both faults the
    // form error wins, even if it comes later: the x in the second point outranks the 1e39 in the
    // first.
    const Row rows[] = {
        {"area name", "water.area", {tooLong, "7", "rect:0,0,1,1"}, "water.area: " + kName},
        {"fill name", "water.fill", {tooLong, "0,0", "7"}, "water.fill: " + kName},
        {"rect far corner", "water.area", {"L", "7", "rect:0,0,1e39,1"}, "water.area: " + kRange},
        {"rect beyond 32 bits", "water.area", {"L", "7", "rect:-2147483904,0,1,1"}, "water.area: " + kRange},
        {"polygon far point", "water.area", {"L", "7", "polygon:0,0;1e30,0;1,1"}, "water.area: " + kRange},
        {"polygon beyond a float", "water.area", {"L", "7", "polygon:0,0;1,1e60;1,1"}, "water.area: " + kRange},
        {"a bad piece wins", "water.area", {"L", "7", "polygon:1e39,0;x,0;1,1"}, "water.area: " + kOutline},
        {"fill far point", "water.fill", {"", "0,1e39", "7"}, "water.fill: " + kRange},
    };
    for (const Row& row : rows) {
        const auto parsed = WaterCommandParser::parse(row.word, args(row.arguments));
        ASSERT_TRUE(std::holds_alternative<Error>(parsed)) << row.label;
        EXPECT_EQ(std::get<Error>(parsed).code, bad) << row.label;
        EXPECT_EQ(std::get<Error>(parsed).message, row.message) << row.label;
    }
    const auto longestName = WaterCommandParser::parse("water.area", args({longest, "7", "rect:0,0,1,1"}));
    ASSERT_TRUE(std::holds_alternative<WaterCommand>(longestName));
    // Floats just below 2147483648 are 128 apart, so 2147483520 is the largest one that still fits
    // a signed 32-bit number. 2147483647 itself would round up to 2147483648 as a float.
    const auto ends =
        WaterCommandParser::parse("water.area", args({"E", "7", "rect:-2147483648,0,2147483520,1"}));
    ASSERT_TRUE(std::holds_alternative<WaterCommand>(ends)) << std::get<Error>(ends).message;
    // Corner 1 is the one with the highest x and the lowest y, following the corner order checked
    // in ReadsEachRecord.
    EXPECT_EQ(std::get<SetWaterArea>(std::get<WaterCommand>(ends)).outline.at(1).x, 2147483520.0f);
}

}  // namespace
}  // namespace qor_editor
