/*
 * Pins down the two script template tables, one for conditions and one for actions, and the
 * lookups built on them. Rows are reached by kind and index, by exact name, or through a
 * ScriptLine that holds an index, and the tests check that these routes agree. Selected rows are
 * compared in full, while the tables as a whole are checked for shape. Two small helpers turn a
 * row's counted arrays into vectors of strings, so a mismatch prints readable text.
 */
#include "core/mapfile/script_templates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/mapfile/script_model.h"

namespace {

using qor_editor::findScriptTemplate;
using qor_editor::ScriptLineKind;
using qor_editor::scriptParameterTypeName;
using qor_editor::scriptTemplates;

// Reads just the first parameterCount slots and translates the numeric type codes to names, so
// expected rows can be written with names and do not depend on the numbering.
std::vector<std::string> typeNames(const qor_editor::ScriptTemplate& row) {
    std::vector<std::string> out;
    for (int i = 0; i < row.parameterCount; ++i) {
        out.emplace_back(scriptParameterTypeName(row.parameterTypes[static_cast<std::size_t>(i)]));
    }
    return out;
}

// Copies textCount pieces, empty ones included. AUDIO_RESTORE_VOLUME_TYPE therefore yields three
// entries, the last an empty string, and losing that entry would fail the comparison.
std::vector<std::string> pieces(const qor_editor::ScriptTemplate& row) {
    std::vector<std::string> out;
    for (int i = 0; i < row.textCount; ++i) {
        out.emplace_back(row.texts[static_cast<std::size_t>(i)]);
    }
    return out;
}

struct FullRow {
    ScriptLineKind kind;
    std::size_t index;
    const char* internalName;
    const char* uiName;
    std::vector<std::string> types;
    std::vector<std::string> texts;
};

// Rows that the repairs and the sentence rules depend on, exactly.
const std::vector<FullRow> fullRows = {
    {ScriptLineKind::condition, 0, "CONDITION_FALSE", "Scripting_/ False.", {}, {"False."}},
    {ScriptLineKind::condition,
     1,
     "COUNTER",
     "Scripting_/ Counter compared to a value.",
     {"COUNTER", "COMPARISON", "INT"},
     {"Counter ", " IS ", " "}},
    {ScriptLineKind::condition,
     2,
     "FLAG",
     "Scripting_/ Flag compared to a value.",
     {"FLAG", "BOOLEAN"},
     {" ", " IS "}},
    {ScriptLineKind::condition,
     40,
     "TEAM_ENTERED_AREA_PARTIALLY",
     "Team_/ One unit enters an area.",
     {"TEAM", "TRIGGER_AREA", "SURFACES_ALLOWED"},
     {"One unit from ", " enters ", " (", ")."}},
    {ScriptLineKind::condition,
     84,
     "SKIRMISH_SPECIAL_POWER_READY",
     "Skirmish_/ Player's special power is ready to fire.",
     {"SIDE", "SPECIAL_POWER"},
     {" ", " is ready to fire ", "."}},
    {ScriptLineKind::action,
     14,
     "MOVE_CAMERA_TO",
     "Camera_/Move/Move the camera to a location.",
     {"WAYPOINT", "REAL", "REAL", "REAL", "REAL"},
     {"Move camera to ", " in ", " seconds, camera shutter ", " seconds, ease-in ", " seconds, ease-out ",
      " seconds."}},
    {ScriptLineKind::action,
     36,
     "TEAM_FOLLOW_WAYPOINTS",
     "Team_/Move/Set to follow a waypoint path.",
     {"TEAM", "WAYPOINT_PATH", "BOOLEAN"},
     {"Have ", " follow ", " , as a team is "}},
    {ScriptLineKind::action,
     206,
     "CAMERA_LOOK_TOWARD_WAYPOINT",
     "Camera (R)_/ Rotate to look at a waypoint.",
     {"WAYPOINT", "REAL", "REAL", "REAL", "BOOLEAN"},
     {"Rotate to look at ", ", taking ", " seconds, ease-in ", " seconds, ease-out ",
      " seconds, reverse rotation ", "."}},
    {ScriptLineKind::action,
     221,
     "AUDIO_RESTORE_VOLUME_TYPE",
     "Multimedia_/ Sound Events -- restore volume -- type.",
     {"SOUND"},
     {" ", " play at normal volume.", ""}},
    {ScriptLineKind::action,
     250,
     "SKIRMISH_BUILD_BASE_DEFENSE_FRONT",
     "Skirmish Only_/Build/Build base defense on front perimeter.",
     {},
     {"Build one additional perimeter base defenses, on the front."}},
    {ScriptLineKind::action,
     265,
     "TEAM_ALL_USE_COMMANDBUTTON_ON_NEAREST_KINDOF",
     "Team_/ Use command ability -- all -- nearest enemy object with kind of.",
     {"TEAM", "COMMANDBUTTON_ALL_ABILITIES", "KIND_OF_PARAM"},
     {" ", " use ", " on nearest enemy with ", ""}},
};

TEST(ScriptTemplates, RowsGivenInFullMatch) {
    for (const FullRow& want : fullRows) {
        const auto rows = scriptTemplates(want.kind);
        ASSERT_LT(want.index, rows.size()) << want.internalName;
        const auto& row = rows[want.index];
        EXPECT_EQ(row.internalName, want.internalName) << want.index;
        EXPECT_EQ(row.uiName, want.uiName) << want.internalName;
        EXPECT_EQ(typeNames(row), want.types) << want.internalName;
        EXPECT_EQ(pieces(row), want.texts) << want.internalName;
    }
}

TEST(ScriptTemplates, TablesHaveTheirSizesAndPlaceholders) {
    // Conditions run from index 0 to 108 and actions from 0 to 349; the lookups of the last rows
    // and the index limits tested further down follow from these sizes.
    EXPECT_EQ(scriptTemplates(ScriptLineKind::condition).size(), 109u);
    EXPECT_EQ(scriptTemplates(ScriptLineKind::action).size(), 350u);
    // Unnamed rows that still take up an index. If action 252 were dropped,
    // SKIRMISH_BUILD_BASE_DEFENSE_FLANK would slide from 254 to 253, and later indexes would shift
    // with it.
    const std::vector<std::pair<ScriptLineKind, std::size_t>> placeholders = {
        {ScriptLineKind::condition, 58}, {ScriptLineKind::condition, 59}, {ScriptLineKind::condition, 66},
        {ScriptLineKind::condition, 67}, {ScriptLineKind::condition, 71}, {ScriptLineKind::condition, 72},
        {ScriptLineKind::action, 252}};
    for (const auto& [kind, index] : placeholders) {
        const auto& row = scriptTemplates(kind)[index];
        EXPECT_TRUE(row.internalName.empty()) << index;
        EXPECT_EQ(row.uiName, "UNUSED/(placeholder)/placeholder") << index;
        EXPECT_EQ(row.parameterCount, 0) << index;
        EXPECT_EQ(row.textCount, 0) << index;
    }
}

// Every row keeps the shape the sentence builder relies on: counts within
// 0..12, known parameter types, and pieces before, between and (usually)
// after the parameters; names are unique so a lookup by name is unambiguous.
TEST(ScriptTemplates, EveryRowIsWellFormed) {
    for (const ScriptLineKind kind : {ScriptLineKind::condition, ScriptLineKind::action}) {
        const auto rows = scriptTemplates(kind);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const auto& row = rows[i];
            SCOPED_TRACE(std::string(row.internalName) + " row " + std::to_string(i));
            // These limits are assertions because a count drives the array indexing below, so a
            // bad count must end the test first.
            ASSERT_GE(row.parameterCount, 0);
            ASSERT_LE(row.parameterCount, 12);
            ASSERT_GE(row.textCount, 0);
            ASSERT_LE(row.textCount, 12);
            for (int p = 0; p < row.parameterCount; ++p) {
                EXPECT_FALSE(
                    scriptParameterTypeName(row.parameterTypes[static_cast<std::size_t>(p)]).empty());
            }
            // Placeholders share the empty name, so the uniqueness check below could not hold: a
            // lookup of "" among the conditions gives 58, for row 59 as well.
            if (row.internalName.empty()) {
                continue;
            }
            EXPECT_FALSE(row.uiName.empty());
            // This row has one parameter but three pieces, since an empty piece follows the
            // closing text, which exceeds the usual limit of parameterCount + 1.
            if (row.internalName != "AUDIO_RESTORE_VOLUME_TYPE") {
                // Equal counts end the sentence on a parameter, as in COUNTER with three of both;
                // one extra piece closes it with text, as in TEAM_ENTERED_AREA_PARTIALLY with
                // three parameters and four pieces.
                EXPECT_TRUE(row.textCount == row.parameterCount || row.textCount == row.parameterCount + 1);
            }
            // The lookup returns the first match, so a repeated name shows up at its second row,
            // where the earlier index comes back instead of i.
            EXPECT_EQ(findScriptTemplate(kind, row.internalName), i) << "name is not unique";
        }
    }
}

