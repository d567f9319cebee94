/*
 * Feeds command lines to the parser and checks the value that comes back, without running a
 * command. A line is split at its tabs and its escapes are decoded by CommandArgumentCodec; parse
 * then yields either a Command, often a variant holding a further variant, or an Error with a code
 * and a message. The helpers errorOf and commandOf look into that result by pointer, so the tests
 * keep a result in a local for as long as they read from it. Codes and messages are compared word
 * for word, so rewording a refusal in the parser means changing the rows here too.
 */
#include "core/editor/commands/command_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace qor_editor;
using namespace qor_editor::commands;

// Null when the result holds a command. The pointer leads into the result passed in, so it must
// not be kept from a temporary beyond the full expression.
const Error* errorOf(const ParseResult& result) { return std::get_if<Error>(&result); }

// Finds the position of T in a variant at compile time by trying I = 0, 1, 2 and so on. For the
// third alternative the calls go 0, 1, 2 and return 2. A type the variant does not have runs past
// the last alternative and fails to compile.
template <class Variant, class T, std::size_t I = 0>
constexpr std::size_t variant_index() {
    // It has to be if constexpr: a plain if would instantiate the next step even after a match and
    // run off the end of the variant.
    if constexpr (std::is_same_v<std::variant_alternative_t<I, Variant>, T>) {
        return I;
    } else {
        return variant_index<Variant, T, I + 1>();
    }
}

// Null both for a refusal and for a command of another type, which is why the tests print
// errorOf's message when they expected a command.
template <class T>
const T* commandOf(const ParseResult& result) {
    const Command* command = std::get_if<Command>(&result);
    return command ? std::get_if<T>(command) : nullptr;
}

TEST(CommandArguments, SplitsAtEveryTabAndReadsMissingAsEmpty) {
    // Three tabs make four arguments, two of them empty. Reading index 9 is allowed and gives an
    // empty text, so a parser can ask for an optional argument without checking the size. rest(2)
    // joins "b" and the last empty argument with a tab again, hence "b\t".
    auto decoded = CommandArgumentCodec::decode("a\t\tb\t");
    const auto& args = std::get<CommandArguments>(decoded);
    ASSERT_EQ(args.size(), 4u);
    EXPECT_EQ(args[0], "a");
    EXPECT_EQ(args[1], "");
    EXPECT_EQ(args[2], "b");
    EXPECT_EQ(args[3], "");
    EXPECT_EQ(args[9], "");
    EXPECT_EQ(args.rest(2), "b\t");

    CommandArguments three({"k", "a", "b"});
    EXPECT_EQ(three.rest(1), "a\tb");
    EXPECT_EQ(three.rest(3), "");
}

TEST(CommandArguments, DecodesEscapesAndRefusesBadOnes) {
    struct Row {
        const char* text;
        const char* decoded;  // null when refused
        const char* message;
    };
    // The literals are escaped once more for C++: the first row sends two backslashes and gets one
    // back. In the last row a lone backslash stands before a real tab; the tab still separates, so
    // the first argument ends with that backslash and is refused.
    const Row rows[] = {
        {"C:\\\\Maps", "C:\\Maps", nullptr},
        {"a\\nb\\tc", "a\nb\tc", nullptr},
        {"C:\\Maps", nullptr,
         "\\M is not an escape: in an argument \\n is a line break, \\t a tab and \\\\ a backslash"},
        {"odd\\", nullptr, "An argument ends with a lone \\: write a backslash as \\\\"},
        {"x\\\tb", nullptr, "An argument ends with a lone \\: write a backslash as \\\\"},
    };
    for (const Row& row : rows) {
        auto decoded = CommandArgumentCodec::decode(row.text);
        // A null decoded text marks a row that must be refused; only then is the message column
        // read.
        if (row.decoded) {
            ASSERT_TRUE(std::holds_alternative<CommandArguments>(decoded)) << row.text;
            EXPECT_EQ(std::get<CommandArguments>(decoded)[0], row.decoded) << row.text;
        } else {
            ASSERT_TRUE(std::holds_alternative<Error>(decoded)) << row.text;
            EXPECT_EQ(std::get<Error>(decoded).code, "error:bad_argument") << row.text;
            EXPECT_EQ(std::get<Error>(decoded).message, row.message) << row.text;
        }
    }
}

