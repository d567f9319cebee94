/*
 * Runs command words with their arguments through PolygonTriggerCommandParser and checks the
 * record or the error that results. Rows of accepted and refused input go through two shared
 * helpers, both of which call parse by way of parseLine. Smaller tests call handles, parseId,
 * parseIndex and parsePoints directly, and the last one pins the order and some of the wording of
 * the help terms. Messages are compared in full, so a reworded refusal in the parser needs the
 * same change here.
 */
#include "core/terrain/polygon_trigger_command_parser.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <variant>
#include <vector>

#include "core/terrain/polygon_trigger_help.h"

namespace qor_editor {
namespace {

using commands::CommandArguments;
using commands::Error;

// Naming the return type pins the parser's result to these two alternatives, which the helpers
// below depend on when they read one after ruling out the other.
std::variant<PolygonTriggerCommand, Error> parseLine(const std::string& word, std::vector<std::string> arguments) {
    return PolygonTriggerCommandParser::parse(word, CommandArguments(std::move(arguments)));
}

// The points of "100,200;300,200;300,400". Several rows spell them differently, with exponents or
// surplus semicolons, and must still arrive at this value in this order.
const std::vector<PolygonPoint> kTriangle{{100, 200}, {300, 200}, {300, 400}};

// One line that must parse. The name just labels failures and takes no part in the comparison.
struct Accepted {
    const char* name;
    std::string word;
    std::vector<std::string> arguments;
    PolygonTriggerCommand expected;
};

// The span takes tables of different lengths. The helper returns void because ASSERT_ macros need
// that, and a failed ASSERT leaves this helper but not the test that called it: the remaining rows
// are skipped, and the caller carries on with its next statement.
void expectAccepted(std::span<const Accepted> rows) {
    for (const Accepted& row : rows) {
        // Attaches the row's name to failures inside this iteration; the trace ends with the
        // scope.
        SCOPED_TRACE(row.name);
        const auto result = parseLine(row.word, row.arguments);
        ASSERT_TRUE(std::holds_alternative<PolygonTriggerCommand>(result)) << std::get<Error>(result).message;
        EXPECT_TRUE(std::get<PolygonTriggerCommand>(result) == row.expected);
    }
}

TEST(PolygonTriggerCommandParser, LinesGiveTheirRecords) {
    // Surplus arguments are treated word by word: delete_point, move, close and the tool word
    // ignore them, while rename joins them with tabs because a name may contain tabs. Empty pieces
    // between semicolons are skipped, so an empty points argument gives a trigger with no points.
    // For select, a missing or empty id means no trigger, and point -1 stands for the trigger as a
    // whole. Negative ids are accepted, since an id is any 32-bit whole number.
    const Accepted rows[] = {
        {"create with empty name", "polygon.create", {"", "100,200;300,200;300,400"}, CreatePolygonTrigger{"", kTriangle}},
        {"create skips empty pieces", "polygon.create", {"Base", ";100,200;;300,200;300,400;"},
         CreatePolygonTrigger{"Base", kTriangle}},
        {"create with exponents", "polygon.create", {"A", "1e2,2e2;300,200;300,4e2"}, CreatePolygonTrigger{"A", kTriangle}},
        {"create with empty points", "polygon.create", {"A", ""}, CreatePolygonTrigger{"A", {}}},
        {"points", "polygon.points", {"7", "100,200;300,200;300,400"}, SetPolygonTriggerPoints{7, kTriangle}},
        {"negative id passes", "polygon.delete", {"-3"}, DeletePolygonTrigger{-3}},
        {"move point", "polygon.move_point", {"2", "1", "10.5", "-4"},
         MovePolygonTriggerPoint{2, 1, PolygonPoint{10.5f, -4}}},
        {"insert point", "polygon.insert_point", {"2", "0", "1", "2"},
         InsertPolygonTriggerPoint{2, 0, PolygonPoint{1, 2}}},
        {"delete point ignores more", "polygon.delete_point", {"2", "3", "junk"}, DeletePolygonTriggerPoint{2, 3}},
        {"move ignores a fourth argument", "polygon.move", {"5", "0.5", "-2", "x"}, MovePolygonTrigger{5, 0.5f, -2}},
        {"rename keeps tabs", "polygon.rename", {"5", "North", "Gate"}, RenamePolygonTrigger{5, "North\tGate"}},
        {"rename to empty", "polygon.rename", {"5", ""}, RenamePolygonTrigger{5, ""}},
        {"select nothing", "polygon.select", {}, SelectPolygonTrigger{std::nullopt, -1}},
        {"select empty id", "polygon.select", {""}, SelectPolygonTrigger{std::nullopt, -1}},
        {"select whole", "polygon.select", {"4"}, SelectPolygonTrigger{4, -1}},
        {"select point", "polygon.select", {"4", "2"}, SelectPolygonTrigger{4, 2}},
        {"show", "polygon.show", {"1"}, ShowPolygonTriggers{true}},
        {"hide", "polygon.show", {"0"}, ShowPolygonTriggers{false}},
        {"close ignores arguments", "polygon.close", {"x", "y"}, ClosePolygonTrigger{}},
        {"tool", "placement.polygon", {"anything"}, UsePolygonTriggerTool{}},
    };
    expectAccepted(rows);
}

// One line that must fail. Both code and message are checked because different faults share a
// code: a malformed id and an id out of range are both bad arguments.
struct Refused {
    const char* name;
    std::string word;
    std::vector<std::string> arguments;
    std::string code;
    std::string message;
};

void expectRefused(std::span<const Refused> rows) {
    for (const Refused& row : rows) {
        SCOPED_TRACE(row.name);
        const auto result = parseLine(row.word, row.arguments);
        // Without this check std::get below would throw std::bad_variant_access for a line that
        // parsed, instead of reporting which row was wrongly accepted.
        ASSERT_TRUE(std::holds_alternative<Error>(result));
        EXPECT_EQ(std::get<Error>(result).code, row.code);
        EXPECT_EQ(std::get<Error>(result).message, row.message);
    }
}

constexpr const char* kBad = "error:bad_argument";
constexpr const char* kMissing = "error:missing_argument";
constexpr const char* kUnknown = "error:unknown_command";
// Starts with the colon so that a row can write the word plus this text and get the full message.
const std::string kPoints = ": points are x,y pairs separated by ; (\"100,200;300,200;300,400\")";
const std::string kRange =
    ": coordinates are world units from -2147483648 to 2147483647 (a map keeps an area's points as whole "
    "32-bit numbers)";

TEST(PolygonTriggerCommandParser, RefusalsCarryTheirCodesAndMessages) {
    // The three polygon.spin rows fix the order of checks: the id is read before the word is
    // looked up. With no id the answer is a missing id, with "x" a malformed id, and just with a
    // valid "3" does the word itself turn out unknown. Form and range are separate reasons too, so
    // "+3" is not a whole number here while "2147483648" is out of range. Unlike polygon.move, the
    // point words refuse a surplus argument, and select refuses a typed -1 although its record
    // uses that value for the whole trigger.
    const Refused rows[] = {
        {"create without points", "polygon.create", {"A"}, kMissing, "polygon.create: missing points (x,y;x,y;x,y)"},
        {"piece without comma", "polygon.create", {"A", "100,200;300;300,400"}, kBad, "polygon.create" + kPoints},
        {"piece with two commas", "polygon.create", {"A", "1,2,3;4,5;6,7"}, kBad, "polygon.create" + kPoints},
        {"tab spoils points", "polygon.create", {"A", "1,2;3,4", "5,6"}, kBad, "polygon.create" + kPoints},
        {"number beyond a float", "polygon.create", {"A", "1e60,2;3,4;5,6"}, kBad, "polygon.create" + kRange},
        {"points with only an id", "polygon.points", {"3"}, kBad, "polygon.points" + kPoints},
        {"points without id", "polygon.points", {}, kMissing, "polygon.points: missing polygon trigger id"},
        {"plus id", "polygon.delete", {"+3"}, kBad, "polygon.delete: a polygon trigger id is a whole number"},
        {"id beyond 32 bits", "polygon.delete", {"2147483648"}, kBad, "polygon.delete: out of range"},
        {"fractional id", "polygon.move", {"1.0", "1", "1"}, kBad, "polygon.move: a polygon trigger id is a whole number"},
        {"negative index", "polygon.move_point", {"1", "-1", "0", "0"}, kBad,
         "polygon.move_point: a point index is a whole number from 0"},
        {"fractional index", "polygon.insert_point", {"1", "1.5", "0", "0"}, kBad,
         "polygon.insert_point: a point index is a whole number from 0"},
        {"fifth argument", "polygon.move_point", {"1", "0", "2", "3", "4"}, kBad,
         "polygon.move_point: the point is two numbers, x and y"},
        {"point without y", "polygon.insert_point", {"1", "0", "2"}, kBad,
         "polygon.insert_point: the point is two numbers, x and y"},
        {"delete point without index", "polygon.delete_point", {"1"}, kBad,
         "polygon.delete_point: a point index is a whole number from 0"},
        {"offset not numbers", "polygon.move", {"1", "a", "2"}, kBad, "polygon.move: the offset is two numbers, dx and dy"},
        {"offset without dy", "polygon.move", {"1", "2"}, kBad, "polygon.move: the offset is two numbers, dx and dy"},
        {"rename without name", "polygon.rename", {"1"}, kMissing, "polygon.rename: missing name"},
        {"select bad id", "polygon.select", {"x"}, kBad, "polygon.select: a polygon trigger id is a whole number"},
        {"select point -1", "polygon.select", {"1", "-1"}, kBad, "polygon.select: a point index is a whole number from 0"},
        {"select point and more", "polygon.select", {"1", "2", "3"}, kBad,
         "polygon.select: a point index is a whole number from 0"},
        {"show with a space", "polygon.show", {"1 "}, kBad, "polygon.show: 1 shows the layer, 0 hides it"},
        {"show nothing", "polygon.show", {}, kBad, "polygon.show: 1 shows the layer, 0 hides it"},
        {"show two arguments", "polygon.show", {"1", ""}, kBad, "polygon.show: 1 shows the layer, 0 hides it"},
        {"unknown word with id", "polygon.spin", {"3"}, kUnknown, "polygon.spin: no such command"},
        {"unknown word bare", "polygon.spin", {}, kMissing, "polygon.spin: missing polygon trigger id"},
        {"unknown word bad id", "polygon.spin", {"x"}, kBad, "polygon.spin: a polygon trigger id is a whole number"},
        {"family word alone", "polygon.", {"1"}, kUnknown, "polygon.: no such command"},
    };
    expectRefused(rows);
}

// What the map file cannot hold is refused here, never cut or clamped later.
TEST(PolygonTriggerCommandParser, ValuesTheMapFileCannotHoldAreRefused) {
    const std::string kName = ": a name is at most 65535 bytes (the longest text a map file holds)";
    // The two names differ by one byte, so the limit is pinned from both sides: this one must pass
    // and the next must fail.
    const std::string longest(65535, 'n');
    const std::string tooLong(65536, 'n');
    // The length of a name counts after joining: the longest name plus an empty argument gains one
    // tab and reaches 65536 bytes. Coordinates can fail in two ways with the same reason: 1e39
    // does not fit a float, while 1e30 does but lies outside 32 bits. Floats just below
    // -2147483648 are 256 apart, so -2147483904 is the first one out of range. In the last row the
    // bad form of "x" wins over the range fault that stands before it.
    const Refused rows[] = {
        {"create, name too long", "polygon.create", {tooLong, "100,200;300,200;300,400"}, kBad,
         "polygon.create" + kName},
        {"rename, name too long", "polygon.rename", {"5", tooLong}, kBad, "polygon.rename" + kName},
        {"rename, tabs make it too long", "polygon.rename", {"5", longest, ""}, kBad, "polygon.rename" + kName},
        {"create, far point", "polygon.create", {"A", "1e39,2;3,4;5,6"}, kBad, "polygon.create" + kRange},
        {"create, beyond 32 bits", "polygon.create", {"A", "0,0;3,4;5,2147483648"}, kBad, "polygon.create" + kRange},
        {"create, below 32 bits", "polygon.create", {"A", "0,0;-2147483904,4;5,6"}, kBad,
         "polygon.create" + kRange},
        {"points, far point", "polygon.points", {"3", "0,0;1e30,0;1,1"}, kBad, "polygon.points" + kRange},
        {"move point, far x", "polygon.move_point", {"1", "0", "1e39", "0"}, kBad, "polygon.move_point" + kRange},
        {"insert point, far y", "polygon.insert_point", {"1", "0", "0", "-3e9"}, kBad,
         "polygon.insert_point" + kRange},
        {"move, far offset", "polygon.move", {"1", "0", "1e39"}, kBad, "polygon.move" + kRange},
        {"a bad number still gets the points reason", "polygon.create", {"A", "1e39,x;3,4;5,6"}, kBad,
         "polygon.create" + kPoints},
    };
    expectRefused(rows);
    // Floats just below 2147483648 are 128 apart, so 2147483520 is the largest one still in range.
    // The lower end is a power of two and is held exactly.
    const Accepted edges[] = {
        {"longest name", "polygon.create", {longest, "100,200;300,200;300,400"}, CreatePolygonTrigger{longest, kTriangle}},
        {"the ends a float keeps in range", "polygon.points", {"1", "-2147483648,2147483520;0,0;1,1"},
         SetPolygonTriggerPoints{1, {{-2147483648.0f, 2147483520.0f}, {0, 0}, {1, 1}}}},
    };
    expectAccepted(edges);
}

// The family is matched by its prefix, dot included, without looking at what follows; parse
// refuses unknown members later. placement.polygon must match as a whole word, so one extra letter
// rules it out.
TEST(PolygonTriggerCommandParser, HandlesItsFamilyOnly) {
    EXPECT_TRUE(PolygonTriggerCommandParser::handles("polygon."));
    EXPECT_TRUE(PolygonTriggerCommandParser::handles("polygon.anything"));
    EXPECT_TRUE(PolygonTriggerCommandParser::handles("placement.polygon"));
    EXPECT_FALSE(PolygonTriggerCommandParser::handles("polygon"));
    EXPECT_FALSE(PolygonTriggerCommandParser::handles("polygons.create"));
    EXPECT_FALSE(PolygonTriggerCommandParser::handles("placement.polygonx"));
    EXPECT_FALSE(PolygonTriggerCommandParser::handles("terrain.tool"));
}

TEST(PolygonTriggerCommandParser, NumberForms) {
    // Both ends of the 32-bit range are valid ids. Refused text gives a result that tests false,
    // and surrounding spaces are enough for that.
    EXPECT_EQ(PolygonTriggerCommandParser::parseId("-2147483648"), -2147483648LL);
    EXPECT_EQ(PolygonTriggerCommandParser::parseId("2147483647"), 2147483647);
    EXPECT_FALSE(PolygonTriggerCommandParser::parseId(""));
    EXPECT_FALSE(PolygonTriggerCommandParser::parseId(" 1"));
    EXPECT_FALSE(PolygonTriggerCommandParser::parseId("1 "));
    EXPECT_FALSE(PolygonTriggerCommandParser::parseIndex("-1"));
    // Zero is a valid index and has to stay distinct from a refusal.
    EXPECT_EQ(PolygonTriggerCommandParser::parseIndex("0"), 0);
    // Nothing but separators is a successful read of zero points, which differs from text that
    // cannot be read. The assertion comes first because the next line looks inside the result.
    const auto points = PolygonTriggerCommandParser::parsePoints(";;");
    ASSERT_TRUE(points);
    EXPECT_TRUE(points->empty());
}

TEST(PolygonTriggerHelp, TenTermsInOrderWithQuotesKept) {
    const std::vector<PolygonTriggerTerm> terms = PolygonTriggerHelp::terms();
    // Each pair is a term and its title. The comparison goes by position, so adding or moving a
    // term in the help means changing this table at the same place.
    const char* expected[][2] = {{"polygon_trigger", "Polygon trigger"}, {"area", "Area"},
                                 {"water", "Water area"},             {"river", "River"},
                                 {"river_start", "River start"},      {"layer", "Layer"},
                                 {"water_tool", "Water tool"},        {"water_fill", "Water fill"},
                                 {"water_height", "Water height"},    {"id", "Id"}};
    // Stops on a different count, since the loop runs over the terms and would otherwise read past
    // the end of the table.
    ASSERT_EQ(terms.size(), std::size(expected));
    for (std::size_t i = 0; i < terms.size(); ++i) {
        EXPECT_EQ(terms[i].term, expected[i][0]) << i;
        EXPECT_EQ(terms[i].title, expected[i][1]) << i;
        EXPECT_FALSE(terms[i].help.empty()) << i;
    }
    // Looks for a fragment with its inner quotes, so the rest of this long text can change without
    // failing here.
    EXPECT_NE(terms[0].help.find("the triggers area(\"Name\")); with the water flag"), std::string::npos);
    EXPECT_EQ(terms[1].help,
              "A polygon trigger without the water flag. Only scripts and triggers use it (\"is inside area\", "
              "area(\"Name\")); the game does not draw it.");
    EXPECT_EQ(terms[9].help,
              "m_triggerID: a whole number of its own on the map; a saved game refers to the polygon triggers by it "
              "(GameLogic::xfer). A new one gets one past the largest.");
}

}  // namespace
}  // namespace qor_editor
