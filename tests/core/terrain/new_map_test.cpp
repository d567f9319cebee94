/*
 * Checks the way from a typed map.new request to a finished map file, one stage at a time, and
 * then the whole of it. Arguments go through the parser, which answers with a NewMap record or an
 * Error; the writer turns such a record and the game's defaults into terrain and file bytes; the
 * builder adds the start positions. Written bytes are not compared as a block: parseMap reads them
 * back and the tests look at the resulting MapFile. Most tests walk a local table of rows and
 * stream the row's name or input into the failure text. The helpers between the tests supply the
 * shared inputs, so a changed value in one of them moves the expected numbers in several tests.
 */
#include "core/terrain/new_map.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/gamedata/game_files.h"
#include "core/gamedata/game_tables.h"
#include "core/mapfile/map_file.h"
#include "core/document/new_map_builder.h"
#include "core/terrain/new_map_command_parser.h"
#include "core/terrain/new_map_game_data.h"
#include "core/terrain/new_map_help.h"
#include "core/document/new_map_writer.h"
#include "core/terrain/terrain_error.h"
#include "fixtures/game_folder_builder.h"
#include "fixtures/temp_dir.h"

namespace qor_editor {
namespace {

using commands::CommandArguments;
using commands::Error;

CommandArguments args(std::vector<std::string> values) {
    return CommandArguments(std::move(values));
}

// Takes the list by value, so the change lands in a copy and goodArguments stays as it is for the
// next row. An index past the end throws from at() instead of writing outside the list.
std::vector<std::string> withArgument(std::vector<std::string> values, std::size_t index, std::string value) {
    values.at(index) = std::move(value);
    return values;
}

// In argument order: name, width, height, border, base height, texture, number of start positions.
// The optional eighth argument is left out, which parses as replace = false. Refusal rows pick an
// argument by its index here, so a new order would break them.
const std::vector<std::string> goodArguments = {"Oasis", "100", "120", "30", "10", "Desert1", "4"};

TEST(NewMapCommandParser, ReadsTheNewMapRecord) {
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        NewMap expected;
    };
    // Values at the edge of what is accepted: 964 + 2 x 30 and 1024 + 2 x 0 both come to exactly
    // 1024. The height 159.375 has an exact float form, so comparing whole records with == holds.
    // The last group of rows fixes what the parser leaves alone: blanks and dots within a name,
    // and a texture name it does not look up.
    const Row rows[] = {
        {"plain", goodArguments, {"Oasis", 100, 120, 30, 10, "Desert1", 4, false}},
        {"largest with border 30",
         {"Big", "964", "964", "30", "0", "T", "2"},
         {"Big", 964, 964, 30, 0, "T", 2, false}},
        {"no border",
         {"A", "1024", "1", "0", "159.375", "T", "8"},
         {"A", 1024, 1, 0, 159.375f, "T", 8, false}},
        {"replace", {"A", "1", "1", "0", "0", "T", "2", "replace"}, {"A", 1, 1, 0, 0, "T", 2, true}},
        {"empty eighth", {"A", "1", "1", "0", "0", "T", "2", ""}, {"A", 1, 1, 0, 0, "T", 2, false}},
        {"after the eighth ignored",
         {"A", "1", "1", "0", "0", "T", "2", "replace", "junk"},
         {"A", 1, 1, 0, 0, "T", 2, true}},
        {"name kept as typed",
         {" My map. ", "1", "1", "0", "0", "T", "2"},
         {" My map. ", 1, 1, 0, 0, "T", 2, false}},
        {"dots inside", {"a..b", "1", "1", "0", "0", "T", "2"}, {"a..b", 1, 1, 0, 0, "T", 2, false}},
        {"texture unchecked",
         {"A", "1", "1", "0", "0", "No Such Type", "2"},
         {"A", 1, 1, 0, 0, "No Such Type", 2, false}},
        {"base height exponent", {"A", "1", "1", "0", "1e1", "T", "2"}, {"A", 1, 1, 0, 10, "T", 2, false}},
    };
    for (const Row& row : rows) {
        const auto parsed = NewMapCommandParser::parseNewMap(args(row.arguments));
        // Must be an ASSERT, as std::get<NewMap> below throws when the variant holds an Error. The
        // std::get<Error> in the message is no danger on success, because gtest evaluates the
        // streamed part only when the check fails.
        ASSERT_TRUE(std::holds_alternative<NewMap>(parsed))
            << row.name << ": " << std::get<Error>(parsed).message;
        EXPECT_EQ(std::get<NewMap>(parsed), row.expected) << row.name;
    }
}

TEST(NewMapCommandParser, RefusalsCarryTheirCodeAndExactMessage) {
    // The two codes split the refusals: "missing" for an argument that is absent or as good as
    // absent, such as an empty texture or a name of nothing but dots and blanks, and "bad" for one
    // that is there but not acceptable.
    const std::string bad(commands::kBadArgument);
    const std::string missing(commands::kMissingArgument);
    // Shared by the rows whose width, height or border is no plain whole number or is below its
    // minimum. Sizes that are valid one by one but too large together get the 1024 x 1024 message
    // instead.
    const std::string sizes =
        "map.new: the width and height are whole numbers of cells (1 or more), the border 0 or more";
    const std::string baseHeight = "map.new: the base height is a number of world units from 0 to 159.375";
    const std::string starts =
        "map.new: a new map has 2 to 8 start positions (a map of fewer is not in the game's skirmish and "
        "multiplayer lists)";
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        std::string code;
        std::string message;
    };
    // Each withArgument row spoils one argument of a good list, so the refusal can come only from
    // that one. Width 4294967396 is 2^32 + 100: cut to 32 bits it would pass as 100, so it has to
    // be refused as out of range. A border of 2000000000 does the same for the sum, since twice
    // that is past INT32_MAX. In the size messages the largest side is 1024 - 2 x border, for
    // example 1024 - 400 = 624, and it stops at 0 instead of going negative.
    const Row rows[] = {
        {"six arguments",
         {"A", "1", "1", "0", "0", "T"},
         missing,
         "map.new: missing name, width, height, border (cells), base height (world units), texture (a "
         "Terrain.ini type) and start positions (2 to 8)"},
        {"empty name", withArgument(goodArguments, 0, ""), missing,
         "map.new: missing name: type a name for the map"},
        {"two dots", withArgument(goodArguments, 0, ".."), missing,
         "map.new: missing name: type a name for the map"},
        {"dot between blanks", withArgument(goodArguments, 0, " . "), missing,
         "map.new: missing name: type a name for the map"},
        {"slash", withArgument(goodArguments, 0, "../x"), bad,
         "map.new: a map name cannot have / \\ or : in it"},
        {"backslash", withArgument(goodArguments, 0, "a\\b"), bad,
         "map.new: a map name cannot have / \\ or : in it"},
        {"colon", withArgument(goodArguments, 0, "C:x"), bad,
         "map.new: a map name cannot have / \\ or : in it"},
        // A hidden folder would not show in the game's map lists.
        {"dots with a letter", withArgument(goodArguments, 0, "..a"), bad,
         "map.new: a map name cannot begin with a dot"},
        {"leading dot", withArgument(goodArguments, 0, ".Hills"), bad,
         "map.new: a map name cannot begin with a dot"},
        {"tab", withArgument(goodArguments, 0, "a\tb"), bad,
         "map.new: a map name cannot have a tab, a line break or another control character in it"},
        {"line break", withArgument(goodArguments, 0, "Hills\n"), bad,
         "map.new: a map name cannot have a tab, a line break or another control character in it"},
        {"NUL", withArgument(goodArguments, 0, std::string("a\0b", 3)), bad,
         "map.new: a map name cannot have a tab, a line break or another control character in it"},
        {"delete", withArgument(goodArguments, 0, "a\x7f"), bad,
         "map.new: a map name cannot have a tab, a line break or another control character in it"},
        {"width zero", withArgument(goodArguments, 1, "0"), bad, sizes},
        {"height negative", withArgument(goodArguments, 2, "-5"), bad, sizes},
        {"border negative", withArgument(goodArguments, 3, "-1"), bad, sizes},
        {"width with a point", withArgument(goodArguments, 1, "100.0"), bad, sizes},
        {"width with plus", withArgument(goodArguments, 1, "+100"), bad, sizes},
        {"width blank", withArgument(goodArguments, 1, " 100"), bad, sizes},
        {"width past 32 bits", withArgument(goodArguments, 1, "4294967396"), bad, "map.new: out of range"},
        {"width 965 with border 30",
         {"A", "965", "10", "30", "0", "T", "2"},
         bad,
         "map.new: a new map is at most 1024 x 1024 with its border (width + 2 x border, height + 2 x "
         "border): "
         "with a border of 30 at most 964 x 964 cells"},
        {"height 625 with border 200",
         {"A", "10", "625", "200", "0", "T", "2"},
         bad,
         "map.new: a new map is at most 1024 x 1024 with its border (width + 2 x border, height + 2 x "
         "border): "
         "with a border of 200 at most 624 x 624 cells"},
        {"border 512",
         {"A", "1", "1", "512", "0", "T", "2"},
         bad,
         "map.new: a new map is at most 1024 x 1024 with its border (width + 2 x border, height + 2 x "
         "border): "
         "with a border of 512 at most 0 x 0 cells"},
        {"border huge",
         {"A", "1", "1", "2000000000", "0", "T", "2"},
         bad,
         "map.new: a new map is at most 1024 x 1024 with its border (width + 2 x border, height + 2 x "
         "border): "
         "with a border of 2000000000 at most 0 x 0 cells"},
        {"base height above", withArgument(goodArguments, 4, "159.4"), bad, baseHeight},
        {"base height below", withArgument(goodArguments, 4, "-0.1"), bad, baseHeight},
        {"base height word", withArgument(goodArguments, 4, "ten"), bad, baseHeight},
        {"base height comma", withArgument(goodArguments, 4, "10,5"), bad, baseHeight},
        {"base height empty", withArgument(goodArguments, 4, ""), bad, baseHeight},
        {"texture empty", withArgument(goodArguments, 5, ""), missing,
         "map.new: missing texture (a Terrain.ini type, GET /terrain/textures lists them)"},
        {"one start", withArgument(goodArguments, 6, "1"), bad, starts},
        {"nine starts", withArgument(goodArguments, 6, "9"), bad, starts},
        {"starts empty", withArgument(goodArguments, 6, ""), bad, starts},
        {"replace in capitals",
         {"A", "1", "1", "0", "0", "T", "2", "Replace"},
         bad,
         "map.new: the last argument is \"replace\" or nothing"},
    };
    for (const Row& row : rows) {
        const auto parsed = NewMapCommandParser::parseNewMap(args(row.arguments));
        // Stops the test at the first row that parses, because the std::get<Error> on the next
        // line would throw on a NewMap.
        ASSERT_TRUE(std::holds_alternative<Error>(parsed)) << row.name;
        const Error& error = std::get<Error>(parsed);
        EXPECT_EQ(error.code, row.code) << row.name;
        // Compared in full, so any rewording of a message in the parser needs the same edit in
        // this table.
        EXPECT_EQ(error.message, row.message) << row.name;
    }
}