TEST(CommandArguments, EncodeIsTheInverseOfDecode) {
    // A carriage return with its line feed, and one standing alone, both become a single \n
    // escape. Decoding therefore gives back text exactly only when it has no carriage returns, as
    // in the round trip below.
    EXPECT_EQ(CommandArgumentCodec::encode("a\r\nb\rc\td\\"), "a\\nb\\nc\\td\\\\");
    std::string original = "line one\nTab\there \\ back";
    auto decoded = CommandArgumentCodec::decode(CommandArgumentCodec::encode(original));
    EXPECT_EQ(std::get<CommandArguments>(decoded)[0], original);
}

// An empty message means that the refusal carries a code alone, and it is compared like any other.
struct RefusalRow {
    std::string line;
    const char* code;
    const char* message;
};

TEST(CommandParser, RefusesWithTheExactCodesAndMessages) {
    // A "\t" in a literal is a real tab and separates arguments, while "\\t" sends an escape that
    // decodes to a tab inside one. So "Hills\\tNorth" is one name holding a control character, and
    // "a\\\\b" reaches the name check as a\b. A raw carriage return is refused even inside the
    // command word. A name of only dots and blanks, such as " . ", counts as missing, but
    // "..Hills" begins with a dot.
    const RefusalRow rows[] = {
        {"map.open", "error:missing_argument", ""},
        {"map.open\t", "error:missing_argument", ""},
        {"game.open", "error:missing_argument", ""},
        {"model.open\t", "error:missing_argument", ""},
        {"map.save", "error:missing_argument", ""},
        {"map.save\tx.map",
         "error:bad_argument",
         "map.save writes an QOR map: the file name ends in .qormap (an EA .map is only opened, never written)"},
        {"map.save\tx",
         "error:bad_argument",
         "map.save writes an QOR map: the file name ends in .qormap (an EA .map is only opened, never written)"},
        {"map.save\t.qormap",
         "error:bad_argument",
         "map.save writes an QOR map: the file name ends in .qormap (an EA .map is only opened, never written)"},
        {"map.save_as\t . ", "error:missing_argument", "Type a name for the map"},
        {"map.save_as", "error:missing_argument", "Type a name for the map"},
        {"map.save_as\ta/b", "error:bad_argument", "A map name cannot have / \\ or : in it"},
        {"map.save_as\t..", "error:missing_argument", "Type a name for the map"},
        {"map.save_as\ta\\\\b", "error:bad_argument", "A map name cannot have / \\ or : in it"},
        {"map.save_as\tC:Hills", "error:bad_argument", "A map name cannot have / \\ or : in it"},
        {"map.save_as\t.Hills", "error:bad_argument", "A map name cannot begin with a dot"},
        {"map.save_as\t..Hills", "error:bad_argument", "A map name cannot begin with a dot"},
        {"map.save_as\tHills\\tNorth", "error:bad_argument",
         "A map name cannot have a tab, a line break or another control character in it"},
        {"map.save_as\tHills\\nNorth", "error:bad_argument",
         "A map name cannot have a tab, a line break or another control character in it"},
        {"map.save_as\tHills\x7f", "error:bad_argument",
         "A map name cannot have a tab, a line break or another control character in it"},
        {"map.save_as\tHills\tREPLACE", "error:bad_argument",
         "map.save_as: the second argument is \"replace\" or nothing"},
        {"play.read_log", "error:missing_argument", "play.read_log: missing path"},
        {"play.faction", "error:missing_argument", "play.faction: missing argument"},
        {"play.color\t", "error:missing_argument", "play.color: missing argument"},
        {"play.ai\t8", "error:bad_argument", "play.ai: a whole number from 0 to 7"},
        {"play.ai\t-1", "error:bad_argument", "play.ai: a whole number from 0 to 7"},
        {"play.ai\t3.0", "error:bad_argument", "play.ai: a whole number from 0 to 7"},
        {"play.ai", "error:bad_argument", "play.ai: a whole number from 0 to 7"},
        {"play.start\t9", "error:bad_argument", "play.start: a whole number from 0 to 8"},
        {"play.start\t-1", "error:bad_argument", "play.start: a whole number from 0 to 8"},
        {"play.difficulty\tEasy", "error:bad_argument", "play.difficulty: easy, medium or hard"},
        {"play.pause", "error:unknown_command", ""},
        {"agent.start\t65536", "error:bad_argument", ""},
        {"agent.start\t80x", "error:bad_argument", ""},
        {"scripts.import", "error:missing_argument", "scripts.import: missing the script file (.scb)"},
        {"maps.use\tx", "error:unknown_command", ""},
        {"", "error:unknown_command", ""},
        {"\tmap.open", "error:unknown_command", ""},
        {"triggers", "error:unknown_command", ""},
        {"map.open\tx\ry",
         "error:bad_argument",
         "A command is one line: write a line break in an argument as \\n (a tab as \\t, a backslash as \\\\)"},
        {"ma\rp.open",
         "error:bad_argument",
         "A command is one line: write a line break in an argument as \\n (a tab as \\t, a backslash as \\\\)"},
    };
    for (const RefusalRow& row : rows) {
        ParseResult result = parse(row.line);
        const Error* error = errorOf(result);
        ASSERT_NE(error, nullptr) << "line \"" << row.line << "\"";
        EXPECT_EQ(error->code, row.code) << "line \"" << row.line << "\"";
        EXPECT_EQ(error->message, row.message) << "line \"" << row.line << "\"";
        // These refusals concern the whole line, so they mark no place within a text.
        EXPECT_FALSE(error->span.has_value());
    }
}

