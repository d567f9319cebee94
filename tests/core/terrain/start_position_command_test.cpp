/*
 * Checks the parsing of the two start position commands into a StartPositionEdit or a
 * commands::Error, the placing of positions on a ring, and the spelling of waypoint names and
 * numbers. The parser cases run from one table that pairs a command word and its arguments with
 * the expected outcome. The ring and text cases call their functions directly, and no test here
 * needs a map or files.
 */
#include "core/terrain/start_position_command.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace qor_editor {
namespace {

using commands::CommandArguments;

// When record is set the result must equal it, and code and message are not looked at. When it is
// empty both texts must match.
struct Row {
    const char* word;
    std::vector<std::string> arguments;
    // Either a record...
    std::optional<StartPositionEdit> record;
    // ...or a refusal.
    const char* code;
    const char* message;
};

// Refusals are compared in full, so a change of wording in the parser has to be made here as well.
const std::string kStartsBad = "map.starts: the number of start positions is 0 to 8";
const std::string kStartBad = "map.start: a start position is 1 to 8 (the waypoint Player_<n>_Start)";
const std::string kPointBad = "map.start: the point is x,y (world units)";
const std::string kStartMissing = "map.start: missing start position (1 to 8) and point (x,y in world units)";

TEST(StartPositionCommandParser, LinesGiveRecordsOrRefusals) {
    const char* bad = "error:bad_argument";
    const char* missing = "error:missing_argument";
    // The two commands differ at the edges. Without arguments map.starts is a bad argument but
    // map.start a missing one. A leading plus is refused in a count but taken in a point. Surplus
    // arguments are ignored by both. 1e300 is a finite double but beyond the range of float, so it
    // gets its own message.
    const std::vector<Row> rows = {
        {"map.starts", {"0"}, SetStartPositionCount{0}, "", ""},
        {"map.starts", {"8"}, SetStartPositionCount{8}, "", ""},
        {"map.starts", {"3", "ignored"}, SetStartPositionCount{3}, "", ""},
        {"map.starts", {"-0"}, SetStartPositionCount{0}, "", ""},
        {"map.starts", {"9"}, std::nullopt, bad, kStartsBad.c_str()},
        {"map.starts", {"-1"}, std::nullopt, bad, kStartsBad.c_str()},
        {"map.starts", {"+2"}, std::nullopt, bad, kStartsBad.c_str()},
        {"map.starts", {"2.0"}, std::nullopt, bad, kStartsBad.c_str()},
        {"map.starts", {" 2"}, std::nullopt, bad, kStartsBad.c_str()},
        {"map.starts", {"99999999999"}, std::nullopt, bad, kStartsBad.c_str()},
        {"map.starts", {""}, std::nullopt, bad, kStartsBad.c_str()},
        {"map.starts", {}, std::nullopt, bad, kStartsBad.c_str()},
        {"map.start", {"1", "100,200"}, SetStartPosition{1, 100.0f, 200.0f}, "", ""},
        {"map.start", {"8", "-5.5,1e3", "extra"}, SetStartPosition{8, -5.5f, 1000.0f}, "", ""},
        {"map.start", {"2", "+1,2"}, SetStartPosition{2, 1.0f, 2.0f}, "", ""},
        {"map.start", {}, std::nullopt, missing, kStartMissing.c_str()},
        {"map.start", {"1"}, std::nullopt, missing, kStartMissing.c_str()},
        {"map.start", {"0", "1,2"}, std::nullopt, bad, kStartBad.c_str()},
        {"map.start", {"9", "1,2"}, std::nullopt, bad, kStartBad.c_str()},
        {"map.start", {"", "1,2"}, std::nullopt, bad, kStartBad.c_str()},
        {"map.start", {"1.5", "1,2"}, std::nullopt, bad, kStartBad.c_str()},
        {"map.start", {"1", "12"}, std::nullopt, bad, kPointBad.c_str()},
        {"map.start", {"1", ""}, std::nullopt, bad, kPointBad.c_str()},
        {"map.start", {"1", "1,"}, std::nullopt, bad, kPointBad.c_str()},
        {"map.start", {"1", ",1"}, std::nullopt, bad, kPointBad.c_str()},
        {"map.start", {"1", "1,2,3"}, std::nullopt, bad, kPointBad.c_str()},
        {"map.start", {"1", "1 ,2"}, std::nullopt, bad, kPointBad.c_str()},
        {"map.start", {"1", "nan,2"}, std::nullopt, bad, kPointBad.c_str()},
        {"map.start", {"1", "1e300,2"}, std::nullopt, bad, "map.start: out of range"},
    };
    for (const Row& row : rows) {
        std::string label = std::string(row.word);
        for (const auto& argument : row.arguments) {
            // The brackets keep empty and blank-led arguments visible in a failure, as in
            // "map.starts [ 2]".
            label += " [" + argument + "]";
        }
        SCOPED_TRACE(label);
        EXPECT_TRUE(StartPositionCommandParser::handles(row.word));
        const auto parsed =
            StartPositionCommandParser::parseStartPositionEdit(row.word, CommandArguments(row.arguments));
        if (row.record) {
            // This has to stop the test on a refusal, because the std::get below would throw on
            // the wrong alternative.
            ASSERT_TRUE(std::holds_alternative<StartPositionEdit>(parsed)) << std::get<commands::Error>(parsed).message;
            // Variants are equal only if they hold the same alternative, so a count cannot pass
            // for a position.
            EXPECT_TRUE(std::get<StartPositionEdit>(parsed) == *row.record);
        } else {
            ASSERT_TRUE(std::holds_alternative<commands::Error>(parsed));
            const auto& error = std::get<commands::Error>(parsed);
            EXPECT_EQ(error.code, row.code);
            EXPECT_EQ(error.message, row.message);
        }
    }
}

TEST(StartPositionCommandParser, RecordsKeepTheirVariantOrder) {
    // Swapping the alternatives would change what a stored or switched-on index means.
    EXPECT_EQ(StartPositionEdit(SetStartPosition{}).index(), 0u);
    EXPECT_EQ(StartPositionEdit(SetStartPositionCount{}).index(), 1u);
    EXPECT_FALSE(StartPositionCommandParser::handles("map.new"));
    // The word must match whole, since a known word is only a prefix of this one.
    EXPECT_FALSE(StartPositionCommandParser::handles("map.startsx"));
    // The parser refuses an unknown word itself and does not rely on handles being asked first.
    const auto parsed = StartPositionCommandParser::parseStartPositionEdit("map.other", CommandArguments{});
    ASSERT_TRUE(std::holds_alternative<commands::Error>(parsed));
    EXPECT_EQ(std::get<commands::Error>(parsed).code, "error:unknown_command");
    EXPECT_EQ(std::get<commands::Error>(parsed).message, "map.other: no such command");
}

TEST(StartPositionRing, PositionsLieOnTheEllipseClockwiseFromLowerLeft) {
    // The bounds are min x, min y, max x, max y. The middle is 500 and the radius 350, so at 45
    // degrees the offset is about 247.49: 252.51 rounds to 253 and 747.49 to 747.
    const std::array<float, 4> square{0, 0, 1000, 1000};
    using Point = std::array<float, 2>;
    EXPECT_EQ(StartPositionRing::position(1, 2, square), (Point{253, 253}));
    EXPECT_EQ(StartPositionRing::position(2, 2, square), (Point{747, 747}));
    EXPECT_EQ(StartPositionRing::position(1, 4, square), (Point{253, 253}));
    EXPECT_EQ(StartPositionRing::position(2, 4, square), (Point{253, 747}));
    EXPECT_EQ(StartPositionRing::position(3, 4, square), (Point{747, 747}));
    EXPECT_EQ(StartPositionRing::position(4, 4, square), (Point{747, 253}));
    // Below two the ring has one place.
    EXPECT_EQ(StartPositionRing::position(1, 1, square), (Point{253, 253}));
    EXPECT_EQ(StartPositionRing::position(1, 0, square), (Point{253, 253}));
    // A rectangle off the origin and not square: 0.35 of each side from the middle.
    const std::array<float, 4> wide{100, 0, 2100, 600};
    // The middle is (1100, 300) and the radii are 700 and 210, giving 1100 - 494.97 = 605 and 300
    // - 148.49 = 152 after rounding.
    EXPECT_EQ(StartPositionRing::position(1, 2, wide), (Point{605, 152}));
    EXPECT_EQ(StartPositionRing::position(2, 2, wide), (Point{1595, 448}));
}

TEST(StartPositionText, NamesAndNumbers) {
    EXPECT_EQ(waypointName(1), "Player_1_Start");
    EXPECT_EQ(waypointName(8), "Player_8_Start");
    // Six significant digits are kept, which also hides the error of 0.1f widened to double.
    // Larger values turn to an exponent: 1234567 becomes 1.23457e+06.
    const std::vector<std::pair<double, const char*>> rows = {
        {150, "150"}, {1234.5, "1234.5"}, {0.1f, "0.1"}, {1234567, "1.23457e+06"}, {2000000, "2e+06"},
        {0, "0"},     {-2.5, "-2.5"},     {80, "80"},
    };
    for (const auto& [value, text] : rows) {
        EXPECT_EQ(number(value), text) << value;
    }
}

}  // namespace
}  // namespace qor_editor
