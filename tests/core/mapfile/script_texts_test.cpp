/*
 * Checks the text shown for script lines, from the bottom up. Stored Latin-1 names become UTF-8, a
 * parameter becomes a phrase that depends on its type, and a line becomes a sentence by weaving
 * those phrases between the pieces of its template. A line that resolves to no template falls back
 * to a message with its type number, name and parameters. The tables of rows hold exact output,
 * spaces included, because padding in one phrase carries through into the sentence.
 */
#include "core/mapfile/script_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/script_builder.h"

namespace {

using namespace qor_editor::script_param;
using qor_editor::ScriptLine;
using qor_editor::ScriptLineKind;
using qor_editor::ScriptParameter;
using qor_editor::scriptParameterText;
using qor_test::coordParameter;
using qor_test::plainParameter;
using qor_test::textParameter;

TEST(ScriptTexts, Latin1BecomesUtf8) {
    // Latin-1 codes equal Unicode code points, so bytes from 0x80 upwards become two: 0xE9 gives
    // 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
    EXPECT_EQ(qor_editor::scriptTextToUtf8("\xE9"), "\xC3\xA9");
    EXPECT_EQ(qor_editor::scriptTextToUtf8("\xFF"), "\xC3\xBF");
    EXPECT_EQ(qor_editor::scriptTextToUtf8("\x80"), "\xC2\x80");
    EXPECT_EQ(qor_editor::scriptTextToUtf8("Plain text 123"), "Plain text 123");
    // The length is given explicitly because a plain literal would end at the NUL; the conversion
    // must carry that byte through.
    EXPECT_EQ(qor_editor::scriptTextToUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
    EXPECT_EQ(qor_editor::scriptTextToUtf8(""), "");
}

TEST(ScriptTexts, ParameterTexts) {
    struct Row {
        const char* label;
        // plainParameter takes the type, then the integer, real and text values. REAL, ANGLE and
        // PERCENT show the real one, so their integer is a plain 0. An ANGLE is stored in radians,
        // so 3.1415927 shows as 180.00 degrees, and a PERCENT as a fraction, so 0.25 shows as
        // 25.00%.
        ScriptParameter parameter;
        std::string want;
    };
    const std::vector<Row> rows = {
        {"int has spaces around", plainParameter(INT, 5), " 5 "},
        {"negative int", plainParameter(INT, -12), " -12 "},
        {"real has two decimals", plainParameter(REAL, 0, 1.5f), "1.50"},
        {"real rounds the float as stored", plainParameter(REAL, 0, 2.005f), "2.01"},
        {"script", textParameter(SCRIPT, "Intro"), "Script 'Intro'"},
        {"team", textParameter(TEAM, "teamA"), "Team 'teamA'"},
        {"counter is only quoted", textParameter(COUNTER, "Timer"), "'Timer'"},
        {"object type is only quoted", textParameter(OBJECT_TYPE, "AmericaTank"), "'AmericaTank'"},
        {"empty flag shows ???", textParameter(FLAG, ""), "Flag named '??\?'"},
        {"comparison", plainParameter(COMPARISON, 2), "Equal To"},
        {"comparison 5", plainParameter(COMPARISON, 5), "Not Equal To"},
        {"comparison out of range", plainParameter(COMPARISON, 6), "[COMPARISON 6]"},
        {"negative comparison", plainParameter(COMPARISON, -1), "[COMPARISON -1]"},
        {"waypoint", textParameter(WAYPOINT, "Start"), "Waypoint 'Start'"},
        {"boolean true", plainParameter(BOOLEAN, 7), "TRUE"},
        {"boolean false", plainParameter(BOOLEAN, 0), "FALSE"},
        {"trigger area", textParameter(TRIGGER_AREA, "Base"), " area 'Base'"},
        {"text string", textParameter(TEXT_STRING, "Hi"), "String: 'Hi'"},
        {"side", textParameter(SIDE, "<This Player>"), "Player '<This Player>'"},
        {"latin-1 names become utf-8", textParameter(UNIT, "Ren\xE9"), "Unit 'Ren\xC3\xA9'"},
        {"coord3d with a plain value", plainParameter(COORD3D, 4), "[COORD3D 4]"},
        {"coord whatever the type",
         [] {
             auto p = coordParameter(1.5f, -2.0f, 0.126f);
             // A coordinate parameter keeps its three values when its type is changed, so this
             // shows that the stored coordinate decides the text, not the type: INT here still
             // prints (1.50,-2.00,0.13). The COORD3D row above is the reverse, a type without a
             // coordinate.
             p.type = INT;
             return p;
         }(),
         "(1.50,-2.00,0.13)"},
        {"angle of pi", plainParameter(ANGLE, 0, 3.1415927f), "180.00 degrees"},
        {"relation", plainParameter(RELATION, 2), "Friend"},
        {"relation out of range", plainParameter(RELATION, 3), "[RELATION 3]"},
        {"ai mood -2", plainParameter(AI_MOOD, -2), "Sleep"},
        {"ai mood 2", plainParameter(AI_MOOD, 2), "Aggressive"},
        {"ai mood -3", plainParameter(AI_MOOD, -3), "[AI_MOOD -3]"},
        {"kind of", textParameter(KIND_OF_PARAM, "VEHICLE"), "Kind is 'VEHICLE'"},
        {"empty kind of", textParameter(KIND_OF_PARAM, ""), "Kind is ???"},
        {"radar event 0", plainParameter(RADAR_EVENT_TYPE, 0), "Construction"},
        {"radar event 1", plainParameter(RADAR_EVENT_TYPE, 1), "Construction"},
        {"radar event 5", plainParameter(RADAR_EVENT_TYPE, 5), "[RADAR_EVENT_TYPE 5]"},
        {"radar event 6", plainParameter(RADAR_EVENT_TYPE, 6), "Infiltration"},
        {"radar event 7", plainParameter(RADAR_EVENT_TYPE, 7), "[RADAR_EVENT_TYPE 7]"},
        {"ability", textParameter(COMMANDBUTTON_ALL_ABILITIES, "Fire"), "Ability 'Fire'"},
        {"boundary low bits", plainParameter(BOUNDARY, 9), "Boundary Green"},
        {"negative boundary", plainParameter(BOUNDARY, -1), "Boundary Pink"},
        {"buildable", plainParameter(BUILDABLE, 3), "Buildable (Only_By_AI)"},
        {"buildable out of range", plainParameter(BUILDABLE, 4), "Buildable ???"},
        {"surfaces", plainParameter(SURFACES_ALLOWED, 3), "Surfaces Allowed: Ground or Air"},
        {"surfaces 0", plainParameter(SURFACES_ALLOWED, 0), "Surfaces Allowed: ???"},
        {"shake 0", plainParameter(SHAKE_INTENSITY, 0), "Shake Intensity: Subtle"},
        {"shake 6", plainParameter(SHAKE_INTENSITY, 6), "Shake Intensity: ???"},
        {"command button", textParameter(COMMAND_BUTTON, "Cmd"), "Command button: 'Cmd'"},
        {"font", textParameter(FONT_NAME, "Arial"), "Font: 'Arial'"},
        {"object status", textParameter(OBJECT_STATUS, "STEALTHED"), "Object Status is 'STEALTHED'"},
        {"empty object status", textParameter(OBJECT_STATUS, ""), "Object Status is ???"},
        {"colour", plainParameter(COLOR, 0xFF8000), " R:255 G:128 B:0 "},
        {"colour with alpha bits", plainParameter(COLOR, static_cast<int32_t>(0xFF010203u)), " R:1 G:2 B:3 "},
        {"emoticon", textParameter(EMOTICON, "Smile"), "Emoticon 'Smile'"},
        {"panel flag is not quoted", textParameter(OBJECT_PANEL_FLAG, "Enabled"), "Object Flag: Enabled"},
        {"empty faction name", textParameter(FACTION_NAME, ""), "Faction Name: ???"},
        {"reveal name", textParameter(REVEALNAME, "R1"), "Reveal Name: R1"},
        {"left or right", plainParameter(LEFT_OR_RIGHT, 3), "normal (burst from center)"},
        {"left or right 0", plainParameter(LEFT_OR_RIGHT, 0), "unspecified"},
        {"percent", plainParameter(PERCENT, 0, 0.25f), "25.00%"},
        {"unknown type", plainParameter(60, 1, 0.5f, "x"), "[parameter type 60: 1, 0.50, 'x']"},
        {"negative type, empty string stays empty", plainParameter(-1, 0, 0.0f, ""),
         "[parameter type -1: 0, 0.00, '']"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(scriptParameterText(row.parameter), row.want) << row.label;
    }
}

// Sets type and templateIndex alike, as for a line whose template was found. Sentences are built
// from templateIndex, while the fallback message prints type.
ScriptLine line(int32_t templateIndex, std::vector<ScriptParameter> parameters) {
    ScriptLine out;
    out.type = templateIndex;
    out.templateIndex = templateIndex;
    out.parameters = std::move(parameters);
    return out;
}

TEST(ScriptTexts, LineSentences) {
    // These lines set type but leave templateIndex at its default, and the rows below expect that
    // to resolve to no template. So 500 and -3 in the messages must come from type.
    ScriptLine unknownNamed;
    unknownNamed.type = 500;
    unknownNamed.hasInternalName = true;
    unknownNamed.internalName = "FOO";
    // Two parameters show the separator: ": ", then " 1 ", then ", ", then " 2 " give ":  1 ,  2 "
    // with the padding of INT kept.
    ScriptLine unknownWithParameters = unknownNamed;
    unknownWithParameters.parameters = {plainParameter(INT, 1), plainParameter(INT, 2)};
    ScriptLine unknownAction;
    unknownAction.type = -3;
    unknownAction.parameters = {textParameter(TEAM, "t")};

    // Thirteen, one more than the twelve a template may have, so the row that uses them must stop
    // at the value 11.
    std::vector<ScriptParameter> many;
    for (int i = 0; i < 13; ++i) {
        many.push_back(plainParameter(INT, i));
    }

    struct Row {
        const char* label;
        ScriptLine line;
        // Picks the table for the index and the word in the fallback message, so index 200, valid
        // for actions, is unknown as a condition.
        ScriptLineKind kind;
        std::string want;
    };
    // Pieces and parameters alternate, starting with a piece: "Counter " + "'Timer'" + " IS " +
    // "Equal To" + " " + " 5 ", hence the two spaces before 5. Missing parameters leave their
    // pieces standing, and surplus ones follow the last piece without a separator.
    const std::vector<Row> rows = {
        {"counter",
         line(1, {textParameter(COUNTER, "Timer"), plainParameter(COMPARISON, 2), plainParameter(INT, 5)}),
         ScriptLineKind::condition, "Counter 'Timer' IS Equal To  5 "},
        {"flag with an empty name", line(2, {textParameter(FLAG, ""), plainParameter(BOOLEAN, 1)}),
         ScriptLineKind::condition, " Flag named '??\?' IS TRUE"},
        {"no parameters", line(3, {}), ScriptLineKind::condition, "True."},
        {"area with surfaces",
         line(40, {textParameter(TEAM, "teamA"), textParameter(TRIGGER_AREA, "Base"),
                   plainParameter(SURFACES_ALLOWED, 3)}),
         ScriptLineKind::condition,
         "One unit from Team 'teamA' enters  area 'Base' (Surfaces Allowed: Ground or Air)."},
        {"move camera",
         line(14, {textParameter(WAYPOINT, "W"), plainParameter(REAL, 0, 2.0f), plainParameter(REAL, 0, 1.0f),
                   plainParameter(REAL, 0, 0.0f), plainParameter(REAL, 0, 0.0f)}),
         ScriptLineKind::action,
         "Move camera to Waypoint 'W' in 2.00 seconds, camera shutter 1.00 seconds, ease-in 0.00 seconds, "
         "ease-out 0.00 "
         "seconds."},
        {"fewer parameters than the template", line(14, {textParameter(WAYPOINT, "W")}),
         ScriptLineKind::action,
         "Move camera to Waypoint 'W' in  seconds, camera shutter  seconds, ease-in  seconds, ease-out  "
         "seconds."},
        {"parameters beyond the pieces follow one another",
         line(5, {plainParameter(INT, 1), plainParameter(INT, 2)}), ScriptLineKind::action,
         "Null operation. (Does nothing.) 1  2 "},
        {"empty last piece adds nothing", line(221, {textParameter(SOUND, "Boom")}), ScriptLineKind::action,
         " Sound 'Boom' play at normal volume."},
        {"only twelve parameters are shown", line(5, many), ScriptLineKind::action,
         "Null operation. (Does nothing.) 0  1  2  3  4  5  6  7  8  9  10  11 "},
        {"unknown condition with a name", unknownNamed, ScriptLineKind::condition,
         "Unknown condition 500 \"FOO\""},
        {"unknown condition with parameters", unknownWithParameters, ScriptLineKind::condition,
         "Unknown condition 500 \"FOO\":  1 ,  2 "},
        {"unknown action without a name", unknownAction, ScriptLineKind::action,
         "Unknown action -3: Team 't'"},
        {"action index out of the condition table", line(200, {}), ScriptLineKind::condition,
         "Unknown condition 200"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(qor_editor::scriptLineText(row.line, row.kind), row.want) << row.label;
    }
}

}  // namespace