TEST(CommandParser, BuildsTheCoreCommands) {
    auto open = parse("game.open\t/zh\t/generals");
    ASSERT_NE(commandOf<OpenGame>(open), nullptr);
    EXPECT_EQ(commandOf<OpenGame>(open)->gameFolder, "/zh");
    EXPECT_EQ(commandOf<OpenGame>(open)->baseFolder, "/generals");
    // The trailing tab makes a second argument that is empty, and it is read as no base folder at
    // all and not as a folder named "".
    auto noBase = parse("game.open\t/zh\t");
    EXPECT_FALSE(commandOf<OpenGame>(noBase)->baseFolder.has_value());

    // The .qormap ending is matched without regard to case, and the path is kept as it was typed.
    auto save = parse("map.save\tC:/maps/x.QORMAP");
    ASSERT_NE(commandOf<SaveMap>(save), nullptr);
    EXPECT_EQ(commandOf<SaveMap>(save)->path, "C:/maps/x.QORMAP");

    auto replacing = parse("map.save_as\tHills\treplace");
    EXPECT_TRUE(commandOf<SaveMapAs>(replacing)->replace);
    auto keeping = parse("map.save_as\tHills");
    EXPECT_FALSE(commandOf<SaveMapAs>(keeping)->replace);
    // Dots and blanks inside or at the end of a name are still one plain component.
    for (const char* name : {"Hills.v2", " Hills", "Hills.", "Tournament Island"}) {
        // The name must come back unchanged: the blank before " Hills" and the dot after "Hills."
        // are not trimmed.
        auto plain = parse(std::string("map.save_as\t") + name);
        ASSERT_NE(commandOf<SaveMapAs>(plain), nullptr) << name;
        EXPECT_EQ(commandOf<SaveMapAs>(plain)->name, name);
    }
    // A missing folder is no refusal here, unlike for game.open; it arrives as an empty text.
    auto user = parse("maps.user");
    EXPECT_EQ(commandOf<SetUserMaps>(user)->folder, "");

    auto model = parse("model.open\tAVTank\tMuzzle01\tHide01");
    EXPECT_EQ(commandOf<OpenModel>(model)->muzzleFlashes, "Muzzle01");
    EXPECT_EQ(commandOf<OpenModel>(model)->hiddenSubObjects, "Hide01");

    // A leading plus sign is accepted as part of a whole number. PlaySetting is itself a variant,
    // so the count is reached by a second std::get.
    auto ai = parse("play.ai\t+3");
    const PlaySetting* setting = commandOf<PlaySetting>(ai);
    ASSERT_NE(setting, nullptr);
    EXPECT_EQ(std::get<SetPlayAiCount>(*setting).count, 3);
    // The eighth start position is the picker's last entry.
    auto start = parse("play.start\t8");
    ASSERT_NE(commandOf<PlaySetting>(start), nullptr);
    EXPECT_EQ(std::get<SetPlayStart>(*commandOf<PlaySetting>(start)).position, 8);

    // No argument gives the default port, whereas an explicit 0 is kept as 0, so the two stay
    // distinguishable after parsing.
    auto defaultPort = parse("agent.start");
    EXPECT_EQ(std::get<StartAgent>(*commandOf<AgentCommand>(defaultPort)).port, 47800);
    auto anyPort = parse("agent.start\t0");
    EXPECT_EQ(std::get<StartAgent>(*commandOf<AgentCommand>(anyPort)).port, 0);

    // The player is optional and is left empty when the line names none.
    auto import = parse("scripts.import\ta.scb");
    const MapEdit* edit = commandOf<MapEdit>(import);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(std::get<ImportScripts>(*edit).player, "");
}