TEST(ScriptTemplates, FindByName) {
    struct Row {
        const char* label;
        ScriptLineKind kind;
        std::string_view name;
        std::optional<std::size_t> want;
    };
    // Matching is exact: letter case counts, a prefix is not enough, and a name from the other
    // kind's table is not found.
    const Row rows[] = {
        {"empty condition name finds the first placeholder", ScriptLineKind::condition, "", 58},
        {"empty action name finds the placeholder", ScriptLineKind::action, "", 252},
        {"exact name", ScriptLineKind::action, "SKIRMISH_BUILD_BASE_DEFENSE_FLANK", 254},
        {"last action", ScriptLineKind::action, "TEAM_SET_MODEL_CONDITION", 349},
        {"last condition", ScriptLineKind::condition, "NAMED_HAS_FREE_CONTAINER_SLOTS", 108},
        {"letter case differs", ScriptLineKind::action, "move_camera_to", std::nullopt},
        {"prefix only", ScriptLineKind::action, "MOVE_CAMERA", std::nullopt},
        {"condition name in the action table", ScriptLineKind::action, "CONDITION_TRUE", std::nullopt},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(findScriptTemplate(row.kind, row.name), row.want) << row.label;
    }
}

TEST(ScriptTemplates, ParameterTypeNames) {
    EXPECT_EQ(qor_editor::scriptParameterTypeCount(), 52);
    EXPECT_EQ(scriptParameterTypeName(0), "INT");
    EXPECT_EQ(scriptParameterTypeName(16), "COORD3D");
    EXPECT_EQ(scriptParameterTypeName(51), "PERCENT");
    // Valid codes are 0 to 51. Both 52, one past the end, and negative codes give an empty name.
    EXPECT_EQ(scriptParameterTypeName(52), "");
    EXPECT_EQ(scriptParameterTypeName(-1), "");
    EXPECT_EQ(scriptParameterTypeName(INT32_MIN), "");
}

TEST(ScriptTemplates, LineTemplateDependsOnKind) {
    qor_editor::ScriptLine line;
    // 109 tells the kinds apart: it is a valid action index but one past the last condition, 108,
    // so the same line resolves for one kind and yields null for the other.
    line.templateIndex = 109;
    ASSERT_NE(line.scriptTemplate(ScriptLineKind::action), nullptr);
    EXPECT_EQ(line.scriptTemplate(ScriptLineKind::action)->internalName, "NAMED_EXIT_BUILDING");
    EXPECT_EQ(line.scriptTemplate(ScriptLineKind::condition), nullptr);
    line.templateIndex = -1;
    EXPECT_EQ(line.scriptTemplate(ScriptLineKind::action), nullptr);
    // One past the last action, 349, so the upper bound is exclusive.
    line.templateIndex = 350;
    EXPECT_EQ(line.scriptTemplate(ScriptLineKind::action), nullptr);
}

}  // namespace