// The name becomes the map's folder and its file name.qormap, and the map's
// name label inside it: a name none of them can hold is refused at once.
TEST(NewMapCommandParser, ANameTooLongForItsFileIsRefused) {
    // 248 bytes and the 7 of ".qormap" make 255, the longest file name that common file systems
    // take. The loop below starts one byte above that, at 249.
    const std::string longest(248, 'n');
    for (const std::string& name : {std::string(249, 'n'), std::string(70000, 'n')}) {
        const auto parsed = NewMapCommandParser::parseNewMap(args(withArgument(goodArguments, 0, name)));
        ASSERT_TRUE(std::holds_alternative<Error>(parsed)) << name.size();
        EXPECT_EQ(std::get<Error>(parsed).code, commands::kBadArgument);
        EXPECT_EQ(std::get<Error>(parsed).message,
                  "map.new: a map name is at most 248 bytes (the map's folder and its file, the name and "
                  ".qormap, are named after it)");
    }
    const auto parsed = NewMapCommandParser::parseNewMap(args(withArgument(goodArguments, 0, longest)));
    ASSERT_TRUE(std::holds_alternative<NewMap>(parsed)) << std::get<Error>(parsed).message;
    // The limit itself is still allowed, and the name comes through whole, not shortened.
    EXPECT_EQ(std::get<NewMap>(parsed).name, longest);
}

