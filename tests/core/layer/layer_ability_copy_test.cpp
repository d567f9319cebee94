/*
 * Checks copying an ability, that is a command button plus the weapon or power module behind it,
 * from one object to another. Each case loads a map.ini text into a fresh layer, runs the copy and
 * compares the refusal and the whole resulting text. A success may write up to three things: the
 * object's block, a new button and a line in its command set. The last test runs the same edit as
 * a command to check the message.
 */
#include "core/layer/layer_ability_copy.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/core/layer/layer_edit_game.h"

namespace qor_editor {
namespace {

using layer_test::EditFixture;

// Goes into map.ini as the starting text of the cases that copy the power button.
constexpr const char* kDropButton =
    "CommandButton Command_Drop\n  Command = SPECIAL_POWER\n  SpecialPower = SuperweaponDrop\nEnd\n";

// One case: before and after are complete map.ini texts, and an empty refusal means the edit
// succeeds. A refused edit must leave the text as it was, so in those rows after repeats before.
struct Row {
    const char* name;
    std::string before;
    std::function<std::string(MapLayer&)> edit;
    const char* refusal;
    std::string after;
};

void runRows(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        // A new fixture for each row keeps one edit from changing the next row's start.
        EditFixture fixture(row.before);
        EXPECT_EQ(row.edit(fixture.layer), row.refusal) << row.name;
        EXPECT_EQ(fixture.ini(), row.after) << row.name;
        if (std::string(row.refusal).empty()) {
            EXPECT_EQ(fixture.errors(), "") << row.name << ": the edit left map.ini readable";
        }
    }
}

// The last argument is the command set slot, and 0 asks for the first free one. The tank's PRIMARY
// is taken by TankGun, so the jeep's gun goes to SECONDARY. Command_Fire would fire the wrong
// weapon there, so a button named after the new slot is written too. When the object has the
// weapon already, the button is reused and no object block appears.
TEST(LayerAbilityCopy, WeaponButtons) {
    // The source's line names PRIMARY, but the copy must name SECONDARY, the slot the weapon ends
    // up in, and it loses the comment. The NONE in the VETERAN set must not be picked up.
    const std::string gunner =
        "Object MyGunner\n  CommandSet = JeepSet\n  WeaponSet\n    Conditions = None\n    Weapon = PRIMARY JeepRocket\n"
        "    AutoChooseSources = PRIMARY FROM_PLAYER FROM_AI ; both\n  End\n"
        "  WeaponSet\n    Conditions = VETERAN\n    AutoChooseSources = PRIMARY NONE\n  End\nEnd\n";
    runRows({
        {"a weapon lands in the first free slot with a button for that slot", "",
         [](MapLayer& l) { return l.copyAbility("AmericaTank", "AmericaJeep", "Command_Fire", 0); }, "",
         std::string("Object AmericaTank\n") +
             "  WeaponSet\n    Conditions = None\n    Weapon = PRIMARY TankGun\n    Weapon = SECONDARY JeepGun\n  End\n"
             "  WeaponSet\n    Conditions = CRATEUPGRADE_ONE\n    Weapon = PRIMARY TankGunUp\n  End\nEnd\n\n"
             "CommandButton Command_Fire_SECONDARY\n  Command = FIRE_WEAPON\n  WeaponSlot = SECONDARY\nEnd\n\n"
             "CommandSet AmericaTankSet\n  3 = Command_Fire_SECONDARY\nEnd\n"},
        {"a weapon the object has already writes no weapon line", "",
         [](MapLayer& l) { return l.copyAbility("AmericaTankDesert", "AmericaTank", "Command_Fire", 0); }, "",
         "CommandSet AmericaTankSet\n  3 = Command_Fire\nEnd\n"},
        {"the source's unconditioned AutoChooseSources comes along", gunner,
         [](MapLayer& l) { return l.copyAbility("AmericaTank", "MyGunner", "Command_Fire", 0); }, "",
         gunner +
             "\nObject AmericaTank\n"
             "  WeaponSet\n    Conditions = None\n    Weapon = PRIMARY TankGun\n    Weapon = SECONDARY "
             "JeepRocket\n    AutoChooseSources = SECONDARY FROM_PLAYER FROM_AI\n  End\n"
             "  WeaponSet\n    Conditions = CRATEUPGRADE_ONE\n    Weapon = PRIMARY TankGunUp\n  End\nEnd\n\n"
             "CommandButton Command_Fire_SECONDARY\n  Command = FIRE_WEAPON\n  WeaponSlot = SECONDARY\nEnd\n\n"
             "CommandSet AmericaTankSet\n  3 = Command_Fire_SECONDARY\nEnd\n"},
        {"an explicit slot overwrites, even beyond the control bar", "",
         [](MapLayer& l) { return l.copyAbility("AmericaTankDesert", "AmericaTank", "Command_Fire", 16); }, "",
         "CommandSet AmericaTankSet\n  16 = Command_Fire\nEnd\n"},
        {"an explicit slot overwrites a filled one", "",
         [](MapLayer& l) { return l.copyAbility("AmericaTankDesert", "AmericaTank", "Command_Fire", 2); }, "",
         "CommandSet AmericaTankSet\n  2 = Command_Fire\nEnd\n"},
    });
}

// The copied module's tag gets the source's name added, ModuleTag_03 becoming
// ModuleTag_03_AmericaTank. In the second row the source has no such module, and the copy still
// succeeds because the object's own module is enough. In the third row there is nothing to copy
// except the button's place in the set.
TEST(LayerAbilityCopy, SpecialPowerButtons) {
    runRows({
        {"the source's power modules go into one AddModule block", kDropButton,
         [](MapLayer& l) { return l.copyAbility("AmericaJeep", "AmericaTank", "Command_Drop", 0); }, "",
         std::string("Object AmericaJeep\n  AddModule\n    Behavior = OCLSpecialPower ModuleTag_03_AmericaTank\n"
                     "      SpecialPowerTemplate = SuperweaponDrop\n      OCL = OCL_Drop\n    End\n  End\nEnd\n\n") +
             kDropButton + "\nCommandSet JeepSet\n  2 = Command_Drop\nEnd\n"},
        {"a power the object has already only places the button", kDropButton,
         [](MapLayer& l) { return l.copyAbility("AmericaTank", "AmericaJeep", "Command_Drop", 0); }, "",
         std::string(kDropButton) + "\nCommandSet AmericaTankSet\n  3 = Command_Drop\nEnd\n"},
        {"a button without power or weapon is only placed", "",
         [](MapLayer& l) { return l.copyAbility("AmericaJeep", "AmericaTank", "Command_Stop", 4); }, "",
         "CommandSet JeepSet\n  4 = Command_Stop\nEnd\n"},
    });
}

// The rows cover names that are not found, a missing weapon or module on the source, and no room
// on the target. The text must stay untouched, so the checks have to come before the first write.
TEST(LayerAbilityCopy, Refusals) {
    std::string full = "Object MyThing\n  CommandSet = FullSet\nEnd\n\nCommandSet FullSet\n";
    // Fills slots 1 to 14. The search for a free slot ends at 14, although a slot given by number
    // may go up to 18.
    for (int n = 1; n <= 14; ++n) {
        full += "  " + std::to_string(n) + " = Command_Stop\n";
    }
    full += "End\n";
    // None of the three weapons is JeepGun. With JeepGun among them the copy could reuse its slot
    // and would not need a free one.
    const std::string triple =
        "Object Triple\n  WeaponSet\n    Conditions = None\n    Weapon = PRIMARY TankGun\n    Weapon = SECONDARY "
        "TankGunUp\n    Weapon = TERTIARY JeepRocket\n  End\nEnd\n";
    const std::string mapButton = "CommandButton Command_Third\n  Command = FIRE_WEAPON\n  WeaponSlot = TERTIARY\nEnd\n";
    runRows({
        {"no object", "", [](MapLayer& l) { return l.copyAbility("Nobody", "AmericaTank", "Command_Fire", 0); },
         "No object Nobody", ""},
        {"no source", "", [](MapLayer& l) { return l.copyAbility("AmericaTank", "Nobody", "Command_Fire", 0); },
         "No object Nobody", ""},
        {"no button", "", [](MapLayer& l) { return l.copyAbility("AmericaTank", "AmericaJeep", "Command_Nope", 0); },
         "No CommandButton Command_Nope", ""},
        {"a full control bar", full, [](MapLayer& l) { return l.copyAbility("MyThing", "AmericaJeep", "Command_Fire", 0); },
         "MyThing's command set is full (14 buttons)", full},
        {"no module with the power", kDropButton,
         [](MapLayer& l) { return l.copyAbility("AmericaJeep", "Rock", "Command_Drop", 0); },
         "Rock has no module with the special power SuperweaponDrop", kDropButton},
        {"no weapon in the button's slot", mapButton,
         [](MapLayer& l) { return l.copyAbility("AmericaTank", "AmericaJeep", "Command_Third", 0); },
         "AmericaJeep has no TERTIARY weapon for Command_Third", mapButton},
        {"a source without weapons names PRIMARY", "",
         [](MapLayer& l) { return l.copyAbility("AmericaTank", "Rock", "Command_Fire", 0); },
         "Rock has no PRIMARY weapon for Command_Fire", ""},
        {"no free weapon slot", triple, [](MapLayer& l) { return l.copyAbility("Triple", "AmericaJeep", "Command_Fire", 1); },
         "Triple has no free weapon slot (PRIMARY, SECONDARY and TERTIARY are taken)", triple},
        {"a slot out of range", "", [](MapLayer& l) { return l.copyAbility("AmericaTank", "AmericaJeep", "Command_Fire", 19); },
         "A command set slot is 1 to 18", ""},
    });
}

// The command's fields are the receiving object, the source, the button and the slot. The line
// lands in AmericaTankSet, the same set that copies onto AmericaTank write to.
TEST(LayerAbilityCopy, MessageNamesSourceAndButton) {
    EditFixture fixture;
    LayerEditOutcome outcome =
        runLayerEdit(fixture.layer, commands::CopyAbility{"AmericaTankDesert", "AmericaTank", "Command_Fire", 5});
    EXPECT_EQ(outcome.refusal, "");
    EXPECT_EQ(outcome.message, "AmericaTankDesert has AmericaTank's Command_Fire");
    EXPECT_EQ(fixture.ini(), "CommandSet AmericaTankSet\n  5 = Command_Fire\nEnd\n");
}

}  // namespace
}  // namespace qor_editor
