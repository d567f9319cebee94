/*
 * Feeds map layer command lines to parse and checks what comes back against tables: a record for
 * an accepted line, a code and message for a refused one. Accepted results pass through layerOf,
 * which unwraps the nested variants, while refusals are read as Error straight from the result.
 * Another test pins where the layer records sit among the variant alternatives. The last one sends
 * lines to a real EditorCore on a temporary store and reads the resulting note back through
 * column, on a connection of its own.
 */
#include "core/editor/commands/layer_edit_parser.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "core/editor/commands/command_parser.h"
#include "core/editor/editor_core.h"
#include "fixtures/temp_dir.h"

namespace {

using namespace qor_editor;
using namespace qor_editor::commands;

// Null when the line was refused and also when it parsed to another kind of command, so a caller
// that needs to tell these apart looks at the result again. The pointer refers into `result`: keep
// the ParseResult in a named variable for as long as the record is read, since a temporary would
// leave it dangling.
const LayerEdit* layerOf(const ParseResult& result) {
    const Command* command = std::get_if<Command>(&result);
    return command ? std::get_if<LayerEdit>(command) : nullptr;
}

// `expected` is the whole variant, so a row can name any layer record directly and the comparison
// covers both its kind and its fields.
struct LineRow {
    std::string line;
    LayerEdit expected;
};

// Every layer word through the same road as a real command line, with the
// optional arguments and their defaults.
TEST(LayerEditParser, LinesBecomeTheirRecords) {
    // Weapon slots are named in the line and counted from 0 in the record: SECONDARY gives 1.
    // Command set slots keep their 1 to 18, which leaves 0 in CopyAbility and AddBuildButton to
    // mean that the line gave no slot. The last text argument keeps its tabs ("Big\tHills" stays
    // one text), while a surplus argument after mapobj.delete is dropped. A doubled backslash
    // before n here is a backslash and an n in the line, which the parser turns into a line break.
    // The fractions used, such as 1.5 and 12.25, are exact in a float, so comparing with == is
    // sound.
    const LineRow rows[] = {
        {"mapobj.copy\tTank\tMyTank", CopyObject{"Tank", "MyTank"}},
        {"mapobj.override\tTank", OverrideObject{"Tank"}},
        {"mapobj.delete\tTank\tignored", RemoveObject{"Tank"}},
        {"mapobj.revert\tTank", RevertObject{"Tank"}},
        {"mapobj.set\tTank\tdisplay_name\tBig Tank", SetDisplayName{"Tank", "Big Tank"}},
        {"mapobj.set\tTank\tdisplay_name\t", SetDisplayName{"Tank", ""}},
        {"mapobj.set\tTank\tscale\t1.5", SetScale{"Tank", 1.5f}},
        {"mapobj.set\tTank\tbuild_cost\t0", SetBuildCost{"Tank", 0}},
        {"mapobj.set\tTank\tbuild_cost\t65535", SetBuildCost{"Tank", 65535}},
        {"mapobj.set\tTank\tbuild_cost\t+12", SetBuildCost{"Tank", 12}},
        {"mapobj.set\tTank\tbuild_time\t0", SetBuildTime{"Tank", 0.0f}},
        {"mapobj.set\tTank\tbuild_time\t12.25", SetBuildTime{"Tank", 12.25f}},
        {"mapobj.set\tTank\tmax_health\t0.5", SetMaxHealth{"Tank", 0.5f}},
        {"mapobj.set\tTank\tarmor\tTankArmor", SetArmor{"Tank", "TankArmor"}},
        {"mapobj.tint\tTank\t1\t0\t2.5", SetTint{"Tank", 1.0f, 0.0f, 2.5f}},
        {"mapobj.damage\tTank\tPRIMARY\t40", SetWeaponDamage{"Tank", 0, 40.0f}},
        {"mapobj.damage\tTank\tSECONDARY\t0", SetWeaponDamage{"Tank", 1, 0.0f}},
        {"mapobj.damage\tTank\tTERTIARY\t2.5", SetWeaponDamage{"Tank", 2, 2.5f}},
        {"mapobj.button\tTank\t+5\tCommand_Stop", SetButton{"Tank", 5, "Command_Stop"}},
        {"mapobj.button\tTank\t18\t", SetButton{"Tank", 18, ""}},
        {"mapobj.button\tTank\t1", SetButton{"Tank", 1, ""}},
        {"mapobj.swap\tTank\t1\t18", SwapButtons{"Tank", 1, 18}},
        {"mapobj.ability\tTank\tJet\tCommand_Fire", CopyAbility{"Tank", "Jet", "Command_Fire", 0}},
        {"mapobj.ability\tTank\tJet\tCommand_Fire\t16", CopyAbility{"Tank", "Jet", "Command_Fire", 16}},
        {"mapobj.build\tFactory\tTank", AddBuildButton{"Factory", "Tank", 0}},
        {"mapobj.build\tFactory\tTank\t\t", AddBuildButton{"Factory", "Tank", 0}},
        {"mapobj.build\tFactory\tTank\t7", AddBuildButton{"Factory", "Tank", 7}},
        {"mapobj.train\tFactory\tTank", TrainUnit{"Factory", "Tank"}},
        {"mapobj.add\tTank\tCommand_Stop", AddButton{"Tank", "Command_Stop"}},
        {"mapobj.cameo\tTank", SetCameo{"Tank", 30.0f, 25.0f, 1.0f, "Water"}},
        {"mapobj.cameo\tTank\t45", SetCameo{"Tank", 45.0f, 25.0f, 1.0f, "Water"}},
        {"mapobj.cameo\tTank\t-10\t5\t2\tGround", SetCameo{"Tank", -10.0f, 5.0f, 2.0f, "Ground"}},
        // A gap stops the numbers: pitch and zoom are not read after an empty yaw.
        {"mapobj.cameo\tTank\t\t40\t2", SetCameo{"Tank", 30.0f, 25.0f, 1.0f, "Water"}},
        {"mapobj.cameo\tTank\t10\t\tnonsense", SetCameo{"Tank", 10.0f, 25.0f, 1.0f, "Water"}},
        {"mapobj.cameo\tTank\t\t\t\tNone", SetCameo{"Tank", 30.0f, 25.0f, 1.0f, "None"}},
        {"map.str.set\tMAP:Title\tBig\tHills", SetMapString{"MAP:Title", "Big\tHills"}},
        {"map.str.set\tMAP:Title\t", SetMapString{"MAP:Title", ""}},
        {"map.str.set\tMAP:Title\tline\\nbreak", SetMapString{"MAP:Title", "line\nbreak"}},
        {"map.str.delete\tMAP:Title", DeleteMapString{"MAP:Title"}},
        {"map.ini.set\t", SetMapIni{""}},
        {"map.ini.set\tObject Tank\\nEnd\\n\tmore", SetMapIni{"Object Tank\nEnd\n\tmore"}},
    };
    for (const LineRow& row : rows) {
        ParseResult result = parse(row.line);
        // Points into `result`, which therefore has to outlive the checks below.
        const LayerEdit* edit = layerOf(result);
        // Records the failure and goes on with the next row instead of ending the test, so one run
        // shows every line that broke. The message tells a refusal, with its code and text, from a
        // line that was taken as some other command.
        if (edit == nullptr) {
            const Error* error = std::get_if<Error>(&result);
            ADD_FAILURE() << "line \"" << row.line << "\" gave " << (error ? error->code + " " + error->message : "another command");
            continue;
        }
        // Checked apart from the equality below to narrow down a failure: a wrong record type
        // fails both checks, a wrong field value only the second.
        EXPECT_EQ(edit->index(), row.expected.index()) << "line \"" << row.line << "\"";
        EXPECT_TRUE(*edit == row.expected) << "line \"" << row.line << "\"";
    }
}

// Both strings are compared whole, so a reworded message has to be changed here as well.
struct RefusalRow {
    std::string line;
    std::string code;
    std::string message;
};

// The codes are the same strings that EditorCore::send returns for a line it cannot parse. In the
// table, an unknown command comes with an empty message and the other two with a text.
constexpr const char* kMissing = "error:missing_argument";
constexpr const char* kBad = "error:bad_argument";
constexpr const char* kUnknown = "error:unknown_command";

// The first failing check decides the message.
TEST(LayerEditParser, RefusalsNameTheirReason) {
    // Many rows break two rules at once to fix the order of the checks. Field speed with "fast" is
    // reported as not a number, and only with 3 as an unknown field; zoom 0 with background
    // "water" is reported for the zoom. Some values guard conversions: 4294967297 is 2^32 + 1 and
    // would become slot 1 if cut to 32 bits, and 1e-50 is above 0 as a double but 0 as a float. A
    // slot left out of mapobj.button or mapobj.swap gets the range message, not the missing
    // argument one.
    const RefusalRow rows[] = {
        // No object name comes before the word is matched.
        {"mapobj.copy", kMissing, "mapobj.copy: missing argument"},
        {"mapobj.frobnicate", kMissing, "mapobj.frobnicate: missing argument"},
        {"mapobj.frobnicate\tTank", kUnknown, ""},
        {"mapobj.\tTank", kUnknown, ""},
        {"mapobj.Copy\tTank\tX", kUnknown, ""},
        {"mapobj.override\t\tTank", kMissing, "mapobj.override: missing argument"},
        {"mapobj.copy\tTank", kMissing, "mapobj.copy: missing argument"},
        {"mapobj.copy\tTank\t", kMissing, "mapobj.copy: missing argument"},
        // mapobj.set
        {"mapobj.set\tTank", kMissing, "mapobj.set: missing argument"},
        {"mapobj.set\tTank\tscale", kMissing, "mapobj.set: missing argument"},
        {"mapobj.set\tTank\tdisplay_name", kMissing, "mapobj.set: missing argument"},
        {"mapobj.set\tTank\t\t3", kMissing, "mapobj.set: missing argument"},
        {"mapobj.set\tTank\tarmor\t", kMissing, "mapobj.set: missing argument"},
        {"mapobj.set\tTank\tspeed\tfast", kBad, "mapobj.set: not a number"},
        {"mapobj.set\tTank\tspeed\t3", kBad, "mapobj.set: unknown field speed"},
        {"mapobj.set\tTank\tscale\t", kBad, "mapobj.set: not a number"},
        {"mapobj.set\tTank\tscale\t1,5", kBad, "mapobj.set: not a number"},
        {"mapobj.set\tTank\tscale\t0", kBad, "Scale is a number above 0"},
        {"mapobj.set\tTank\tscale\t-1", kBad, "Scale is a number above 0"},
        {"mapobj.set\tTank\tbuild_cost\t12.5", kBad, "BuildCost is a whole number from 0 to 65535"},
        {"mapobj.set\tTank\tbuild_cost\t65536", kBad, "BuildCost is a whole number from 0 to 65535"},
        {"mapobj.set\tTank\tbuild_cost\t-1", kBad, "BuildCost is a whole number from 0 to 65535"},
        {"mapobj.set\tTank\tbuild_cost\t1e3", kBad, "BuildCost is a whole number from 0 to 65535"},
        {"mapobj.set\tTank\tbuild_cost\t99999999999", kBad, "BuildCost is a whole number from 0 to 65535"},
        {"mapobj.set\tTank\tbuild_cost\tcheap", kBad, "mapobj.set: not a number"},
        {"mapobj.set\tTank\tbuild_time\t-0.5", kBad, "BuildTime is 0 seconds or more"},
        {"mapobj.set\tTank\tmax_health\t0", kBad, "Health is a number above 0"},
        {"mapobj.set\tTank\tmax_health\t-3", kBad, "Health is a number above 0"},
        // mapobj.tint
        {"mapobj.tint\tTank\t1\t1", kMissing, "mapobj.tint: missing argument"},
        {"mapobj.tint\tTank\t1\t-0.5\t1", kBad, "A color multiplier is 0 or more"},
        {"mapobj.tint\tTank\t1\tred\t1", kBad, "A color multiplier is 0 or more"},
        {"mapobj.tint\tTank\t1\t1\t", kBad, "A color multiplier is 0 or more"},
        // mapobj.damage
        {"mapobj.damage\tTank\tPRIMARY", kMissing, "mapobj.damage: missing argument"},
        {"mapobj.damage\tTank\tprimary\t5", kBad, "The weapon slot is PRIMARY, SECONDARY or TERTIARY"},
        {"mapobj.damage\tTank\t0\t5", kBad, "The weapon slot is PRIMARY, SECONDARY or TERTIARY"},
        {"mapobj.damage\tTank\tPRIMARY\tlots", kBad, "mapobj.damage: not a number"},
        {"mapobj.damage\tTank\tPRIMARY\t-1", kBad, "Damage is 0 or more"},
        // Slots
        {"mapobj.button\tTank\t19\tX", kBad, "mapobj.button: a command set slot is 1 to 18"},
        {"mapobj.button\tTank\t0\tX", kBad, "mapobj.button: a command set slot is 1 to 18"},
        {"mapobj.button\tTank\t2.0\tX", kBad, "mapobj.button: a command set slot is 1 to 18"},
        {"mapobj.button\tTank", kBad, "mapobj.button: a command set slot is 1 to 18"},
        {"mapobj.button\tTank\t4294967297\tX", kBad, "mapobj.button: a command set slot is 1 to 18"},
        {"mapobj.swap\tTank\t1", kBad, "mapobj.swap: a command set slot is 1 to 18"},
        {"mapobj.swap\tTank\t\t1", kBad, "mapobj.swap: a command set slot is 1 to 18"},
        {"mapobj.swap\tTank\t1\t-1", kBad, "mapobj.swap: a command set slot is 1 to 18"},
        {"mapobj.ability\tTank\tJet", kMissing, "mapobj.ability: missing argument"},
        {"mapobj.ability\tTank\t\tCommand_Fire", kMissing, "mapobj.ability: missing argument"},
        {"mapobj.ability\tTank\tJet\tCommand_Fire\t0", kBad, "mapobj.ability: a command set slot is 1 to 18"},
        {"mapobj.build\tFactory", kMissing, "mapobj.build: missing argument"},
        {"mapobj.build\tFactory\tTank\t19", kBad, "mapobj.build: a command set slot is 1 to 18"},
        {"mapobj.train\tFactory", kMissing, "mapobj.train: missing argument"},
        {"mapobj.add\tTank\t", kMissing, "mapobj.add: missing argument"},
        // mapobj.cameo: numbers, then zoom, then background.
        {"mapobj.cameo\tTank\tleft", kBad, "mapobj.cameo: not a number"},
        {"mapobj.cameo\tTank\t1\t2\tfar\twater", kBad, "mapobj.cameo: not a number"},
        {"mapobj.cameo\tTank\t10\t20\t0", kBad, "Zoom is a number above 0"},
        {"mapobj.cameo\tTank\t10\t20\t1e-50", kBad, "Zoom is a number above 0"},
        {"mapobj.cameo\tTank\t10\t20\t0\twater", kBad, "Zoom is a number above 0"},
        {"mapobj.cameo\tTank\t10\t20\t2\twater", kBad, "Background is Water, Ground or None"},
        {"mapobj.cameo\tTank\t\t\t\tSky", kBad, "Background is Water, Ground or None"},
        // map.str and map.ini
        {"map.str.set", kMissing, "map.str.set: missing argument"},
        {"map.str.set\tMAP:Title", kMissing, "map.str.set: missing argument"},
        {"map.str.set\t\tText", kMissing, "map.str.set: missing argument"},
        {"map.str.delete", kMissing, "map.str.delete: missing argument"},
        {"map.str.delete\t", kMissing, "map.str.delete: missing argument"},
        {"map.ini.set", kMissing, "map.ini.set: missing argument"},
        // The line rules come before any word.
        {"map.ini.set\tObject\nEnd", kBad,
         "A command is one line: write a line break in an argument as \\n (a tab as \\t, a backslash as \\\\)"},
    };
    for (const RefusalRow& row : rows) {
        ParseResult result = parse(row.line);
        const Error* error = std::get_if<Error>(&result);
        // Ends the whole test at the first line that is wrongly accepted, because the checks below
        // dereference `error`; the rows after it are then not run.
        ASSERT_NE(error, nullptr) << "line \"" << row.line << "\"";
        EXPECT_EQ(error->code, row.code) << "line \"" << row.line << "\"";
        EXPECT_EQ(error->message, row.message) << "line \"" << row.line << "\"";
        // The span is optional in Error, and none of the refusals in this table may carry one.
        EXPECT_FALSE(error->span.has_value()) << "line \"" << row.line << "\"";
    }
}

// The layer words are their own alternative of Command, between the map
// edits and the trigger edits; none of them is a map edit.
TEST(LayerEditParser, LayerEditSitsBetweenMapEditAndTriggerEdit) {
    // The two positions are compared relative to their neighbours, so an alternative added ahead
    // of MapEdit passes, while one put between these three fails.
    EXPECT_EQ((Command{LayerEdit{}}.index()), (Command{MapEdit{}}.index() + 1));
    EXPECT_EQ((Command{TriggerEdit{}}.index()), (Command{LayerEdit{}}.index() + 1));
    // These are absolute: 22 records, with SetMapIni last at 21 and SetCameo at 18, three places
    // before it. Adding, removing or reordering a record means updating the numbers here.
    EXPECT_EQ(std::variant_size_v<LayerEdit>, 22u);
    EXPECT_EQ((LayerEdit{SetCameo{}}.index()), 18u);
    EXPECT_EQ((LayerEdit{SetMapIni{}}.index()), 21u);

    // One line from each of the word groups map.str and map.ini, plus a second map.str word and a
    // mapobj one: those starting with "map." must still end up as layer edits.
    for (const char* line : {"map.str.set\tk\tv", "map.ini.set\tx", "map.str.delete\tk", "mapobj.revert\tTank"}) {
        ParseResult result = parse(line);
        const Command* command = std::get_if<Command>(&result);
        ASSERT_NE(command, nullptr) << line;
        EXPECT_TRUE(std::holds_alternative<LayerEdit>(*command)) << line;
    }
    // Words that only look like layer words stay with their own families.
    ParseResult strings = parse("map.str.sets\tk\tv");
    // "map.str.sets" begins with the full word map.str.set, so matching by prefix alone would
    // wrongly take it. The ASSERT also protects the std::get below, which throws when the result
    // holds a Command.
    ASSERT_TRUE(std::holds_alternative<Error>(strings));
    EXPECT_EQ(std::get<Error>(strings).code, kUnknown);
    ParseResult mapobj = parse("mapobject.copy\tTank\tX");
    // Here the word starts with "mapobj" but has no dot after it, so it must not count as a mapobj
    // word, even though its ending and arguments would suit mapobj.copy.
    ASSERT_TRUE(std::holds_alternative<Error>(mapobj));
    EXPECT_EQ(std::get<Error>(mapobj).code, kUnknown);
}

std::string column(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    std::string out = "<none>";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
        const unsigned char* value = sqlite3_column_text(stmt, 0);
        // Copies the text while the statement is still alive: SQLite owns the buffer and frees it
        // when the statement is finalized.
        out = value ? reinterpret_cast<const char*>(value) : "<null>";
    }
    // The statement goes first, since sqlite3_close refuses to close a connection that still has
    // one open. Finalizing a null statement, as after a failed prepare, does nothing.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return out;
}

