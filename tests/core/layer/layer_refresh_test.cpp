/*
 * Loads small map.ini and map.str texts into a MapLayer on top of a game built in code, then
 * checks what the layer derives from them: notes, listed objects, command sets, weapons, buttons
 * and display texts. Tests that use a game hand it over with setGame before load, because the
 * results depend on what the game defines. Later tests cover reading on after faults, loading with
 * no game, and getting the same result when refresh runs again on unchanged files. Many
 * expectations hold map.ini line numbers, so adding or removing a line in a text shifts the
 * numbers after it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/layer/map_layer.h"
#include "tests/core/layer/layer_test_game.h"

namespace qor_editor {
namespace {

using layer_test::TestGame;

// Builds the game that the tests share as a starting point. The order of the objects counts: one
// test reads ChinaDozer as game.objects[3], so a new object belongs after it.
TestGame sampleGame() {
    TestGame game;
    // The reference points into a vector that grows with the next addObject, so the fields have to
    // be set before that call. SYSTEM is the value a map's own object is later expected to take
    // over from this template.
    ObjectInfo& blank = game.addObject("DefaultThingTemplate");
    blank.editorSorting = "SYSTEM";
    ObjectInfo& tank = game.addObject("AmericaTank", "AmericaTankSet");
    tank.side = "America";
    tank.model = "ATank";
    tank.displayName = "OBJECT:Tank";
    // Only the first slot, PRIMARY, is filled. SECONDARY stays empty so that Command_FireSecondary
    // in a changed slot draws a warning for this tank.
    tank.weapons = std::array<std::string, 3>{"TankGun", "", ""};
    // The jeep gets no weapons at all, which makes even a plain FIRE_WEAPON button in its set
    // worth a warning.
    game.addObject("AmericaJeep", "JeepSet").side = "America";
    game.addObject("ChinaDozer", "DozerSet").side = "China";
    game.addButton("Command_Fire", "FIRE_WEAPON");
    game.addButton("Command_FireSecondary", "FIRE_WEAPON", "", "SECONDARY");
    // QUATERNARY matches none of the weapon slots PRIMARY, SECONDARY and TERTIARY; the button
    // exists to show that such a word gives no note.
    game.addButton("Command_FireOdd", "FIRE_WEAPON", "", "QUATERNARY");
    game.addButton("Command_BuildTank", "UNIT_BUILD", "AmericaTank");
    // GhostUnit is not added as an object. The button alone causes no note; one appears once a map
    // puts it into a set that an object uses.
    game.addButton("Command_BuildGhost", "DOZER_CONSTRUCT", "GhostUnit");
    game.addButton("Command_Stop", "STOP");
    game.addSet("AmericaTankSet", {{1, "Command_Fire"}, {2, "Command_Stop"}});
    game.addSet("JeepSet", {{1, "Command_Stop"}});
    game.addSet("DozerSet", {{1, "Command_BuildTank"}});
    // The damage differs from the 99 a map sets later, so a test can tell the map's value from the
    // game's.
    game.addWeapon("TankGun", 40.0f);
    // The label has one non-ASCII letter, to check both its conversion to UTF-8 and that text from
    // the game's table gives no Latin-1 warning.
    game.setStrings({qor_test::csfLabel("OBJECT:Jeep", u"J\u00e9ep")});
    return game;
}

std::vector<std::string> noteLines(const MapLayer& layer) {
    std::vector<std::string> out;
    for (const LayerNote& note : layer.notes) {
        out.push_back(std::string(noteLevelName(note.level)) + "|" + note.object + "|" + note.text);
    }
    return out;
}

// Puts a newline after every line and gives an empty string for an empty list. Comparing one
// string checks number, order and wording at once, and a mismatch prints both lists whole.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) {
        out += line + "\n";
    }
    return out;
}

// Runs each map text of the table through a new layer and compares the complete list of notes. A
// row with an empty list is as strict as the others: it fails on any note that should not be
// there.
TEST(LayerRefresh, NotesTheGameWouldRefuseOrShowWrongly) {
    struct Row {
        const char* name;
        const char* ini;
        // No value stands for a map without a map.str, which differs from one whose map.str is
        // empty.
        std::optional<std::string> str;
        // The expected notes in the order the layer gives them, in the format of noteLines.
        std::vector<std::string> notes;
    };
    const Row rows[] = {
        {"clean override", "Object AmericaTank\n  Side = China\nEnd\n", std::nullopt, {}},
        {"End at the top",
         "End\nObject AmericaTank\nEnd\n",
         std::nullopt,
         {"error||map.ini line 1: End without a block; the game stops reading map.ini there"}},
        {"block without End",
         "Object MapA\n  Side = America\nObject MapB\nEnd\n",
         std::nullopt,
         {"error||map.ini line 3: the block before it has no End"}},
        {"unknown block type in lower case",
         "object AmericaTank\nEnd\n",
         std::nullopt,
         {"error||map.ini line 1: \"object\" is not a block the game knows; it stops reading map.ini there"}},
        {"known block type passed over", "Locomotor FastWheels\n  Speed = 10\nEnd\n", std::nullopt, {}},
        {"object without a name",
         "Object\nEnd\nObjectReskin\nEnd\n",
         std::nullopt,
         {"error||map.ini line 1: Object without a name",
          "error||map.ini line 3: ObjectReskin without a name"}},
        {"reskin without source",
         "ObjectReskin NewTank\nEnd\n",
         std::nullopt,
         {"error|NewTank|ObjectReskin NewTank (line 1): there is no object  before it; the game stops "
          "reading "
          "map.ini there"}},
        {"reskin of an object defined further down",
         "ObjectReskin NewTank MapTank\nEnd\nObject MapTank\nEnd\n",
         std::nullopt,
         {"error|NewTank|ObjectReskin NewTank (line 1): there is no object MapTank before it; the game stops "
          "reading map.ini there"}},
        {"reskin after a change of its source",
         "Object AmericaTank\nEnd\nObjectReskin TankB AmericaTank\nEnd\n",
         std::nullopt,
         {"warning|TankB|ObjectReskin TankB (line 3) comes after a block that changes AmericaTank; the game "
          "then "
          "loses the reskin's own settings (put it first)"}},
        {"button building an undefined object",
         "CommandButton Command_BuildMap\n  Command = unit_build\n  Object = MapTank\nEnd\n"
         "Object MapTank\nEnd\n",
         std::nullopt,
         {"error||CommandButton Command_BuildMap builds MapTank, which is not defined before it (line 1)"}},
        {"bare modules, wrapped ones pass",
         "Object AmericaTank\n  Draw = W3DModelDraw ModuleTag_01\n  End\n  AddModule\n"
         "    Body = ActiveBody ModuleTag_02\n    End\n  End\n  behavior = X ModuleTag_03\n  End\nEnd\n",
         std::nullopt,
         {"error|AmericaTank|AmericaTank: the module on line 2 is not inside AddModule or ReplaceModule; the "
          "game "
          "refuses that in map.ini",
          "error|AmericaTank|AmericaTank: the module on line 8 is not inside AddModule or ReplaceModule; the "
          "game "
          "refuses that in map.ini"}},
        {"weapon set weapons",
         "Object AmericaTank\n  WeaponSet\n    Conditions = None\n    Weapon = PRIMARY TankGun\n"
         "    Weapon = SECONDARY none\n    Weapon = TERTIARY LaterGun\n    Weapon = PRIMARY\n  End\nEnd\n"
         "Weapon LaterGun\nEnd\n",
         std::nullopt,
         {"error|AmericaTank|AmericaTank: no weapon LaterGun (line 6)"}},
        {"slot naming a later button, then no slot note",
         "CommandSet JeepSet\n  2 = Command_Later\nEnd\nCommandButton Command_Later\n  Command = STOP\nEnd\n",
         std::nullopt,
         {"error||CommandSet JeepSet: no CommandButton Command_Later before line 2; the game stops reading "
          "map.ini "
          "there"}},
        {"slot naming a button that exists nowhere",
         "CommandSet JeepSet\n  3 = Command_Ghost\nEnd\n",
         std::nullopt,
         {"error||CommandSet JeepSet: no CommandButton Command_Ghost before line 2; the game stops reading "
          "map.ini "
          "there",
          "error|AmericaJeep|AmericaJeep: slot 3 has no CommandButton Command_Ghost"}},
        {"command set that exists nowhere",
         "Object AmericaTank\n  CommandSet = NoSuchSet\nEnd\n",
         std::nullopt,
         {"error|AmericaTank|AmericaTank: no CommandSet NoSuchSet"}},
        {"hidden slot that fires a missing weapon",
         "CommandSet AmericaTankSet\n  16 = Command_FireSecondary\n  17 = Command_Stop\nEnd\n",
         std::nullopt,
         {"warning|AmericaTank|AmericaTank: slot 16 (Command_FireSecondary) is not shown; the control bar "
          "has 14 "
          "buttons",
          "warning|AmericaTank|AmericaTank: Command_FireSecondary fires its SECONDARY weapon, which its "
          "WeaponSet "
          "(Conditions = None) does not have",
          "warning|AmericaTank|AmericaTank: slot 17 (Command_Stop) is not shown; the control bar has 14 "
          "buttons"}},
        {"fire without a weapon set counts as PRIMARY; odd slot words give nothing",
         "CommandSet JeepSet\n  2 = Command_Fire\n  3 = Command_FireOdd\nEnd\n",
         std::nullopt,
         {"warning|AmericaJeep|AmericaJeep: Command_Fire fires its PRIMARY weapon, which its WeaponSet "
          "(Conditions = None) does not have"}},
        {"unchanged slots are not checked",
         "CommandSet AmericaTankSet\n  1 = Command_Fire\nEnd\n",
         std::nullopt,
         {}},
        {"build button of an object that does not exist",
         "CommandSet DozerSet\n  2 = Command_BuildGhost\nEnd\n",
         std::nullopt,
         {"error|ChinaDozer|ChinaDozer: Command_BuildGhost builds GhostUnit, which does not exist"}},
        {"map-defined set goes through every slot",
         "Object MapTank\n  CommandSet = MapSet\nEnd\nCommandSet MapSet\n  1 = Command_Fire\n  2 = "
         "Command_Stop\nEnd\n",
         std::nullopt,
         {"warning|MapTank|MapTank: Command_Fire fires its PRIMARY weapon, which its WeaponSet (Conditions = "
          "None) "
          "does not have"}},
        {"Latin-1 display text",
         "Object AmericaTank\nEnd\n",
         std::string("OBJECT:Tank\n\"Pz\xE4\"\nEND\n"),
         {"warning|AmericaTank|AmericaTank: the game shows map.str text as Latin-1; other letters come out "
          "wrong"}},
        {"UTF-8 display text",
         "Object AmericaTank\nEnd\n",
         std::string("\xEF\xBB\xBFOBJECT:Tank\n\"Pz\xC3\xA4\"\nEND\n"),
         {}},
        {"non-ASCII text only in the game's table",
         "Object AmericaJeep\n  DisplayName = OBJECT:Jeep\nEnd\n",
         std::nullopt,
         {}},
        {"order: block notes first, object notes after",
         "Object AmericaTank\n  CommandSet = Missing\nEnd\nEnd\n",
         std::nullopt,
         {"error||map.ini line 4: End without a block; the game stops reading map.ini there",
          "error|AmericaTank|AmericaTank: no CommandSet Missing"}},
    };
    // One game serves all rows, since loading a map leaves the game's data as it was.
    TestGame game = sampleGame();
    for (const Row& row : rows) {
        // A new layer for each row keeps the notes of one map text out of the next row's result.
        MapLayer layer;
        layer.setGame(game.access());
        // The cast picks the text form of the argument; an absent map.ini would be passed as
        // std::nullopt instead.
        layer.load(std::string_view(row.ini), row.str);
        EXPECT_EQ(joined(noteLines(layer)), joined(row.notes)) << row.name;
    }
}

// Checks which objects end up in the list, under which kind and line, and then what their merged
// definitions hold. The text mixes the cases that are easy to confuse: a name in other letter
// case, reskins onto names the game has, two blocks for one object, and an object touched only
// through its command set.
TEST(LayerRefresh, ListsEachObjectWithItsKindAndFirstLine) {
    TestGame game = sampleGame();
    MapLayer layer;
    layer.setGame(game.access());
    // The numbers beside the text give the map.ini line each block starts on; the expectations
    // below repeat them.
    layer.load(std::string_view("Object americatank\n"  // 1
                                "  Side = China\n"
                                "End\n"
                                "ObjectReskin AmericaJeep AmericaTank\n"  // 4
                                "End\n"
                                "ObjectReskin DefaultThingTemplate AmericaTank\n"  // 6
                                "End\n"
                                "ObjectReskin TankCopy AmericaTank\n"  // 8
                                "  Side = GLA\n"
                                "End\n"
                                "Object MapTank\n"  // 11
                                "  Side = Boss\n"
                                "End\n"
                                "Object MapTank\n"  // 14
                                "  KindOf = VEHICLE\n"
                                "End\n"
                                "CommandSet DozerSet\n"  // 17
                                "  2 = Command_Stop\n"
                                "End\n"),
               std::nullopt);
    struct Expected {
        const char* name;
        LayerKind kind;
        // Line of the object's first block in map.ini, or 0 when it has no block of its own.
        std::int32_t line;
    };
    const Expected expected[] = {
        {"americatank", LayerKind::override, 1},
        {"AmericaJeep", LayerKind::override, 4},
        {"DefaultThingTemplate", LayerKind::copy, 6},
        {"TankCopy", LayerKind::copy, 8},
        {"MapTank", LayerKind::map, 11},
        {"ChinaDozer", LayerKind::override, 0},
    };
    // The loop indexes layer.objects by the table's size, so a wrong count has to end the test
    // here. The notes are printed because they may tell why an object was dropped.
    ASSERT_EQ(layer.objects.size(), std::size(expected)) << joined(noteLines(layer));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(layer.objects[i].name, expected[i].name) << i;
        EXPECT_EQ(layer.objects[i].kind, expected[i].kind) << expected[i].name;
        EXPECT_EQ(layer.objects[i].line, expected[i].line) << expected[i].name;
    }

    // The object of the other letter case starts from the game's definition.
    const ObjectInfo* lower = layer.effective("americatank");
    // An ASSERT rather than an EXPECT, as the lines after it read through the pointer.
    ASSERT_NE(lower, nullptr);
    EXPECT_EQ(lower->name, "americatank");
    // The side comes from the map's block, the model from the game's AmericaTank, which shows that
    // the block adds to the game's definition instead of replacing it.
    EXPECT_EQ(lower->side, "China");
    EXPECT_EQ(lower->model, "ATank");
    EXPECT_EQ(lower->source, (Source{"map.ini", 1}));
    // The map's own lookups go by the exact spelling used in map.ini. The name in the game's
    // spelling is therefore not found by effective or find.
    EXPECT_EQ(layer.effective("AmericaTank"), nullptr);
    EXPECT_EQ(layer.find("AmericaTank"), nullptr);
    EXPECT_NE(layer.find("americatank"), nullptr);
    // anyObject also looks in the game, so the game's spelling works here and still gives America:
    // the map's change to China stays with the lower-case name.
    ASSERT_NE(layer.anyObject("AmericaTank"), nullptr);
    EXPECT_EQ(layer.anyObject("AmericaTank")->side, "America");

    // A reskin copies its source as changed above it.
    const ObjectInfo* copy = layer.effective("TankCopy");
    ASSERT_NE(copy, nullptr);
    // Kind and base record how the copy was made, the side is from its own block, and the model
    // came along from the source.
    EXPECT_EQ(copy->kind, "ObjectReskin");
    EXPECT_EQ(copy->base, "AmericaTank");
    EXPECT_EQ(copy->side, "GLA");
    EXPECT_EQ(copy->model, "ATank");
    EXPECT_EQ(copy->source, (Source{"map.ini", 8}));

    // A map object starts from DefaultThingTemplate; a second block goes on
    // from the first, and the definition's line is the last block's.
    const ObjectInfo* own = layer.effective("MapTank");
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->kind, "Object");
    // A plain Object block names no source, so base stays empty even though the template's fields
    // were taken over.
    EXPECT_EQ(own->base, "");
    EXPECT_EQ(own->editorSorting, "SYSTEM");
    EXPECT_EQ(own->side, "Boss");
    EXPECT_EQ(own->kindOf, "VEHICLE");
    EXPECT_EQ(own->source, (Source{"map.ini", 14}));

    // Listed through its command set: the game's definition unchanged.
    const LayerObject* dozer = layer.find("ChinaDozer");
    ASSERT_NE(dozer, nullptr);
    // Index 3 is ChinaDozer by the order in which sampleGame adds its objects.
    EXPECT_EQ(dozer->info, game.objects[3]);
    EXPECT_EQ(dozer->setLayer, SetLayer::override);
    // Slots count from 1 in map.ini but from 0 in the array. The map writes only slot 2, so
    // slots[1] is the map's and slots[0] keeps the game's button.
    EXPECT_EQ(dozer->slots[0], "Command_BuildTank");
    EXPECT_EQ(dozer->slots[1], "Command_Stop");
    // DozerSet is changed by the map but exists in the game, so it is not a new set.
    EXPECT_TRUE(layer.newCommandSets.empty());
}

// Follows references across blocks: from an object to its weapons, command set and display text,
// with the map's definitions taken before the game's.
TEST(LayerRefresh, CommandSetsWeaponsAndDisplayTexts) {
    TestGame game = sampleGame();
    MapLayer layer;
    layer.setGame(game.access());
    // The text redefines TankGun and Command_Stop, which the game has, and adds MapGun, MapSet and
    // Command_New, which it lacks. The label in map.str is in lower case on purpose, while the
    // object writes OBJECT:Tank.
    layer.load(std::string_view("Weapon TankGun\n  PrimaryDamage = 99\nEnd\n"
                                "Weapon MapGun\n  PrimaryDamage = 5\nEnd\n"
                                "Object AmericaTank\n  DisplayName = OBJECT:Tank\n"
                                "  WeaponSet\n    Conditions = None\n    Weapon = PRIMARY TankGun\n"
                                "    Weapon = SECONDARY MapGun\n  End\nEnd\n"
                                "Object MapTank\n  CommandSet = MapSet\n  DisplayName = OBJECT:Nothing\nEnd\n"
                                "CommandSet MapSet\n  1 = Command_Stop\nEnd\n"
                                "Object AmericaJeep\n  DisplayName = OBJECT:Jeep\nEnd\n"
                                "CommandButton Command_New\nEnd\n"
                                "CommandButton Command_Stop\n  Command = STOP\nEnd\n"),
               std::string_view("object:tank\n\"Map tank\"\nEND\n"));
    const LayerObject* tank = layer.find("AmericaTank");
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ(tank->displayText, "Map tank");
    // The map changes the tank itself but not AmericaTankSet, so its set still counts as the
    // game's.
    EXPECT_EQ(tank->setLayer, SetLayer::game);
    EXPECT_EQ(tank->slots[0], "Command_Fire");
    // The array index is the weapon slot: 0 for PRIMARY, 1 for SECONDARY, 2 for TERTIARY.
    EXPECT_EQ(tank->weapons[0].name, "TankGun");
    // 99 is the map's value for TankGun; 40 would mean that the game's weapon was used.
    EXPECT_EQ(tank->weapons[0].damage, std::optional<float>(99.0f));
    EXPECT_TRUE(tank->weapons[0].fromMap);
    EXPECT_EQ(tank->weapons[1].name, "MapGun");
    EXPECT_EQ(tank->weapons[1].damage, std::optional<float>(5.0f));
    EXPECT_EQ(tank->weapons[2].name, "");
    // An empty slot has no damage value, which is different from a damage of 0.
    EXPECT_EQ(tank->weapons[2].damage, std::nullopt);

    const LayerObject* own = layer.find("MapTank");
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->setLayer, SetLayer::map);
    EXPECT_EQ(own->slots[0], "Command_Stop");
    // OBJECT:Nothing is in neither map.str nor the game's strings; a label without an entry gives
    // empty text.
    EXPECT_EQ(own->displayText, "");

    const LayerObject* jeep = layer.find("AmericaJeep");
    ASSERT_NE(jeep, nullptr);
    // The literal is split because "e" is a hex digit: written in one piece, \xA9 would take in
    // the letter after it.
    EXPECT_EQ(jeep->displayText,
              "J\xC3\xA9"
              "ep");

    // These three sets hold only names the game does not have. TankGun and Command_Stop also have
    // blocks in map.ini, but as changes to the game's own they are left out.
    EXPECT_EQ(layer.newWeapons, (std::set<std::string>{"MapGun"}));
    EXPECT_EQ(layer.newCommandSets, (std::set<std::string>{"MapSet"}));
    EXPECT_EQ(layer.newButtons, (std::set<std::string>{"Command_New"}));
    ASSERT_NE(layer.weapon("TankGun"), nullptr);
    EXPECT_EQ(layer.weapon("TankGun")->primaryDamage, std::optional<float>(99.0f));
    EXPECT_EQ(layer.weapon("TankGun")->source, (Source{"map.ini", 1}));
    ASSERT_NE(layer.button("Command_Stop"), nullptr);
    EXPECT_EQ(layer.button("Command_Stop")->source, (Source{"map.ini", 27}));
    // The game's catalogue still has 40 after the map set 99, so the same game can serve further
    // maps.
    EXPECT_EQ(game.catalog.weapons.at("TankGun").primaryDamage, std::optional<float>(40.0f));
}

// The notes say the game stops at these faults, yet the layer has to go on, so that blocks further
// down are still listed and checked.
TEST(LayerRefresh, ReadsOnPastFaultsTheGameStopsAt) {
    TestGame game = sampleGame();
    MapLayer layer;
    layer.setGame(game.access());
    layer.load(std::string_view("End\n"
                                "Object MapA\n"
                                "  Side = America\n"
                                "Object MapB\n"
                                "  Side = China\n"
                                "End\n"
                                "object Lower\n"
                                "End\n"
                                "ObjectReskin Lost Nowhere\n"
                                "  Side = GLA\n"
                                "End\n"
                                "Object MapC\n"
                                "End\n"),
               std::nullopt);
    // Only MapA, MapB and MapC remain. The block "object Lower" is passed over as an unknown type,
    // and Lost is dropped because its source Nowhere is not defined.
    ASSERT_EQ(layer.objects.size(), 3u) << joined(noteLines(layer));
    EXPECT_EQ(layer.objects[0].name, "MapA");
    // MapA has no End, but the next block header closes it and its side is kept.
    EXPECT_EQ(layer.objects[0].info.side, "America");
    EXPECT_EQ(layer.objects[1].name, "MapB");
    EXPECT_EQ(layer.objects[1].info.side, "China");
    EXPECT_EQ(layer.objects[2].name, "MapC");
    EXPECT_EQ(layer.effective("Lost"), nullptr);
    EXPECT_EQ(layer.notes.size(), 4u) << joined(noteLines(layer));
}

// A layer that was given no game must still load. Names then resolve within the map alone, so
// AmericaTank becomes an object of the map.
TEST(LayerRefresh, WithoutAGameEverythingIsTheMapsOwn) {
    MapLayer layer;
    layer.load(
        std::string_view("Object AmericaTank\n  CommandSet = AmericaTankSet\nEnd\n"
                         "ObjectReskin TankB AmericaTank\nEnd\n"
                         "CommandButton Command_Build\n  Command = UNIT_BUILD\n  Object = Ghost\nEnd\n"),
        std::nullopt);
    ASSERT_EQ(layer.objects.size(), 2u);
    EXPECT_EQ(layer.objects[0].kind, LayerKind::map);
    // There is no DefaultThingTemplate to start from, so the field is empty instead of SYSTEM.
    EXPECT_EQ(layer.objects[0].info.editorSorting, "");
    EXPECT_EQ(layer.objects[1].kind, LayerKind::copy);
    // Notes about blocks come first, in line order, then those about objects. TankB is reported
    // for AmericaTankSet as well, because the reskin took over the CommandSet line of its source.
    EXPECT_EQ(
        joined(noteLines(layer)),
        joined({"warning|TankB|ObjectReskin TankB (line 4) comes after a block that changes AmericaTank; the "
                "game then loses the reskin's own settings (put it first)",
                "error||CommandButton Command_Build builds Ghost, which is not defined before it (line 6)",
                "error|AmericaTank|AmericaTank: no CommandSet AmericaTankSet",
                "error|TankB|TankB: no CommandSet AmericaTankSet"}));
    EXPECT_EQ(layer.newButtons, (std::set<std::string>{"Command_Build"}));
}

// Running refresh again on unchanged files must rebuild the same result and not append to the old
// one. Going back to empty files must leave nothing of the map behind.
TEST(LayerRefresh, IsAPureFunctionOfTheFilesAndTheGame) {
    TestGame game = sampleGame();
    MapLayer layer;
    layer.setGame(game.access());
    layer.load(std::string_view("Object MapTank\nEnd\nCommandSet JeepSet\n  3 = Command_Ghost\nEnd\n"),
               std::nullopt);
    // Full copies, since refresh works on the layer's own vectors and references would compare
    // them with themselves.
    std::vector<LayerObject> objects = layer.objects;
    std::vector<LayerNote> notes = layer.notes;
    layer.refresh();
    EXPECT_EQ(layer.objects, objects);
    EXPECT_EQ(layer.notes, notes);

    // Restoring takes effect at once: the derived data below is empty without a further call to
    // refresh.
    layer.restore(LayerFiles{});
    EXPECT_TRUE(layer.objects.empty());
    EXPECT_TRUE(layer.notes.empty());
    EXPECT_TRUE(layer.effectiveObjects.empty());
    EXPECT_TRUE(layer.commandSets.empty());
    // The lookup now gives the game's JeepSet, whose third slot is empty. Command_Ghost here would
    // be left over from the map.
    EXPECT_EQ(layer.commandSet("JeepSet")->slots[2], "");
}

}  // namespace
}  // namespace qor_editor