TEST(NewMapCommandParser, HandlesItsThreeWordsAndHandsOnTheStartWords) {
    struct Row {
        const char* word;
        bool handled;
    };
    // The match is on the whole word and on case: a longer word, a trailing blank or a bare "map."
    // is not handled.
    const Row rows[] = {{"map.new", true},   {"map.start", true}, {"map.starts", true}, {"map.New", false},
                        {"map.new ", false}, {"map.news", false}, {"map.", false}};
    for (const Row& row : rows) {
        EXPECT_EQ(NewMapCommandParser::handles(row.word), row.handled) << row.word;
    }
    // Both start words return the same variant type, and the word decides which alternative is in
    // it: map.starts carries a count, map.start a position number with its x and y.
    const auto count = NewMapCommandParser::parseStartPositionEdit("map.starts", args({"3"}));
    ASSERT_TRUE(std::holds_alternative<StartPositionEdit>(count));
    EXPECT_EQ(std::get<StartPositionEdit>(count), StartPositionEdit{SetStartPositionCount{3}});
    const auto start = NewMapCommandParser::parseStartPositionEdit("map.start", args({"2", "15,25.5"}));
    ASSERT_TRUE(std::holds_alternative<StartPositionEdit>(start));
    // The inner parentheses are for the preprocessor. Braces do not shield commas in macro
    // arguments, so without them EXPECT_EQ would see too many arguments.
    EXPECT_EQ(std::get<StartPositionEdit>(start), StartPositionEdit{(SetStartPosition{2, 15, 25.5f})});
    // Position 9 is one past the last. The message begins with the word that was typed, map.start,
    // not map.new.
    const auto refused = NewMapCommandParser::parseStartPositionEdit("map.start", args({"9", "1,1"}));
    ASSERT_TRUE(std::holds_alternative<Error>(refused));
    EXPECT_EQ(std::get<Error>(refused).message,
              "map.start: a start position is 1 to 8 (the waypoint Player_<n>_Start)");
}

TEST(NewMapCommandParser, WholeNumbers) {
    struct Row {
        const char* text;
        std::optional<int32_t> value;
    };
    // Only an optional minus and decimal digits count, with nothing before or after. Leading zeros
    // do not mean octal, so "007" is 7. INT32_MIN is the row to watch: its digits, 2147483648, do
    // not fit a positive int32_t, so reading them first and negating afterwards in 32 bits would
    // lose it. One more than INT32_MAX gives no value rather than a wrapped one.
    const Row rows[] = {
        {"0", 0},
        {"-0", 0},
        {"007", 7},
        {"-2147483648", INT32_MIN},
        {"2147483647", INT32_MAX},
        {"2147483648", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"+1", std::nullopt},
        {"1 ", std::nullopt},
        {"1.5", std::nullopt},
        {"0x10", std::nullopt},
        {"--1", std::nullopt},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(NewMapCommandParser::parseWhole(row.text), row.value) << "\"" << row.text << "\"";
    }
}

TEST(NewMapSize, LimitsAndTerrainBytes) {
    struct Row {
        int32_t width, height, border;
        bool fits;
        int32_t largest;
        int64_t bytes;
    };
    // bytes = rows x (9 x samples + samples / 8 rounded up)
    const Row rows[] = {
        {964, 964, 30, true, 964, int64_t{1024} * (9 * 1024 + 128)},
        {965, 964, 30, false, 964, int64_t{1024} * (9 * 1025 + 129)},
        {624, 624, 200, true, 624, int64_t{1024} * (9 * 1024 + 128)},
        {1024, 1024, 0, true, 1024, int64_t{1024} * (9 * 1024 + 128)},
        {1, 1, 512, false, 0, int64_t{1025} * (9 * 1025 + 129)},
        {1, 1, 511, true, 2, int64_t{1023} * (9 * 1023 + 128)},
        {0, 10, 0, false, 1024, 0},
        {10, 10, -1, false, 1026, 8 * (9 * 8 + 1)},
        {100, 100, 30, true, 964, int64_t{160} * (9 * 160 + 20)},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(NewMapSize::fits(row.width, row.height, row.border), row.fits)
            << row.width << " x " << row.height << " border " << row.border;
        EXPECT_EQ(NewMapSize::largestPlayableSide(row.border), row.largest) << "border " << row.border;
        EXPECT_EQ(NewMapSize::terrainBytes(row.width, row.height, row.border), row.bytes)
            << row.width << " x " << row.height << " border " << row.border;
    }
    // 1024 - 2 x INT32_MIN is 4294968320, too large for the int32_t result, so it is held at the
    // top of the range instead of wrapping to a small number.
    EXPECT_EQ(NewMapSize::largestPlayableSide(INT32_MIN), INT32_MAX);
    // Each side comes to 3 x INT32_MAX, about 6.4e9. The product of the two sides alone is about
    // 4.1e19, past INT64_MAX, so the result is held there.
    EXPECT_EQ(NewMapSize::terrainBytes(INT32_MAX, INT32_MAX, INT32_MAX), INT64_MAX);
}

// Lights written so every one of the 72 values differs.
GameDataDefaults numberedLights() {
    GameDataDefaults defaults;
    // These three are checked again after writing: 3 as the time of day in the lighting chunk, 1
    // as the world's weather, and 7.9 as a water height of 7, which tells truncating from
    // rounding.
    defaults.timeOfDay = 3;
    defaults.weather = 1;
    defaults.waterPositionZ = 7.9f;
    for (int t = 0; t < kTimesOfDay; ++t) {
        for (int l = 0; l < kLightsPerTime; ++l) {
            for (int k = 0; k < 2; ++k) {
                MapLight& light = (k == 0 ? defaults.terrainLights : defaults.objectLights)[t][l];
                // The steps keep lights apart: nine values fit inside a step of 10, the lights of
                // a time inside 100 and the times of a table inside 1000. With k = 1, t = 2, l = 1
                // the base is 1210 and the light holds 1211 to 1219, so a wrong number in a
                // failure tells which light it came from.
                const float base = static_cast<float>(1000 * k + 100 * t + 10 * l);
                light = MapLight{base + 1, base + 2, base + 3, base + 4, base + 5,
                                 base + 6, base + 7, base + 8, base + 9};
            }
        }
    }
    return defaults;
}

