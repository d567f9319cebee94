/*
 * Checks the text-level tools that find, read, insert and change blocks in a map.ini layer. One
 * group covers where new blocks go and which block of an object is edited. Another looks up an
 * object's definition, starting in map.ini, following reskins to their parents and ending in the
 * game's own files. The last tests join the two: they copy sets from a definition into the map's
 * block and then change single lines there. Positions are zero-based line indexes and are compared
 * together with the whole text.
 */
#include "core/layer/layer_blocks.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/layer/map_layer.h"
#include "tests/core/layer/layer_edit_game.h"
#include "tests/core/layer/layer_test_game.h"

namespace qor_editor {
namespace {

using layer_blocks::joinLines;

using Fixture = layer_test::EditFixture;

TEST(LayerBlocks, InsertBlockKeepsTheOrderOfKinds) {
    struct Row {
        const char* name;
        const char* before;
        int category;
        std::vector<std::string> lines;
        const char* after;
        std::size_t index;
    };
    const std::vector<std::string> object = {"Object A", "End"};
    // Comment lines directly above a block belong to it, so the insertion point moves up over
    // them, while a blank line in between cuts that tie. Block keywords count only in their exact
    // spelling here: "commandset" is passed over and the button lands after it.
    const Row rows[] = {
        {"empty document", "", 2, object, "Object A\nEnd\n", 0},
        {"last line blank", "Weapon W\nEnd\n\n", 2, object, "Weapon W\nEnd\n\nObject A\nEnd\n", 3},
        {"last line End", "Weapon W\nEnd\n", 2, object, "Weapon W\nEnd\n\nObject A\nEnd\n", 3},
        {"last line without line end", "Weapon W\nEnd", 2, object, "Weapon W\nEnd\n\nObject A\nEnd\n", 3},
        {"comments right above a button stay with it", "Object O\nEnd\n\n; c1\n; c2\nCommandButton B\nEnd\n",
         2, object, "Object O\nEnd\n\nObject A\nEnd\n\n; c1\n; c2\nCommandButton B\nEnd\n", 3},
        {"comments apart from the button stay above the new block", "; c1\n; c2\n\nCommandButton B\nEnd\n", 2,
         object, "; c1\n; c2\n\nObject A\nEnd\n\nCommandButton B\nEnd\n", 3},
        {"a lower-case command set does not stop the walk",
         "commandset S\nEnd\n",
         3,
         {"CommandButton B", "End"},
         "commandset S\nEnd\n\nCommandButton B\nEnd\n",
         3},
        {"a weapon goes before copies",
         "ObjectReskin C T\nEnd\n\nObject T\nEnd\n",
         0,
         {"Weapon W", "End"},
         "Weapon W\nEnd\n\nObjectReskin C T\nEnd\n\nObject T\nEnd\n",
         0},
        {"a weapon goes at the end without copies, objects, buttons or sets",
         "Armor X\nEnd\n",
         0,
         {"Weapon W", "End"},
         "Armor X\nEnd\n\nWeapon W\nEnd\n",
         3},
        {"a command set never finds a stop",
         "CommandSet S\nEnd\nWeapon W\nEnd\n",
         4,
         {"CommandSet T", "End"},
         "CommandSet S\nEnd\nWeapon W\nEnd\n\nCommandSet T\nEnd\n",
         5},
        {"a copy goes after copies and before objects",
         "ObjectReskin C T\nEnd\n\nObject T\nEnd\n",
         1,
         {"ObjectReskin D T", "End"},
         "ObjectReskin C T\nEnd\n\nObjectReskin D T\nEnd\n\nObject T\nEnd\n",
         3},
        {"new lines take the file's line end",
         "Object O\r\nEnd\r\n",
         3,
         {"CommandButton B", "End"},
         "Object O\r\nEnd\r\n\r\nCommandButton B\r\nEnd\r\n",
         3},
    };
    for (const Row& row : rows) {
        MapLayer layer;
        // No game is attached, so the place depends on the text alone.
        layer.load(std::string_view(row.before), std::nullopt);
        EXPECT_EQ(layer.insertBlock(row.category, row.lines), row.index) << row.name;
        EXPECT_EQ(layer.iniText(), std::string(row.after)) << row.name;
    }
}

TEST(LayerBlocks, EditBlockOfACopyIsAnObjectBlockAfterTheCopies) {
    Fixture fixture("ObjectReskin MyTank AmericaTank\nEnd\n\nCommandSet S\n  1 = Command_Fire\nEnd\n");
    EXPECT_EQ(fixture.layer.findObjectBlock("MyTank"), std::optional<std::size_t>(0));
    std::size_t block = fixture.layer.ensureEditBlock("MyTank");
    EXPECT_EQ(block, 3u);
    EXPECT_EQ(fixture.ini(),
              "ObjectReskin MyTank AmericaTank\nEnd\n\nObject MyTank\nEnd\n\nCommandSet S\n  1 = "
              "Command_Fire\nEnd\n");
    // A second call must find the block just made and not add another one.
    EXPECT_EQ(fixture.layer.ensureEditBlock("MyTank"), block);
    // With both blocks present the lookup now gives the later one, and it takes the name in its
    // exact case only.
    EXPECT_EQ(fixture.layer.findObjectBlock("MyTank"), std::optional<std::size_t>(block));
    EXPECT_EQ(fixture.layer.findObjectBlock("mytank"), std::nullopt);
}

TEST(LayerBlocks, EditBlockIsTheLastObjectBlockOfTheName) {
    Fixture fixture("Object AmericaTank\nEnd\nObject AmericaTank\n  Side = China\nEnd\n");
    EXPECT_EQ(fixture.layer.ensureEditBlock("AmericaTank"), 2u);
    EXPECT_EQ(fixture.ini(), "Object AmericaTank\nEnd\nObject AmericaTank\n  Side = China\nEnd\n");
}

TEST(LayerBlocks, CheckNewNameRefusesBadAndTakenNames) {
    // The last block has no End, and its name must count as taken all the same.
    Fixture fixture("ObjectReskin MyCopy AmericaTank\nEnd\nObject Broken\n");
    struct Row {
        const char* name;
        const char* refusal;
    };
    // Only ASCII letters pass, so the two bytes of an accented letter are refused. Case matters
    // differently by origin: americatank clashes with the game's AmericaTank, while mycopy is free
    // beside the map's MyCopy.
    const Row rows[] = {
        {"Fresh_Name_2", ""},
        {"My-Tank", "A name is letters, digits and _ only"},
        {"My Tank", "A name is letters, digits and _ only"},
        {"", "A name is letters, digits and _ only"},
        {"T\xC3\xA4nk", "A name is letters, digits and _ only"},
        {"americatank", "There is an object americatank already"},
        {"MyCopy", "There is an object MyCopy already"},
        {"Broken", "There is an object Broken already"},
        {"mycopy", ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(fixture.layer.checkNewName(row.name), row.refusal) << row.name;
    }
}

// JeepGun is in map.ini, and that text is returned. TankGun is not, so its lines come from the
// game files with spacing and comments as written. Names must match in case, and a block that is
// not found gives no lines.
TEST(LayerBlocks, BlockLinesComeFromMapIniElseFromTheGameFiles) {
    Fixture fixture("Weapon JeepGun\n  PrimaryDamage = 99.0\nEnd\n");
    struct Row {
        const char* type;
        const char* name;
        const char* lines;
    };
    const Row rows[] = {
        {"Weapon", "JeepGun", "Weapon JeepGun\n  PrimaryDamage = 99.0\nEnd\n"},
        {"Weapon", "TankGun", "Weapon TankGun\n  PrimaryDamage = 40.0\n  AttackRange = 150.0\nEnd\n"},
        {"Weapon", "JeepRocket", "Weapon JeepRocket\n  PrimaryDamage = 30.0  ; rockets\nEnd\n"},
        {"CommandSet", "JeepSet", "CommandSet JeepSet\n  1 = Command_Stop\nEnd\n"},
        {"CommandButton", "Command_Stop", "CommandButton Command_Stop\n  Command = STOP\nEnd\n"},
        {"Weapon", "tankgun", ""},
        {"Armor", "TankArmor", ""},
        {"Weapon", "NoSuchGun", ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(joinLines(fixture.layer.blockLines(row.type, row.name)), row.lines)
            << row.type << " " << row.name;
    }

    // This layer's game knows the weapon as data but has no files behind it. There is no text to
    // quote, so the result is empty.
    MapLayer bare;
    layer_test::TestGame game;
    game.addWeapon("TankGun", 40.0f);
    bare.setGame(game.access());
    EXPECT_TRUE(bare.blockLines("Weapon", "TankGun").empty()) << "no game files";
}

// AmericaTank's weapon sets exactly as the game's file has them. The lookup test and the
// EnsureSets test both compare against this text, so it must follow any change to the fixture's
// tank.
const char* const kTankWeaponSets =
    "  WeaponSet\n"
    "    Conditions = None\n"
    "    Weapon = PRIMARY TankGun\n"
    "  End\n"
    "  WeaponSet\n"
    "    Conditions = CRATEUPGRADE_ONE\n"
    "    Weapon = PRIMARY TankGunUp\n"
    "  End\n";

// The search runs from the object's last map block back to the first, then on to the game's
// definition or the reskin's parent. The first block holding at least one child of the asked type
// supplies the whole answer, and sets from different blocks are not merged. The child's keyword
// matches in any case, as "weaponset" shows. Nested blocks in an ObjectReskin are passed over in
// favour of the parent's.
TEST(LayerBlocks, DefinitionChildrenTakeOneBlockOrFallThrough) {
    struct Row {
        const char* name;
        const char* ini;
        const char* object;
        const char* children;
    };
    const Row rows[] = {
        {"the game's definition", "", "AmericaTank", kTankWeaponSets},
        {"a game reskin reads its parent", "", "AmericaTankDesert", kTankWeaponSets},
        {"a map copy reads its source", "ObjectReskin MyTank AmericaTank\nEnd\n", "MyTank", kTankWeaponSets},
        {"the map's block wins",
         "Object AmericaTank\n  WeaponSet\n    Weapon = PRIMARY JeepGun\n  End\nEnd\n", "AmericaTank",
         "  WeaponSet\n    Weapon = PRIMARY JeepGun\n  End\n"},
        {"a later block without any leaves the earlier one",
         "Object AmericaTank\n  WeaponSet\n    Weapon = PRIMARY A\n  End\nEnd\n"
         "Object AmericaTank\n  ArmorSet\n  End\nEnd\n",
         "AmericaTank", "  WeaponSet\n    Weapon = PRIMARY A\n  End\n"},
        {"the later block with any wins alone",
         "Object AmericaTank\n  WeaponSet\n    Weapon = PRIMARY A\n  End\nEnd\n"
         "Object AmericaTank\n  weaponset\n    Weapon = PRIMARY B\n  End\nEnd\n",
         "AmericaTank", "  weaponset\n    Weapon = PRIMARY B\n  End\n"},
        {"a reskin's own nested blocks are not looked at",
         "ObjectReskin MyTank AmericaJeep\n  WeaponSet\n    Weapon = PRIMARY A\n  End\nEnd\n", "MyTank",
         "  WeaponSet\n    Conditions = None\n    Weapon = PRIMARY JeepGun\n    Weapon = SECONDARY "
         "JeepRocket\n  End\n"},
        {"an object without such blocks", "", "Ghost", ""},
        {"no object", "", "Nothing", ""},
    };
    for (const Row& row : rows) {
        Fixture fixture(row.ini);
        EXPECT_EQ(joinLines(fixture.layer.definitionChildren(row.object, "WeaponSet", 0)), row.children)
            << row.name;
    }
}

// A body counts directly in the object or inside an AddModule or ReplaceModule wrapper, but not
// inside another module. The last map block that has one wins, so Rock's second block, which only
// sets Side, falls back to the first. The lines keep their original indent and comments, and an
// object without a body gives nullopt rather than an empty list.
TEST(LayerBlocks, DefinitionBodyFindsTheModuleInWrappersAndTheGame) {
    const char* const tankBody =
        "  Body = ActiveBody ModuleTag_02\n    MaxHealth = 400.0   ; full\n    InitialHealth = 400.0\n  "
        "End\n";
    struct Row {
        const char* name;
        const char* ini;
        const char* object;
        std::optional<std::string> body;
    };
    const Row rows[] = {
        {"the game's module", "", "AmericaTank", tankBody},
        {"through a game reskin", "", "AmericaTankDesert", tankBody},
        {"through a map copy", "ObjectReskin MyTank AmericaTank\nEnd\n", "MyTank", tankBody},
        {"a replaced module of the map",
         "Object AmericaTank\n  ReplaceModule ModuleTag_02\n    Body = ActiveBody Mine\n      MaxHealth = "
         "1.0\n"
         "    End\n  End\nEnd\n",
         "AmericaTank", "    Body = ActiveBody Mine\n      MaxHealth = 1.0\n    End\n"},
        {"the last map block with a body",
         "Object Rock\n  AddModule X\n    Body = ActiveBody A\n    End\n  End\nEnd\n"
         "Object Rock\n  Side = Neutral\nEnd\n",
         "Rock", "    Body = ActiveBody A\n    End\n"},
        {"a body inside another module is no candidate",
         "Object Ghost\n  Behavior = X Y\n    Body = ActiveBody Inner\n    End\n  End\nEnd\n", "Ghost",
         std::nullopt},
        {"an object without a body", "", "Ghost", std::nullopt},
    };
    for (const Row& row : rows) {
        Fixture fixture(row.ini);
        std::optional<std::vector<std::string>> body = fixture.layer.definitionBody(row.object, 0);
        // Joining only when a body was found keeps "no body" different from "a body without
        // lines".
        EXPECT_EQ(body ? std::optional<std::string>(joinLines(*body)) : std::nullopt, row.body) << row.name;
    }
}

// Unlike sets and bodies, power modules add up along the chain: the parent's come first, then the
// object's own.
TEST(LayerBlocks, PowerModulesGatherTheParentsFirst) {
    const char* const drop =
        "  Behavior = OCLSpecialPower ModuleTag_03\n    SpecialPowerTemplate = SuperweaponDrop\n    OCL = "
        "OCL_Drop\n"
        "  End\n";
    // One wrapper holds two modules and each is looked at separately. The first matches because
    // the comment after the power's name is ignored, and the second fails on the small s in
    // superweaponDrop.
    Fixture fixture(
        "ObjectReskin MyTank AmericaTank\nEnd\n"
        "Object MyTank\n"
        "  AddModule Extra\n"
        "    Behavior = OCLSpecialPower Mine\n"
        "      SpecialPowerTemplate = SuperweaponDrop ; the same power\n"
        "    End\n"
        "    Behavior = OCLSpecialPower Other\n"
        "      SpecialPowerTemplate = superweaponDrop\n"
        "    End\n"
        "  End\n"
        "End\n");
    std::vector<std::string> got;
    for (const auto& module : fixture.layer.definitionPowerModules("MyTank", "SuperweaponDrop", 0)) {
        got.push_back(joinLines(module));
    }
    EXPECT_EQ(got, (std::vector<std::string>{
                       drop,
                       "    Behavior = OCLSpecialPower Mine\n"
                       "      SpecialPowerTemplate = SuperweaponDrop ; the same power\n    End\n"}));
    EXPECT_EQ(fixture.layer.definitionPowerModules("AmericaTankDesert", "SuperweaponDrop", 0).size(), 1u);
    EXPECT_TRUE(fixture.layer.definitionPowerModules("AmericaJeep", "SuperweaponDrop", 0).empty());
}

// The walk through parents stops after a fixed number of links, which is what ends it on a loop.
// An object beyond the limit looks as if it had no definition.
TEST(LayerBlocks, DefinitionWalksEndOnLoopsAndLongChains) {
    std::string chain = "ObjectReskin R0 AmericaTank\nEnd\n";
    // R0 is one link from AmericaTank and each further name adds one. R15 is therefore 16 links
    // away, the last that works, and R16 is 17.
    for (int i = 1; i <= 16; ++i) {
        chain += "ObjectReskin R" + std::to_string(i) + " R" + std::to_string(i - 1) + "\nEnd\n";
    }
    // Two copies that name each other never reach a real definition, so all three lookups must
    // come back empty.
    chain += "ObjectReskin LoopA LoopB\nEnd\nObjectReskin LoopB LoopA\nEnd\n";
    Fixture fixture(chain);
    MapLayer& layer = fixture.layer;
    EXPECT_TRUE(layer.definitionBody("R15", 0).has_value()) << "sixteen links are walked";
    EXPECT_FALSE(layer.definitionBody("R16", 0).has_value()) << "seventeen links are not";
    EXPECT_FALSE(layer.definitionChildren("R15", "WeaponSet", 0).empty());
    EXPECT_TRUE(layer.definitionChildren("R16", "WeaponSet", 0).empty());
    EXPECT_FALSE(layer.definitionBody("LoopA", 0).has_value());
    EXPECT_TRUE(layer.definitionChildren("LoopA", "WeaponSet", 0).empty());
    EXPECT_TRUE(layer.definitionPowerModules("LoopB", "SuperweaponDrop", 0).empty());
}

// The first line's indent is the lead, and it is swapped for the new indent on the lines that
// start with it. Deeper lines keep the rest: with a lead of two tabs, a line of two tabs and two
// spaces becomes the new indent plus two spaces. A line that does not start with the lead is
// trimmed at both ends and placed at the new indent.
TEST(LayerBlocks, ReindentMovesLinesToTheNewIndent) {
    struct Row {
        const char* name;
        std::vector<std::string> lines;
        const char* indent;
        std::vector<std::string> moved;
    };
    const Row rows[] = {
        {"empty", {}, "    ", {}},
        {"first line without indent",
         {"Body = A B", "  MaxHealth = 1", "End"},
         "  ",
         {"  Body = A B", "    MaxHealth = 1", "  End"}},
        {"deeper to shallower",
         {"\t\tBody = A B", "\t\t  MaxHealth = 1", "\t\tEnd"},
         "  ",
         {"  Body = A B", "    MaxHealth = 1", "  End"}},
        {"a line outside the lead is trimmed",
         {"    Body = A B", "  MaxHealth = 1 ", "    End"},
         "\t",
         {"\tBody = A B", "\tMaxHealth = 1", "\tEnd"}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(layer_blocks::reindent(row.lines, row.indent), row.moved) << row.name;
    }
}

// Returns the line of the set without conditions in the object's map block, creating what is
// missing. A map block with any set hides the game's sets, so the tank's CRATEUPGRADE_ONE set has
// to be copied along with the plain one or it would be lost.
TEST(LayerBlocks, EnsureSetsCopiesTheDefinitionsSetsOrMakesOne) {
    Fixture tank;
    std::size_t set = tank.layer.ensureSets("AmericaTank", "WeaponSet");
    EXPECT_EQ(tank.ini(), std::string("Object AmericaTank\n") + kTankWeaponSets + "End\n");
    EXPECT_EQ(set, 1u);
    EXPECT_EQ(tank.layer.ensureSets("AmericaTank", "WeaponSet"), 1u) << "the copied set is reused";

    // Ghost has no ArmorSet to copy, so an empty one is made. It takes the tab that the block's
    // other line uses, and its own line goes two spaces deeper.
    Fixture ghost("Object Ghost\n\tSide = Civilian\nEnd\n");
    EXPECT_EQ(ghost.layer.ensureSets("Ghost", "ArmorSet"), 2u);
    EXPECT_EQ(ghost.ini(),
              "Object Ghost\n\tSide = Civilian\n\tArmorSet\n\t  Conditions = None\n\tEnd\nEnd\n");

    Fixture conditioned("Object AmericaTank\n  WeaponSet\n    Conditions = VETERAN\n  End\nEnd\n");
    EXPECT_EQ(conditioned.layer.ensureSets("AmericaTank", "WeaponSet"), 4u)
        << "a set with conditions is no unconditioned set";
    EXPECT_EQ(conditioned.ini(),
              "Object AmericaTank\n  WeaponSet\n    Conditions = VETERAN\n  End\n"
              "  WeaponSet\n    Conditions = None\n  End\nEnd\n");
}

// The slot is matched in any case, so PRIMARY finds the line written "primary". That line keeps
// its place and its deeper indent, but its value is replaced and the old comment goes with it.
TEST(LayerBlocks, SetSlotFieldRewritesTheSlotsLineOrAddsOne) {
    Fixture fixture(
        "Object AmericaTank\n"
        "  WeaponSet\n"
        "    Conditions = None\n"
        "      Weapon = primary TankGun ; old\n"
        "    Weapon = SECONDARY JeepGun\n"
        "  End\n"
        "End\n");
    fixture.layer.setSlotField(1, "Weapon", "PRIMARY", "JeepRocket");
    // No line names TERTIARY, so one is added before the set's End. Index 1 still points at the
    // set's header after the first call, since rewriting a line moves nothing.
    fixture.layer.setSlotField(1, "Weapon", "TERTIARY", "TankGun");
    EXPECT_EQ(fixture.ini(),
              "Object AmericaTank\n"
              "  WeaponSet\n"
              "    Conditions = None\n"
              "      Weapon = PRIMARY JeepRocket\n"
              "    Weapon = SECONDARY JeepGun\n"
              "    Weapon = TERTIARY TankGun\n"
              "  End\n"
              "End\n");
}

}  // namespace
}  // namespace qor_editor
