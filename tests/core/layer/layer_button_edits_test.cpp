/*
 * Checks edits of an object's command buttons against a small sample game. Most cases are table
 * rows: runRows loads a row's starting map.ini into a fresh EditFixture, calls its edit, then
 * compares the returned refusal and the complete map.ini text. The tests for set names, for the
 * free-slot search and for messages need several edits in a row, a bare array or an outcome
 * struct, so they do without runRows. Expected texts follow from the slots and buttons in
 * sampleGameFiles, so a change there shows up here.
 */
#include "core/layer/layer_button_edits.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/core/layer/layer_edit_game.h"

namespace qor_editor {
namespace {

using layer_test::EditFixture;
using Edit = std::function<std::string(MapLayer&)>;

// The texts are plain pointers that a row does not own. Rows built from full.c_str() or from a
// joined temporary string work because those strings live until the runRows call that receives the
// table has returned. Moving such a table into a variable would leave the temporaries' pointers
// dangling.
struct Row {
    const char* name;
    const char* before;
    Edit edit;
    // Empty when the edit must be accepted, otherwise the exact text it must return.
    const char* refusal;
    // The whole of map.ini expected afterwards, for refused edits too, so a stray blank line or a
    // block in another place fails the row.
    const char* after;
};

void runRows(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        // A new game and layer for each row keep an edit from seeing blocks written by the row
        // before it.
        EditFixture fixture(row.before);
        EXPECT_EQ(row.edit(fixture.layer), row.refusal) << row.name;
        EXPECT_EQ(fixture.ini(), row.after) << row.name;
        // Error notes are compared only after accepted edits; for a refused one the refusal and
        // the text above are the whole check.
        if (std::string(row.refusal).empty()) {
            EXPECT_EQ(fixture.errors(), "") << row.name << ": the edit left map.ini readable";
        }
    }
}

// Where the slots end up: a game set shared through an override keeps only
// the slots that differ, a set of the map's own changes in place, anything
// else gets a set of the object's own.
TEST(LayerButtonEdits, SlotsGoWhereTheSetLives) {
    // A set defined by the map itself. One row uses this text both as before and as after, to show
    // that giving slot 1 the button it already holds leaves the file untouched.
    const char* mapSet =
        "Object MyThing\n  CommandSet = MySet\nEnd\n\nCommandSet MySet\n  1 = Command_Stop\n  2 = Command_Fire\nEnd\n";
    runRows({
        {"a game set's empty slot filled", "", [](MapLayer& l) { return l.setButton("AmericaJeep", 5, "Command_Fire"); },
         "", "CommandSet JeepSet\n  5 = Command_Fire\nEnd\n"},
        {"a game set's filled slot emptied makes the object's own set", "",
         [](MapLayer& l) { return l.setButton("AmericaTank", 2, ""); }, "",
         "Object AmericaTank\n  CommandSet = AmericaTankCommandSet\nEnd\n\nCommandSet AmericaTankCommandSet\n  1 = "
         "Command_Fire\nEnd\n"},
        {"swap in a game set", "", [](MapLayer& l) { return l.swapButtons("AmericaTank", 1, 2); }, "",
         "CommandSet AmericaTankSet\n  1 = Command_Stop\n  2 = Command_Fire\nEnd\n"},
        {"swap of a slot with itself changes nothing",
         "", [](MapLayer& l) { return l.swapButtons("AmericaTank", 2, 2); }, "", ""},
        {"override slots back to the game's values erase the set; the empty Object block stays",
         "Object AmericaJeep\nEnd\n\nCommandSet JeepSet\n  5 = Command_Fire\nEnd\n",
         [](MapLayer& l) { return l.setButton("AmericaJeep", 5, ""); }, "", "Object AmericaJeep\nEnd\n\n"},
        {"an empty Object block goes when the override set keeps a slot",
         "Object AmericaJeep\nEnd\n\nCommandSet JeepSet\n  5 = Command_Fire\nEnd\n",
         [](MapLayer& l) { return l.setButton("AmericaJeep", 6, "Command_Fire"); }, "",
         "CommandSet JeepSet\n  5 = Command_Fire\n  6 = Command_Fire\nEnd\n"},
        {"the map's own set: the same button changes nothing", mapSet,
         [](MapLayer& l) { return l.setButton("MyThing", 1, "Command_Stop"); }, "", mapSet},
        {"the map's own set: emptying removes the line", mapSet,
         [](MapLayer& l) { return l.setButton("MyThing", 1, ""); }, "",
         "Object MyThing\n  CommandSet = MySet\nEnd\n\nCommandSet MySet\n  2 = Command_Fire\nEnd\n"},
        {"the map's own set: a new slot keeps the block's indent",
         "Object MyThing\n  CommandSet = MySet\nEnd\n\nCommandSet MySet\n\t1 = Command_Stop\nEnd\n",
         [](MapLayer& l) { return l.setButton("MyThing", 18, "Command_Fire"); }, "",
         "Object MyThing\n  CommandSet = MySet\nEnd\n\nCommandSet MySet\n\t1 = Command_Stop\n\t18 = Command_Fire\nEnd\n"},
        {"a copy gets a set of its own even when it keeps the game's slots",
         "ObjectReskin MyTank AmericaTank\nEnd\n",
         [](MapLayer& l) { return l.setButton("MyTank", 3, "Command_Stop"); }, "",
         "ObjectReskin MyTank AmericaTank\nEnd\n\nObject MyTank\n  CommandSet = MyTankCommandSet\nEnd\n\nCommandSet "
         "MyTankCommandSet\n  1 = Command_Fire\n  2 = Command_Stop\n  3 = Command_Stop\nEnd\n"},
        {"an object without a set", "", [](MapLayer& l) { return l.setButton("Rock", 1, "Command_Stop"); }, "",
         "Object Rock\n  CommandSet = RockCommandSet\nEnd\n\nCommandSet RockCommandSet\n  1 = Command_Stop\nEnd\n"},
        {"the object's own set is rewritten whole",
         "Object Rock\n  CommandSet = RockCommandSet\nEnd\n\nCommandSet RockCommandSet\n  1 = Command_Stop\nEnd\n",
         [](MapLayer& l) { return l.setButton("Rock", 2, "Command_Fire"); }, "",
         "Object Rock\n  CommandSet = RockCommandSet\nEnd\n\nCommandSet RockCommandSet\n  1 = Command_Stop\n  2 = "
         "Command_Fire\nEnd\n"},
    });
}

// A name the game already uses is never taken over: "_Map" is appended
// until the name is free.
TEST(LayerButtonEdits, OwnSetNamesAvoidTheGamesSets) {
    // A copy, because sampleGameFiles returns a shared constant and the sets added below belong to
    // this test only.
    std::vector<std::pair<std::string, std::string>> files = layer_test::sampleGameFiles();
    for (auto& [path, text] : files) {
        if (path == "Data/INI/CommandSet.ini") {
            // Takes both the first choice of name, the object's name plus CommandSet, and the
            // first name with a suffix, so that the suffix has to be appended twice.
            text += "\nCommandSet AmericaTankCommandSet\n  1 = Command_Stop\nEnd\n"
                    "\nCommandSet AmericaTankCommandSet_Map\n  1 = Command_Stop\nEnd\n";
        }
    }
    // The layer is given pointers into the game, so the game is declared before it and destroyed
    // after it.
    layer_test::FolderGame game(files);
    MapLayer layer;
    layer.setGame(game.access());
    layer.load("", std::nullopt);
    // Slot 1 is filled in the game's set, so emptying it calls for a set of the tank's own, in
    // which only slot 2 remains.
    EXPECT_EQ(layer.setButton("AmericaTank", 1, ""), "");
    EXPECT_EQ(layer.iniText().value_or(""),
              "Object AmericaTank\n  CommandSet = AmericaTankCommandSet_Map_Map\nEnd\n\nCommandSet "
              "AmericaTankCommandSet_Map_Map\n  2 = Command_Stop\nEnd\n");
    // The map's own set of that name now changes in place.
    EXPECT_EQ(layer.setButton("AmericaTank", 1, "Command_Fire"), "");
    EXPECT_EQ(layer.iniText().value_or(""),
              "Object AmericaTank\n  CommandSet = AmericaTankCommandSet_Map_Map\nEnd\n\nCommandSet "
              "AmericaTankCommandSet_Map_Map\n  2 = Command_Stop\n  1 = Command_Fire\nEnd\n");
}

// Gives the object a set with slots 1 to 14 taken and 15 to 18 empty. An edit that picks the slot
// itself searches only the first 14, so this object counts as full although setButton can still
// fill slot 18.
std::string fullSet(const char* object) {
    std::string ini = std::string("Object ") + object + "\n  CommandSet = FullSet\nEnd\n\nCommandSet FullSet\n";
    for (int n = 1; n <= 14; ++n) {
        ini += "  " + std::to_string(n) + " = Command_Stop\n";
    }
    // The closing line has to come last: a test cuts off the final four characters, the word End
    // and its line break, to insert one more slot line.
    return ini + "End\n";
}

TEST(LayerButtonEdits, AddTrainAndBuild) {
    // Held in a variable because the rows only point at its characters.
    const std::string full = fullSet("MyThing");
    // Without a slot, or with slot 0 in addBuildButton, the first free one is used: 3 for the
    // tank, 2 for the jeep. A build button is taken from map.ini first, then from the game, and
    // unit_build matches despite its letter case. If neither has one, Command_Construct plus the
    // unit's name is written. AmericaTankDesert copies its parent's button and puts its own
    // DisplayName in TextLabel. MyBunker and MyWalker have no parent to copy from, so KindOf
    // decides: STRUCTURE gives DOZER_CONSTRUCT, INFANTRY gives UNIT_BUILD.
    runRows({
        {"add into the first free slot", "", [](MapLayer& l) { return l.addButton("AmericaTank", "Command_ConstructAmericaTank"); },
         "", "CommandSet AmericaTankSet\n  3 = Command_ConstructAmericaTank\nEnd\n"},
        {"slot 18 is accepted on a full control bar", full.c_str(),
         [](MapLayer& l) { return l.setButton("MyThing", 18, "Command_Fire"); }, "",
         (full.substr(0, full.size() - 4) + "  18 = Command_Fire\nEnd\n").c_str()},
        {"train uses the game's build button", "",
         [](MapLayer& l) { return l.train("AmericaJeep", "AmericaTank"); }, "",
         "CommandSet JeepSet\n  2 = Command_ConstructAmericaTank\nEnd\n"},
        {"build into a given slot", "",
         [](MapLayer& l) { return l.addBuildButton("AmericaJeep", "AmericaTank", 16); }, "",
         "CommandSet JeepSet\n  16 = Command_ConstructAmericaTank\nEnd\n"},
        {"build of a button already shown changes nothing",
         "CommandSet JeepSet\n  9 = Command_ConstructAmericaTank\nEnd\n",
         [](MapLayer& l) { return l.addBuildButton("AmericaJeep", "AmericaTank", 0); }, "",
         "CommandSet JeepSet\n  9 = Command_ConstructAmericaTank\nEnd\n"},
        {"map.ini's build button comes before the game's",
         "CommandButton Command_MapTank\n  Command = unit_build\n  Object = AmericaTank\nEnd\n",
         [](MapLayer& l) { return l.addBuildButton("AmericaJeep", "AmericaTank", 0); }, "",
         "CommandButton Command_MapTank\n  Command = unit_build\n  Object = AmericaTank\nEnd\n\nCommandSet "
         "JeepSet\n  2 = Command_MapTank\nEnd\n"},
        {"a unit without a build button copies its parent's", "",
         [](MapLayer& l) { return l.addBuildButton("AmericaJeep", "AmericaTankDesert", 0); }, "",
         "CommandButton Command_ConstructAmericaTankDesert\n  Command = UNIT_BUILD\n  Object = AmericaTankDesert\n"
         "  TextLabel = OBJECT:DesertTank\nEnd\n\nCommandSet JeepSet\n  2 = Command_ConstructAmericaTankDesert\nEnd\n"},
        {"a structure without a template gets a dozer button", "Object MyBunker\n  KindOf = STRUCTURE\nEnd\n",
         [](MapLayer& l) { return l.addBuildButton("AmericaJeep", "MyBunker", 0); }, "",
         "Object MyBunker\n  KindOf = STRUCTURE\nEnd\n\nCommandButton Command_ConstructMyBunker\n  Command = "
         "DOZER_CONSTRUCT\n  Object = MyBunker\n  ButtonBorderType = BUILD\nEnd\n\nCommandSet JeepSet\n  2 = "
         "Command_ConstructMyBunker\nEnd\n"},
        {"a unit without a template gets a unit button", "Object MyWalker\n  KindOf = INFANTRY\nEnd\n",
         [](MapLayer& l) { return l.train("AmericaJeep", "MyWalker"); }, "",
         "Object MyWalker\n  KindOf = INFANTRY\nEnd\n\nCommandButton Command_ConstructMyWalker\n  Command = "
         "UNIT_BUILD\n  Object = MyWalker\n  ButtonBorderType = BUILD\nEnd\n\nCommandSet JeepSet\n  2 = "
         "Command_ConstructMyWalker\nEnd\n"},
    });
}

// Refusals, word for word, and a refused edit that has written nothing
// leaves map.ini as it was.
TEST(LayerButtonEdits, Refusals) {
    const std::string full = fullSet("MyThing");
    // MyWalker has no build button in the map or the game, so building it creates one before a
    // slot is looked for. That is how the last row below gets a refusal after something was
    // written.
    const std::string fullFactory = full + "\nObject MyWalker\n  KindOf = INFANTRY\nEnd\n";
    // Slot 16 lies beyond the 14 searched for a free place, yet train must still find the button
    // there and refuse. addBuildButton, in contrast, accepts a button that is already shown and
    // changes nothing.
    const char* trained = "CommandSet JeepSet\n  16 = Command_ConstructAmericaTank\nEnd\n";
    // The americatank row expects the button to be refused, which shows that the object was found
    // despite its letter case. In the last row the new CommandButton lands between the Object
    // block and the set, so the expected text is put together from those parts and the rest of the
    // starting text. The search for the set's header passes over the Object's own CommandSet line
    // because that one has an equals sign before FullSet.
    runRows({
        {"slot 0", "", [](MapLayer& l) { return l.setButton("AmericaTank", 0, "Command_Stop"); },
         "A command set slot is 1 to 18", ""},
        {"slot 19", "", [](MapLayer& l) { return l.setButton("AmericaTank", 19, "Command_Stop"); },
         "A command set slot is 1 to 18", ""},
        {"swap out of range", "", [](MapLayer& l) { return l.swapButtons("AmericaTank", 1, 19); },
         "A command set slot is 1 to 18", ""},
        {"unknown object", "", [](MapLayer& l) { return l.setButton("Nobody", 1, "Command_Stop"); }, "No object Nobody", ""},
        {"object names are exact in map.ini, the game's ignore case", "",
         [](MapLayer& l) { return l.setButton("americatank", 1, "Command_Nope"); }, "No CommandButton Command_Nope", ""},
        {"unknown button", "", [](MapLayer& l) { return l.setButton("AmericaTank", 4, "Command_Nope"); },
         "No CommandButton Command_Nope", ""},
        {"swap onto an unknown object", "", [](MapLayer& l) { return l.swapButtons("Nobody", 1, 2); }, "No object Nobody", ""},
        {"add onto a full control bar", full.c_str(), [](MapLayer& l) { return l.addButton("MyThing", "Command_Fire"); },
         "MyThing has no free button: all 14 slots of its command set are taken (empty one first)", full.c_str()},
        {"add of an unknown button", "", [](MapLayer& l) { return l.addButton("AmericaTank", "Command_Nope"); },
         "No CommandButton Command_Nope", ""},
        {"add of a button already there", "", [](MapLayer& l) { return l.addButton("AmericaTank", "Command_Stop"); },
         "AmericaTank has Command_Stop already (slot 2)", ""},
        {"add onto an unknown object", "", [](MapLayer& l) { return l.addButton("Nobody", "Command_Stop"); },
         "No object Nobody", ""},
        {"train onto a full control bar", full.c_str(), [](MapLayer& l) { return l.train("MyThing", "AmericaTank"); },
         "MyThing has no free button: all 14 slots of its command set are taken (empty one first)", full.c_str()},
        {"train of an unknown unit", "", [](MapLayer& l) { return l.train("AmericaJeep", "Nobody"); }, "No object Nobody", ""},
        {"train of a unit already built from slot 16", trained, [](MapLayer& l) { return l.train("AmericaJeep", "AmericaTank"); },
         "AmericaJeep builds AmericaTank already (slot 16)", trained},
        {"build onto an unknown object", "", [](MapLayer& l) { return l.addBuildButton("Nobody", "AmericaTank", 0); },
         "No object Nobody", ""},
        {"build of an unknown unit", "", [](MapLayer& l) { return l.addBuildButton("AmericaJeep", "Nobody", 0); },
         "No object Nobody", ""},
        {"build with a slot out of range", "", [](MapLayer& l) { return l.addBuildButton("AmericaJeep", "AmericaTank", 19); },
         "A command set slot is 1 to 18", ""},
        {"build onto a full control bar writes the new button first", fullFactory.c_str(),
         [](MapLayer& l) { return l.addBuildButton("MyThing", "MyWalker", 0); },
         "MyThing's command set is full (14 buttons)",
         (std::string("Object MyThing\n  CommandSet = FullSet\nEnd\n\n"
                      "CommandButton Command_ConstructMyWalker\n  Command = UNIT_BUILD\n  Object = MyWalker\n"
                      "  ButtonBorderType = BUILD\nEnd\n\n") +
          fullFactory.substr(fullFactory.find("CommandSet FullSet")))
             .c_str()},
    });
}

// Slots count from 1 while the array counts from 0, which leaves 0 free to mean that no slot is
// empty within the limit given as second argument.
TEST(LayerButtonEdits, FirstFreeSlotLooksOnlyAtTheFirstSlots) {
    std::array<std::string, 18> slots{};
    EXPECT_EQ(MapLayer::firstFreeSlot(slots, 14), 1);
    for (std::size_t i = 0; i < 14; ++i) {
        slots[i] = "B";
    }
    EXPECT_EQ(MapLayer::firstFreeSlot(slots, 14), 0);
    // Slots 1 to 14 are taken, so the higher limit reaches index 14, which is slot 15.
    EXPECT_EQ(MapLayer::firstFreeSlot(slots, 18), 15);
    // Index 6 is slot 7. A limit of 14 finds it; a limit of 6 stops at index 5 and finds nothing.
    slots[6].clear();
    EXPECT_EQ(MapLayer::firstFreeSlot(slots, 14), 7);
    EXPECT_EQ(MapLayer::firstFreeSlot(slots, 6), 0);
}

// The message is filled in whether or not the edit was accepted: the train row gets "AmericaJeep
// builds Nobody" together with its refusal. Code that shows the message as a result has to look at
// the refusal first.
TEST(LayerButtonEdits, MessagesNameTheEdit) {
    struct MessageRow {
        const char* name;
        // The commands are structs of different types, so each is wrapped in a function of one
        // common type to fit in the table.
        std::function<LayerEditOutcome(MapLayer&)> run;
        const char* refusal;
        const char* message;
    };
    // Messages describe the request and not the difference it made: slot 3 of AmericaTank is empty
    // in the sample game already and is still reported as emptied.
    const MessageRow rows[] = {
        {"set", [](MapLayer& l) { return runLayerEdit(l, commands::SetButton{"AmericaJeep", 3, "Command_Fire"}); }, "",
         "AmericaJeep: slot 3 Command_Fire"},
        {"empty", [](MapLayer& l) { return runLayerEdit(l, commands::SetButton{"AmericaTank", 3, ""}); }, "",
         "AmericaTank: slot 3 emptied"},
        {"swap", [](MapLayer& l) { return runLayerEdit(l, commands::SwapButtons{"AmericaTank", 2, 17}); }, "",
         "AmericaTank: slots 2 and 17 swapped"},
        {"build", [](MapLayer& l) { return runLayerEdit(l, commands::AddBuildButton{"AmericaJeep", "AmericaTank", 0}); },
         "", "AmericaJeep builds AmericaTank"},
        {"train", [](MapLayer& l) { return runLayerEdit(l, commands::TrainUnit{"AmericaJeep", "Nobody"}); },
         "No object Nobody", "AmericaJeep builds Nobody"},
        {"add", [](MapLayer& l) { return runLayerEdit(l, commands::AddButton{"AmericaJeep", "Command_Fire"}); }, "",
         "AmericaJeep has Command_Fire"},
    };
    for (const MessageRow& row : rows) {
        EditFixture fixture;
        LayerEditOutcome outcome = row.run(fixture.layer);
        EXPECT_EQ(outcome.refusal, row.refusal) << row.name;
        EXPECT_EQ(outcome.message, row.message) << row.name;
    }
}

}  // namespace
}  // namespace qor_editor