TEST(GameDataReader, ReadsTheDefaultsAKeyAtATime) {
    struct Row {
        const char* name;
        const char* text;
        // Row texts are laid over a fresh GameDataDefaults, so a callback names only the fields
        // that should differ. An empty callback means that the text ends up changing nothing.
        std::function<void(GameDataDefaults&)> expect;  // applied to the initial defaults
    };
    // Some rows set a key twice: the first line moves the field off its initial value, so that the
    // second can be seen to keep it or to change it back. A TimeOfDay of NONE or an unknown
    // weather keeps the earlier value, while a word where a number belongs reads as 0. Keys count
    // in any top-level block whatever its name, but not outside a block or in a nested one; after
    // the nested End the outer block's keys count again.
    const Row rows[] = {
        {"time of day", "GameData\n  TimeOfDay = NIGHT\nEnd\n", [](GameDataDefaults& d) { d.timeOfDay = 4; }},
        {"time of day any case, first word", "GameData\n  timeofday = morning ; later\nEnd\n",
         [](GameDataDefaults& d) { d.timeOfDay = 1; }},
        {"time of day none keeps", "GameData\n  TimeOfDay = NIGHT\n  TimeOfDay = NONE\nEnd\n",
         [](GameDataDefaults& d) { d.timeOfDay = 4; }},
        {"weather", "GameData\n  Weather = SNOWY\nEnd\n", [](GameDataDefaults& d) { d.weather = 1; }},
        {"weather unknown keeps", "GameData\n  Weather = SNOWY\n  Weather = RAINY\nEnd\n",
         [](GameDataDefaults& d) { d.weather = 1; }},
        {"three-way blends off", "GameData\n  Use3WayTerrainBlends = 0\nEnd\n",
         [](GameDataDefaults& d) { d.use3WayTerrainBlends = false; }},
        {"three-way blends leading digits",
         "GameData\n  Use3WayTerrainBlends = 0\n  Use3WayTerrainBlends = 2x\nEnd\n",
         [](GameDataDefaults&) {}},
        {"three-way blends word", "GameData\n  Use3WayTerrainBlends = Yes\nEnd\n",
         [](GameDataDefaults& d) { d.use3WayTerrainBlends = false; }},
        {"three-way blends long zeros", "GameData\n  Use3WayTerrainBlends = 000000000000000000000000\nEnd\n",
         [](GameDataDefaults& d) { d.use3WayTerrainBlends = false; }},
        {"water", "GameData\r\n  WaterPositionZ = 7.5\r\nEnd\r\n",
         [](GameDataDefaults& d) { d.waterPositionZ = 7.5f; }},
        {"water not a number", "GameData\n  WaterPositionZ = high\nEnd\n",
         [](GameDataDefaults& d) { d.waterPositionZ = 0; }},
        {"terrain ambient 2", "GameData\n  TerrainLightingMorningAmbient2 = R:255 G:128 B:0\nEnd\n",
         [](GameDataDefaults& d) {
             // Indexes are one less than the names suggest: Morning is table 0 although TimeOfDay
             // = MORNING reads as 1, and the suffix 2 is light 1. Light 0 has no suffix at all,
             // which is why the next row's Ambient1 is no key.
             d.terrainLights[0][1].ambientRed = 1;
             // Colour components are written from 0 to 255 and stored from 0 to 1, so G:128
             // becomes about 0.502.
             d.terrainLights[0][1].ambientGreen = static_cast<float>(128 / 255.0);
             d.terrainLights[0][1].ambientBlue = 0;
         }},
        {"light 1 spelled with a digit is no key",
         "GameData\n  TerrainLightingMorningAmbient1 = R:255 G:255 B:255\nEnd\n", [](GameDataDefaults&) {}},
        {"object diffuse 3 any case, components in any order",
         "GameData\n  terrainobjectslightingNIGHTdiffuse3 = b:51 r:255\nEnd\n",
         [](GameDataDefaults& d) {
             d.objectLights[3][2].diffuseRed = 1;
             // The text gives only b and r; the green that is not given is expected as 0.
             d.objectLights[3][2].diffuseGreen = 0;
             d.objectLights[3][2].diffuseBlue = static_cast<float>(51 / 255.0);
         }},
        {"light position", "GameData\n  TerrainLightingEveningLightPos = X:-0.5 Y:0.25z Z:-1\nEnd\n",
         [](GameDataDefaults& d) {
             d.terrainLights[2][0].directionX = -0.5f;
             // Written as 0.25z in the text: the number ends at the first character that cannot
             // belong to it, and the rest is dropped. Directions are taken as they are, with no
             // division by 255.
             d.terrainLights[2][0].directionY = 0.25f;
             d.terrainLights[2][0].directionZ = -1;
         }},
        {"component letter inside a word is not one",
         "GameData\n  TerrainLightingAfternoonAmbient = XR:9 G:255\nEnd\n",
         [](GameDataDefaults& d) { d.terrainLights[1][0].ambientGreen = 1; }},
        {"light key with a tail", "GameData\n  TerrainLightingMorningAmbient2x = R:255\nEnd\n",
         [](GameDataDefaults&) {}},
        {"outside any block", "TimeOfDay = NIGHT\n", [](GameDataDefaults&) {}},
        {"nested block", "AIData\n  SideInfo America\n    TimeOfDay = NIGHT\n  End\n  Weather = SNOWY\nEnd\n",
         [](GameDataDefaults& d) { d.weather = 1; }},
        {"second file block counts too", "Other\nEnd\nWeather\n  WaterPositionZ = 3\nEnd\n",
         [](GameDataDefaults& d) { d.waterPositionZ = 3; }},
    };
    for (const Row& row : rows) {
        // A new object for every row, since readText changes only what the text sets and values
        // would otherwise carry over from the row before.
        GameDataDefaults read;
        GameDataReader::readText(row.text, read);
        GameDataDefaults expected;
        row.expect(expected);
        EXPECT_EQ(read, expected) << row.name;
    }
}

TEST(GameDataReader, TheGameFileOverridesTheDefaultFileFieldByField) {
    qor_test::TempDir dir;
    // Both files set TimeOfDay and only the default file sets the other two. The result must
    // therefore take 1 (MORNING) from the game's file and keep SNOWY and 7 from the default one,
    // which a reader that replaced the whole record would lose.
    qor_test::GameFolderBuilder(dir.path() / "game")
        .loose("Data/INI/Default/GameData.ini",
               "GameData\n  TimeOfDay = EVENING\n  Weather = SNOWY\n  WaterPositionZ = 7\nEnd\n")
        .loose("Data/INI/GameData.ini", "GameData\n  TimeOfDay = MORNING\nEnd\n");
    GameFiles files;
    std::vector<std::string> warnings;
    std::string error;
    ASSERT_TRUE(files.mount({dir.path() / "game"}, warnings, error)) << error;
    const GameDataDefaults defaults = GameDataReader::read(files);
    EXPECT_EQ(defaults.timeOfDay, 1);
    EXPECT_EQ(defaults.weather, 1);
    EXPECT_EQ(defaults.waterPositionZ, 7.0f);

    // A game folder with neither file is no error: read has no way to report one and returns the
    // initial defaults.
    GameFiles empty;
    ASSERT_TRUE(empty.mount({qor_test::GameFolderBuilder(dir.path() / "bare").root()}, warnings, error))
        << error;
    EXPECT_EQ(GameDataReader::read(empty), GameDataDefaults{});
}

