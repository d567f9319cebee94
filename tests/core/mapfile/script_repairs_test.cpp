/*
 * Checks how the script reader brings action and condition lines stored in older forms up to the
 * form the game uses. A test builds a stored line with the helpers at the top, readBack writes it
 * into a one-script file and parses that file again, and the test compares the outcome:
 * parameters, notes, status or matched template. Notes are compared as whole strings, so a change
 * of wording in the reader shows up here. The tests share no state, and the table-driven ones
 * print a row's label when it fails.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/mapfile/script_reader.h"
#include "fixtures/script_builder.h"

namespace {

using namespace qor_editor::script_param;
using qor_editor::ScriptLine;
using qor_editor::ScriptLineStatus;
using qor_editor::ScriptParameter;
using qor_test::plainParameter;
using qor_test::StoredLine;
using qor_test::textParameter;

// Reads one stored line the way a map holds it: alone in a script of one list.
ScriptLine readBack(const StoredLine& stored) {
    // The line becomes either the one condition of a single or-clause or the one action, chosen by
    // its chunk name, so the fixed positions read at the end are the ones filled here.
    qor_test::StoredScript script;
    if (stored.chunk == "Condition") {
        script.orClauses.push_back({{stored}, {}});
    } else {
        script.actions.push_back(stored);
    }
    qor_test::StoredScripts scripts;
    scripts.lists.push_back({{script}, {}});
    const auto model = qor_editor::parseScriptLists(qor_test::scriptListsFile(scripts));
    // at() and std::get throw if the parser lost the list or the line, or read the script as a
    // group, so such a loss fails the test instead of reading past the end of a vector.
    const auto& read = std::get<qor_editor::Script>(model.lists.at(0).items.at(0));
    if (stored.chunk == "Condition") {
        return read.orClauses.at(0).conditions.at(0);
    }
    return read.actions.at(0);
}

// Leaves chunk and version at StoredLine's defaults; readBack takes every chunk name other than
// "Condition" for an action.
StoredLine action(int32_t type, std::string name, std::vector<ScriptParameter> parameters) {
    StoredLine line;
    line.type = type;
    line.name = std::move(name);
    line.parameters = std::move(parameters);
    return line;
}

StoredLine condition(int32_t type, uint16_t version, std::vector<ScriptParameter> parameters) {
    StoredLine line;
    line.chunk = "Condition";
    line.version = version;
    line.type = type;
    // From version 4 on the line also stores a name, looked up in the condition template table
    // with type as the index, so type must lie inside that table. For version 3 and below the name
    // stays empty and the line has just its type to be matched by.
    line.name = version >= 4
                    ? std::string(qor_editor::scriptTemplates(
                                      qor_editor::ScriptLineKind::condition)[static_cast<std::size_t>(type)]
                                      .internalName)
                    : std::string();
    line.parameters = std::move(parameters);
    return line;
}

// Reduces a line to its parameter types in order, so a row can state the shape of a repaired line
// without spelling out the added values.
std::vector<int32_t> typesOf(const ScriptLine& line) {
    std::vector<int32_t> out;
    for (const auto& parameter : line.parameters) {
        out.push_back(parameter.type);
    }
    return out;
}

// Expected note for a line that gained parameters. n is the count in the file, not the count after
// the repair, and the wording does not change with n: common(1, "TRUE") gives "The file stores 1
// parameters, an older form: the game adds TRUE when it reads it."
std::string common(std::size_t n, const std::string& added) {
    return "The file stores " + std::to_string(n) + " parameters, an older form: the game adds " + added +
           " when it reads it.";
}

// A repair depends on the exact stored count, and for area conditions on the chunk version too.
// CAMERA_LOOK_TOWARD_WAYPOINT shows it: 2 or 4 stored parameters grow to 5, while 3 match no older
// form, so the line stays as it is with status parameterCount and no note.
TEST(ScriptRepairs, OlderFormsGainWhatTheGameAdds) {
    const auto side = textParameter(SIDE, "P");
    const auto wp = textParameter(WAYPOINT, "W");
    const auto real = plainParameter(REAL, 0, 1.0f);
    const auto team = textParameter(TEAM, "T");
    const auto area = textParameter(TRIGGER_AREA, "A");

    struct Row {
        const char* label;
        StoredLine stored;
        std::vector<int32_t> types;  // after the repair
        // Empty where the reader must leave the line exactly as stored, whether it is current
        // already or fits no older form.
        std::string notes;
        ScriptLineStatus status;
    };
    // The area conditions end up with three parameters whatever a version 0 or 1 chunk held. With
    // 5 stored, the first two stay and the other three give way to SURFACES_ALLOWED; with 0
    // stored, two INT fillers come first. The same condition in a version 2 chunk gets no repair,
    // so its 2 parameters are reported as a count mismatch.
    const std::vector<Row> rows = {
        {"speech play",
         action(83, "SPEECH_PLAY", {textParameter(DIALOG, "D")}),
         {DIALOG, BOOLEAN},
         common(1, "TRUE"),
         ScriptLineStatus::known},
        {"follow waypoints",
         action(36, "TEAM_FOLLOW_WAYPOINTS", {team, textParameter(WAYPOINT_PATH, "P")}),
         {TEAM, WAYPOINT_PATH, BOOLEAN},
         common(2, "TRUE"),
         ScriptLineStatus::known},
        {"zoom camera",
         action(117, "ZOOM_CAMERA", {real, real}),
         {REAL, REAL, REAL, REAL},
         common(2, "ease-in and ease-out 0"),
         ScriptLineStatus::known},
        {"move camera to with 3",
         action(14, "MOVE_CAMERA_TO", {wp, real, real}),
         {WAYPOINT, REAL, REAL, REAL, REAL},
         common(3, "ease-in and ease-out 0"),
         ScriptLineStatus::known},
        {"move camera to with 5 is current",
         action(14, "MOVE_CAMERA_TO", {wp, real, real, real, real}),
         {WAYPOINT, REAL, REAL, REAL, REAL},
         "",
         ScriptLineStatus::known},
        {"final zoom",
         action(26, "CAMERA_MOD_SET_FINAL_ZOOM", {real}),
         {REAL, PERCENT, PERCENT},
         common(1, "ease-in and ease-out 0%"),
         ScriptLineStatus::known},
        {"look toward waypoint with 4",
         action(206, "CAMERA_LOOK_TOWARD_WAYPOINT", {wp, real, real, real}),
         {WAYPOINT, REAL, REAL, REAL, BOOLEAN},
         common(4, "FALSE"),
         ScriptLineStatus::known},
        {"look toward waypoint with 2",
         action(206, "CAMERA_LOOK_TOWARD_WAYPOINT", {wp, real}),
         {WAYPOINT, REAL, REAL, REAL, BOOLEAN},
         common(2, "ease-in and ease-out 0 and FALSE"),
         ScriptLineStatus::known},
        {"look toward waypoint with 3 is left",
         action(206, "CAMERA_LOOK_TOWARD_WAYPOINT", {wp, real, real}),
         {WAYPOINT, REAL, REAL},
         "",
         ScriptLineStatus::parameterCount},
        {"reveal all",
         action(102, "MAP_REVEAL_ALL", {}),
         {SIDE},
         common(0, "an empty player"),
         ScriptLineStatus::known},
        {"shroud at waypoint",
         action(145, "MAP_SHROUD_AT_WAYPOINT", {wp, real}),
         {WAYPOINT, REAL, SIDE},
         common(2, "an empty player"),
         ScriptLineStatus::known},
        {"fire at most cost",
         action(251, "SKIRMISH_FIRE_SPECIAL_POWER_AT_MOST_COST", {textParameter(SPECIAL_POWER, "S")}),
         {SIDE, SPECIAL_POWER},
         common(1, "Player '<This Player>' first"),
         ScriptLineStatus::known},
        {"attitude as a number",
         action(46, "TEAM_SET_ATTITUDE", {team, plainParameter(INT, 1)}),
         {TEAM, AI_MOOD},
         "The file stores the attitude as a number: the game reads it as an AI mood.",
         ScriptLineStatus::known},
        {"attitude already a mood",
         action(45, "NAMED_SET_ATTITUDE", {textParameter(UNIT, "U"), plainParameter(AI_MOOD, 1)}),
         {UNIT, AI_MOOD},
         "",
         ScriptLineStatus::known},
        {"special power ready",
         condition(84, 4, {textParameter(SPECIAL_POWER, "S")}),
         {SIDE, SPECIAL_POWER},
         common(1, "Player '<This Player>' first"),
         ScriptLineStatus::known},
        {"special power ready, old chunk",
         condition(84, 3, {textParameter(SPECIAL_POWER, "S")}),
         {SIDE, SPECIAL_POWER},
         common(1, "Player '<This Player>' first"),
         ScriptLineStatus::known},
        {"area condition version 1 with 2",
         condition(40, 1, {team, area}),
         {TEAM, TRIGGER_AREA, SURFACES_ALLOWED},
         common(2, "Surfaces Allowed: Ground or Air"),
         ScriptLineStatus::known},
        {"area condition version 0 with 5",
         condition(17, 0, {team, area, area, area, area}),
         {TEAM, TRIGGER_AREA, SURFACES_ALLOWED},
         common(5, "Surfaces Allowed: Ground or Air"),
         ScriptLineStatus::known},
        {"area condition version 1 with 0",
         condition(7, 1, {}),
         {INT, INT, SURFACES_ALLOWED},
         common(0, "Surfaces Allowed: Ground or Air"),
         ScriptLineStatus::known},
        {"area condition version 2 is left",
         condition(40, 2, {team, area}),
         {TEAM, TRIGGER_AREA},
         "",
         ScriptLineStatus::parameterCount},
    };
    for (const Row& row : rows) {
        const ScriptLine line = readBack(row.stored);
        EXPECT_EQ(typesOf(line), row.types) << row.label;
        EXPECT_EQ(line.notes, row.notes) << row.label;
        EXPECT_EQ(line.status, row.status) << row.label;
        // storedParameterCount keeps the number found in the file even when the repair changes the
        // list: SPEECH_PLAY reports 1 here although the line now has 2 parameters.
        EXPECT_EQ(line.storedParameterCount, row.stored.parameters.size()) << row.label;
    }
}

TEST(ScriptRepairs, AddedParametersHoldDefaults) {
    // One stored parameter where three are needed: the missing second place gets a plain INT 0
    // rather than a trigger area, and the third gets the surfaces value 3.
    const ScriptLine area = readBack(condition(40, 1, {textParameter(TEAM, "T")}));
    // Stops the test when the count is wrong, because the unchecked indexing below would read past
    // the end.
    ASSERT_EQ(area.parameters.size(), 3u);
    EXPECT_EQ(area.parameters[1], plainParameter(INT, 0));
    EXPECT_EQ(area.parameters[2], plainParameter(SURFACES_ALLOWED, 3));

    // A Coord value in the third place is replaced as well.
    const ScriptLine coordArea = readBack(condition(
        40, 1,
        {textParameter(TEAM, "T"), textParameter(TRIGGER_AREA, "A"), qor_test::coordParameter(1, 2, 3)}));
    EXPECT_EQ(coordArea.parameters.at(2), plainParameter(SURFACES_ALLOWED, 3));

    const ScriptLine speech = readBack(action(83, "SPEECH_PLAY", {textParameter(DIALOG, "D")}));
    EXPECT_EQ(speech.parameters.at(1), plainParameter(BOOLEAN, 1));

    const ScriptLine fire = readBack(
        action(251, "SKIRMISH_FIRE_SPECIAL_POWER_AT_MOST_COST", {textParameter(SPECIAL_POWER, "S")}));
    // The player goes in front, so the stored special power moves from place 0 to place 1.
    // Appending it would leave both parameters in the wrong places.
    EXPECT_EQ(fire.parameters.at(0), textParameter(SIDE, "<This Player>"));
    EXPECT_EQ(fire.parameters.at(1), textParameter(SPECIAL_POWER, "S"));
}

// Here the repair removes a parameter instead of adding one, and its value decides which template
// the line ends up with: 1 turns stored row 250 into row 254, and 0 keeps row 250. The status
// stays known in the flank case even though the row is no longer the stored one.
TEST(ScriptRepairs, BaseDefenseWithOneParameterPicksFrontOrFlank) {
    const ScriptLine flank =
        readBack(action(250, "SKIRMISH_BUILD_BASE_DEFENSE_FRONT", {plainParameter(INT, 1)}));
    EXPECT_TRUE(flank.parameters.empty());
    EXPECT_EQ(flank.templateIndex, 254);
    EXPECT_EQ(flank.status, ScriptLineStatus::known);
    EXPECT_EQ(flank.storedParameterCount, 1u);
    EXPECT_EQ(flank.notes,
              "The file stores 1 parameter, an older form: the game reads it as the flank's defense without "
              "parameters.");

    const ScriptLine front =
        readBack(action(250, "SKIRMISH_BUILD_BASE_DEFENSE_FRONT", {plainParameter(INT, 0)}));
    EXPECT_TRUE(front.parameters.empty());
    EXPECT_EQ(front.templateIndex, 250);
    EXPECT_EQ(front.notes,
              "The file stores 1 parameter, an older form: the game reads it as the front's defense without "
              "parameters.");

    // A coordinate has no integer value to choose by, so the 1 passed as its first component does
    // not select the flank and the line stays at row 250.
    const ScriptLine coord =
        readBack(action(250, "SKIRMISH_BUILD_BASE_DEFENSE_FRONT", {qor_test::coordParameter(1, 0, 0)}));
    EXPECT_EQ(coord.templateIndex, 250);
}

// Renames go by the parameter's type as well as its text. The capture upgrades are replaced as
// whole names in UPGRADE parameters, while "Fundamentalist" is replaced at the very start of
// OBJECT_TYPE names and the rest is kept, so "FundamentalistTank" becomes "GLATank".
TEST(ScriptRepairs, ValueRenames) {
    struct Row {
        const char* label;
        ScriptParameter stored;
        std::string want;
        // False for the rows whose value must come back unchanged and without a note.
        bool noted;
    };
    const std::vector<Row> rows = {
        {"rebel capture", textParameter(UPGRADE, "Upgrade_GLARebelCaptureBuilding"),
         "Upgrade_InfantryCaptureBuilding", true},
        {"ranger capture", textParameter(UPGRADE, "Upgrade_AmericaRangerCaptureBuilding"),
         "Upgrade_InfantryCaptureBuilding", true},
        {"other upgrade", textParameter(UPGRADE, "Upgrade_AmericaTOWMissile"), "Upgrade_AmericaTOWMissile",
         false},
        {"capture name as an object type", textParameter(OBJECT_TYPE, "Upgrade_GLARebelCaptureBuilding"),
         "Upgrade_GLARebelCaptureBuilding", false},
        {"fundamentalist prefix", textParameter(OBJECT_TYPE, "FundamentalistTank"), "GLATank", true},
        {"exactly fundamentalist", textParameter(OBJECT_TYPE, "Fundamentalist"), "GLA", true},
        {"fundamentalist later in the name", textParameter(OBJECT_TYPE, "XFundamentalist"), "XFundamentalist",
         false},
        {"fundamentalist as a team name", textParameter(TEAM, "FundamentalistTeam"), "FundamentalistTeam",
         false},
    };
    for (const Row& row : rows) {
        // NO_OP keeps any parameters: the count mismatch only changes the status.
        const ScriptLine line = readBack(action(5, "NO_OP", {row.stored}));
        const auto& value = std::get<ScriptParameter::Plain>(line.parameters.at(0).value);
        EXPECT_EQ(value.stringValue, row.want) << row.label;
        // Built for every row but compared just for the noted ones; the others must have an empty
        // note.
        const std::string note = "The file says '" +
                                 std::get<ScriptParameter::Plain>(row.stored.value).stringValue +
                                 "': the game reads it as '" + row.want + "'.";
        EXPECT_EQ(line.notes, row.noted ? note : "") << row.label;
    }
}

TEST(ScriptRepairs, RenameAndOlderFormNotesJoin) {
    // An unknown line still gets its renames, but no older-form rule.
    StoredLine unknown = action(999, "NOT_A_TEMPLATE", {textParameter(OBJECT_TYPE, "FundamentalistScud")});
    const ScriptLine renamedOnly = readBack(unknown);
    EXPECT_EQ(renamedOnly.status, ScriptLineStatus::unknown);
    EXPECT_EQ(renamedOnly.notes, "The file says 'FundamentalistScud': the game reads it as 'GLAScud'.");

    // Both notes, the rename first, one space between.
    const ScriptLine knownRenamed = readBack(
        action(286, "AI_PLAYER_BUILD_UPGRADE",
               {textParameter(SIDE, "P"), textParameter(UPGRADE, "Upgrade_ChinaRedguardCaptureBuilding")}));
    EXPECT_EQ(knownRenamed.notes,
              "The file says 'Upgrade_ChinaRedguardCaptureBuilding': the game reads it as "
              "'Upgrade_InfantryCaptureBuilding'.");
    const ScriptLine twoNotes = readBack(
        action(287, "OBJECTLIST_ADDOBJECTTYPE",
               {textParameter(OBJECT_TYPE_LIST, "L"), textParameter(OBJECT_TYPE, "FundamentalistA")}));
    EXPECT_EQ(twoNotes.notes, "The file says 'FundamentalistA': the game reads it as 'GLAA'.");

    // The stored parameter is an OBJECT_TYPE, although this action normally holds a special power
    // here. The rename follows the stored type, and the single parameter also triggers the
    // older-form rule, so one line earns both notes.
    StoredLine fireRenamed = action(251, "SKIRMISH_FIRE_SPECIAL_POWER_AT_MOST_COST",
                                    {textParameter(OBJECT_TYPE, "Fundamentalist")});
    const ScriptLine joined = readBack(fireRenamed);
    EXPECT_EQ(joined.notes, "The file says 'Fundamentalist': the game reads it as 'GLA'. " +
                                common(1, "Player '<This Player>' first"));
}

// The repair must run after the template is settled. Under the stored row 14 two parameters would
// not be completed to four, but the name leads to row 117, whose rule adds two. The status still
// says matchedByName afterwards, so the repair does not hide how the line was found.
TEST(ScriptRepairs, MatchedByNameIsRepairedUnderTheRowItMatched) {
    // Stored as row 14 but named ZOOM_CAMERA: the zoom rule applies.
    const ScriptLine line =
        readBack(action(14, "ZOOM_CAMERA", {plainParameter(REAL, 0, 1.0f), plainParameter(REAL, 0, 2.0f)}));
    EXPECT_EQ(line.templateIndex, 117);
    EXPECT_EQ(line.status, ScriptLineStatus::matchedByName);
    EXPECT_EQ(line.parameters.size(), 4u);
    EXPECT_EQ(line.notes, common(2, "ease-in and ease-out 0"));
}

}  // namespace
