/*
 * Checks the edits that add or take away whole objects in a map: copy, override, remove and
 * revert. Each works on the text of map.ini and, for names, on the string file, and the tests
 * compare the full text afterwards. Removing and reverting also sweep out command sets, buttons
 * and weapons that nothing names any more. Some tests call the MapLayer methods directly, others
 * go through runLayerEdit to check the message as well.
 */
#include "core/layer/layer_object_edits.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "tests/core/layer/layer_edit_game.h"

namespace qor_editor {
namespace {

using layer_test::EditFixture;

// One entry for a copy and one for a changed game object. Deleting or reverting one of them must
// leave the other's entry alone.
const char* const kStrings =
    "MAP:MyTank\n\"Mine\"\nEND\n"
    "\n"
    "MAP:AmericaTank\n\"Changed tank\"\nEND\n";

// A copy is one empty ObjectReskin block, with the new name first and the source second. The rows
// fix its place in the file.
TEST(LayerObjectEdits, CopyWritesOneReskinBlockInItsPlace) {
    struct Row {
        const char* name;
        const char* before;
        const char* source;
        const char* copy;
        const char* after;
    };
    // The block goes after the copies already there and ahead of Object blocks, unless its source
    // is defined by the map itself. MyThing therefore follows the block of MapThing, and Second
    // follows First, so a source stands before its copy. The source is found whatever the case of
    // its letters, and americatank is written as it was given.
    const Row rows[] = {
        {"into an empty map.ini", "", "AmericaTank", "MyTank", "ObjectReskin MyTank AmericaTank\nEnd\n"},
        {"before the first object block", "Weapon W\nEnd\n\nObject AmericaJeep\nEnd\n", "americatank",
         "MyTank", "Weapon W\nEnd\n\nObjectReskin MyTank americatank\nEnd\n\nObject AmericaJeep\nEnd\n"},
        {"after the copies already there",
         "ObjectReskin First AmericaJeep\nEnd\n\nCommandSet JeepSet\n  1 = Command_Fire\nEnd\n", "First",
         "Second",
         "ObjectReskin First AmericaJeep\nEnd\n\nObjectReskin Second First\nEnd\n\n"
         "CommandSet JeepSet\n  1 = Command_Fire\nEnd\n"},
        {"after the block of an object only map.ini defines",
         "Object MapThing\n  Side = Neutral\nEnd\n\nCommandSet JeepSet\n  1 = Command_Fire\nEnd\n",
         "MapThing", "MyThing",
         "Object MapThing\n  Side = Neutral\nEnd\n\nObjectReskin MyThing MapThing\nEnd\n\n"
         "CommandSet JeepSet\n  1 = Command_Fire\nEnd\n"},
    };
    for (const Row& row : rows) {
        EditFixture fixture(row.before);
        LayerEditOutcome outcome = runLayerEdit(fixture.layer, commands::CopyObject{row.source, row.copy});
        EXPECT_EQ(outcome.refusal, "") << row.name;
        EXPECT_EQ(outcome.message,
                  std::string("Copied ") + row.source + " as " + row.copy + " (this map only)")
            << row.name;
        EXPECT_EQ(fixture.ini(), row.after) << row.name;
        EXPECT_EQ(fixture.errors(), "") << row.name;
        const LayerObject* copy = fixture.layer.find(row.copy);
        // Stops here if the copy is not found, since the next line reads through the pointer.
        ASSERT_NE(copy, nullptr) << row.name;
        EXPECT_EQ(copy->kind, LayerKind::copy) << row.name;
    }
}

// Letter case counts differently by edit. A new name clashes with an existing one in any case, so
// AMERICAJEEP is refused, while remove wants the exact spelling and does not take mytank for
// MyTank.
TEST(LayerObjectEdits, RefusalsLeaveTheFilesAsTheyWere) {
    struct Row {
        const char* name;
        const char* ini;
        std::function<std::string(MapLayer&)> edit;
        const char* refusal;
    };
    // Holds one object of each kind: a copy, an object only the map defines, and an override of a
    // game object. AmericaTank stays untouched. Remove accepts the first two kinds and revert the
    // third, so the rows try each edit on the wrong kind.
    const char* const ini =
        "ObjectReskin MyTank AmericaTank\nEnd\n\nObject MapThing\nEnd\n\nObject AmericaJeep\nEnd\n";
    const Row rows[] = {
        {"copy of nothing", ini, [](MapLayer& l) { return l.copy("Nothing", "MyNew"); }, "No object Nothing"},
        {"copy under a bad name", ini, [](MapLayer& l) { return l.copy("AmericaTank", "My-New"); },
         "A name is letters, digits and _ only"},
        {"copy under a game name in other letters", ini,
         [](MapLayer& l) { return l.copy("AmericaTank", "AMERICAJEEP"); },
         "There is an object AMERICAJEEP already"},
        {"copy under a copy's name", ini, [](MapLayer& l) { return l.copy("AmericaTank", "MyTank"); },
         "There is an object MyTank already"},
        {"override of DefaultThingTemplate", ini,
         [](MapLayer& l) { return l.override("DefaultThingTemplate"); },
         "No object DefaultThingTemplate in the game"},
        {"override of nothing", ini, [](MapLayer& l) { return l.override("Nothing"); },
         "No object Nothing in the game"},
        {"delete of an override", ini, [](MapLayer& l) { return l.remove("AmericaJeep"); },
         "AmericaJeep is not an object of this map (Revert changes a game object back)"},
        {"delete of a game object", ini, [](MapLayer& l) { return l.remove("AmericaTank"); },
         "AmericaTank is not an object of this map (Revert changes a game object back)"},
        {"delete with other letters", ini, [](MapLayer& l) { return l.remove("mytank"); },
         "mytank is not an object of this map (Revert changes a game object back)"},
        {"revert of a copy", ini, [](MapLayer& l) { return l.revert("MyTank"); },
         "MyTank is not a game object changed by this map"},
        {"revert of a map object", ini, [](MapLayer& l) { return l.revert("MapThing"); },
         "MapThing is not a game object changed by this map"},
        {"revert of an untouched game object", ini, [](MapLayer& l) { return l.revert("AmericaTank"); },
         "AmericaTank is not a game object changed by this map"},
    };
    for (const Row& row : rows) {
        EditFixture fixture(row.ini, std::string_view(kStrings));
        LayerFiles before = fixture.layer.files;
        EXPECT_EQ(row.edit(fixture.layer), row.refusal) << row.name;
        EXPECT_TRUE(fixture.layer.files == before) << row.name;
    }
}

// The new Object block goes between the existing copy and the CommandButton. An override without
// any field is still an edit, and find reports the object as one.
TEST(LayerObjectEdits, OverrideAddsAnObjectBlockOnce) {
    EditFixture fixture("ObjectReskin MyTank AmericaTank\nEnd\n\nCommandButton B\n  Command = STOP\nEnd\n");
    LayerEditOutcome first = runLayerEdit(fixture.layer, commands::OverrideObject{"AmericaJeep"});
    EXPECT_EQ(first, (LayerEditOutcome{"", "AmericaJeep is edited for this map"}));
    const std::string once =
        "ObjectReskin MyTank AmericaTank\nEnd\n\nObject AmericaJeep\nEnd\n\nCommandButton B\n  Command = "
        "STOP\nEnd\n";
    EXPECT_EQ(fixture.ini(), once);
    ASSERT_NE(fixture.layer.find("AmericaJeep"), nullptr);
    EXPECT_EQ(fixture.layer.find("AmericaJeep")->kind, LayerKind::override);

    // Repeating the edit succeeds with the same message but adds no text. For MyTank the
    // ObjectReskin block is enough, so no Object block is made until a field is set.
    EXPECT_EQ(runLayerEdit(fixture.layer, commands::OverrideObject{"AmericaJeep"}), first);
    EXPECT_EQ(runLayerEdit(fixture.layer, commands::OverrideObject{"MyTank"}),
              (LayerEditOutcome{"", "MyTank is edited for this map"}));
    EXPECT_EQ(fixture.ini(), once) << "a name with a block of its own is edited already";
}

// The last argument of runLayerEdit is the number of objects on the map that use the name. With 2
// the delete is refused and the files stay equal to the copy taken before; with 0 it goes ahead.
TEST(LayerObjectEdits, DeleteIsRefusedWhilePlacedObjectsUseIt) {
    EditFixture fixture("ObjectReskin MyTank AmericaTank\nEnd\n", std::string_view(kStrings));
    LayerFiles before = fixture.layer.files;
    EXPECT_EQ(runLayerEdit(fixture.layer, commands::RemoveObject{"MyTank"}, 2).refusal,
              "2 objects on the map are MyTank; delete them first");
    EXPECT_TRUE(fixture.layer.files == before);

    LayerEditOutcome done = runLayerEdit(fixture.layer, commands::RemoveObject{"MyTank"}, 0);
    EXPECT_EQ(done, (LayerEditOutcome{"", "Deleted MyTank from this map"}));
    EXPECT_EQ(fixture.ini(), "");
    // The MyTank entry goes, but the blank line that followed it stays, which is why the text
    // starts with a line break.
    EXPECT_EQ(fixture.str(), "\nMAP:AmericaTank\n\"Changed tank\"\nEND\n");
    EXPECT_EQ(fixture.layer.find("MyTank"), nullptr);
}

// A sweep has to go on until nothing more falls out, because removing one block can leave another
// without a user.
TEST(LayerObjectEdits, DeleteSweepsWhatOnlyTheObjectNamed) {
    struct Row {
        const char* name;
        const char* before;
        const char* object;
        const char* after;
    };
    // In the first row the object's set goes, then Command_MyFire, which just that set named.
    // Command_Shared stays because JeepSet names it, and Command_BuildJeep stays although no set
    // names it now, as it builds another object. In the second row the button that builds MyJeep
    // goes along with its slot lines; this empties JeepSet, which goes too, while AmericaTankSet
    // keeps slot 3. Names in comments do not count as uses, so Gun_MyTank goes. The last row
    // removes both blocks of MapThing and the unused weapon, but keeps the free comment.
    const Row rows[] = {
        {"its own set, then the buttons only that set named",
         "ObjectReskin MyTank AmericaTank\nEnd\n"
         "\n"
         "Object MyTank\n  CommandSet = MyTankCommandSet\nEnd\n"
         "\n"
         "CommandButton Command_MyFire\n  Command = FIRE_WEAPON\nEnd\n"
         "\n"
         "CommandButton Command_Shared\n  Command = STOP\nEnd\n"
         "\n"
         "CommandButton Command_BuildJeep\n  Command = UNIT_BUILD\n  Object = AmericaJeep\nEnd\n"
         "\n"
         "CommandSet MyTankCommandSet\n  1 = Command_MyFire\n  2 = Command_Shared\n  3 = "
         "Command_BuildJeep\nEnd\n"
         "\n"
         "CommandSet JeepSet\n  2 = Command_Shared\nEnd\n",
         "MyTank",
         "CommandButton Command_Shared\n  Command = STOP\nEnd\n"
         "\n"
         "CommandButton Command_BuildJeep\n  Command = UNIT_BUILD\n  Object = AmericaJeep\nEnd\n"
         "\n"
         "CommandSet JeepSet\n  2 = Command_Shared\nEnd\n"},
        {"a build button of the deleted copy goes with its slot lines, then the emptied set",
         "ObjectReskin MyJeep AmericaJeep\nEnd\n"
         "\n"
         "CommandButton Command_BuildMyJeep\n  Command = UNIT_BUILD\n  Object = MyJeep\nEnd\n"
         "\n"
         "CommandSet JeepSet\n  3 = Command_BuildMyJeep\nEnd\n"
         "\n"
         "CommandSet AmericaTankSet\n  3 = Command_Stop\n  4 = Command_BuildMyJeep ; late\nEnd\n",
         "MyJeep", "CommandSet AmericaTankSet\n  3 = Command_Stop\nEnd\n"},
        {"a weapon named only in a comment goes, one named in a field stays",
         "Weapon Gun_MyTank\n  PrimaryDamage = 1.0\nEnd\n"
         "\n"
         "Weapon Used_MyTank\n  PrimaryDamage = 2.0\nEnd\n"
         "\n"
         "ObjectReskin MyTank AmericaTank\nEnd\n"
         "\n"
         "Object MyTank\n  WeaponSet\n    Conditions = None\n    Weapon = PRIMARY Gun_MyTank\n  End\nEnd\n"
         "\n"
         "Object AmericaJeep\n  ; Gun_MyTank was here\n  WeaponSet\n    Conditions = None\n"
         "    Weapon = PRIMARY Used_MyTank\n  End\nEnd\n",
         "MyTank",
         "Weapon Used_MyTank\n  PrimaryDamage = 2.0\nEnd\n"
         "\n"
         "Object AmericaJeep\n  ; Gun_MyTank was here\n  WeaponSet\n    Conditions = None\n"
         "    Weapon = PRIMARY Used_MyTank\n  End\nEnd\n"},
        {"a map object with two blocks, and a weapon nothing names",
         "Object MapThing\nEnd\n\nObject MapThing\n  Side = Neutral\nEnd\n\n; kept\nWeapon Loose\nEnd\n",
         "MapThing", "; kept\n"},
    };
    for (const Row& row : rows) {
        EditFixture fixture(row.before);
        EXPECT_EQ(fixture.layer.remove(row.object), "") << row.name;
        EXPECT_EQ(fixture.ini(), row.after) << row.name;
    }
}

// Several edits followed by one revert must give back the starting files exactly, including CRLF
// line ends, the leading comment and the map's other override.
TEST(LayerObjectEdits, RevertGivesTheOriginalBytesBack) {
    const char* const ini =
        "; my map\r\n"
        "Object AmericaJeep\r\n"
        "  Side = China\r\n"
        "End\r\n"
        "\r\n"
        "CommandSet JeepSet\r\n"
        "  1 = Command_Fire\r\n"
        "End\r\n";
    const char* const str = "MAP:Name\r\n\"Dust\"\r\nEND\r\n";
    EditFixture fixture(ini, std::string_view(str));
    LayerFiles original = fixture.layer.files;
    // The four edits leave an Object block, a string entry and a weapon copy with its set, so the
    // revert has something to undo in both files. A failed step ends the test at once.
    ASSERT_EQ(fixture.layer.override("AmericaTank"), "");
    ASSERT_EQ(fixture.layer.setDisplayName("AmericaTank", "My tank"), "");
    ASSERT_EQ(fixture.layer.setBuildCost("AmericaTank", 900), "");
    ASSERT_EQ(fixture.layer.setWeaponDamage("AmericaTank", 0, 55.0f), "");
    // Without this check the comparison below would also pass if the edits had written nothing.
    ASSERT_NE(fixture.ini(), ini);

    LayerEditOutcome outcome = runLayerEdit(fixture.layer, commands::RevertObject{"AmericaTank"});
    EXPECT_EQ(outcome, (LayerEditOutcome{"", "AmericaTank is the game's again"}));
    EXPECT_EQ(fixture.ini(), ini);
    EXPECT_EQ(fixture.str(), str);
    // Goes further than the text: line ends and flags of the parsed documents must match too.
    EXPECT_TRUE(fixture.layer.files == original);
    EXPECT_EQ(fixture.layer.find("AmericaTank"), nullptr);
}

// Reverting a game object also takes the map's block for the command set that object uses, here
// AmericaTankSet. Command_Extra was named just there and goes with it. JeepSet belongs to another
// object, so it and Command_Kept stay.
TEST(LayerObjectEdits, RevertTakesTheMapsChangesOfTheGameSetAlong) {
    EditFixture fixture(
        "Object AmericaTank\n  DisplayName = MAP:AmericaTank\nEnd\n"
        "\n"
        "CommandButton Command_Extra\n  Command = STOP\nEnd\n"
        "\n"
        "CommandButton Command_Kept\n  Command = STOP\nEnd\n"
        "\n"
        "CommandSet AmericaTankSet\n  3 = Command_Extra\nEnd\n"
        "\n"
        "CommandSet JeepSet\n  4 = Command_Kept\nEnd\n",
        std::string_view(kStrings));
    EXPECT_EQ(fixture.layer.revert("AmericaTank"), "");
    EXPECT_EQ(
        fixture.ini(),
        "CommandButton Command_Kept\n  Command = STOP\nEnd\n\nCommandSet JeepSet\n  4 = Command_Kept\nEnd\n");
    // The reverted object's string entry goes, and the entry for MyTank stays with the blank line
    // after it.
    EXPECT_EQ(fixture.str(), "MAP:MyTank\n\"Mine\"\nEND\n\n");
}

// The sweep reaches past the reverted object: the AmericaTankSet block has no slot lines and goes,
// although the revert names AmericaJeep.
TEST(LayerObjectEdits, RevertDropsAnEmptyGameSetBlock) {
    EditFixture fixture("Object AmericaJeep\n  Side = China\nEnd\n\nCommandSet AmericaTankSet\nEnd\n");
    EXPECT_EQ(fixture.layer.revert("AmericaJeep"), "");
    EXPECT_EQ(fixture.ini(), "");
    // The result is an empty string, not nullopt. The string file in the display name test is
    // absent again after clearing because that map had none at first.
    EXPECT_EQ(fixture.layer.iniText(), std::string()) << "a map that came with map.ini keeps one";
}

// A block without a name cannot be named by anything, so a plain search for users would count it
// as unused. The sweep must pass it over and leave its text as it is.
TEST(LayerObjectEdits, ANamelessBlockIsNotSwept) {
    EditFixture fixture("ObjectReskin MyTank AmericaTank\nEnd\n\nCommandButton\n  Command = STOP\nEnd\n");
    EXPECT_EQ(fixture.layer.remove("MyTank"), "");
    EXPECT_EQ(fixture.ini(), "CommandButton\n  Command = STOP\nEnd\n");
}

}  // namespace
}  // namespace qor_editor
