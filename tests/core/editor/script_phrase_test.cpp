/*
 * Writes script lines into a temporary store and checks the rows that come back: the line row with
 * its text, status, template name and note, and the part rows that split that text into words and
 * values. The tests build a line from a template or by hand, pass it through a store fixture that
 * publishes it inside a one-line script, and compare the rows with literal expectations. Two
 * further tests call the special name lookup and the lowercase helper directly, with no store. The
 * cases of the two table tests get a fresh store, so rows of one cannot reach the next.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/editor/publish/map_script_publisher.h"
#include "core/editor/publish/script_phrase_writer.h"
#include "core/mapfile/script_templates.h"
#include "core/mapfile/script_texts.h"
#include "core/store/rows_scripts.h"
#include "core/store/storage.h"
#include "fixtures/temp_dir.h"

namespace qor_editor {
namespace {

// The member order matters: the storage is built from a path inside the directory, so the
// directory must be declared first. Destruction runs the other way, which ends the storage before
// its directory.
struct PhraseStore {
    PhraseStore() : storage(makeStorage((dir / "store.sqlite").string())) { openStore(storage); }

    // Writes one line through a script of its own and returns the line row.
    MapScriptLineRow write(const ScriptLine& line, ScriptLineKind kind) {
        // The kind decides where the line goes: a condition needs an or-clause to hold it, an
        // action sits in the script's own list. The same kind later selects the wording and the
        // section of the row.
        Script script;
        script.name = "S";
        if (kind == ScriptLineKind::condition) {
            script.orClauses.resize(1);
            script.orClauses[0].conditions = {line};
        } else {
            script.actions = {line};
        }
        // The publisher is built anew for each write, so names a test puts in the maps beforehand
        // are the ones it is given.
        MapScriptPublisher(storage, {conditionNames, actionNames, factionSides}).writeScript(script, 1, 0, 0);
        // With rows in id order the last is the line just written, even after earlier writes to
        // the same store. At least one row must exist, since back() on an empty vector is
        // undefined.
        auto lines = storage.getAll<MapScriptLineRow>(sql::Query().orderBy("id"));
        return lines.back();
    }
    // Sorted by position, because joining the texts in this order has to give the sentence again.
    std::vector<MapScriptPartRow> parts(std::int64_t lineId) {
        return storage.getAll<MapScriptPartRow>(sql::Query(sql::eq("line_id", lineId)).orderBy("position"));
    }

    qor_test::TempDir dir;
    Storage storage;
    std::map<std::string, std::string> conditionNames, actionNames, factionSides;
};

// Gives a line that agrees with its template: type and template index are equal and the status is
// known. The name must exist for that kind, as value() has no result to give otherwise. Tests that
// need a mismatch change single fields afterwards.
ScriptLine templateLine(ScriptLineKind kind, std::string_view name, std::vector<ScriptParameter> parameters) {
    ScriptLine line;
    line.templateIndex = static_cast<std::int32_t>(findScriptTemplate(kind, name).value());
    line.type = line.templateIndex;
    line.internalName = std::string(name);
    line.hasInternalName = true;
    line.status = ScriptLineStatus::known;
    line.parameters = std::move(parameters);
    return line;
}

// The arguments put the text before the real number, while Plain takes the integer, the real and
// then the text.
ScriptParameter plain(std::int32_t type, std::int32_t n, std::string text = {}, float real = 0.0f) {
    ScriptParameter p;
    p.type = type;
    p.value = ScriptParameter::Plain{n, real, std::move(text)};
    return p;
}

// Parts as "w:text" or "v:type=raw:text".
std::vector<std::string> spell(const std::vector<MapScriptPartRow>& parts) {
    std::vector<std::string> out;
    for (const auto& part : parts) {
        out.push_back(part.value ? "v:" + part.parameter_type + "=" + part.raw + ":" + part.text
                                 : "w:" + part.text);
        // The "w:" spelling leaves out type and raw value, so a word part that wrongly carried
        // them would compare equal; this check catches it. A failure is recorded without ending
        // the test.
        if (!part.value) {
            EXPECT_TRUE(part.parameter_type.empty() && part.raw.empty());
        }
    }
    return out;
}

TEST(ScriptPhrases, PartsSplitTheSentence) {
    using namespace script_param;
    struct Case {
        const char* name;
        ScriptLineKind kind;
        ScriptLine line;
        std::vector<std::string> parts;
    };
    // With no name and no parameters the sentence stops after the type number: no quoted name, no
    // colon.
    ScriptLine unknownAction;
    unknownAction.type = 7;
    // A line without a template lists its values after a colon, with ", " as a word part between
    // them. Type 77 has no known name, so its part keeps the number as the type and spells out
    // integer, real and text together.
    ScriptLine unknownNamed;
    unknownNamed.type = 41;
    // The name holds the single byte C9, which the rows must give as the two UTF-8 bytes C3 89.
    unknownNamed.internalName = "OLD_\xC9";
    unknownNamed.hasInternalName = true;
    unknownNamed.parameters = {plain(INT, 2), plain(77, 5, "X"), plain(COUNTER, 0, "c")};
    // The parameters are set later because the first is a coordinate, which the plain helper
    // cannot make. Its text follows the parameter's own type, in the slot where another case has a
    // flag.
    ScriptLine coords = templateLine(ScriptLineKind::action, "SET_FLAG", {});
    ScriptParameter point;
    point.type = COORD3D;
    point.value = ScriptParameter::Coord{1.5f, -2.0f, 0.25f};
    coords.parameters = {point, plain(BOOLEAN, 1)};
    // Words and values alternate: Timer, 2 and 5 in the COUNTER template give "Counter ", 'Timer',
    // " IS ", Equal To, " ", " 5 ". Values beyond the template's pieces are appended, as with the
    // two on DEFEAT. When values run out, the words before the missing one stay, so SET_FLAG with
    // one value ends in " to ". An empty piece gives no row.
    const std::vector<Case> cases = {
        {"counter condition",
         ScriptLineKind::condition,
         templateLine(ScriptLineKind::condition, "COUNTER",
                      {plain(COUNTER, 0, "Timer"), plain(COMPARISON, 2), plain(INT, 5)}),
         {"w:Counter ", "v:COUNTER=Timer:'Timer'", "w: IS ", "v:COMPARISON=2:Equal To",
          "w: ", "v:INT=5: 5 "}},
        {"more values than pieces",
         ScriptLineKind::action,
         templateLine(ScriptLineKind::action, "DEFEAT", {plain(INT, 1), plain(INT, 0)}),
         {"w:Announce lose.", "v:INT=1: 1 ", "v:INT=0: 0 "}},
        {"fewer values than the template",
         ScriptLineKind::action,
         templateLine(ScriptLineKind::action, "SET_FLAG", {plain(FLAG, 0, "Ready")}),
         {"w:Set ", "v:FLAG=Ready:Flag named 'Ready'", "w: to "}},
        {"empty piece makes no part",
         ScriptLineKind::action,
         templateLine(ScriptLineKind::action, "CAMERA_SET_AUDIBLE_DISTANCE", {plain(REAL, 0, "", 2.5f)}),
         {"w:Set the audible range during camera-up to ", "v:REAL=0:2.50"}},
        {"coordinates",
         ScriptLineKind::action,
         coords,
         {"w:Set ", "v:COORD3D=(1.50,-2.00,0.25):(1.50,-2.00,0.25)", "w: to ", "v:BOOLEAN=1:TRUE"}},
        {"unknown action, nothing stored", ScriptLineKind::action, unknownAction, {"w:Unknown action 7"}},
        {"unknown condition with a name and values",
         ScriptLineKind::condition,
         unknownNamed,
         {"w:Unknown condition 41 \"OLD_\xC3\x89\": ", "v:INT=2: 2 ", "w:, ",
          "v:77=X:[parameter type 77: 5, 0.00, 'X']", "w:, ", "v:COUNTER=c:'c'"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhraseStore store;
        const MapScriptLineRow row = store.write(c.line, c.kind);
        const auto parts = store.parts(row.id);
        EXPECT_EQ(spell(parts), c.parts);
        std::string joined;
        for (const auto& part : parts) {
            joined += part.text;
        }
        // The line's text and its parts are stored separately and must say the same, spaces
        // included.
        EXPECT_EQ(row.text, joined);
        // The name with the byte C9 is converted for the rows, so the comparison with the plain
        // text function is limited to names without it.
        if (c.line.internalName.find('\xC9') == std::string::npos) {
            EXPECT_EQ(row.text, scriptLineText(c.line, c.kind));
        }
    }
}

TEST(ScriptPhrases, LineColumnsAndNotes) {
    struct Case {
        const char* name;
        ScriptLineKind kind;
        ScriptLine line;
        std::string status;
        std::string internalName;
        std::string templateName;
        std::string note;
    };
    // Only the type is changed; the template index still points at DEFEAT, type 4. The row must
    // keep the stored 3, and the note names both numbers.
    ScriptLine matched = templateLine(ScriptLineKind::action, "DEFEAT", {});
    matched.type = 3;
    matched.status = ScriptLineStatus::matchedByName;
    ScriptLine unknownCondition;
    unknownCondition.type = 200;
    unknownCondition.internalName = "GONE";
    unknownCondition.status = ScriptLineStatus::unknown;
    // The same data under the other kind shows that the note depends on the kind: a condition
    // reads as False, an action as a Null operation.
    ScriptLine unknownAction = unknownCondition;
    // Three parameters against the template's two, so both counts appear in the note.
    ScriptLine count =
        templateLine(ScriptLineKind::action, "SET_FLAG", {plain(5, 0, "a"), plain(8, 1), plain(0, 2)});
    count.status = ScriptLineStatus::parameterCount;
    // Without a template the expected count in the note is 0 and the template name stays empty.
    ScriptLine countNoTemplate;
    countNoTemplate.type = 999;
    countNoTemplate.parameters = {plain(0, 1)};
    countNoTemplate.status = ScriptLineStatus::parameterCount;
    // All three sources of a note at once fix their order: the line's own notes, then the status
    // sentence, then the read error, separated by spaces.
    ScriptLine repaired = templateLine(ScriptLineKind::condition, "COUNTER", {});
    repaired.status = ScriptLineStatus::parameterCount;
    repaired.notes = "Renamed by the game.";
    repaired.readErrors = "ends early";
    ScriptLine quiet = templateLine(ScriptLineKind::condition, "CONDITION_TRUE", {});
    quiet.readErrors = "x";
    ScriptLine odd = templateLine(ScriptLineKind::condition, "CONDITION_TRUE", {});
    // A value outside the named statuses is stored as "unknown" but adds no sentence, so the note
    // is just "Kept.". The template name is still found, as it does not hang on the status.
    odd.status = static_cast<ScriptLineStatus>(9);
    odd.notes = "Kept.";
    const std::vector<Case> cases = {
        {"known", ScriptLineKind::condition, templateLine(ScriptLineKind::condition, "CONDITION_TRUE", {}),
         "known", "CONDITION_TRUE", "Scripting_/ True.", ""},
        {"matched by name", ScriptLineKind::action, matched, "matched_by_name", "DEFEAT",
         "Scripting_/Victory/Announce lose.",
         "Stored as type 3 with the name DEFEAT: the game uses the template of that name (type 4), like "
         "here."},
        {"unknown condition", ScriptLineKind::condition, unknownCondition, "unknown", "GONE", "",
         "No template has this type or name: the game reads this condition as False."},
        {"unknown action", ScriptLineKind::action, unknownAction, "unknown", "GONE", "",
         "No template has this type or name: the game reads this action as a Null operation."},
        {"parameter count", ScriptLineKind::action, count, "parameter_count", "SET_FLAG",
         "Scripting_/Flags/Set a flag to a value.",
         "It has 3 parameters, the template 2: the game reads this action as a Null operation."},
        {"parameter count without template", ScriptLineKind::action, countNoTemplate, "parameter_count", "",
         "", "It has 1 parameters, the template 0: the game reads this action as a Null operation."},
        {"repair, status and read error", ScriptLineKind::condition, repaired, "parameter_count", "COUNTER",
         "Scripting_/ Counter compared to a value.",
         "Renamed by the game. It has 0 parameters, the template 3: the game reads this condition as False. "
         "Could "
         "not be read to its end: ends early."},
        {"read error alone", ScriptLineKind::condition, quiet, "known", "CONDITION_TRUE", "Scripting_/ True.",
         "Could not be read to its end: x."},
        {"status out of range", ScriptLineKind::condition, odd, "unknown", "CONDITION_TRUE",
         "Scripting_/ True.", "Kept."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhraseStore store;
        const MapScriptLineRow row = store.write(c.line, c.kind);
        EXPECT_EQ(row.status, c.status);
        EXPECT_EQ(row.type, c.line.type);
        EXPECT_EQ(row.internal_name, c.internalName);
        EXPECT_EQ(row.template_name, c.templateName);
        EXPECT_EQ(row.note, c.note);
        EXPECT_EQ(row.section, c.kind == ScriptLineKind::condition ? "if" : "then");
    }
}

TEST(ScriptPhrases, TemplateNamesComeFromTheGameWhenKnown) {
    PhraseStore store;
    store.conditionNames["CONDITION_TRUE"] = "Scripting/True from the game";
    // The same key in the action map is a decoy: a condition must not take its name from there.
    store.actionNames["CONDITION_TRUE"] = "not for conditions";
    store.actionNames["NO_OP"] = "Do nothing";
    EXPECT_EQ(
        store.write(templateLine(ScriptLineKind::condition, "CONDITION_TRUE", {}), ScriptLineKind::condition)
            .template_name,
        "Scripting/True from the game");
    EXPECT_EQ(
        store.write(templateLine(ScriptLineKind::action, "NO_OP", {}), ScriptLineKind::action).template_name,
        "Do nothing");
    // DEFEAT is in neither map, so the built-in template name is used.
    EXPECT_EQ(
        store.write(templateLine(ScriptLineKind::action, "DEFEAT", {}), ScriptLineKind::action).template_name,
        "Scripting_/Victory/Announce lose.");
}

TEST(ScriptPhrases, SpecialNameLookup) {
    struct Case {
        const char* text;
        int entry;  // -1 for none
    };
    // The match is exact: another case or a trailing space finds nothing, and so does empty text.
    const Case cases[] = {
        {"<This Player>", 0},         {"<Local Player>", 1},
        {"<This Player's Enemy>", 2}, {"<This Team>", 3},
        {"<This Object>", 4},         {"ThePlayer", 5},
        {"teamThePlayer", 5},         {"theplayer", -1},
        {"<This Player> ", -1},       {"", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto entry = specialNameEntry(c.text);
        EXPECT_EQ(entry ? static_cast<int>(*entry) : -1, c.entry);
    }
    // Both ThePlayer and teamThePlayer give entry 5; since entry 6 has the same text, what is
    // shown is the same for either index.
    EXPECT_EQ(specialNames()[5].text, specialNames()[6].text);
}

TEST(ScriptPhrases, LoweringTouchesOnlyAsciiLetters) {
    // The characters @, [, ` and { sit just outside A to Z and a to z, so a range off by one would
    // change them. The accented capital, C3 89 in UTF-8, must also stay as it is.
    EXPECT_EQ(lowerAscii("AZaz@[`{ \xC3\x89\xC3\xA9"), "azaz@[`{ \xC3\x89\xC3\xA9");
}

}  // namespace
}  // namespace qor_editor