// Which MapEdit alternative a tool word lands in, or the refusal it gets.
TEST(CommandParser, RoutesToolWordsToTheirParsers) {
    struct Row {
        const char* line;
        std::size_t alternative;  // index in MapEdit; 0 for a refusal
        bool needsMap;
    };
    // Looked up by type, so reordering the alternatives of MapEdit does not break the rows below.
    const std::size_t polygon = variant_index<MapEdit, PolygonTriggerEdit>();
    const std::size_t water = variant_index<MapEdit, WaterEdit>();
    const std::size_t start = variant_index<MapEdit, StartPositionEdit>();
    const std::size_t height = variant_index<MapEdit, HeightEdit>();
    const std::size_t texture = variant_index<MapEdit, TextureEdit>();
    const std::size_t passability = variant_index<MapEdit, PassabilityEdit>();
    // Whether a map is needed depends on the edit within the alternative and not on the
    // alternative alone: polygon.show and polygon.close both land in PolygonTriggerEdit, but only
    // the second needs a map. "terrain.tool" is shared by several parsers, and its argument
    // decides which one takes the line.
    const Row rows[] = {
        {"placement.polygon", polygon, false},
        {"polygon.show\t1", polygon, false},
        {"polygon.close", polygon, true},
        {"terrain.tool\traise", height, false},
        {"terrain.tool\tramp", height, false},
        {"terrain.strength\t4", height, false},
        {"terrain.tool\twater", water, false},
        {"terrain.tool\tpaint", texture, false},
        {"terrain.tool\tcliff_texture", texture, false},
        {"terrain.tool\tpassability", passability, false},
        {"terrain.passability_overlay\t1", passability, false},
        {"water.tool_height\t12", water, false},
        {"map.starts\t2", start, true},
        {"map.start\t1\t100,200", start, true},
    };
    for (const Row& row : rows) {
        ParseResult result = parse(row.line);
        const MapEdit* edit = commandOf<MapEdit>(result);
        ASSERT_NE(edit, nullptr) << row.line << ": " << (errorOf(result) ? errorOf(result)->message : "");
        EXPECT_EQ(edit->index(), row.alternative) << row.line;
        EXPECT_EQ(needsMap(*edit), row.needsMap) << row.line;
    }
    // A "terrain.tool" line no tool names falls to the water parser, which
    // refuses it; the words stay apart from the map edit words.
    EXPECT_NE(errorOf(parse("terrain.tool\tsculpt")), nullptr);
    // The extra argument does not make polygon.close a refusal.
    EXPECT_EQ(errorOf(parse("polygon.close\tx")), nullptr);
    EXPECT_EQ(commandOf<MapEdit>(parse("map.starts\t2"))->index(), start);
}

// A "terrain.tool" word no parser takes is refused with the tools there
// are, and every tool it names is one.
TEST(CommandParser, AnUnknownTerrainToolIsToldTheToolsThereAre) {
    const ParseResult refused = parse("terrain.tool\tsculpt");
    ASSERT_NE(errorOf(refused), nullptr);
    EXPECT_EQ(errorOf(refused)->code, "error:bad_argument");
    const std::string prefix = "terrain.tool: the terrain tools are ";
    // The tool names are read back out of the message itself, so a tool added to the message but
    // not to the list below, or the other way round, fails the comparison.
    const std::string message = errorOf(refused)->message;
    ASSERT_EQ(message.rfind(prefix, 0), 0u) << message;
    std::string list = message.substr(prefix.size());
    // The last two names are joined by " and " instead of a comma. Replacing its 5 characters by
    // ", " leaves one separator to split at.
    const std::size_t last = list.rfind(" and ");
    ASSERT_NE(last, std::string::npos) << message;
    list.replace(last, 5, ", ");
    std::vector<std::string> named;
    // After the last name find returns npos, which min brings down to the list's size, and the
    // step of 2 then ends the loop. For "a, b", of size 4, the commas are taken at 1 and 4, giving
    // "a" and "b", and from ends at 6.
    for (std::size_t from = 0; from <= list.size();) {
        const std::size_t comma = std::min(list.find(", ", from), list.size());
        named.push_back(list.substr(from, comma - from));
        from = comma + 2;
    }
    // The comparison covers the order of the names as well as the names.
    const std::vector<std::string> tools = {"raise", "lower",      "plateau",       "smooth",      "ramp",  "paint",
                                            "fill",  "eyedropper", "blend", "cliff_texture", "passability", "water"};
    EXPECT_EQ(named, tools) << message;
    // A name in the message must also be a word that some parser takes, or the refusal would send
    // the user to another refusal.
    for (const std::string& tool : tools) {
        const ParseResult result = parse("terrain.tool\t" + tool);
        EXPECT_NE(commandOf<MapEdit>(result), nullptr)
            << tool << ": " << (errorOf(result) ? errorOf(result)->message : "");
    }
}

