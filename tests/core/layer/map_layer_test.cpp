/*
 * Exercises MapLayer through its calls: load takes optional map.ini and map.str texts and fills
 * two units, files for the working state and savedFiles for the state last loaded. iniText and
 * stringsText turn the working unit back into optional file contents, where no value means no file
 * and an empty string means an empty one. The flags hasIni and hasStrings record which files the
 * map came with and decide between those two results when the model is empty. Lookups of texts,
 * objects, buttons, sets and weapons reach the game data that setGame attaches, played here by a
 * TestGame.
 */
#include "core/layer/map_layer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/core/layer/layer_test_game.h"

namespace qor_editor {
namespace {

using layer_test::TestGame;

TEST(MapLayer, EnumerationNames) {
    EXPECT_EQ(layerKindName(LayerKind::copy), "copy");
    EXPECT_EQ(layerKindName(LayerKind::override), "override");
    EXPECT_EQ(layerKindName(LayerKind::map), "map");
    // Numbers without a named kind, above or below the range, give an empty name.
    EXPECT_EQ(layerKindName(static_cast<LayerKind>(3)), "");
    EXPECT_EQ(layerKindName(static_cast<LayerKind>(-1)), "");
    EXPECT_EQ(setLayerName(SetLayer::game), "game");
    EXPECT_EQ(setLayerName(SetLayer::override), "override");
    EXPECT_EQ(setLayerName(SetLayer::map), "map");
    EXPECT_EQ(setLayerName(static_cast<SetLayer>(7)), "");
    EXPECT_EQ(noteLevelName(NoteLevel::error), "error");
    EXPECT_EQ(noteLevelName(NoteLevel::warning), "warning");
    // Levels differ from the other two enumerations here: an unknown number reads as "warning", so
    // 9 and -2 both give a usable name.
    EXPECT_EQ(noteLevelName(static_cast<NoteLevel>(9)), "warning");
    EXPECT_EQ(noteLevelName(static_cast<NoteLevel>(-2)), "warning");
}

TEST(MapLayer, IniTextIsAbsentOnlyForAMapWithoutMapIniAndWithoutLines) {
    MapLayer layer;
    layer.load(std::nullopt, std::nullopt);
    EXPECT_FALSE(layer.hasIni);
    EXPECT_EQ(layer.iniText(), std::nullopt);
    EXPECT_TRUE(layer.empty());

    // Assigning the document directly leaves hasIni false, so the text appears here purely because
    // the model now has lines.
    layer.files.ini = ini::Document::parse("Object Tank\r\nEnd\r\n");
    EXPECT_EQ(layer.iniText(), std::optional<std::string>("Object Tank\r\nEnd\r\n"));
    EXPECT_FALSE(layer.empty());

    // Once the lines are gone and hasIni is still false, the result goes back to no file instead
    // of an empty one.
    layer.files.ini.erase(0, layer.files.ini.lines.size());
    EXPECT_EQ(layer.iniText(), std::nullopt);

    // A map that came with an empty map.ini keeps writing one.
    layer.load(std::string_view(""), std::nullopt);
    EXPECT_TRUE(layer.hasIni);
    EXPECT_EQ(layer.iniText(), std::optional<std::string>(""));

    // Lines of only blanks and comments are lines: the file is written.
    layer.load(std::nullopt, std::nullopt);
    layer.files.ini = ini::Document::parse("\n; note\n");
    EXPECT_EQ(layer.iniText(), std::optional<std::string>("\n; note\n"));
    EXPECT_FALSE(layer.empty());
}

// Two questions are kept apart: empty() asks whether an entry with a label exists, while
// stringsText() asks whether a file is to be written. A model holding just the three mark bytes is
// empty in both of its rows, but it gives no text when the map came without map.str and gives the
// mark back when the map had one.
TEST(MapLayer, MapStrWithoutLabelsCountsAsEmpty) {
    struct Row {
        const char* name;
        std::optional<std::string_view> given;  // map.str the map came with
        std::string model;                      // map.str text the model holds afterwards
        bool empty;
        std::optional<std::string> text;
    };
    const Row rows[] = {
        {"no file, mark only", std::nullopt, "\xEF\xBB\xBF", true, std::nullopt},
        {"no file, comments only", std::nullopt, "// a\n\n", true, std::nullopt},
        {"file of a mark only", std::string_view("\xEF\xBB\xBF"), "\xEF\xBB\xBF", true,
         std::string("\xEF\xBB\xBF")},
        {"file of comments only", std::string_view("// a\n"), "// a\n", true, std::string("// a\n")},
        {"no file, one entry", std::nullopt, "MAP:A\n\"a\"\nEND\n", false,
         std::string("MAP:A\n\"a\"\nEND\n")},
        {"empty file", std::string_view(""), "", true, std::string("")},
    };
    for (const Row& row : rows) {
        MapLayer layer;
        layer.load(std::nullopt, row.given);
        // The model is replaced after load, so the layer still remembers whether a file was given
        // while its content comes from the row.
        layer.files.strings = MapStrings::parse(row.model);
        EXPECT_EQ(layer.empty(), row.empty) << row.name;
        EXPECT_EQ(layer.stringsText(), row.text) << row.name;
    }
}

TEST(MapLayer, LoadEmptiesTheTriggersAndLoadTriggersSetsBothUnits) {
    MapLayer layer;
    layer.load(std::string_view("Object A\nEnd\n"), std::string_view("MAP:A\n\"a\"\nEND\n"));
    // loadTriggers fills the working and the saved unit alike, so freshly loaded triggers do not
    // count as an edit.
    layer.loadTriggers("trigger text");
    EXPECT_EQ(layer.files.triggers, "trigger text");
    EXPECT_EQ(layer.savedFiles.triggers, "trigger text");
    EXPECT_TRUE(layer.files == layer.savedFiles);

    // setTriggers touches the working unit alone, which makes the two units differ.
    layer.setTriggers("edited");
    EXPECT_EQ(layer.files.triggers, "edited");
    EXPECT_EQ(layer.savedFiles.triggers, "trigger text");

    // A new load drops the triggers from both units, so loadTriggers has to be called after load,
    // not before it.
    layer.load(std::string_view("Object B\nEnd\n"), std::nullopt);
    EXPECT_EQ(layer.files.triggers, "");
    EXPECT_EQ(layer.savedFiles.triggers, "");
    EXPECT_TRUE(layer.hasIni);
    EXPECT_FALSE(layer.hasStrings);

    layer.clear();
    EXPECT_FALSE(layer.hasIni);
    EXPECT_FALSE(layer.hasStrings);
    EXPECT_TRUE(layer.files == LayerFiles{});
}

TEST(MapLayer, RestoreKeepsTheSavedUnitAndTheFileFlags) {
    MapLayer layer;
    layer.load(std::string_view("Object A\nEnd\n"), std::nullopt);
    LayerFiles opened = layer.files;

    LayerFiles edited = opened;
    edited.ini = ini::Document::parse("Object B\nEnd\n");
    edited.strings.set("MAP:B", "b");
    // restore swaps in the working unit and nothing else. hasStrings stays false although the
    // restored strings now hold MAP:B, because the flag tells what the map came with.
    layer.restore(edited);
    EXPECT_TRUE(layer.files == edited);
    EXPECT_TRUE(layer.savedFiles == opened);
    EXPECT_TRUE(layer.hasIni);
    EXPECT_FALSE(layer.hasStrings);

    // Going back to the opened state makes both units equal again, since savedFiles was never
    // moved by the first restore.
    layer.restore(opened);
    EXPECT_TRUE(layer.files == layer.savedFiles);
}

TEST(MapLayer, TextPrefersMapStrAndIgnoresLetterCase) {
    TestGame game;
    // Tank has a text in the game and in the map, which shows the priority; Jeep has one in the
    // game alone, which shows the fallback.
    game.setStrings(
        {qor_test::csfLabel("OBJECT:Tank", u"Game tank"), qor_test::csfLabel("OBJECT:Jeep", u"Jeep")});
    MapLayer layer;
    layer.setGame(game.access());
    layer.load(std::nullopt, std::string_view("OBJECT:TANK\n\"Map tank\"\nEND\n"));

    // text returns a pointer that is null for an unknown label, so the check has to stop the test
    // before the next line dereferences it.
    ASSERT_NE(layer.text("object:tank"), nullptr);
    EXPECT_EQ(*layer.text("object:tank"), "Map tank");
    ASSERT_NE(layer.text("OBJECT:Jeep"), nullptr);
    EXPECT_EQ(*layer.text("OBJECT:Jeep"), "Jeep");
    EXPECT_EQ(layer.text("OBJECT:None"), nullptr);
    EXPECT_EQ(layer.text(""), nullptr);
}

TEST(MapLayer, GameLookupsFallThroughToNull) {
    TestGame game;
    game.addObject("AmericaTank");
    game.addObject("DefaultThingTemplate");
    game.addButton("Command_Fire", "FIRE_WEAPON");
    game.addSet("TankSet", {{1, "Command_Fire"}});
    game.addWeapon("TankGun", 40.0f);

    // Without setGame there is no game to ask, and each lookup answers false or null.
    MapLayer without;
    EXPECT_FALSE(without.isGameObject("AmericaTank"));
    EXPECT_EQ(without.anyObject("AmericaTank"), nullptr);
    EXPECT_EQ(without.button("Command_Fire"), nullptr);
    EXPECT_EQ(without.commandSet("TankSet"), nullptr);
    EXPECT_EQ(without.weapon("TankGun"), nullptr);

    MapLayer layer;
    layer.setGame(game.access());
    EXPECT_TRUE(layer.isGameObject("AmericaTank"));
    EXPECT_TRUE(layer.isGameObject("americatank"));
    // The default template was added like the tank, yet it is not reported as a game object.
    EXPECT_FALSE(layer.isGameObject("DefaultThingTemplate"));
    EXPECT_FALSE(layer.isGameObject("ChinaTank"));
    ASSERT_NE(layer.anyObject("AMERICATANK"), nullptr);
    EXPECT_EQ(layer.anyObject("AMERICATANK")->name, "AmericaTank");
    // effective finds nothing even though the game knows the tank, because this layer has loaded
    // no map text that touches it.
    EXPECT_EQ(layer.effective("AmericaTank"), nullptr);
    ASSERT_NE(layer.button("Command_Fire"), nullptr);
    // Object names match in any letter case, but button and weapon names must match exactly.
    EXPECT_EQ(layer.button("command_fire"), nullptr);
    ASSERT_NE(layer.commandSet("TankSet"), nullptr);
    // The set was given slot number 1, which is stored at index 0.
    EXPECT_EQ(layer.commandSet("TankSet")->slots[0], "Command_Fire");
    ASSERT_NE(layer.weapon("TankGun"), nullptr);
    EXPECT_EQ(layer.weapon("tankgun"), nullptr);
}

TEST(MapLayer, WalkGivesTheBlockThroughItsEnd) {
    MapLayer layer;
    layer.load(std::string_view("; top\n"
                                "Object A ; first\n"
                                "  Side = America\n"
                                "\n"
                                "  Draw = W3DModelDraw ModuleTag_01\n"
                                "  End\n"
                                "End\n"
                                "Object B\n"
                                "  Side = China\n"
                                "Object C\n"
                                "End\n"),
               std::nullopt);
    struct Seen {
        std::int32_t line;
        std::int32_t kind;
        std::int32_t depth;
        std::string key;
        std::string value;
    };
    auto seen = [&](std::size_t index) {
        std::vector<Seen> out;
        layer.walk(index, [&](const ini::LineView& view) {
            // Key and value are copied into strings so the collected rows do not depend on the
            // view after the callback returns.
            out.push_back({view.line, view.kind, view.depth, std::string(view.key), std::string(view.value)});
        });
        return out;
    };
    std::vector<Seen> a = seen(1);
    ASSERT_EQ(a.size(), 6u);
    EXPECT_EQ(a[0].line, 2);
    EXPECT_EQ(a[0].key, "Object");
    EXPECT_EQ(a[0].value, "A");
    EXPECT_EQ(a[1].key, "Side");
    EXPECT_EQ(a[1].value, "America");
    EXPECT_EQ(a[2].kind, ini::kBlankLine);
    EXPECT_EQ(a[2].key, "");
    EXPECT_EQ(a[3].kind, ini::kOpenerLine);
    EXPECT_EQ(a[3].depth, 1);
    EXPECT_EQ(a[5].line, 7);
    EXPECT_EQ(a[5].kind, ini::kEndLine);

    // A block left open stops before the block that closed it.
    std::vector<Seen> b = seen(7);
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[1].line, 9);
    // An index past the last line never calls the callback.
    EXPECT_TRUE(seen(40).empty());
}

}  // namespace
}  // namespace qor_editor