NewMap newMap(int32_t width, int32_t height, int32_t border, float baseHeight, int32_t starts = 2) {
    return NewMap{"Test", width, height, border, baseHeight, "Grass", starts, false};
}

// A square class of width x width tiles that starts at tile 0, so grassClass(8) has tiles 0 to 63.
// The writer derives the tile indexes from the first tile, the count and the width, so these must
// agree.
MapTextureClass grassClass(int32_t width) {
    return MapTextureClass{0, width * width, width, 0, "Grass"};
}

TEST(NewMapWriter, FlatTerrainOfOneTexture) {
    struct Row {
        float baseHeight;
        uint8_t sample;
    };
    // One height step is 159.375 / 255 = 0.625 world units, and the nearest step is taken with
    // halves going up: 10 / 0.625 = 16, 0.3 / 0.625 = 0.48 gives 0, and 0.3125 / 0.625 = 0.5 gives
    // 1.
    const Row heights[] = {{159.375f, 255}, {10, 16}, {0.3f, 0}, {0.3125f, 1}, {0, 0}};
    for (const Row& row : heights) {
        const MapTerrain terrain = NewMapWriter::terrain(newMap(4, 6, 1, row.baseHeight), grassClass(2));
        // The border is counted on both sides: 4 + 2 by 6 + 2 samples.
        ASSERT_EQ(terrain.heights.size(), 6u * 8u);
        for (const uint8_t sample : terrain.heights) {
            ASSERT_EQ(sample, row.sample) << "base height " << row.baseHeight;
        }
    }

    const MapTerrain terrain = NewMapWriter::terrain(newMap(100, 100, 30, 10), grassClass(8));
    EXPECT_EQ(terrain.width, 160);
    EXPECT_EQ(terrain.height, 160);
    EXPECT_EQ(terrain.border, 30);
    // The boundary is the playable size without the border, unlike width and height above, which
    // include it.
    EXPECT_EQ(terrain.boundaries, (std::vector<std::pair<int32_t, int32_t>>{{100, 100}}));
    EXPECT_EQ(terrain.heightMapVersion, 4);
    EXPECT_EQ(terrain.blendTileVersion, 8);
    EXPECT_EQ(terrain.bitmapTileCount, 64);
    EXPECT_EQ(terrain.textureClasses, std::vector<MapTextureClass>{grassClass(8)});
    // The blend and cliff lists hold a single entry, so 0 is the one valid index into them. The
    // index tables checked further down are all 0 to match.
    ASSERT_EQ(terrain.blendTiles.size(), 1u);
    EXPECT_EQ(terrain.blendTiles[0].customEdgeClass, -1);
    EXPECT_EQ(terrain.cliffInfos, std::vector<MapCliffInfo>{MapCliffInfo{}});
    // One bit for each cell, with every row starting on a new byte: 160 / 8 = 20 bytes a row.
    EXPECT_EQ(terrain.cellCliffState, std::vector<uint8_t>(20u * 160u, 0));
    // The tiles repeat every 8 tiles of 2 x 2 cells; each cell shows a quarter.
    struct Cell {
        int32_t x, y;
        int16_t index;
    };
    // An index is tile x 4 + quarter. The tile is (y / 2 % 8) x 8 + (x / 2 % 8), the quarter (y %
    // 2) x 2 + x % 2. Cell 3,3 lies in tile 9, quarter 3, which gives 39. Cell 15,0 is in the last
    // tile of the first row and 16,0 starts over at tile 0. Cell 159,159 comes to tile 63, quarter
    // 3, the highest index this class has.
    const Cell cells[] = {{0, 0, 0},
                          {1, 0, 1},
                          {0, 1, 2},
                          {1, 1, 3},
                          {2, 0, 4},
                          {15, 0, 7 * 4 + 1},
                          {16, 0, 0},
                          {0, 2, 8 * 4},
                          {3, 3, (8 + 1) * 4 + 3},
                          {159, 159, (63) * 4 + 3}};
    for (const Cell& cell : cells) {
        EXPECT_EQ(
            terrain.tileIndexes.at(static_cast<std::size_t>(cell.y) * 160 + static_cast<std::size_t>(cell.x)),
            cell.index)
            << cell.x << "," << cell.y;
    }
    // Checked at full size, one entry for each of the 160 x 160 cells, so a table left empty fails
    // as well as one with a stray value.
    for (const auto* table :
         {&terrain.blendTileIndexes, &terrain.extraBlendIndexes, &terrain.cliffInfoIndexes}) {
        EXPECT_EQ(*table, std::vector<int16_t>(160u * 160u, 0));
    }

    // A class one tile wide lays that tile everywhere.
    const MapTerrain single = NewMapWriter::terrain(newMap(3, 3, 0, 0), grassClass(1));
    // The map is 3 cells wide without a border, so x and y follow from i. Only the quarter is left
    // in the index, because the tile is 0 everywhere.
    for (std::size_t i = 0; i < single.tileIndexes.size(); ++i) {
        const auto x = static_cast<int32_t>(i % 3);
        const auto y = static_cast<int32_t>(i / 3);
        EXPECT_EQ(single.tileIndexes[i], (y & 1) * 2 + (x & 1)) << i;
    }
}

TEST(NewMapWriter, RefusesWhatTheParserNeverMakes) {
    // The writer checks the size again by itself: 965 + 2 x 30 is 1025, one sample too many, and a
    // width of 0 is refused as well.
    EXPECT_THROW(NewMapWriter::terrain(newMap(965, 10, 30, 0), grassClass(2)), TerrainError);
    EXPECT_THROW(NewMapWriter::terrain(newMap(0, 10, 0, 0), grassClass(2)), TerrainError);
    // Tile indexes are int16_t. The last tile of this class is 8199, and 8199 x 4 + 3 = 32799 is
    // past 32767. A 10 x 10 map would use it only up to tile 8144, index 32579, which fits, so the
    // refusal goes by the whole class and not by the cells laid.
    EXPECT_THROW(NewMapWriter::terrain(newMap(10, 10, 0, 0), MapTextureClass{8100, 100, 10, 0, "Far"}),
                 TerrainError);
    EXPECT_THROW(NewMapWriter::terrain(newMap(10, 10, 0, 0), MapTextureClass{-1, 1, 1, 0, "Bad"}),
                 TerrainError);
    // The same class nine tiles earlier ends at tile 8190, and 8190 x 4 + 3 = 32763 still fits an
    // int16_t.
    EXPECT_NO_THROW(NewMapWriter::terrain(newMap(10, 10, 0, 0), MapTextureClass{8091, 100, 10, 0, "Last"}));
}

