/*
 * Feeds command words and argument lists to PassabilityCommandParser and compares what comes back
 * with hand-written tables. Two static entry points are covered: handles, which says whether a
 * word belongs to this parser, and parse, which returns a variant holding either a
 * PassabilityCommand record or an Error. modeNamed, which turns text into a mode, is tested on its
 * own as well. The tests share no state except the process locale, which the last one changes for
 * a moment and puts back.
 */
#include "core/terrain/passability_command_parser.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "core/terrain/height_command_parser.h"

namespace qor_editor {
namespace {

using commands::CommandArguments;
using commands::Error;

// Takes the list by value and moves it on, so a table row passed as row.arguments is copied and
// stays intact for the failure text printed afterwards.
CommandArguments args(std::vector<std::string> values) {
    return CommandArguments(std::move(values));
}

// Brackets make empty arguments and stray spaces visible in a failure: {"passability", ""} prints
// as [passability][], and no arguments print as nothing.
std::string joined(const std::vector<std::string>& values) {
    std::string text;
    for (const std::string& value : values) {
        text += "[" + value + "]";
    }
    return text;
}

TEST(PassabilityCommandParser, HandlesItsWordsAndOnlyItsTool) {
    struct Row {
        const char* word;
        std::vector<std::string> arguments;
        bool handled;
    };
    // The word terrain.tool is shared between tools, so its argument decides, and the match is
    // exact in case and length. The other accepted words are claimed even with no arguments; it is
    // parse that then refuses them with a reason.
    const Row rows[] = {
        {"terrain.tool", {"passability"}, true},
        {"terrain.tool", {"Passability"}, false},
        {"terrain.tool", {"passability", ""}, false},  // rest joins a tab
        {"terrain.tool", {"raise"}, false},
        {"terrain.tool", {}, false},
        {"terrain.passability", {}, true},
        {"terrain.passability_mode", {}, true},
        {"terrain.passability_overlay", {}, true},
        {"terrain.passability_brush", {}, false},
        {"terrain.brush", {}, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(PassabilityCommandParser::handles(row.word, args(row.arguments)), row.handled)
            << row.word << " " << joined(row.arguments);
    }
    // The height parser leaves the passability tool alone, so the order of the parsers cannot matter.
    EXPECT_FALSE(HeightCommandParser::handles("terrain.tool", args({"passability"})));
}

TEST(PassabilityCommandParser, ModeNames) {
    struct Row {
        const char* text;
        bool allowAuto;
        std::optional<PassabilityMode> mode;
    };
    // The flag matters for "auto" alone, which is why that text appears twice with different
    // outcomes. Case and a trailing space are not forgiven, and a refused text gives nullopt
    // whatever the flag says.
    const Row rows[] = {
        {"passable", false, PassabilityMode::passable},
        {"impassable", true, PassabilityMode::impassable},
        {"auto", true, PassabilityMode::fromHeights},
        {"auto", false, std::nullopt},
        {"Passable", true, std::nullopt},
        {"impassable ", true, std::nullopt},
        {"", true, std::nullopt},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(PassabilityCommandParser::modeNamed(row.text, row.allowAuto), row.mode)
            << "'" << row.text << "' auto " << row.allowAuto;
    }
}

TEST(PassabilityCommandParser, ReadsEachRecord) {
    struct Row {
        const char* word;
        std::vector<std::string> arguments;
        PassabilityCommand record;
    };
    // The rectangle row gives its corners in reverse, 300,150 before 0,0, and expects the record
    // to hold the smaller corner first. In a path the first number is the width, set off by a
    // semicolon, and the points follow it.
    const Row rows[] = {
        {"terrain.tool", {"passability"}, UsePassabilityTool{}},
        {"terrain.passability_mode", {"passable"}, SetPassabilityMode{PassabilityMode::passable}},
        {"terrain.passability_mode", {"impassable"}, SetPassabilityMode{PassabilityMode::impassable}},
        {"terrain.passability_overlay", {"1"}, ShowPassability{true}},
        {"terrain.passability_overlay", {"0"}, ShowPassability{false}},
        {"terrain.passability",
         {"disc:100,200,50", "auto"},
         PaintPassability{ShapeDisc{100, 200, 50}, PassabilityMode::fromHeights}},
        {"terrain.passability",
         {"rect:300,150,0,0", "impassable"},
         PaintPassability{ShapeRectangle{0, 0, 300, 150}, PassabilityMode::impassable}},
        {"terrain.passability",
         {"polygon:0,0;100,0;50,80", "passable"},
         PaintPassability{ShapePolygon{{{0, 0}, {100, 0}, {50, 80}}}, PassabilityMode::passable}},
        {"terrain.passability",
         {"path:40;0,0;200,0", "impassable"},
         PaintPassability{ShapePath{40, {{0, 0}, {200, 0}}}, PassabilityMode::impassable}},
    };
    for (const Row& row : rows) {
        const auto parsed = PassabilityCommandParser::parse(row.word, args(row.arguments));
        const auto* record = std::get_if<PassabilityCommand>(&parsed);
        // The message reads the Error out of the variant. That works because GoogleTest evaluates
        // the streamed part just when the assertion fails, which is when there is no record to
        // find. The assertion also ends the test before the null pointer is dereferenced below.
        ASSERT_NE(record, nullptr) << row.word << " " << joined(row.arguments) << ": "
                                   << std::get<Error>(parsed).message;
        // Comparing the index first tells a record of the wrong kind apart from the right kind
        // with wrong values, which fails just the next check.
        EXPECT_EQ(record->index(), row.record.index()) << row.word << " " << joined(row.arguments);
        EXPECT_TRUE(*record == row.record) << row.word << " " << joined(row.arguments);
    }
}

TEST(PassabilityCommandParser, RefusesWithTheWordAndTheReason) {
    // This reason comes from the included headers, so the test follows a change to its wording.
    // The reasons written out below must be edited together with the parser.
    const std::string shape = std::string(kShapeReason);
    const std::string modeReason =
        "the mode is auto (the engine's rule from the heights), passable or impassable";
    const std::string overlay = "1 shows the overlay of the passability bits, 0 hides it";
    struct Row {
        const char* word;
        std::vector<std::string> arguments;
        const char* code;
        std::string reason;  // after "word: "
    };
    // Missing and bad arguments are told apart by position: an empty mode counts as missing, while
    // an empty shape followed by a mode is a bad shape. The overlay word has no such split, so
    // even an empty list is a bad argument there. Surplus arguments are refused rather than
    // dropped, and "auto" is valid for painting a shape but not for the brush mode.
    const Row rows[] = {
        {"terrain.tool", {"passable"}, "error:bad_argument", "the passability tool is passability"},
        {"terrain.passability",
         {},
         "error:missing_argument",
         "missing shape and mode (auto, passable or impassable)"},
        {"terrain.passability",
         {"disc:0,0,5"},
         "error:missing_argument",
         "missing shape and mode (auto, passable or impassable)"},
        {"terrain.passability",
         {"disc:0,0,5", ""},
         "error:missing_argument",
         "missing shape and mode (auto, passable or impassable)"},
        {"terrain.passability", {"disc:0,0,0", "auto"}, "error:bad_argument", shape},
        {"terrain.passability", {"", "auto"}, "error:bad_argument", shape},
        {"terrain.passability", {"disc:0,0", "auto"}, "error:bad_argument", shape},
        {"terrain.passability", {"disc:0,0,5", "Auto"}, "error:bad_argument", modeReason},
        {"terrain.passability", {"disc:0,0,5", "passable", "x"}, "error:bad_argument", modeReason},
        {"terrain.passability_mode",
         {},
         "error:missing_argument",
         "missing the mode (passable or impassable)"},
        {"terrain.passability_mode",
         {""},
         "error:missing_argument",
         "missing the mode (passable or impassable)"},
        {"terrain.passability_mode",
         {"auto"},
         "error:bad_argument",
         "the brush paints passable or impassable"},
        {"terrain.passability_mode",
         {"passable", "impassable"},
         "error:bad_argument",
         "the brush paints passable or impassable"},
        {"terrain.passability_overlay", {}, "error:bad_argument", overlay},
        {"terrain.passability_overlay", {"true"}, "error:bad_argument", overlay},
        {"terrain.passability_overlay", {"01"}, "error:bad_argument", overlay},
        {"terrain.passability_overlay", {"1", ""}, "error:bad_argument", overlay},
        {"terrain.passability_overlay", {" 1"}, "error:bad_argument", overlay},
    };
    for (const Row& row : rows) {
        const auto parsed = PassabilityCommandParser::parse(row.word, args(row.arguments));
        const auto* error = std::get_if<Error>(&parsed);
        ASSERT_NE(error, nullptr) << row.word << " " << joined(row.arguments) << " was accepted";
        EXPECT_EQ(error->code, row.code) << row.word << " " << joined(row.arguments);
        // The whole message is compared, prefix included, as in "terrain.tool: the passability
        // tool is passability".
        EXPECT_EQ(error->message, std::string(row.word) + ": " + row.reason) << joined(row.arguments);
    }
}

TEST(PassabilityCommandParser, AnUnknownWordIsNoSuchCommand) {
    // parse is called here without asking handles first, so it has to answer for a foreign word
    // itself instead of relying on the caller to filter.
    const auto parsed = PassabilityCommandParser::parse("terrain.passable", args({"1"}));
    const auto* error = std::get_if<Error>(&parsed);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->code, "error:unknown_command");
    EXPECT_EQ(error->message, "terrain.passable: no such command");
}

TEST(PassabilityCommandParser, ShapeNumbersIgnoreACommaLocale) {
    // Shapes are read in the "C" grammar whatever the process locale says.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The copy is needed because a later setlocale call may overwrite or free the string that the
    // query returned.
    const std::string saved = previous != nullptr ? previous : "C";
    // A failed setlocale leaves the locale as it was, so skipping here needs no restore.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "no de_DE.UTF-8 locale here";
    }
    // German writes decimals with a comma, so a locale-aware reader would stop at the dot in "1.5"
    // and yield 1.
    const auto parsed =
        PassabilityCommandParser::parse("terrain.passability", args({"disc:1.5,2.25,3.5", "auto"}));
    // The locale is restored before the assertions because ASSERT_NE returns early on failure and
    // would leave later tests in this process running under the German one.
    std::setlocale(LC_NUMERIC, saved.c_str());
    const auto* record = std::get_if<PassabilityCommand>(&parsed);
    ASSERT_NE(record, nullptr);
    // The three numbers are exact in binary, so comparing floats with == holds here.
    EXPECT_TRUE(*record == (PassabilityCommand{PaintPassability{ShapeDisc{1.5f, 2.25f, 3.5f},
                                                                PassabilityMode::fromHeights}}));
}

}  // namespace
}  // namespace qor_editor