// Without a map the core drops a layer edit with its note; a parse failure
// still answers first.
TEST(LayerEditParser, CoreRefusesLayerEditsWithoutAMap) {
    // Declared before the core, so it is destroyed after it: the core is gone before the folder's
    // own destructor runs.
    qor_test::TempDir dir;
    const std::string path = (dir / "editor.sqlite").string();
    EditorCore core(path);

    // All three lines parse, even map.ini.set with its empty text, so the missing map is the only
    // ground for refusal. The note is read right after send, with no update in between: it has to
    // be in the store by the time send returns.
    for (const char* line : {"mapobj.override\tTank", "map.str.set\tMAP:X\ty", "map.ini.set\t"}) {
        EXPECT_EQ(core.send(line), "error:no_map") << line;
        EXPECT_EQ(column(path, "SELECT note FROM map_editor"), "Open a map first: its objects are the map's own")
            << line;
    }
    // There is still no map, yet the answer is bad_argument and not no_map, which shows that
    // parsing comes before the check for a map. The parser's message then replaces the note left
    // by the loop.
    EXPECT_EQ(core.send("mapobj.set\tTank\tscale\t0"), "error:bad_argument");
    EXPECT_EQ(column(path, "SELECT note FROM map_editor"), "Scale is a number above 0");
}

}  // namespace