// Without factions the written map has just the two fixed sides, neutral and civilian. The lights,
// weather and water height come from numberedLights, and tests that read them back rely on those
// values.
NewMapGameData gameData(std::vector<Faction> factions = {}) {
    NewMapGameData data;
    data.defaults = numberedLights();
    data.factions = std::move(factions);
    data.textureClass = grassClass(4);
    data.mapNameLabel = "MAP:Test";
    return data;
}

std::string textOf(const Dict& dict, const char* name) {
    const DictValue* value = findDictValue(dict, name);
    return value == nullptr ? "<none>" : std::string(value->text());
}

MapFile readBack(const std::string& bytes) {
    MapFile map;
    std::string error;
    // EXPECT rather than ASSERT, since a fatal check needs a function that returns void. After a
    // failed parse the caller goes on with whatever map holds, so more failures may follow this
    // first one.
    EXPECT_TRUE(parseMap(bytes, map, error)) << error;
    return map;
}

TEST(NewMapWriter, TheFileReadsBackWithSidesWaterAndWorldInfo) {
    // The first text goes into the side as playerFaction, the second follows "Skirmish" in the
    // player name. The last row has no "Faction" in front, which shows that the name is taken as
    // given and not put together from the second text.
    const std::vector<Faction> factions = {
        {"FactionAmerica", "America"}, {"FactionChina", "China"}, {"GLA", "GLA"}};
    const MapFile map = readBack(NewMapWriter::write(newMap(100, 80, 30, 10), gameData(factions)));

    EXPECT_EQ(map.chunkNames, (std::vector<std::string>{"HeightMapData", "BlendTileData", "WorldInfo",
                                                        "SidesList", "ObjectsList", "PolygonTriggers",
                                                        "GlobalLighting", "WaypointsList"}));
    // The terrain has to come through writing and parsing equal to what terrain() makes directly,
    // so the detailed terrain test holds for the file too.
    EXPECT_EQ(map.terrain, NewMapWriter::terrain(newMap(100, 80, 30, 10), grassClass(4)));
    EXPECT_EQ(textOf(map.worldInfo, "mapName"), "MAP:Test");
    ASSERT_NE(findDictValue(map.worldInfo, "weather"), nullptr);
    // DictValue::Value compares the type along with the number: a weather stored as text or as a
    // bool would fail here.
    EXPECT_EQ(findDictValue(map.worldInfo, "weather")->value, DictValue::Value{int32_t{1}});

    struct SideRow {
        const char* player;
        const char* display;
        const char* faction;
        std::vector<std::string> keys;
    };
    // The neutral side has allies before enemies and the other sides have them the other way
    // round. The loop below compares the names as an ordered list, so the two orders cannot be
    // merged into one.
    const std::vector<std::string> neutralKeys = {"playerName",    "playerIsHuman", "playerDisplayName",
                                                  "playerFaction", "playerAllies",  "playerEnemies"};
    const std::vector<std::string> keys = {"playerName",    "playerIsHuman", "playerDisplayName",
                                           "playerFaction", "playerEnemies", "playerAllies"};
    // The neutral and civilian sides come first, then one side for each faction in the order
    // given. The loop relies on that order to match sides and teams by index.
    const SideRow sides[] = {
        {"", "Neutral", "", neutralKeys},
        {"PlyrCivilian", "PlyrCivilian", "FactionCivilian", keys},
        {"SkirmishAmerica", "SkirmishAmerica", "FactionAmerica", keys},
        {"SkirmishChina", "SkirmishChina", "FactionChina", keys},
        {"SkirmishGLA", "SkirmishGLA", "GLA", keys},
    };
    // These two are fatal because the loop indexes map.sides and map.teams by the length of the
    // expected table.
    ASSERT_EQ(map.sides.size(), std::size(sides));
    ASSERT_EQ(map.teams.size(), std::size(sides));
    EXPECT_TRUE(map.scripts.present);
    // One empty script list for each side, the neutral one included, so lists and sides pair up by
    // index.
    EXPECT_EQ(map.scripts.lists, std::vector<ScriptList>(std::size(sides)));
    EXPECT_TRUE(map.scripts.unknownChunks.empty());
    for (std::size_t i = 0; i < std::size(sides); ++i) {
        const Dict& side = map.sides[i].properties;
        std::vector<std::string> names;
        for (const DictValue& value : side) {
            names.push_back(value.name);
        }
        EXPECT_EQ(names, sides[i].keys) << sides[i].player;
        EXPECT_EQ(textOf(side, "playerName"), sides[i].player);
        EXPECT_EQ(findDictValue(side, "playerDisplayName")->value,
                  DictValue::Value{UnicodeText{sides[i].display}});
        EXPECT_EQ(textOf(side, "playerFaction"), sides[i].faction);
        EXPECT_EQ(findDictValue(side, "playerIsHuman")->value, DictValue::Value{false});
        EXPECT_EQ(map.sides[i].buildListCount, 0);
        // Each side has one team, at the same index, named "team" and the player name. For the
        // neutral side that leaves just "team".
        EXPECT_EQ(textOf(map.teams[i], "teamName"), std::string("team") + sides[i].player);
        EXPECT_EQ(textOf(map.teams[i], "teamOwner"), sides[i].player);
        EXPECT_EQ(findDictValue(map.teams[i], "teamIsSingleton")->value, DictValue::Value{true});
    }

    EXPECT_TRUE(map.objects.empty());
    EXPECT_TRUE(map.links.empty());
    ASSERT_EQ(map.polygons.size(), 1u);
    const MapPolygon& water = map.polygons[0];
    EXPECT_EQ(map.polygonsVersion, 4);
    EXPECT_EQ(water.name, "Default Water");
    EXPECT_EQ(water.layerName, "");
    EXPECT_EQ(water.id, 1);
    EXPECT_TRUE(water.water);
    EXPECT_FALSE(water.river);
    // The whole map with its border, at WaterPositionZ 7.9 truncated.
    EXPECT_EQ(water.points, (std::vector<MapPolygonPoint>{
                                {-300, -300, 7}, {1300, -300, 7}, {1300, 1100, 7}, {-300, 1100, 7}}));
}