// "map.new" becomes its own command, "triggers." words a trigger edit; a
// word of exactly "triggers" is none of them.
TEST(CommandParser, RoutesTheNewMapAndTriggerWords) {
    // Seven values come before the optional "replace"; the start positions are the seventh.
    auto made = parse("map.new\tHills\t100\t80\t20\t10\tGrassLight\t4\treplace");
    const NewMap* newMap = commandOf<NewMap>(made);
    ASSERT_NE(newMap, nullptr) << (errorOf(made) ? errorOf(made)->message : "");
    EXPECT_EQ(newMap->name, "Hills");
    EXPECT_EQ(newMap->startPositions, 4);
    EXPECT_TRUE(newMap->replace);
    // The width of 0 is what gets this line refused. The result is held in a local because badSize
    // points into it.
    const ParseResult zeroWidth = parse("map.new\tHills\t0\t80\t20\t10\tGrassLight\t4");
    const Error* badSize = errorOf(zeroWidth);
    ASSERT_NE(badSize, nullptr);
    EXPECT_EQ(badSize->code, "error:bad_argument");

    auto added = parse("triggers.add\tBase\tOil");
    const TriggerEdit* edit = commandOf<TriggerEdit>(added);
    ASSERT_NE(edit, nullptr) << (errorOf(added) ? errorOf(added)->message : "");
    EXPECT_TRUE(std::holds_alternative<AddTrigger>(*edit));
    const ParseResult nineBytes = parse("triggers.");
    const Error* bare = errorOf(nineBytes);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->code, "error:unknown_command") << "nine bytes reach the trigger parser, which knows no such word";
    // With no arguments even a longer word under "triggers." is refused.
    EXPECT_NE(errorOf(parse("triggers.category.add")), nullptr);
}

// These two words take no arguments and pass over what follows. This is no rule for the whole
// parser: map.save_as refuses a second argument other than "replace".
TEST(CommandParser, ExtraArgumentsAreIgnored) {
    auto play = parse("map.play\tanything\telse");
    EXPECT_NE(commandOf<PlayMap>(play), nullptr);
    auto stop = parse("play.stop\tx");
    EXPECT_NE(commandOf<PlaySetting>(stop), nullptr);
}

}  // namespace

TEST(CommandParser, RefusesAnArgumentHoldingANulByte) {
    using namespace std::string_literals;
    // The s suffix is needed: it makes a string of the literal's full length, while a const char*
    // would end at the NUL and the test would send a harmless shorter line. The NUL stands at the
    // start, middle and end of arguments, in optional ones too. The refusal has to win over other
    // checks: after a backslash it is not reported as a bad escape, and the first row would pass
    // the check of the .qormap ending.
    const std::string rows[] = {
        "map.save\t/maps/nul\0evil.qormap"s,
        "map.open\t\0/maps/hills.qormap"s,
        "map.open\t/maps/hills.qormap\0"s,
        "map.save_as\tHills\0North"s,
        "map.save_as\tHills\treplace\0"s,
        "game.open\t/games/zh\t/games/\0base"s,
        "play.faction\t\0"s,
        "map.open\t\\\0x"s,
        "terrain.tool\tpaint\0"s,
        "triggers.add\tOne\0Two"s,
        "mapobj.delete\t1\0"s,
    };
    for (const std::string& line : rows) {
        ParseResult result = parse(line);
        const Error* error = errorOf(result);
        // Failure output is cut here so that it stays printable text; each row holds a NUL, so the
        // search finds one.
        const std::size_t nul = line.find('\0');
        ASSERT_NE(error, nullptr) << "line up to the NUL \"" << line.substr(0, nul) << "\"";
        EXPECT_EQ(error->code, "error:bad_argument") << line.substr(0, nul);
        // The message is the same for each of these words, whichever parser its line would
        // otherwise reach.
        EXPECT_EQ(error->message, "An argument holds a NUL byte: a command's arguments are text")
            << line.substr(0, nul);
    }
}
