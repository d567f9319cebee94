/*
 * Fills store tables with rows by SQL and compares what the store reader builds from them with
 * literal structs. A test first empties the tables it fills, so that rows already in the store
 * cannot disturb exact comparisons. Rows often go in out of order, with duplicates, with strays or
 * with columns left out, which makes the reader's sorting, tie-breaking and defaults visible in
 * the result. Where the core itself writes the data, as with an opened map or the trigger function
 * catalogue, the expected value is read back with a direct query instead of a literal.
 */
#include <gtest/gtest.h>

#include <string>

#include "core_store.h"
#include "main/shell/store/store_reader.h"

namespace store_test {
namespace {

using namespace qor_app;

// Adds nothing to the fixture and only gives these tests a suite name of their own; `reader`,
// `exec`, `insertRow` and the query helpers are inherited. `insertRow` takes values as SQL text,
// so strings carry their own single quotes and numbers do not.
class ScreenQueries : public CoreStore {};

TEST_F(ScreenQueries, ObjectsDataGathersTheLayerAndCommandSets) {
    // The objects table is not among those emptied, which is why the last check of this test
    // compares with `reader->objects()` and not with a fixed list.
    for (const char* table :
         {"command_sets", "command_buttons", "armors", "layer", "layer_weapons", "layer_notes"}) {
        exec(std::string("DELETE FROM ") + table);
    }
    // Ids 1 and 3 both claim slot 1 of TankSet. The higher id wins, so the expected map has 1 ->
    // Attack and 2 -> Stop, and 'Old' is gone.
    insertRow("command_sets", {{"id", "1"}, {"set_name", "'TankSet'"}, {"slot", "1"}, {"button", "'Old'"}});
    insertRow("command_sets", {{"id", "2"}, {"set_name", "'TankSet'"}, {"slot", "2"}, {"button", "'Stop'"}});
    insertRow("command_sets",
              {{"id", "3"}, {"set_name", "'TankSet'"}, {"slot", "1"}, {"button", "'Attack'"}});
    insertRow("command_buttons",
              {{"id", "1"}, {"name", "'Attack'"}, {"command", "'ATTACK'"}, {"layer", "'map'"}});
    // TankArmor has the lower id, yet HumanArmor is expected first: the list comes back in name
    // order, not in the order of insertion.
    insertRow("armors", {{"id", "1"}, {"name", "'TankArmor'"}});
    insertRow("armors", {{"id", "2"}, {"name", "'HumanArmor'"}});
    // One text column is left out of this row; it shows up as the empty string between the ini
    // text and the message in the expected `LayerState`.
    insertRow("layer", {{"id", "1"},
                        {"object_count", "2"},
                        {"error_count", "1"},
                        {"warning_count", "3"},
                        {"edited", "1"},
                        {"ini_text", "'Object X'"},
                        {"message", "'checked'"}});
    // `has_damage` decides whether there is a damage value at all. Here it is 0, so the stored 55
    // must be ignored and the optional stays empty.
    insertRow("layer_weapons", {{"id", "1"},
                                {"object", "'Tank'"},
                                {"slot", "'PRIMARY'"},
                                {"weapon", "'Gun'"},
                                {"damage", "55"},
                                {"has_damage", "0"}});
    // The opposite case: damage 0 with `has_damage` 1 is a real value, so the optional must hold
    // 0.0 and not be taken for "no damage".
    insertRow("layer_weapons", {{"id", "2"},
                                {"object", "'Tank'"},
                                {"slot", "'SECONDARY'"},
                                {"weapon", "'Zero'"},
                                {"damage", "0"},
                                {"has_damage", "1"},
                                {"map_weapon", "1"}});
    // The id is larger than 32 bits can hold. Read as a 32-bit integer, 5000000000 would turn into
    // 705032704 and the note comparison below would fail.
    insertRow("layer_notes",
              {{"id", "5000000000"}, {"object", "'Tank'"}, {"level", "'error'"}, {"text", "'bad'"}});

    const ObjectsData data = reader->objectsData();
    EXPECT_EQ(data.commandSets.at("TankSet"), (std::map<int, std::string>{{1, "Attack"}, {2, "Stop"}}));
    EXPECT_EQ(data.buttons.at("Attack").command, "ATTACK");
    EXPECT_EQ(data.buttons.at("Attack").layer, "map");
    EXPECT_EQ(data.armors, (std::vector<std::string>{"HumanArmor", "TankArmor"}));
    EXPECT_EQ(data.layer, (LayerState{2, 1, 3, true, "Object X", "", "checked"}));
    // The size is asserted, not just expected, because the next lines index into the vector and
    // would read past its end if a row were lost.
    ASSERT_EQ(data.weapons.size(), 2u);
    EXPECT_FALSE(data.weapons[0].damage.has_value());
    EXPECT_EQ(data.weapons[1].damage, 0.0);
    EXPECT_TRUE(data.weapons[1].mapWeapon);
    EXPECT_EQ(data.notes, (std::vector<LayerNote>{{5000000000, "Tank", "error", "bad"}}));
    EXPECT_EQ(data.objects, reader->objects());
}

TEST_F(ScreenQueries, PropertiesOfTheOpenMap) {
    // Emptied before the map is opened, so that the reader is first seen without any map row and
    // then with the row written on opening.
    exec("DELETE FROM map");
    // No map row reads as -1, not as 0 and not as an error.
    EXPECT_EQ(reader->propertiesRevision(), -1);
    openGameAndMap();
    const MapPropertiesData published = reader->mapProperties();
    // The core picks these values, so they are checked against the table itself. The cheap
    // revision query and the full read must also agree with each other.
    EXPECT_EQ(published.revision, queryInt("SELECT properties_revision FROM map"));
    EXPECT_EQ(published.revision, reader->propertiesRevision());
    EXPECT_EQ(published.name.mapName, queryText("SELECT map_name FROM map_properties"));
    EXPECT_FALSE(published.worldInfo.empty());

    // Swaps the published contents of three tables for known rows while the map stays open.
    // `map_properties` is left empty on purpose: the name must then equal a default-constructed
    // `MapNameInfo`.
    exec("DELETE FROM map_properties");
    exec("DELETE FROM map_world_info");
    exec("DELETE FROM map_strings");
    // Ids and positions run in opposite directions here, so finding mapName before weather below
    // shows that the list is ordered by position and not by id.
    insertRow("map_world_info",
              {{"id", "1"}, {"position", "1"}, {"key", "'weather'"}, {"type", "'int'"}, {"value", "'1'"}});
    insertRow("map_world_info",
              {{"id", "2"}, {"position", "0"}, {"key", "'mapName'"}, {"type", "'ascii'"}, {"value", "'M'"}});
    insertRow(
        "map_strings",
        {{"id", "1"}, {"label", "'MAP:One'"}, {"text", "'One'"}, {"game_label", "1"}, {"used_by", "'name'"}});
    const MapPropertiesData rows = reader->mapProperties();
    EXPECT_EQ(rows.name, MapNameInfo());
    EXPECT_EQ(rows.worldInfo,
              (std::vector<WorldInfoItem>{{"mapName", "ascii", "M"}, {"weather", "int", "1"}}));
    EXPECT_EQ(rows.strings, (std::vector<MapStringItem>{{"MAP:One", "One", true, "name"}}));
}

TEST_F(ScreenQueries, EditorTermsByPairAndByTheLowestBareTerm) {
    exec("DELETE FROM editor_terms");
    // The three rows share one term. Each gives a "subject/term" key, and the bare term is a key
    // as well, used when the subject is not known.
    insertRow("editor_terms",
              {{"id", "1"}, {"subject", "'terrain'"}, {"term", "'width'"}, {"help", "'terrain width'"}});
    insertRow("editor_terms",
              {{"id", "2"}, {"subject", "'brush'"}, {"term", "'width'"}, {"help", "'brush width'"}});
    insertRow("editor_terms",
              {{"id", "3"}, {"subject", "'brush'"}, {"term", "'width'"}, {"help", "'brush width 2'"}});
    // Duplicates are settled in two ways. For a full pair the last row wins, so brush/width takes
    // the help of id 3; for the bare term the first row wins, so width keeps the help of id 1.
    const auto terms = reader->editorTerms();
    EXPECT_EQ(terms.at("terrain/width").help, "terrain width");
    EXPECT_EQ(terms.at("brush/width").help, "brush width 2");
    EXPECT_EQ(terms.at("width").help, "terrain width");
    // Three rows make exactly three keys: terrain/width, brush/width (ids 2 and 3 together) and
    // width.
    EXPECT_EQ(terms.size(), 3u);
}

TEST_F(ScreenQueries, NewMapDefaultsKeepOnlyNumericPresets) {
    exec("DELETE FROM new_map");
    // Without a row the optional is empty, so a caller can tell missing defaults from a row that
    // holds zeros.
    EXPECT_FALSE(reader->newMapDefaults().has_value());
    // The presets mix good and bad entries: 100, -50 and 400 are kept, +300 is read as 300, while
    // the empty entry, abc and the 7 with a leading space are dropped. One bad entry does not
    // discard the rest of the list.
    insertRow("new_map", {{"id", "1"},
                          {"width", "200"},
                          {"height", "150"},
                          {"border", "30"},
                          {"base_height", "12.5"},
                          {"texture", "'Grass'"},
                          {"start_positions", "2"},
                          {"size_presets", "'100,,abc,-50, 7,+300,400'"}});
    const auto defaults = reader->newMapDefaults();
    ASSERT_TRUE(defaults.has_value());
    EXPECT_EQ(defaults->width, 200);
    EXPECT_EQ(defaults->baseHeight, 12.5);
    EXPECT_EQ(defaults->texture, "Grass");
    EXPECT_EQ(defaults->sizePresets, (std::vector<int>{100, -50, 300, 400}));
}

TEST_F(ScreenQueries, TerrainTexturesHaveSwatchesOnlyForWholeThumbnails) {
    exec("DELETE FROM terrain_textures");
    // The two blobs lie on either side of the limit: 16384 bytes is a whole thumbnail, and 16383
    // is one byte short of it.
    const std::string whole(16384, '\x7f');
    const std::string short1(16383, '\x7f');
    insertRow("terrain_textures",
              {{"id", "1"}, {"name", "'Grass'"}, {"available", "1"}, {"tiles", "4"}, {"color", "65280"}});
    execBlob("UPDATE terrain_textures SET thumbnail = ?1 WHERE id = 1", whole.data(),
             static_cast<int>(whole.size()));
    // Sand gets the short blob, and Rock below gets no blob at all. Both must still be listed as
    // textures, only without a swatch.
    insertRow("terrain_textures", {{"id", "2"}, {"name", "'Sand'"}, {"blend_edges", "1"}});
    execBlob("UPDATE terrain_textures SET thumbnail = ?1 WHERE id = 2", short1.data(),
             static_cast<int>(short1.size()));
    insertRow("terrain_textures", {{"id", "3"}, {"name", "'Rock'"}});
    const TerrainTexturePalette palette = reader->terrainTextures();
    ASSERT_EQ(palette.textures.size(), 3u);
    EXPECT_EQ(palette.textures[0].name, "Grass");
    EXPECT_TRUE(palette.textures[0].available);
    EXPECT_EQ(palette.textures[0].tiles, 4);
    EXPECT_EQ(palette.textures[0].color, 65280);
    // Index 1 is Sand, the one row with `blend_edges` set, so textures come back in id order; by
    // name, Rock would stand here.
    EXPECT_TRUE(palette.textures[1].blendEdges);
    // Swatches are keyed by texture name and not by index, since their number can be smaller than
    // that of the textures: one against three here.
    ASSERT_EQ(palette.swatches.size(), 1u);
    EXPECT_EQ(palette.swatches.at("Grass").rgbx.size(), 16384u);
}

TEST_F(ScreenQueries, TriggerSetOfAnEmptyStoreIsTheDefault) {
    exec("DELETE FROM map");
    exec("DELETE FROM map_trigger_apply");
    // With no apply row the result reads as ok with serial 0, so a store where nothing was applied
    // does not look like a failed apply. The missing map row again gives revision -1, and
    // `triggerMarks()` must report the same pair.
    const MapTriggers triggers = reader->mapTriggers();
    EXPECT_EQ(triggers.revision, -1);
    EXPECT_EQ(triggers.errorTotal, 0);
    EXPECT_TRUE(triggers.lines.empty());
    EXPECT_TRUE(triggers.apply.ok);
    EXPECT_EQ(triggers.apply.serial, 0);
    EXPECT_EQ(reader->triggerMarks(), (TriggerMarks{-1, 0}));
}

TEST_F(ScreenQueries, TriggerPartsAttachByLineId) {
    // The map is opened before the tables are emptied, since the revision checked below comes from
    // its map row and rows written on opening must not stay among the test's own.
    openGameAndMap();
    for (const char* table :
         {"map_triggers", "map_trigger_lines", "map_trigger_parts", "map_trigger_apply"}) {
        exec(std::string("DELETE FROM ") + table);
    }
    // Id 1 has position 1 and id 2 has position 0, so the trigger named First must come out first
    // although it was inserted second.
    insertRow("map_triggers", {{"id", "1"}, {"position", "1"}, {"name", "'Second'"}});
    insertRow("map_triggers",
              {{"id", "2"}, {"position", "0"}, {"name", "'First'"}, {"enabled", "0"}, {"initially_on", "1"}});
    insertRow("map_trigger_lines", {{"id", "10"}, {"trigger_id", "1"}, {"position", "0"}, {"text", "'a'"}});
    insertRow("map_trigger_lines", {{"id", "20"}, {"trigger_id", "2"}, {"position", "0"}, {"text", "'b'"}});
    insertRow("map_trigger_parts", {{"id", "1"}, {"line_id", "20"}, {"position", "1"}, {"text", "'b2'"}});
    insertRow("map_trigger_parts", {{"id", "2"}, {"line_id", "20"}, {"position", "0"}, {"text", "'b1'"}});
    insertRow("map_trigger_parts",
              {{"id", "3"}, {"line_id", "10"}, {"position", "0"}, {"text", "'a1'"}, {"depth", "2"}});
    // No line has id 99. This part must be dropped without ending up on a neighbouring line, which
    // the part counts of 1 and 2 below confirm.
    insertRow("map_trigger_parts", {{"id", "4"}, {"line_id", "99"}, {"position", "0"}, {"text", "'orphan'"}});
    insertRow("map_trigger_apply", {{"id", "1"},
                                    {"serial", "6"},
                                    {"trigger_name", "'First'"},
                                    {"ok", "0"},
                                    {"line", "3"},
                                    {"column", "4"},
                                    {"message", "'bad'"}});
    const MapTriggers t = reader->mapTriggers();
    EXPECT_EQ(t.revision, queryInt("SELECT trigger_revision FROM map"));
    ASSERT_EQ(t.triggers.size(), 2u);
    EXPECT_EQ(t.triggers[0].name, "First");
    EXPECT_FALSE(t.triggers[0].enabled);
    EXPECT_TRUE(t.triggers[0].initiallyOn);
    ASSERT_EQ(t.lines.size(), 2u);
    EXPECT_EQ(t.lines[0].id, 10);
    ASSERT_EQ(t.lines[0].parts.size(), 1u);
    EXPECT_EQ(t.lines[0].parts[0].text, "a1");
    EXPECT_EQ(t.lines[0].parts[0].depth, 2);
    ASSERT_EQ(t.lines[1].parts.size(), 2u);
    EXPECT_EQ(t.lines[1].parts[0].text, "b1");
    EXPECT_EQ(t.lines[1].parts[1].text, "b2");
    EXPECT_EQ(t.apply, (TriggerApplyItem{6, "First", false, 3, 4, "bad"}));
    // The marks pair the trigger revision with the serial of the last apply, and must match what
    // the full read returned.
    EXPECT_EQ(reader->triggerMarks(), (TriggerMarks{t.revision, 6}));
    EXPECT_FALSE(t.functions.empty()) << "the core writes its function catalogue";
}

TEST_F(ScreenQueries, TriggerItemsMapColumnByColumn) {
    // Neighbouring columns of the same type get different values in the rows below, so two columns
    // read in swapped order make a comparison fail.
    for (const char* table : {"map_trigger_categories", "map_trigger_errors", "map_trigger_run_errors",
                              "map_trigger_variables", "map_predefined_variables", "map_trigger_presets"}) {
        exec(std::string("DELETE FROM ") + table);
    }
    // Late is inserted first but has the higher position. The columns left out fall back to a
    // `trigger_count` of 0 and a `purple` of false.
    insertRow("map_trigger_categories", {{"position", "1"}, {"name", "'Late'"}, {"trigger_count", "2"}});
    insertRow("map_trigger_categories", {{"position", "0"}, {"name", "'Early'"}, {"purple", "1"}});
    insertRow("map_trigger_errors", {{"trigger_id", "3"},
                                     {"subject", "'if'"},
                                     {"line_path", "'0.1'"},
                                     {"line", "4"},
                                     {"column", "5"},
                                     {"message", "'unknown'"}});
    // The frame, 6000000000, does not fit in 32 bits, so this row also checks that frames are read
    // as 64-bit numbers.
    insertRow("map_trigger_run_errors", {{"trigger_id", "3"},
                                         {"line_id", "9"},
                                         {"trigger_name", "'T'"},
                                         {"subject", "'then'"},
                                         {"line_path", "'1'"},
                                         {"line", "2"},
                                         {"column", "3"},
                                         {"frame", "6000000000"},
                                         {"kind", "'script'"},
                                         {"message", "'failed'"}});
    insertRow("map_trigger_variables", {{"position", "0"},
                                        {"name", "'count'"},
                                        {"type", "'int'"},
                                        {"initial_value", "'3'"},
                                        {"error", "'e'"},
                                        {"purple", "1"}});
    insertRow("map_predefined_variables", {{"name", "'n'"},
                                           {"display_name", "'d'"},
                                           {"reference", "'r'"},
                                           {"label", "'l'"},
                                           {"value_type", "'v'"},
                                           {"default_value", "'dv'"},
                                           {"initial_value", "'iv'"},
                                           {"error", "'er'"},
                                           {"purple", "1"}});
    insertRow("map_trigger_presets", {{"value_type", "'int'"}, {"label", "'Ten'"}, {"text_form", "'10'"}});
    const MapTriggers t = reader->mapTriggers();
    EXPECT_EQ(t.categories, (std::vector<TriggerCategoryItem>{{"Early", 0, true}, {"Late", 2, false}}));
    EXPECT_EQ(t.errors, (std::vector<TriggerErrorItem>{{3, "if", "0.1", 4, 5, "unknown"}}));
    EXPECT_EQ(
        t.runErrors,
        (std::vector<TriggerRunErrorItem>{{3, 9, "T", "then", "1", 2, 3, 6000000000, "script", "failed"}}));
    EXPECT_EQ(t.variables, (std::vector<TriggerVariableItem>{{"count", "int", "3", "e", true}}));
    EXPECT_EQ(t.predefined,
              (std::vector<PredefinedVariableItem>{{"n", "d", "r", "l", "v", "dv", "iv", "er", true}}));
    EXPECT_EQ(t.presets, (std::vector<TriggerPresetItem>{{"int", "Ten", "10"}}));
    // The catalogue is not emptied or filled here; its first entry is compared with the row of the
    // lowest id, which also fixes the order of the list.
    ASSERT_FALSE(t.functions.empty());
    EXPECT_EQ(t.functions.front().functionId,
              queryText("SELECT function_id FROM trigger_functions ORDER BY id LIMIT 1"));
    EXPECT_EQ(t.functions.front().parameterTypes,
              queryText("SELECT parameter_types FROM trigger_functions ORDER BY id LIMIT 1"));
}

TEST_F(ScreenQueries, ScriptsOfTheOpenMapAndOneScriptsDetail) {
    // Checked before any rows are inserted: without an open map the result equals a default
    // `MapScripts`, and that default does not count as empty.
    EXPECT_EQ(reader->mapScripts(), MapScripts());
    EXPECT_FALSE(MapScripts().isEmpty());
    for (const char* table :
         {"map_script_players", "map_scripts", "map_script_lines", "map_script_parts", "map_script_hints"}) {
        exec(std::string("DELETE FROM ") + table);
    }
    insertRow("map_script_players",
              {{"id", "1"}, {"side", "0"}, {"label", "'(neutral)'"}, {"role", "'neutral'"}});
    insertRow("map_scripts", {{"id", "5"},
                              {"player_id", "1"},
                              {"group_id", "0"},
                              {"kind", "'group'"},
                              {"position", "0"},
                              {"name", "'G'"}});
    // Script 6 names group 5 as its `group_id`, and both have position 0 within their own parent.
    // The group is expected before the script it holds.
    insertRow("map_scripts", {{"id", "6"},
                              {"player_id", "1"},
                              {"group_id", "5"},
                              {"kind", "'script'"},
                              {"position", "0"},
                              {"name", "'S'"},
                              {"one_shot", "1"},
                              {"delay_seconds", "4"},
                              {"search_text", "'s'"}});
    // This hint has player and script 0, so it concerns no single script, whereas the next one
    // belongs to script 6. `mapScripts()` is expected to return one hint, and `scriptDetail(6)`
    // one as well.
    insertRow("map_script_hints",
              {{"id", "1"}, {"player_id", "0"}, {"script_id", "0"}, {"topic", "'empty'"}});
    insertRow("map_script_hints",
              {{"id", "2"}, {"player_id", "1"}, {"script_id", "6"}, {"topic", "'one_shot'"}});
    // The lines go in as the exact reverse of the expected order. They must be sorted by section
    // (if, then, else), then by clause, then by position; sorting section names as text would put
    // else first.
    insertRow("map_script_lines",
              {{"id", "1"}, {"script_id", "6"}, {"section", "'else'"}, {"position", "0"}, {"text", "'e'"}});
    insertRow("map_script_lines",
              {{"id", "2"}, {"script_id", "6"}, {"section", "'then'"}, {"position", "0"}, {"text", "'t'"}});
    insertRow("map_script_lines", {{"id", "3"},
                                   {"script_id", "6"},
                                   {"section", "'if'"},
                                   {"clause", "1"},
                                   {"position", "0"},
                                   {"text", "'i1'"}});
    insertRow("map_script_lines", {{"id", "4"},
                                   {"script_id", "6"},
                                   {"section", "'if'"},
                                   {"clause", "0"},
                                   {"position", "1"},
                                   {"text", "'i0b'"}});
    insertRow("map_script_lines", {{"id", "5"},
                                   {"script_id", "6"},
                                   {"section", "'if'"},
                                   {"clause", "0"},
                                   {"position", "0"},
                                   {"text", "'i0a'"}});
    // A line of another script, with a part of its own added below; neither may show up in the
    // detail of script 6.
    insertRow("map_script_lines",
              {{"id", "6"}, {"script_id", "7"}, {"section", "'if'"}, {"text", "'other'"}});
    insertRow("map_script_parts",
              {{"id", "1"}, {"line_id", "2"}, {"position", "1"}, {"text", "'p2'"}, {"value", "1"}});
    insertRow("map_script_parts", {{"id", "2"}, {"line_id", "2"}, {"position", "0"}, {"text", "'p1'"}});
    insertRow("map_script_parts",
              {{"id", "3"}, {"line_id", "6"}, {"position", "0"}, {"text", "'elsewhere'"}});

    const MapScripts scripts = reader->mapScripts();
    ASSERT_EQ(scripts.players.size(), 1u);
    EXPECT_EQ(scripts.players[0].label, "(neutral)");
    ASSERT_EQ(scripts.nodes.size(), 2u);
    EXPECT_TRUE(scripts.nodes[0].isGroup());
    EXPECT_TRUE(scripts.nodes[1].oneShot);
    EXPECT_EQ(scripts.nodes[1].delaySeconds, 4);
    EXPECT_EQ(scripts.hints.size(), 1u);
    // True although a player and two nodes were read, so the answer follows the 'empty' hint row
    // and not the number of nodes.
    EXPECT_TRUE(scripts.isEmpty());

    const ScriptDetail detail = reader->scriptDetail(6);
    std::vector<std::string> texts;
    for (const ScriptLine& line : detail.lines) {
        texts.push_back(line.text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"i0a", "i0b", "i1", "t", "e"}));
    // Index 3 is the line 't', stored with id 2, after the three if lines. Its parts were inserted
    // as p2, p1 and must be returned by position.
    ASSERT_EQ(detail.lines[3].parts.size(), 2u);
    EXPECT_EQ(detail.lines[3].parts[0].text, "p1");
    EXPECT_TRUE(detail.lines[3].parts[1].value);
    EXPECT_TRUE(detail.lines[0].parts.empty());
    EXPECT_EQ(detail.hints.size(), 1u);
    // Node 5 is a group without lines of its own, and its detail is simply empty.
    EXPECT_EQ(reader->scriptDetail(5).lines.size(), 0u);
}

}  // namespace
}  // namespace store_test
