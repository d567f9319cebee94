/*
 * Checks the edits that change one property of an object and write the result into a map's own
 * files. A test gives an EditFixture the starting map.ini text and, where needed, string file
 * text, calls a setter on fixture.layer and compares the complete text that results. A setter
 * returns an empty string on success and a refusal sentence otherwise. Expected texts are exact,
 * so block order, blank lines, indentation and trailing comments all count. The last test goes
 * through runLayerEdit instead, which takes a command struct and also returns a message.
 */
#include "core/layer/layer_field_edits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "tests/core/layer/layer_edit_game.h"

namespace qor_editor {
namespace {

using layer_test::EditFixture;
using Edit = std::function<std::string(MapLayer&)>;

// A name touches two files: map.ini gets a DisplayName that points to a label, and the string file
// gets the text under that label. The label is MAP: plus the object name, so AmericaJeep gives
// MAP:AmericaJeep. The new Object block goes ahead of the CommandButton block, with one blank line
// between them.
TEST(LayerFieldEdits, DisplayNameOnAnUntouchedGameObject) {
    EditFixture fixture("CommandButton B\n  Command = STOP\nEnd\n");
    EXPECT_EQ(fixture.layer.setDisplayName("AmericaJeep", "My \"jeep\""), "");
    EXPECT_EQ(fixture.ini(),
              "Object AmericaJeep\n  DisplayName = MAP:AmericaJeep\nEnd\n\nCommandButton B\n  Command = "
              "STOP\nEnd\n");
    // Quotes inside the name are escaped in the file, while displayText below must give them back
    // unescaped. A change to the writer therefore needs the matching change in the reader.
    EXPECT_EQ(fixture.str(), "MAP:AmericaJeep\n\"My \\\"jeep\\\"\"\nEND\n");
    ASSERT_NE(fixture.layer.find("AmericaJeep"), nullptr);
    EXPECT_EQ(fixture.layer.find("AmericaJeep")->displayText, "My \"jeep\"");

    // An empty name takes away both the DisplayName line and the string entry. The Object block
    // stays, now empty, so the object still counts as edited by the map.
    EXPECT_EQ(fixture.layer.setDisplayName("AmericaJeep", ""), "");
    EXPECT_EQ(fixture.ini(), "Object AmericaJeep\nEnd\n\nCommandButton B\n  Command = STOP\nEnd\n");
    // Once its one entry is gone, the string file is absent again (nullopt) rather than present
    // and empty, because this fixture started without one.
    EXPECT_EQ(fixture.layer.stringsText(), std::nullopt) << "the map came without map.str";
    EXPECT_EQ(fixture.layer.setDisplayName("AmericaJeep", ""), "") << "clearing twice is no error";
}

// The name of a copy also has to reach the buttons that build it. A button gets the TextLabel when
// its Command is a unit build and its Object is the copy. The lower-case unit_build matches too.
// Command_ConstructAmericaTank names MyTank but has no Command line, and Command_BuildOther builds
// another object, so neither changes.
TEST(LayerFieldEdits, DisplayNameOnACopyLabelsTheMapsBuildButtons) {
    EditFixture fixture(
        "ObjectReskin MyTank AmericaTank\nEnd\n"
        "\n"
        "CommandButton Command_BuildMyTank\n  Command = unit_build\n  Object = MyTank\nEnd\n"
        "\n"
        "CommandButton Command_ConstructAmericaTank\n  Object = MyTank\nEnd\n"
        "\n"
        "CommandButton Command_BuildOther\n  Command = UNIT_BUILD\n  Object = AmericaJeep\nEnd\n",
        std::string_view("MAP:Name\r\n\"Dust\"\r\nEND\r\n"));
    EXPECT_EQ(fixture.layer.setDisplayName("MyTank", "Desert tank"), "");
    // DisplayName does not go into the ObjectReskin block. It goes into a separate Object block of
    // the same name, placed right after it.
    EXPECT_EQ(fixture.ini(),
              "ObjectReskin MyTank AmericaTank\nEnd\n"
              "\n"
              "Object MyTank\n  DisplayName = MAP:MyTank\nEnd\n"
              "\n"
              "CommandButton Command_BuildMyTank\n  Command = unit_build\n  Object = MyTank\n"
              "  TextLabel = MAP:MyTank\nEnd\n"
              "\n"
              "CommandButton Command_ConstructAmericaTank\n  Object = MyTank\nEnd\n"
              "\n"
              "CommandButton Command_BuildOther\n  Command = UNIT_BUILD\n  Object = AmericaJeep\nEnd\n");
    // The added entry takes the CRLF line ends of the string file already there, although map.ini
    // in the same map uses LF. A blank line separates it from the entry before.
    EXPECT_EQ(fixture.str(), "MAP:Name\r\n\"Dust\"\r\nEND\r\n\r\nMAP:MyTank\r\n\"Desert tank\"\r\nEND\r\n");
    EXPECT_EQ(fixture.layer.find("MyTank")->displayText, "Desert tank");
}

// Covers the setters that write one field or one small block. The rows fix where the text lands:
// an existing Object block is reused with its own indentation, the later one wins when there are
// two, and an object without one gets a new block.
TEST(LayerFieldEdits, SimpleFieldsGoIntoTheEditBlock) {
    struct Row {
        const char* name;
        const char* before;
        // Takes the layer by reference and returns the setter's refusal, so one loop can run
        // setters with different parameters.
        Edit edit;
        const char* after;
    };
    // Times, scales and tints are written with at least one decimal (0.0f becomes 0.0, 12.5f stays
    // 12.5), costs as whole numbers. White, 1.0 in all three channels, depends on the object: on a
    // game object it removes the ColorTint line, but on a copy or an object the map defines it is
    // written out. An armor edit writes a whole ArmorSet block, even for AmericaJeep, which has
    // none to copy.
    const Row rows[] = {
        {"largest build cost", "", [](MapLayer& l) { return l.setBuildCost("AmericaJeep", 65535); },
         "Object AmericaJeep\n  BuildCost = 65535\nEnd\n"},
        {"zero build time", "", [](MapLayer& l) { return l.setBuildTime("AmericaJeep", 0.0f); },
         "Object AmericaJeep\n  BuildTime = 0.0\nEnd\n"},
        {"scale rewrites the field and keeps its comment",
         "Object AmericaJeep\n\tScale = 2.0 ; big\n\tSide = China\nEnd\n",
         [](MapLayer& l) { return l.setScale("AmericaJeep", 1.25f); },
         "Object AmericaJeep\n\tScale = 1.25 ; big\n\tSide = China\nEnd\n"},
        {"a field goes into the later of two blocks",
         "Object AmericaJeep\n  Side = China\nEnd\nObject AmericaJeep\n    Side = GLA\nEnd\n",
         [](MapLayer& l) { return l.setBuildCost("AmericaJeep", 0); },
         "Object AmericaJeep\n  Side = China\nEnd\nObject AmericaJeep\n    Side = GLA\n    BuildCost = "
         "0\nEnd\n"},
        {"a copy gets an edit block of its own", "ObjectReskin MyTank AmericaTank\nEnd\n",
         [](MapLayer& l) { return l.setBuildTime("MyTank", 12.5f); },
         "ObjectReskin MyTank AmericaTank\nEnd\n\nObject MyTank\n  BuildTime = 12.5\nEnd\n"},
        {"white on an override removes its tint",
         "Object AmericaJeep\n  ColorTint = R:0.5 G:0.5 B:0.5\n  Side = China\nEnd\n",
         [](MapLayer& l) { return l.setTint("AmericaJeep", 1.0f, 1.0f, 1.0f); },
         "Object AmericaJeep\n  Side = China\nEnd\n"},
        {"white on an untouched game object still makes the block", "",
         [](MapLayer& l) { return l.setTint("AmericaJeep", 1.0f, 1.0f, 1.0f); }, "Object AmericaJeep\nEnd\n"},
        {"white on a copy is written out", "ObjectReskin MyTank AmericaTank\nEnd\n",
         [](MapLayer& l) { return l.setTint("MyTank", 1.0f, 1.0f, 1.0f); },
         "ObjectReskin MyTank AmericaTank\nEnd\n\nObject MyTank\n  ColorTint = R:1.0 G:1.0 B:1.0\nEnd\n"},
        {"white on a map object is written out", "Object MapThing\nEnd\n",
         [](MapLayer& l) { return l.setTint("MapThing", 1.0f, 1.0f, 1.0f); },
         "Object MapThing\n  ColorTint = R:1.0 G:1.0 B:1.0\nEnd\n"},
        {"a tint", "", [](MapLayer& l) { return l.setTint("AmericaJeep", 0.5f, 0.0f, 2.0f); },
         "Object AmericaJeep\n  ColorTint = R:0.5 G:0.0 B:2.0\nEnd\n"},
        {"armor rewrites the copied armor set", "",
         [](MapLayer& l) { return l.setArmor("AmericaTank", "JeepArmor"); },
         "Object AmericaTank\n  ArmorSet\n    Conditions = None\n    Armor = JeepArmor\n  End\nEnd\n"},
        {"armor the map defines, on an object without an armor set",
         "Armor MapArmor\n  Armor = DEFAULT 50%\nEnd\n",
         [](MapLayer& l) { return l.setArmor("AmericaJeep", "MapArmor"); },
         "Armor MapArmor\n  Armor = DEFAULT 50%\nEnd\n\n"
         "Object AmericaJeep\n  ArmorSet\n    Conditions = None\n    Armor = MapArmor\n  End\nEnd\n"},
    };
    // A fresh fixture for each row keeps one edit from showing up in the next row's text.
    for (const Row& row : rows) {
        EditFixture fixture(row.before);
        EXPECT_EQ(row.edit(fixture.layer), "") << row.name;
        EXPECT_EQ(fixture.ini(), row.after) << row.name;
        // Matching text alone is not enough: the edited layer must also report no errors, for
        // instance for the armor that the last row defines in the map itself.
        EXPECT_EQ(fixture.errors(), "") << row.name;
    }
}

// A refused edit must change nothing, so a setter has to finish its checks before it writes. A
// half-done edit would fail the comparison of the files even when the refusal sentence is right.
TEST(LayerFieldEdits, RefusalsBeforeAnyChange) {
    // Comparisons with NaN are false, so a plain test for "below 0" lets it through. Infinity
    // likewise passes a plain "above 0". The rows that use these two values hold the setters to
    // checks that catch them.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Row {
        const char* name;
        Edit edit;
        const char* refusal;
    };
    // The rows sit at the edges of the ranges: 65536 is refused where 65535 is accepted in the
    // test above, and a scale or health of 0 is refused while a cost, build time or damage of 0 is
    // in range. Weapon slots run from 0 to 2 for PRIMARY, SECONDARY and TERTIARY, so -1 and 3 fall
    // just outside. Armor names must match letter for letter: tankarmor is refused although
    // TankArmor exists.
    const Row rows[] = {
        {"name of nothing", [](MapLayer& l) { return l.setDisplayName("Nothing", "x"); },
         "No object Nothing"},
        {"scale of nothing", [](MapLayer& l) { return l.setScale("Nothing", 1.0f); }, "No object Nothing"},
        {"scale 0", [](MapLayer& l) { return l.setScale("AmericaJeep", 0.0f); }, "Scale is a number above 0"},
        {"scale infinite", [=](MapLayer& l) { return l.setScale("AmericaJeep", inf); },
         "Scale is a number above 0"},
        {"negative tint", [](MapLayer& l) { return l.setTint("AmericaJeep", 1.0f, -0.1f, 1.0f); },
         "A color multiplier is 0 or more"},
        {"tint not a number", [=](MapLayer& l) { return l.setTint("AmericaJeep", 1.0f, 1.0f, nan); },
         "A color multiplier is 0 or more"},
        {"cost above the range", [](MapLayer& l) { return l.setBuildCost("AmericaJeep", 65536); },
         "BuildCost is a whole number from 0 to 65535"},
        {"negative cost", [](MapLayer& l) { return l.setBuildCost("AmericaJeep", -1); },
         "BuildCost is a whole number from 0 to 65535"},
        {"negative build time", [](MapLayer& l) { return l.setBuildTime("AmericaJeep", -0.5f); },
         "BuildTime is 0 seconds or more"},
        {"build time not a number", [=](MapLayer& l) { return l.setBuildTime("AmericaJeep", nan); },
         "BuildTime is 0 seconds or more"},
        {"health 0", [](MapLayer& l) { return l.setMaxHealth("AmericaJeep", 0.0f); },
         "Health is a number above 0"},
        {"health of nothing", [](MapLayer& l) { return l.setMaxHealth("Nothing", 5.0f); },
         "No object Nothing"},
        {"unknown armor", [](MapLayer& l) { return l.setArmor("AmericaJeep", "NoArmor"); },
         "No Armor NoArmor in Armor.ini"},
        {"armor in other letters", [](MapLayer& l) { return l.setArmor("AmericaJeep", "tankarmor"); },
         "No Armor tankarmor in Armor.ini"},
        {"weapon slot 3", [](MapLayer& l) { return l.setWeaponDamage("AmericaJeep", 3, 1.0f); },
         "The weapon slot is PRIMARY, SECONDARY or TERTIARY"},
        {"weapon slot -1", [](MapLayer& l) { return l.setWeaponDamage("AmericaJeep", -1, 1.0f); },
         "The weapon slot is PRIMARY, SECONDARY or TERTIARY"},
        {"negative damage", [](MapLayer& l) { return l.setWeaponDamage("AmericaJeep", 0, -1.0f); },
         "Damage is 0 or more"},
        {"an empty slot", [](MapLayer& l) { return l.setWeaponDamage("AmericaTank", 2, 1.0f); },
         "AmericaTank has no TERTIARY weapon"},
        {"no weapon set", [](MapLayer& l) { return l.setWeaponDamage("Ghost", 0, 1.0f); },
         "Ghost has no PRIMARY weapon"},
        {"a weapon nowhere in the game", [](MapLayer& l) { return l.setWeaponDamage("MapThing", 0, 1.0f); },
         "The weapon Phantom is not in the game data"},
        {"damage of nothing", [](MapLayer& l) { return l.setWeaponDamage("Nothing", 0, 1.0f); },
         "No object Nothing"},
    };
    // MapThing has a PRIMARY weapon here, but no data defines Phantom. The edit so gets past the
    // check for an empty slot and fails at the lookup of the weapon itself, which has a refusal of
    // its own.
    const char* const ini =
        "Object MapThing\n  WeaponSet\n    Conditions = None\n    Weapon = PRIMARY Phantom\n  End\nEnd\n";
    for (const Row& row : rows) {
        EditFixture fixture(ini, std::string_view("MAP:Name\n\"x\"\nEND\n"));
        // A full copy taken before the edit. Comparing with it covers the string file and the line
        // ends as well as the ini text, which is why the fixture also gets a string entry.
        LayerFiles before = fixture.layer.files;
        EXPECT_EQ(row.edit(fixture.layer), row.refusal) << row.name;
        EXPECT_TRUE(fixture.layer.files == before) << row.name;
    }
}

// The game's body module is not edited but replaced. ReplaceModule names the game's tag,
// ModuleTag_02, and the copied body inside carries a tag of its own, that name plus _Map. The
// body's other text comes along, such as the comment after MaxHealth.
TEST(LayerFieldEdits, HealthCopiesTheBodyModuleUnderATagOfTheMap) {
    EditFixture fixture;
    EXPECT_EQ(fixture.layer.setMaxHealth("AmericaTank", 500.0f), "");
    const char* const first =
        "Object AmericaTank\n"
        "  ReplaceModule ModuleTag_02\n"
        "    Body = ActiveBody ModuleTag_02_Map\n"
        "      MaxHealth = 500.0   ; full\n"
        "      InitialHealth = 500.0\n"
        "    End\n"
        "  End\n"
        "End\n";
    EXPECT_EQ(fixture.ini(), first);
    EXPECT_EQ(fixture.errors(), "");
    // The layer's view of the object must show the new value right after the edit, not just the
    // text.
    EXPECT_EQ(fixture.layer.find("AmericaTank")->info.maxHealth, std::optional<float>(500.0f));

    // Now the map has a body of its own, so its numbers are rewritten where they stand. Copying
    // again would nest a second ReplaceModule or give a tag with _Map twice.
    EXPECT_EQ(fixture.layer.setMaxHealth("AmericaTank", 650.5f), "");
    EXPECT_EQ(fixture.ini(),
              "Object AmericaTank\n"
              "  ReplaceModule ModuleTag_02\n"
              "    Body = ActiveBody ModuleTag_02_Map\n"
              "      MaxHealth = 650.5   ; full\n"
              "      InitialHealth = 650.5\n"
              "    End\n"
              "  End\n"
              "End\n")
        << "the second change edits the copy in place";
}

// Follows setMaxHealth to 300 through the places a body can come from: the game object, the source
// of a copy, or the map's own block. An object with no body, or with a body that has no tag to
// name in ReplaceModule, is refused.
TEST(LayerFieldEdits, HealthEditsOfOtherBodies) {
    struct Row {
        const char* name;
        const char* before;
        const char* object;
        const char* refusal;
        // Null in the rows that expect a refusal, where the loop then skips the text comparison.
        const char* after;
    };
    // InitialHealth does not simply follow the maximum. The jeep starts at 100, below its maximum,
    // and keeps 100.0 after the edit, while the tank copy goes to 300.0 in both fields. MapThing
    // has no InitialHealth line, so one is added with the new maximum. Its body belongs to the map
    // already and needs no ReplaceModule.
    const Row rows[] = {
        {"a starting health below the maximum stays", "", "AmericaJeep", "",
         "Object AmericaJeep\n"
         "  ReplaceModule ModuleTag_02\n"
         "    Body = ActiveBody ModuleTag_02_Map\n"
         "      MaxHealth = 300.0\n"
         "      InitialHealth = 100.0\n"
         "    End\n"
         "  End\n"
         "End\n"},
        {"a copy reads its source's body", "ObjectReskin MyTank AmericaTank\nEnd\n", "MyTank", "",
         "ObjectReskin MyTank AmericaTank\nEnd\n"
         "\n"
         "Object MyTank\n"
         "  ReplaceModule ModuleTag_02\n"
         "    Body = ActiveBody ModuleTag_02_Map\n"
         "      MaxHealth = 300.0   ; full\n"
         "      InitialHealth = 300.0\n"
         "    End\n"
         "  End\n"
         "End\n"},
        {"a body of the map's own block is edited in place",
         "Object MapThing\n  Body = ActiveBody Mine\n    MaxHealth = 5.0\n  End\nEnd\n", "MapThing", "",
         "Object MapThing\n  Body = ActiveBody Mine\n    MaxHealth = 300.0\n    InitialHealth = 300.0\n  "
         "End\nEnd\n"},
        {"no body anywhere", "", "Ghost", "Ghost has no Body module to change", nullptr},
        {"a body without a tag", "", "Rock", "Rock's Body module has no tag", nullptr},
    };
    for (const Row& row : rows) {
        EditFixture fixture(row.before);
        EXPECT_EQ(fixture.layer.setMaxHealth(row.object, 300.0f), row.refusal) << row.name;
        if (row.after != nullptr) {
            EXPECT_EQ(fixture.ini(), row.after) << row.name;
        }
    }
}

// A weapon can be shared by several objects, so the damage goes into a copy named weapon,
// underscore, object: TankGun becomes TankGun_AmericaTank. Other users of TankGun keep their
// damage.
TEST(LayerFieldEdits, DamageGoesIntoTheObjectsOwnWeaponCopy) {
    EditFixture fixture("CommandSet JeepSet\n  1 = Command_Fire\nEnd\n");
    EXPECT_EQ(fixture.layer.setWeaponDamage("AmericaTank", 0, 55.0f), "");
    // Both of the tank's weapon sets are written out, but just the one with Conditions = None
    // points to the copy. The CRATEUPGRADE_ONE set still names TankGunUp.
    const std::string sets =
        "Object AmericaTank\n"
        "  WeaponSet\n"
        "    Conditions = None\n"
        "    Weapon = PRIMARY TankGun_AmericaTank\n"
        "  End\n"
        "  WeaponSet\n"
        "    Conditions = CRATEUPGRADE_ONE\n"
        "    Weapon = PRIMARY TankGunUp\n"
        "  End\n"
        "End\n";
    // The Weapon block comes before the Object block that names it, and both come before the
    // CommandSet. AttackRange shows that the copy carries the weapon's other fields too.
    EXPECT_EQ(fixture.ini(),
              "Weapon TankGun_AmericaTank\n  PrimaryDamage = 55.0\n  AttackRange = 150.0\nEnd\n\n" + sets +
                  "\nCommandSet JeepSet\n  1 = Command_Fire\nEnd\n");
    EXPECT_EQ(fixture.errors(), "");
    const LayerObject* tank = fixture.layer.find("AmericaTank");
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ(tank->weapons[0], (LayerObject::Weapon{"TankGun_AmericaTank", 55.0f, true}));

    // The slot already names the object's own copy. The edit must see that and change the number
    // there, or the name would grow to TankGun_AmericaTank_AmericaTank.
    EXPECT_EQ(fixture.layer.setWeaponDamage("AmericaTank", 0, 70.0f), "");
    EXPECT_EQ(fixture.ini(),
              "Weapon TankGun_AmericaTank\n  PrimaryDamage = 70.0\n  AttackRange = 150.0\nEnd\n\n" + sets +
                  "\nCommandSet JeepSet\n  1 = Command_Fire\nEnd\n")
        << "the object's own copy is changed in place";
}

// The first half edits slot 1. The set is written out whole, so the PRIMARY line for JeepGun
// appears unchanged beside the new SECONDARY name.
TEST(LayerFieldEdits, DamageOfASecondaryWeaponOrAReusedCopy) {
    EditFixture jeep;
    EXPECT_EQ(jeep.layer.setWeaponDamage("AmericaJeep", 1, 12.0f), "");
    EXPECT_EQ(jeep.ini(),
              "Weapon JeepRocket_AmericaJeep\n  PrimaryDamage = 12.0  ; rockets\nEnd\n"
              "\n"
              "Object AmericaJeep\n"
              "  WeaponSet\n"
              "    Conditions = None\n"
              "    Weapon = PRIMARY JeepGun\n"
              "    Weapon = SECONDARY JeepRocket_AmericaJeep\n"
              "  End\n"
              "End\n");

    // A weapon with the name the copy would get is in the map already. It is reused: its damage
    // goes from 1.0 to 2.0 and the set is pointed to it. No AttackRange line appears, so the block
    // is not filled again from the game's weapon, and no second block of that name is added.
    EditFixture reused("Weapon TankGun_AmericaTank\n  PrimaryDamage = 1.0\nEnd\n");
    EXPECT_EQ(reused.layer.setWeaponDamage("AmericaTank", 0, 2.0f), "");
    EXPECT_EQ(reused.ini(),
              "Weapon TankGun_AmericaTank\n  PrimaryDamage = 2.0\nEnd\n"
              "\n"
              "Object AmericaTank\n"
              "  WeaponSet\n"
              "    Conditions = None\n"
              "    Weapon = PRIMARY TankGun_AmericaTank\n"
              "  End\n"
              "  WeaponSet\n"
              "    Conditions = CRATEUPGRADE_ONE\n"
              "    Weapon = PRIMARY TankGunUp\n"
              "  End\n"
              "End\n");
}

// Runs the edits as command structs through runLayerEdit, which returns a refusal and a message
// together. Numbers in the messages have the same form as in the files: 10.0f reads 10.0 and a
// cost of 800 has no decimals.
TEST(LayerFieldEdits, MessagesNameWhatWasDone) {
    struct Row {
        const char* name;
        std::function<LayerEditOutcome(MapLayer&)> run;
        const char* message;
    };
    const Row rows[] = {
        {"name",
         [](MapLayer& l) {
             return runLayerEdit(l, commands::SetDisplayName{"AmericaJeep", "Big jeep"});
         },
         "AmericaJeep: name \"Big jeep\""},
        {"scale",
         [](MapLayer& l) {
             return runLayerEdit(l, commands::SetScale{"AmericaJeep", 1.5f});
         },
         "AmericaJeep: scale 1.5"},
        {"cost",
         [](MapLayer& l) {
             return runLayerEdit(l, commands::SetBuildCost{"AmericaJeep", 800});
         },
         "AmericaJeep: cost 800"},
        {"time",
         [](MapLayer& l) {
             return runLayerEdit(l, commands::SetBuildTime{"AmericaJeep", 10.0f});
         },
         "AmericaJeep: build time 10.0 s"},
        {"health",
         [](MapLayer& l) {
             return runLayerEdit(l, commands::SetMaxHealth{"AmericaJeep", 250.0f});
         },
         "AmericaJeep: health 250.0"},
        {"armor",
         [](MapLayer& l) {
             return runLayerEdit(l, commands::SetArmor{"AmericaJeep", "TankArmor"});
         },
         "AmericaJeep: armor TankArmor"},
        {"tint",
         [](MapLayer& l) {
             return runLayerEdit(l, commands::SetTint{"AmericaJeep", 0.25f, 1.0f, 2.0f});
         },
         "AmericaJeep: color tint R:0.25 G:1.0 B:2.0"},
        {"damage",
         [](MapLayer& l) {
             return runLayerEdit(l, commands::SetWeaponDamage{"AmericaJeep", 1, 7.5f});
         },
         "AmericaJeep: SECONDARY damage 7.5"},
    };
    for (const Row& row : rows) {
        EditFixture fixture;
        // Comparing the whole outcome also proves that the refusal is empty.
        EXPECT_EQ(row.run(fixture.layer), (LayerEditOutcome{"", row.message})) << row.name;
    }
}

}  // namespace
}  // namespace qor_editor