// The floats of GlobalLighting in file order, after its time of day.
std::vector<float> lightingFloats(const MapFile& map, int32_t& timeOfDay, int32_t& end) {
    std::vector<float> floats;
    for (const MapChunkSpan& span : map.chunks) {
        if (span.name != "GlobalLighting") {
            continue;
        }
        EXPECT_EQ(span.version, 3);
        // map.bytes is the whole file and the span's start and end are offsets into it. The span
        // begins with a 10-byte chunk header, which has to be skipped to reach the data.
        const std::size_t body = span.start + 10;  // name id, version, size
        const std::size_t size = span.end - body;
        // The time of day, then 4 times x 6 lights x 9 floats of 4 bytes, then one closing word: 4
        // + 864 + 4 = 872 bytes.
        EXPECT_EQ(size, 4u + 4u * 6u * 9u * 4u + 4u);
        std::memcpy(&timeOfDay, map.bytes.data() + body, 4);
        // The strict < keeps the closing word out: at span.end - 4 the sum equals span.end and the
        // loop stops, after 216 floats. memcpy is used because the offsets need not be aligned for
        // a float.
        for (std::size_t at = body + 4; at + 4 < span.end; at += 4) {
            float value = 0;
            std::memcpy(&value, map.bytes.data() + at, 4);
            floats.push_back(value);
        }
        std::memcpy(&end, map.bytes.data() + span.end - 4, 4);
    }
    return floats;
}

TEST(NewMapWriter, LightingComesFromTheGameDefaultsInTheFileOrder) {
    const NewMapGameData data = gameData();
    const MapFile map = readBack(NewMapWriter::write(newMap(10, 10, 2, 0), data));
    int32_t timeOfDay = 0;
    int32_t end = 0;
    const std::vector<float> floats = lightingFloats(map, timeOfDay, end);
    EXPECT_EQ(timeOfDay, 3);
    // The closing word is read as an integer, so it is compared bit for bit.
    EXPECT_EQ(end, 0x7FA0A0A0);
    std::vector<float> expected;
    const auto add = [&](const MapLight& l) {
        for (float v : {l.ambientRed, l.ambientGreen, l.ambientBlue, l.diffuseRed, l.diffuseGreen,
                        l.diffuseBlue, l.directionX, l.directionY, l.directionZ}) {
            expected.push_back(v);
        }
    };
    // For each time the file has terrain light 0, the three object lights, then terrain lights 1
    // and 2. With the numbered lights the first time starts 1 to 9, 1001 to 1009, 1011 to 1019,
    // 1021 to 1029, 11 to 19, 21 to 29. Going through the terrain lights in one run would produce
    // the same values in the wrong order.
    for (int t = 0; t < kTimesOfDay; ++t) {
        add(data.defaults.terrainLights[t][0]);
        add(data.defaults.objectLights[t][0]);
        add(data.defaults.objectLights[t][1]);
        add(data.defaults.objectLights[t][2]);
        add(data.defaults.terrainLights[t][1]);
        add(data.defaults.terrainLights[t][2]);
    }
    // Exact equality is fine here: the values are small whole numbers, which a float holds without
    // rounding.
    EXPECT_EQ(floats, expected);
    EXPECT_EQ(map.timeOfDay, 3);
    // The parsed map keeps one terrain and one object light for each time, the first of each. That
    // is why these are indexed by time alone, and why the other lights are checked through the raw
    // floats.
    EXPECT_EQ(map.terrainLights[1], data.defaults.terrainLights[1][0]);
    EXPECT_EQ(map.objectLights[2], data.defaults.objectLights[2][0]);
}

TEST(NewMapWriter, WaterHeightOutsideThirtyTwoBitsIsHeldAtTheEnd) {
    struct Row {
        float z;
        int32_t stored;
    };
    // Truncation goes toward zero, so -7.9 becomes -7 and not -8. The two large rows need the
    // limit before the conversion, because turning a float outside the int32_t range into an
    // int32_t is undefined in C++.
    const Row rows[] = {{-7.9f, -7}, {0.5f, 0}, {1e20f, INT32_MAX}, {-1e20f, INT32_MIN}};
    for (const Row& row : rows) {
        NewMapGameData data = gameData();
        data.defaults.waterPositionZ = row.z;
        const MapFile map = readBack(NewMapWriter::write(newMap(2, 2, 0, 0), data));
        ASSERT_EQ(map.polygons.size(), 1u);
        for (const MapPolygonPoint& point : map.polygons[0].points) {
            EXPECT_EQ(point.z, row.stored) << row.z;
        }
    }
}

struct Start {
    std::string name;
    float x, y;
    // Compares the coordinates exactly, so the expected positions have to be the very floats that
    // the file holds.
    bool operator==(const Start&) const = default;
};

std::vector<Start> startsOf(const MapFile& map) {
    std::vector<Start> starts;
    for (const MapObject& object : map.objects) {
        // Objects without a waypointName are skipped. The rest keep their order in the file, which
        // the tests compare too.
        const DictValue* name = findDictValue(object.properties, "waypointName");
        if (name != nullptr) {
            starts.push_back({std::string(name->text()), object.x, object.y});
        }
    }
    return starts;
}

TEST(NewMapBuilder, PlacesTheStartPositionsOnTheRing) {
    struct Row {
        const char* name;
        NewMap map;
        std::vector<Start> starts;
    };
    // Positions are world units from the playable corner. They match an ellipse of 0.35 of each
    // side, taken at 45 degrees and rounded to whole units: 500 - 0.35 x 1000 x 0.7071 is about
    // 252.5 and gives 253, and the long side gives 1000 - 495 = 505. Two players stand at opposite
    // corners; four go from the low corner up the y side first.
    const Row rows[] = {
        {"two on 100 x 100",
         newMap(100, 100, 30, 10, 2),
         {{"Player_1_Start", 253, 253}, {"Player_2_Start", 747, 747}}},
        {"four on 100 x 100",
         newMap(100, 100, 30, 10, 4),
         {{"Player_1_Start", 253, 253},
          {"Player_2_Start", 253, 747},
          {"Player_3_Start", 747, 747},
          {"Player_4_Start", 747, 253}}},
        // The ring follows the playable area, not the border.
        {"two on 200 x 100 without border",
         newMap(200, 100, 0, 0, 2),
         {{"Player_1_Start", 505, 253}, {"Player_2_Start", 1495, 747}}},
    };
    for (const Row& row : rows) {
        // Filled beforehand to show that a successful build clears the text. A failed build is
        // recognised by its empty bytes, with the reason in error.
        std::string error = "left over";
        const std::string bytes = NewMapBuilder::build(row.map, gameData(), error);
        ASSERT_FALSE(bytes.empty()) << row.name << ": " << error;
        EXPECT_EQ(error, "") << row.name;
        const MapFile map = readBack(bytes);
        EXPECT_EQ(startsOf(map), row.starts) << row.name;
        for (const MapObject& object : map.objects) {
            EXPECT_EQ(object.templateName, "*Waypoints/Waypoint") << row.name;
        }
        EXPECT_EQ(map.terrain.width, row.map.width + 2 * row.map.border) << row.name;
        ASSERT_EQ(map.polygons.size(), 1u) << row.name;
        EXPECT_EQ(map.polygons[0].name, "Default Water") << row.name;
        // gameData() has no factions here, which leaves the neutral and civilian sides.
        EXPECT_EQ(map.sides.size(), 2u) << row.name;
    }
}

