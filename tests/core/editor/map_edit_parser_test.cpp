/*
 * Pins down how tab-separated command lines turn into map edit records, which lines are refused
 * and with what code and text. Most checks are tables run through parse(), whose result holds
 * either an error or a command, with the edit nested as one alternative of that command. Further
 * tests call the family parsers and list helpers directly, since a full line cannot show what they
 * leave in their output arguments. The position of a record in the MapEdit variant matters here:
 * the routing and needsMap tests both use it as a literal index, so reordering the alternatives
 * means updating both tables.
 */
#include "core/editor/commands/map_edit_parser.h"

#include <gtest/gtest.h>

#include <clocale>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "core/editor/commands/command_parser.h"

namespace {

using namespace qor_editor;
using namespace qor_editor::commands;

// Unwraps two variants, the result and then the command inside it, and gives null when either
// holds something else, be it an error or a command that is no map edit. The pointer aims into
// result and is valid only as long as that object. A temporary lasts to the end of its full
// expression, which is enough for needsMap(*editOf(parse(...))) but not for keeping the pointer in
// a variable.
const MapEdit* editOf(const ParseResult& result) {
    const Command* command = std::get_if<Command>(&result);
    return command ? std::get_if<MapEdit>(command) : nullptr;
}

PolygonPoint at(float x, float y) { return PolygonPoint{x, y}; }

// One accepted line and the complete record it must equal, so defaults filled in for absent
// arguments are compared too.
struct LineRow {
    std::string line;
    MapEdit expected;
};

// Every word, through the same road as a real command line.
TEST(MapEditParser, LinesBecomeTheirRecords) {
    // A trailing tab counts: "map.place" with an empty fifth argument is accepted with an empty
    // owner, while the same line without that tab is refused. Surplus arguments are ignored, as in
    // "map.redo\tignored". In lists, empty items are skipped while order and repeats stay, so
    // "3,,7,3" gives 3, 7, 3 and "shift,,cmd" sets the first and third flag. An absent or empty
    // pick radius becomes 10, but an explicit 0 stays 0. Numbers may start with a plus or a bare
    // point: "-.5e+2" reads as -50.
    const LineRow rows[] = {
        {"map.place\tTank\t1.5\t-2\t0.25\tteamPlyrUSA", PlaceObject{"Tank", 1.5f, -2.0f, 0.25f, "teamPlyrUSA"}},
        {"map.place\tTank\t1\t2\t3\t", PlaceObject{"Tank", 1.0f, 2.0f, 3.0f, ""}},
        {"map.place\tTank\t1\t2\t3\towner\textra", PlaceObject{"Tank", 1.0f, 2.0f, 3.0f, "owner"}},
        {"map.move\t7\t10\t-20.5", MoveObject{7, 10.0f, -20.5f}},
        {"map.move\t-3\t0\t0", MoveObject{-3, 0.0f, 0.0f}},
        {"map.move\t9223372036854775807\t1\t1", MoveObject{INT64_MAX, 1.0f, 1.0f}},
        {"map.rotate\t0\t3.5", RotateObject{0, 3.5f}},
        {"map.delete\t+12", DeleteObject{12}},
        {"map.undo", Undo{}},
        {"map.redo\tignored", Redo{}},
        {"map.press", Press{std::nullopt, {}, {}, 10.0f}},
        {"map.press\t\t\t\t\t", Press{std::nullopt, {}, {}, 10.0f}},
        {"map.press\t5\t-6\tshift,,cmd\t3,,7,3\t0", Press{at(5, -6), {true, false, true}, {3, 7, 3}, 0.0f}},
        {"map.press\t1\t2\talt\t\t2.5", Press{at(1, 2), {false, true, false}, {}, 2.5f}},
        {"map.drag", Drag{std::nullopt}},
        {"map.drag\t-.5e+2\t4", Drag{at(-50, 4)}},
        {"map.release", Release{{}}},
        {"map.release\t3,,7,3", Release{{3, 7, 3}}},
        {"map.click_right\t1\t2\t4\t", RightClick{at(1, 2), {4}, 10.0f}},
        {"map.click_right", RightClick{std::nullopt, {}, 10.0f}},
        {"map.click_right\t\t\t\t7", RightClick{std::nullopt, {}, 7.0f}},
        {"edit.delete", DeleteSelection{}},
        {"edit.rotate\t-90", RotateSelection{-90.0}},
        {"edit.rotate\t0.1", RotateSelection{0.1}},
        {"edit.copy", Copy{}},
        {"edit.paste", Paste{std::nullopt}},
        {"edit.paste\t3\t4", Paste{at(3, 4)}},
        {"edit.duplicate", Duplicate{}},
        {"edit.cancel", Cancel{}},
        {"edit.select_all", SelectAll{}},
        {"placement.object", UseObjectTool{}},
        {"placement.template\tAmericaTankCrusader", ChooseTemplate{"AmericaTankCrusader"}},
        {"placement.waypoint", UseWaypointTool{}},
        {"placement.road", UseRoadTool{false, ""}},
        {"placement.road\tDirt", UseRoadTool{false, "Dirt"}},
        {"placement.bridge", UseRoadTool{true, ""}},
        {"placement.bridge\tStone", UseRoadTool{true, "Stone"}},
        {"placement.owner\tteamPlyrChina", SetPlacementOwner{"teamPlyrChina"}},
        {"placement.angle\t45.5", SetPlacementAngle{45.5}},
        {"placement.pick", ShowPicker{}},
        {"placement.cancel", CancelPlacement{}},
        {"note.clear", ClearNote{}},
        {"selection.set", SetSelection{{}}},
        {"selection.set\t5,3,5", SetSelection{{5, 3, 5}}},
        {"selection.owner\tteam", SetOwner{"team"}},
        {"selection.height\t12.5", SetHeight{12.5f}},
        {"selection.angle\t180", SetAngle{180.0}},
        {"selection.property\tweight\tint\t+4", SetProperty{DictValue{"weight", int32_t{4}}}},
        {"selection.property\tlit\tbool\ttrue", SetProperty{DictValue{"lit", true}}},
        {"selection.property\tlit\tbool\t0", SetProperty{DictValue{"lit", false}}},
        {"selection.property\tscale\treal\t1.5", SetProperty{DictValue{"scale", 1.5f}}},
        {"selection.property\tname\tunicode\tK\xc3\xb6ln", SetProperty{DictValue{"name", UnicodeText{"K\xc3\xb6ln"}}}},
        {"selection.unset\tscale", UnsetProperty{"scale"}},
        {"waypoint.link", LinkWaypoints{}},
        {"map.world_info.set\tmapName\tstring\tMAP:Hills", SetWorldInfo{DictValue{"mapName", AsciiText{"MAP:Hills"}}}},
        {"map.world_info.set\tnote\tstring\t", SetWorldInfo{DictValue{"note", AsciiText{""}}}},
        {"map.world_info.set\tcount\tint\t-2147483648", SetWorldInfo{DictValue{"count", int32_t{INT32_MIN}}}},
        {"map.world_info.unset\tmapName", UnsetWorldInfo{"mapName"}},
        {"scripts.import\ta.scb\tPlyrUSA", ImportScripts{"a.scb", "PlyrUSA"}},
    };
    for (const LineRow& row : rows) {
        // Kept in a named variable because both error and edit below point into it.
        ParseResult result = parse(row.line);
        if (const Error* error = std::get_if<Error>(&result)) {
            ADD_FAILURE() << "line \"" << row.line << "\" refused: " << error->code << " " << error->message;
            // A refused line is recorded and the loop goes on, so one run shows all refused rows
            // up to the first line that parses to something other than a map edit, where the
            // ASSERT leaves the test.
            continue;
        }
        const MapEdit* edit = editOf(result);
        ASSERT_NE(edit, nullptr) << "line \"" << row.line << "\"";
        // Variant equality already fails on a different alternative. Comparing the index first
        // tells a wrong record type apart from a right type with wrong values.
        EXPECT_EQ(edit->index(), row.expected.index()) << "line \"" << row.line << "\"";
        EXPECT_TRUE(*edit == row.expected) << "line \"" << row.line << "\"";
    }
}

// One refused line with the exact code and the whole message, not just a part of it. Changing the
// wording of a message therefore means changing its rows here.
struct RefusalRow {
    std::string line;
    const char* code;
    const char* message;
};

constexpr const char* kMissing = "error:missing_argument";
constexpr const char* kBad = "error:bad_argument";
constexpr const char* kUnknown = "error:unknown_command";

TEST(MapEditParser, RefusalsGiveTheFirstFailingCheck) {
    // Many rows break two rules at once to fix the order of the checks. Missing arguments come
    // first. Among the numbers, a malformed one wins over one that is too large, even when it
    // stands later: with "1e39" and then "x", the answer is "not a number". For map.press the
    // order is point, modifiers, ids, radius, so "shift,ctrl" with id 0 reports the modifier, and
    // id 0 with radius -1 reports the ids. Properties check the type name before the value, which
    // is why "float" with "heavy" complains about the type.
    const RefusalRow rows[] = {
        {"map.place\tTank\t1\t2\t3", kMissing, "map.place: missing argument"},
        {"map.place\t\t1\t2\t3\towner", kMissing, "map.place: missing argument"},
        {"map.place", kMissing, "map.place: missing argument"},
        {"map.place\tTank\tx\t2\t3\t", kBad, "map.place: not a number"},
        {"map.place\tTank\t1\t\t3\t", kBad, "map.place: not a number"},
        {"map.place\tTank\t1\t2\t1,5\t", kBad, "map.place: not a number"},
        {"map.place\tTank\t1e39\t2\t3\t", kBad, "map.place: out of range"},
        {"map.place\tTank\t1e39\tx\t3\t", kBad, "map.place: not a number"},
        {"map.move\t1\t2", kMissing, "map.move: missing argument"},
        {"map.move\t\t2\t3", kMissing, "map.move: missing argument"},
        {"map.move\t1.0\t2\t3", kBad, "map.move: not a number"},
        {"map.move\t9223372036854775808\t2\t3", kBad, "map.move: out of range"},
        {"map.move\t1\t2\tinf", kBad, "map.move: not a number"},
        {"map.rotate\t1", kMissing, "map.rotate: missing argument"},
        {"map.rotate\tx\t1", kBad, "map.rotate: not a number"},
        {"map.rotate\t1\t", kBad, "map.rotate: not a number"},
        {"map.rotate\t1\t-1e39", kBad, "map.rotate: out of range"},
        {"map.move\t1\t1e39\tx", kBad, "map.move: not a number"},
        {"map.move\t1\t2\t1e39", kBad, "map.move: out of range"},
        {"map.move\tx\t1e39\t3", kBad, "map.move: not a number"},
        {"map.delete", kMissing, "map.delete: missing argument"},
        {"map.delete\t", kMissing, "map.delete: missing argument"},
        {"map.delete\t12abc", kBad, "map.delete: not a number"},
        {"map.press\t5", kBad, "map.press: not a number"},
        {"map.press\t5\t", kBad, "map.press: not a number"},
        {"map.press\t\t5", kBad, "map.press: not a number"},
        {"map.press\tx\t1\tShift\t0", kBad, "map.press: not a number"},
        {"map.press\t1e308\t0", kBad, "map.press: out of range"},
        {"map.press\t0\t-3.5e38", kBad, "map.press: out of range"},
        {"map.press\t1e999\t0", kBad, "map.press: out of range"},
        {"map.press\tx\t1e308", kBad, "map.press: not a number"},
        {"map.press\t1e308\t0\tShift", kBad, "map.press: out of range"},
        {"map.press\t1\t1\tShift", kBad, "map.press: unknown modifier in \"Shift\""},
        {"map.press\t1\t1\tshift,ctrl\t0", kBad, "map.press: unknown modifier in \"shift,ctrl\""},
        {"map.press\t1\t1\t\t0\t-1", kBad, "map.press: not a list of object ids"},
        {"map.press\t1\t1\t\t\t-1", kBad, "map.press: the pick radius is a number from 0"},
        {"map.press\t1\t1\t\t\tten", kBad, "map.press: the pick radius is a number from 0"},
        {"map.drag\t1", kBad, "map.drag: not a number"},
        {"map.drag\t1\t1e308", kBad, "map.drag: out of range"},
        {"map.release\t0", kBad, "map.release: not a list of object ids"},
        {"map.release\t-2", kBad, "map.release: not a list of object ids"},
        {"map.release\t1.5", kBad, "map.release: not a list of object ids"},
        {"map.release\t3,x", kBad, "map.release: not a list of object ids"},
        {"map.release\t3, 4", kBad, "map.release: not a list of object ids"},
        {"map.click_right\t\t2", kBad, "map.click_right: not a number"},
        {"map.click_right\t1e308\t2", kBad, "map.click_right: out of range"},
        {"map.click_right\t1\t2\t0", kBad, "map.click_right: not a list of object ids"},
        {"map.click_right\t1\t2\t\t-0.5", kBad, "map.click_right: the pick radius is a number from 0"},
        {"edit.rotate", kMissing, "edit.rotate: missing argument"},
        {"edit.rotate\t90deg", kBad, "edit.rotate: not a number"},
        {"edit.paste\t1", kBad, "edit.paste: not a number"},
        {"edit.paste\tNaN\t1", kBad, "edit.paste: not a number"},
        {"edit.paste\t-1e39\t1", kBad, "edit.paste: out of range"},
        {"placement.template", kMissing, "placement.template: missing argument"},
        {"placement.owner\t", kMissing, "placement.owner: missing argument"},
        {"placement.angle", kMissing, "placement.angle: missing argument"},
        {"placement.angle\t1e400", kBad, "placement.angle: out of range"},
        {"selection.set\t1,0", kBad, "selection.set: not a list of object ids"},
        {"selection.owner", kMissing, "selection.owner: missing argument"},
        {"selection.height", kMissing, "selection.height: missing argument"},
        {"selection.height\thigh", kBad, "selection.height: not a number"},
        {"selection.height\t1e39", kBad, "selection.height: out of range"},
        {"selection.angle", kMissing, "selection.angle: missing argument"},
        {"selection.angle\t0x1A", kBad, "selection.angle: not a number"},
        {"selection.property\tweight\tint", kMissing, "selection.property: missing argument"},
        {"selection.property\t\tint\t4", kMissing, "selection.property: missing argument"},
        {"selection.property\tweight\tInt\t4", kBad, "selection.property: unknown type Int"},
        {"selection.property\tweight\tfloat\theavy", kBad, "selection.property: unknown type float"},
        {"selection.property\tweight\tint\theavy", kBad, "weight: \"heavy\" is not a number"},
        {"selection.property\tweight\tint\t2147483648", kBad, "selection.property: out of range"},
        {"selection.property\tweight\tint\t4.0", kBad, "weight: \"4.0\" is not a number"},
        {"selection.property\tweight\treal\t", kBad, "weight: \"\" is not a number"},
        {"selection.property\tweight\treal\t1e39", kBad, "selection.property: out of range"},
        {"selection.property\tweight\tbool\tyes", kBad, "weight: \"yes\" is not a yes/no value"},
        {"selection.property\tlit\tbool\tTrue", kBad, "lit: \"True\" is not a yes/no value"},
        {"selection.unset", kMissing, "selection.unset: missing argument"},
        {"map.world_info.set\tmapName\tstring", kMissing, "map.world_info.set: missing argument"},
        {"map.world_info.set\tx\tunicode2\ty", kBad, "map.world_info.set: unknown type unicode2"},
        {"map.world_info.set\tcount\tint\tmany", kBad, "count: \"many\" is not a number"},
        {"map.world_info.unset", kMissing, "map.world_info.unset: missing argument"},
        {"map.world_info.unset\t", kMissing, "map.world_info.unset: missing argument"},
    };
    // The limits depend on the target type. 1e39 is above the largest float, about 3.4e38, and so
    // is 1e308, although a double could hold it. The double-valued placement.angle is refused only
    // with 1e400, beyond a double as well. 2147483648 is one more than an int32_t can hold, and
    // 9223372036854775808 one more than an int64_t.
    for (const RefusalRow& row : rows) {
        ParseResult result = parse(row.line);
        const Error* error = std::get_if<Error>(&result);
        ASSERT_NE(error, nullptr) << "line \"" << row.line << "\"";
        EXPECT_EQ(error->code, row.code) << "line \"" << row.line << "\"";
        EXPECT_EQ(error->message, row.message) << "line \"" << row.line << "\"";
        // Refusals from these words carry neither a span nor an apply message, so the code and
        // message must say everything. A malformed property value is reported under its key, as in
        // "weight:", and the other refusals under the command word.
        EXPECT_FALSE(error->span.has_value()) << "line \"" << row.line << "\"";
        EXPECT_EQ(error->applyMessage, "") << "line \"" << row.line << "\"";
    }
}

// Only whole words are edit words; the words of other families that share a
// prefix never reach the edit parser.
TEST(MapEditParser, RoutingSendsOnlyTheEditFamiliesHere) {
    const RefusalRow unknown[] = {
        {"edit.zoom", kUnknown, ""},
        {"selection.delete", kUnknown, ""},
        {"placement.bridges", kUnknown, ""},
        {"map.undo2", kUnknown, ""},
        {"map.", kUnknown, ""},
        {"map.world_info", kUnknown, ""},
        {"map.world_info.set2\tx\tint\t1", kUnknown, ""},
        {"note.clear2", kUnknown, ""},
        {"note.", kUnknown, ""},
        {"waypoint.unlink", kUnknown, ""},
        {"Map.undo", kUnknown, ""},
        {"edit", kUnknown, ""},
        // Near-misses of the layer words that share the edit prefixes.
        {"map.str.sets\tk\tv", kUnknown, ""},
        {"map.ini\tk", kUnknown, ""},
        {"map.str.remove\tk", kUnknown, ""},
    };
    // The message must be empty here, unlike the refusals above, which name the word. Matching is
    // by case and by the whole word: "Map.undo" fails on its capital, "map.undo2" on its extra
    // digit and "note." on having nothing after the point.
    for (const RefusalRow& row : unknown) {
        ParseResult result = parse(row.line);
        const Error* error = std::get_if<Error>(&result);
        ASSERT_NE(error, nullptr) << "line \"" << row.line << "\"";
        EXPECT_EQ(error->code, row.code) << "line \"" << row.line << "\"";
        EXPECT_EQ(error->message, row.message) << "line \"" << row.line << "\"";
    }

    // One word of each family arrives as its record; the core's own map
    // words keep going to the core.
    const std::pair<const char*, std::size_t> routed[] = {
        {"map.undo", 4},           {"edit.copy", 12},          {"selection.set\t2", 26},
        {"placement.pick", 23},    {"note.clear", 25},         {"waypoint.link", 32},
        {"map.world_info.unset\tk", 34}, {"map.world_info.set\tk\tbool\t1", 33},
    };
    // The numbers are positions in the MapEdit variant. An alternative inserted early shifts every
    // later one, so these rows must move along with the table in the needsMap test.
    for (const auto& [line, index] : routed) {
        ParseResult result = parse(line);
        const MapEdit* edit = editOf(result);
        ASSERT_NE(edit, nullptr) << line;
        EXPECT_EQ(edit->index(), index) << line;
    }
    // These two are alternatives of Command itself, not of the nested MapEdit, so editOf() would
    // give null for them. If parse() refused the line, std::get would throw and the test would
    // fail.
    EXPECT_TRUE(std::holds_alternative<OpenMap>(std::get<Command>(parse("map.open\tx.map"))));
    EXPECT_TRUE(std::holds_alternative<PlayMap>(std::get<Command>(parse("map.play"))));
}

TEST(MapEditParser, EachParserAnswersOnlyItsOwnWords) {
    // Three arguments that form a valid key, type and value for either parser, so a refusal below
    // can only come from the word.
    const CommandArguments value({"k", "int", "1"});
    auto worldInfo = parseWorldInfo("selection.property", value);
    ASSERT_TRUE(std::holds_alternative<Error>(worldInfo));
    EXPECT_EQ(std::get<Error>(worldInfo).code, kUnknown);
    EXPECT_EQ(std::get<Error>(worldInfo).message, "");

    auto property = parseProperty("map.world_info.set", value);
    ASSERT_TRUE(std::holds_alternative<Error>(property));
    EXPECT_EQ(std::get<Error>(property).code, kUnknown);

    // A full "scripts.import" line does parse to a MapEdit, yet parseEdit does not know the word:
    // being a MapEdit record does not mean that parseEdit builds it.
    auto unknown = parseEdit("scripts.import", CommandArguments({"a.scb"}));
    ASSERT_TRUE(std::holds_alternative<Error>(unknown));
    EXPECT_EQ(std::get<Error>(unknown).code, kUnknown);

    auto set = parseProperty("selection.property", value);
    ASSERT_TRUE(std::holds_alternative<Command>(set));
    // The extra parentheses are needed because the preprocessor does not treat braces as grouping
    // and would split the macro argument at the comma inside DictValue.
    EXPECT_TRUE((std::get<MapEdit>(std::get<Command>(set)) == MapEdit{SetProperty{DictValue{"k", int32_t{1}}}}));

    // The arguments arrive already split, so a tab inside the value is ordinary text and must
    // survive unchanged.
    auto dict = parseDictValue("w", CommandArguments({"k", "string", "a\tb"}));
    ASSERT_TRUE(std::holds_alternative<DictValue>(dict));
    EXPECT_EQ(std::get<DictValue>(dict), (DictValue{"k", AsciiText{"a\tb"}}));
}

TEST(MapEditParser, ListHelpersChangeNothingWhenTheyRefuse) {
    // Starts with an id so that appending can be told from replacing.
    std::vector<int64_t> ids{9};
    EXPECT_TRUE(parseIds("", ids));
    EXPECT_TRUE(parseIds(",,", ids));
    EXPECT_TRUE(parseIds("+4,2", ids));
    EXPECT_EQ(ids, (std::vector<int64_t>{9, 4, 2})) << "ids are appended";
    // The 5 is a good id, but the 0 after it refuses the whole list, so nothing may reach the
    // output before the last item is checked. Lists take ids from 1 only, whereas map.rotate
    // accepts 0 and map.move accepts -3 as their single id.
    EXPECT_FALSE(parseIds("5,0", ids));
    EXPECT_EQ(ids, (std::vector<int64_t>{9, 4, 2})) << "a refused list appends none of its ids";

    Modifiers modifiers;
    EXPECT_TRUE(parseModifiers("", modifiers));
    EXPECT_EQ(modifiers, Modifiers{});
    // Two known modifiers stand before the unknown "SHIFT", which shows that flags are not set one
    // by one while reading.
    EXPECT_FALSE(parseModifiers("alt,cmd,SHIFT", modifiers));
    EXPECT_EQ(modifiers, Modifiers{}) << "a refused list sets no flag";
    EXPECT_TRUE(parseModifiers("alt,alt", modifiers));
    EXPECT_EQ(modifiers, (Modifiers{false, true, false}));

    // Starts with a value to show that two empty coordinates are a success that resets the point,
    // not one that leaves it alone.
    std::optional<PolygonPoint> point = at(1, 1);
    EXPECT_TRUE(parsePoint("", "", point));
    EXPECT_FALSE(point.has_value());
    // One good coordinate is not enough: the point stays empty instead of taking the 1.
    EXPECT_FALSE(parsePoint("1", "y", point));
    EXPECT_FALSE(point.has_value());
    EXPECT_TRUE(parsePoint("+1.5", "2e1", point));
    EXPECT_EQ(point, at(1.5f, 20.0f));
}

TEST(MapEditParser, NumbersReadTheSameUnderACommaLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied into a string because a later setlocale call may overwrite the text behind the
    // returned pointer.
    const std::string saved = previous ? previous : "C";
    // A null result means the locale is not installed and nothing was changed, so skipping here
    // needs no restore.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "no de_DE.UTF-8 locale on this machine";
    }
    // Reading by locale would take the comma as the decimal sign, stopping "1.5" at its point and
    // accepting "1,5" as a number. The expected results are the opposite: the point works and the
    // comma is refused.
    ParseResult point = parse("map.drag\t1.5\t-2.25");
    ParseResult comma = parse("map.drag\t1,5\t2");
    // The locale belongs to the whole process. It is restored before the first ASSERT because a
    // failing ASSERT returns at once and would leave the comma setting to later tests.
    std::setlocale(LC_NUMERIC, saved.c_str());
    ASSERT_NE(editOf(point), nullptr);
    EXPECT_TRUE(*editOf(point) == MapEdit{Drag{at(1.5f, -2.25f)}});
    EXPECT_TRUE(std::holds_alternative<Error>(comma));
}