TEST(NewMapBuilder, EightStartsOnTheLargestMap) {
    std::string error;
    const std::string bytes = NewMapBuilder::build(newMap(964, 964, 30, 0, 8), gameData(), error);
    ASSERT_FALSE(bytes.empty()) << error;
    const MapFile map = readBack(bytes);
    EXPECT_EQ(map.terrain.width, 1024);
    EXPECT_EQ(map.terrain.height, 1024);
    const std::vector<Start> starts = startsOf(map);
    ASSERT_EQ(starts.size(), 8u);
    for (std::size_t i = 0; i < starts.size(); ++i) {
        EXPECT_EQ(starts[i].name, "Player_" + std::to_string(i + 1) + "_Start");
        EXPECT_GE(starts[i].x, 0);
        // The playable side is 964 x 10 = 9640 world units. The starts must lie inside it and not
        // merely inside the 1024-cell terrain with its border.
        EXPECT_LE(starts[i].x, 9640);
        EXPECT_GE(starts[i].y, 0);
        EXPECT_LE(starts[i].y, 9640);
    }
}

TEST(NewMapHelp, EightRowsOfTheNewMapForm) {
    const std::vector<EditorTermRow> terms = NewMapHelp::terms();
    std::vector<std::string> order;
    for (const EditorTermRow& row : terms) {
        EXPECT_EQ(row.subject, "new_map") << row.term;
        EXPECT_FALSE(row.title.empty()) << row.term;
        EXPECT_FALSE(row.help.empty()) << row.term;
        order.push_back(row.term);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"size", "border", "base_height", "texture", "start_positions",
                                               "default_water", "sides", "lighting"}));
    // The fixed positions rely on the order checked above: index 1 is border and index 4 is
    // start_positions.
    EXPECT_EQ(terms[1].title, "Border");
    EXPECT_NE(terms[4].help.find("\"Hormuz (4)\""), std::string::npos);
}

}  // namespace
}  // namespace qor_editor

namespace qor_editor {
namespace {

TEST(NewMapRealData, TheShippedGameDataAndFactionsMakeAMap) {
    const std::filesystem::path data = qor_test::realDataDir();
    // The real game files are optional. Without them the test is reported as skipped, not as
    // passed or failed.
    if (data.empty()) {
        GTEST_SKIP() << "no real game files (../shared/realdata)";
    }
    const std::filesystem::path ini = data / "ini" / "zh104" / "INI";
    qor_test::TempDir dir;
    qor_test::GameFolderBuilder(dir.path() / "game")
        .loose("Data/INI/Default/GameData.ini", qor_test::readFile(ini / "Default" / "GameData.ini"))
        .loose("Data/INI/GameData.ini", qor_test::readFile(ini / "GameData.ini"));
    GameFiles files;
    std::vector<std::string> warnings;
    std::string error;
    ASSERT_TRUE(files.mount({dir.path() / "game"}, warnings, error)) << error;
    const GameDataDefaults defaults = GameDataReader::read(files);
    // TimeOfDay counts from 1, so 2 is the afternoon, while the light tables count from 0 and have
    // the afternoon at index 1.
    EXPECT_EQ(defaults.timeOfDay, 2);
    EXPECT_EQ(defaults.weather, 0);
    EXPECT_EQ(defaults.waterPositionZ, 7.0f);
    EXPECT_TRUE(defaults.use3WayTerrainBlends);
    const MapLight& afternoon = defaults.terrainLights[1][0];
    // EXPECT_FLOAT_EQ allows a few units in the last place, which suits values that come from
    // decimal text or a division by 255.
    EXPECT_FLOAT_EQ(afternoon.ambientRed, 56 / 255.0f);
    EXPECT_FLOAT_EQ(afternoon.ambientGreen, 52 / 255.0f);
    EXPECT_FLOAT_EQ(afternoon.ambientBlue, 44 / 255.0f);
    EXPECT_FLOAT_EQ(afternoon.diffuseRed, 1);
    EXPECT_FLOAT_EQ(afternoon.directionX, -0.81f);
    EXPECT_FLOAT_EQ(afternoon.directionY, 0.38f);
    EXPECT_FLOAT_EQ(afternoon.directionZ, -0.45f);
    EXPECT_FLOAT_EQ(defaults.terrainLights[1][1].diffuseBlue, 120 / 255.0f);
    EXPECT_FLOAT_EQ(defaults.terrainLights[1][2].directionY, -0.48f);
    EXPECT_FLOAT_EQ(defaults.objectLights[1][0].ambientRed, 56 / 255.0f);

    NewMapGameData game;
    game.defaults = defaults;
    game.factions = parsePlayableFactions(qor_test::readFile(ini / "PlayerTemplate.ini"));
    ASSERT_FALSE(game.factions.empty());
    // Made by hand, because this test mounts only the two GameData.ini files: 64 tiles, 8 to a
    // row, from tile 0.
    game.textureClass = MapTextureClass{0, 64, 8, 0, "TEDesert1"};
    game.mapNameLabel = "MAP:Oasis";
    const std::string bytes = NewMapBuilder::build(newMap(200, 150, 30, 10, 4), game, error);
    ASSERT_FALSE(bytes.empty()) << error;
    const MapFile map = readBack(bytes);
    // The two extra sides are the neutral and civilian ones, which come first, so faction i is
    // side i + 2.
    ASSERT_EQ(map.sides.size(), game.factions.size() + 2);
    std::vector<std::string> names;
    for (const MapSide& side : map.sides) {
        names.push_back(textOf(side.properties, "playerName"));
    }
    EXPECT_EQ(names[2], "SkirmishAmerica");
    EXPECT_EQ(names[3], "SkirmishChina");
    EXPECT_EQ(names[4], "SkirmishGLA");
    for (std::size_t i = 2; i < names.size(); ++i) {
        // Replaces the "Skirmish" prefix by "Faction", so SkirmishAmerica is checked against
        // FactionAmerica. This also shows that the sides keep the order of the parsed factions.
        EXPECT_EQ("Faction" + names[i].substr(std::string("Skirmish").size()), game.factions[i - 2].name);
    }
    EXPECT_EQ(map.polygons.at(0).points.at(0).z, 7);
    EXPECT_EQ(startsOf(map).size(), 4u);
}

}  // namespace
}  // namespace qor_editor