// The alternatives in variant order and whether each needs an open map:
// only the tool and placement choices and the note (17 to 25) do without.
// A tool variant is built here with its first record: creating a polygon
// trigger, setting a water area and a start position need a map, choosing
// the height, texture and passability tools does not.
TEST(MapEditNeedsMap, EveryAlternativeByItsIndex) {
    // Entry i answers for alternative i: 0 to 16 need a map, 17 to 25 do not, 26 to 38 do, and 39
    // to 41 do not.
    constexpr bool expected[] = {
        true,  true,  true,  true,  true,  true,  true,  true,  true,  true,  true,  true,
        true,  true,  true,  true,  true,  false, false, false, false, false, false, false,
        false, false, true,  true,  true,  true,  true,  true,  true,  true,  true,  true,
        true,  true,  true,  false, false, false,
    };
    // A new alternative without an entry stops the build. A mere reordering keeps the count and
    // gets past this line, leaving it to the comparisons below.
    static_assert(std::variant_size_v<MapEdit> == std::size(expected));
    // Expands the indices 0 to 41 into one value-initialized record each, so every alternative
    // must be constructible without arguments. The records hold no real data, which is enough as
    // long as the answer depends on the type alone.
    const auto alternatives = []<std::size_t... I>(std::index_sequence<I...>) {
        return std::vector<MapEdit>{MapEdit{std::in_place_index<I>}...};
    }(std::make_index_sequence<std::size(expected)>{});
    for (std::size_t i = 0; i < alternatives.size(); ++i) {
        ASSERT_EQ(alternatives[i].index(), i);
        EXPECT_EQ(needsMap(alternatives[i]), expected[i]) << "alternative " << i;
    }

    // The same question for records that come from parsed lines, two on each side of the rule.
    EXPECT_FALSE(needsMap(*editOf(parse("placement.angle\t30"))));
    EXPECT_TRUE(needsMap(*editOf(parse("edit.copy"))));
    EXPECT_TRUE(needsMap(*editOf(parse("scripts.import\tx.scb"))));
    EXPECT_FALSE(needsMap(*editOf(parse("note.clear"))));
}

}  // namespace
