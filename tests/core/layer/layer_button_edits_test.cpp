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

struct Row {
    const char* name;
    const char* before;
    Edit edit;
    const char* refusal;
    const char* after;
};

void runRows(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        EditFixture fixture(row.before);
        EXPECT_EQ(row.edit(fixture.layer), row.refusal) << row.name;
        EXPECT_EQ(fixture.ini(), row.after) << row.name;
        if (std::string(row.refusal).empty()) {
            EXPECT_EQ(fixture.errors(), "") << row.name << ": the edit left map.ini readable";
        }
    }
}

// Where the slots end up: a set of the map's own changes in place, anything
// else, a game object's shared game set included, gets a set of the
// object's own.
TEST(LayerButtonEdits, SlotsGoWhereTheSetLives) {
    const char* mapSet =
        "Object MyThing\n  CommandSet = MySet\nEnd\n\nCommandSet MySet\n  1 = Command_Stop\n  2 = Command_Fire\nEnd\n";
    runRows({
        {"a game set's empty slot filled makes the object's own set", "",
         [](MapLayer& l) { return l.setButton("AmericaJeep", 5, "Command_Fire"); }, "",
         "Object AmericaJeep\n  CommandSet = AmericaJeepCommandSet\nEnd\n\nCommandSet AmericaJeepCommandSet\n  1 = "
         "Command_Stop\n  5 = Command_Fire\nEnd\n"},
        {"an override's slot filled goes into its edit block's own set", "Object AmericaTank\n  BuildCost = 5\nEnd\n",
         [](MapLayer& l) { return l.setButton("AmericaTank", 3, "Command_Stop"); }, "",
         "Object AmericaTank\n  BuildCost = 5\n  CommandSet = AmericaTankCommandSet\nEnd\n\nCommandSet "
         "AmericaTankCommandSet\n  1 = Command_Fire\n  2 = Command_Stop\n  3 = Command_Stop\nEnd\n"},
        {"a game set's filled slot emptied makes the object's own set", "",
         [](MapLayer& l) { return l.setButton("AmericaTank", 2, ""); }, "",
         "Object AmericaTank\n  CommandSet = AmericaTankCommandSet\nEnd\n\nCommandSet AmericaTankCommandSet\n  1 = "
         "Command_Fire\nEnd\n"},
        {"swap in a game set", "", [](MapLayer& l) { return l.swapButtons("AmericaTank", 1, 2); }, "",
         "Object AmericaTank\n  CommandSet = AmericaTankCommandSet\nEnd\n\nCommandSet AmericaTankCommandSet\n  1 = "
         "Command_Stop\n  2 = Command_Fire\nEnd\n"},
        {"a button put where it already is changes nothing", "",
         [](MapLayer& l) { return l.setButton("AmericaTank", 2, "Command_Stop"); }, "", ""},
        {"swap of a slot with itself changes nothing",
         "", [](MapLayer& l) { return l.swapButtons("AmericaTank", 2, 2); }, "", ""},
        {"a stored change of the game's set stays as written; the edit starts from it",
         "Object AmericaJeep\nEnd\n\nCommandSet JeepSet\n  5 = Command_Fire\nEnd\n",
         [](MapLayer& l) { return l.setButton("AmericaJeep", 6, "Command_Fire"); }, "",
         "Object AmericaJeep\n  CommandSet = AmericaJeepCommandSet\nEnd\n\nCommandSet JeepSet\n  5 = Command_Fire\nEnd\n"
         "\nCommandSet AmericaJeepCommandSet\n  1 = Command_Stop\n  5 = Command_Fire\n  6 = Command_Fire\nEnd\n"},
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

// Another object of the same game set, here the game's reskin of the tank,
// shows the game's slots whatever the edited object's set becomes.
TEST(LayerButtonEdits, OtherUsersOfTheGameSetKeepIt) {
    const std::vector<std::pair<const char*, Edit>> edits = {
        {"fill a slot", [](MapLayer& l) { return l.setButton("AmericaTank", 5, "Command_Stop"); }},
        {"swap", [](MapLayer& l) { return l.swapButtons("AmericaTank", 1, 2); }},
        {"add", [](MapLayer& l) { return l.addButton("AmericaTank", "Command_ConstructAmericaTank"); }},
        {"build", [](MapLayer& l) { return l.addBuildButton("AmericaTank", "AmericaJeep", 4); }},
    };
    const std::array<std::string, 18> game = EditFixture().layer.currentSlots("AmericaTankDesert");
    ASSERT_EQ(game[0], "Command_Fire");
    for (const char* start : {"", "Object AmericaTank\nEnd\n"}) {
        for (const auto& [name, edit] : edits) {
            EditFixture fixture(start);
            ASSERT_EQ(edit(fixture.layer), "") << name;
            const std::string ini = fixture.ini();
            EXPECT_EQ(ini.find("CommandSet AmericaTankSet"), std::string::npos) << name << "\n" << ini;
            EXPECT_NE(ini.find("  CommandSet = AmericaTankCommandSet\n"), std::string::npos) << name << "\n" << ini;
            EXPECT_NE(fixture.layer.currentSlots("AmericaTank"), game) << name;
            EXPECT_EQ(fixture.layer.currentSlots("AmericaTankDesert"), game) << name;
            const ObjectInfo* desert = fixture.layer.anyObject("AmericaTankDesert");
            ASSERT_NE(desert, nullptr) << name;
            EXPECT_EQ(desert->commandSet, "AmericaTankSet") << name;
        }
    }
}

// A name the game already uses is never taken over: "_Map" is appended
// until the name is free.
TEST(LayerButtonEdits, OwnSetNamesAvoidTheGamesSets) {
    std::vector<std::pair<std::string, std::string>> files = layer_test::sampleGameFiles();
    for (auto& [path, text] : files) {
        if (path == "Data/INI/CommandSet.ini") {
            text += "\nCommandSet AmericaTankCommandSet\n  1 = Command_Stop\nEnd\n"
                    "\nCommandSet AmericaTankCommandSet_Map\n  1 = Command_Stop\nEnd\n";
        }
    }
    layer_test::FolderGame game(files);
    MapLayer layer;
    layer.setGame(game.access());
    layer.load("", std::nullopt);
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

std::string fullSet(const char* object) {
    std::string ini = std::string("Object ") + object + "\n  CommandSet = FullSet\nEnd\n\nCommandSet FullSet\n";
    for (int n = 1; n <= 14; ++n) {
        ini += "  " + std::to_string(n) + " = Command_Stop\n";
    }
    return ini + "End\n";
}

TEST(LayerButtonEdits, AddTrainAndBuild) {
    const std::string full = fullSet("MyThing");
    runRows({
        {"add into the first free slot", "", [](MapLayer& l) { return l.addButton("AmericaTank", "Command_ConstructAmericaTank"); },
         "", "Object AmericaTank\n  CommandSet = AmericaTankCommandSet\nEnd\n\nCommandSet AmericaTankCommandSet\n  1 = "
         "Command_Fire\n  2 = Command_Stop\n  3 = Command_ConstructAmericaTank\nEnd\n"},
        {"slot 18 is accepted on a full control bar", full.c_str(),
         [](MapLayer& l) { return l.setButton("MyThing", 18, "Command_Fire"); }, "",
         (full.substr(0, full.size() - 4) + "  18 = Command_Fire\nEnd\n").c_str()},
        {"train uses the game's build button", "",
         [](MapLayer& l) { return l.train("AmericaJeep", "AmericaTank"); }, "",
         "Object AmericaJeep\n  CommandSet = AmericaJeepCommandSet\nEnd\n\nCommandSet AmericaJeepCommandSet\n  1 = Command_Stop\n  2 = "
         "Command_ConstructAmericaTank\nEnd\n"},
        {"build into a given slot", "",
         [](MapLayer& l) { return l.addBuildButton("AmericaJeep", "AmericaTank", 16); }, "",
         "Object AmericaJeep\n  CommandSet = AmericaJeepCommandSet\nEnd\n\nCommandSet AmericaJeepCommandSet\n  1 = Command_Stop\n  16 = "
         "Command_ConstructAmericaTank\nEnd\n"},
        {"map.ini's build button comes before the game's",
         "CommandButton Command_MapTank\n  Command = unit_build\n  Object = AmericaTank\nEnd\n",
         [](MapLayer& l) { return l.addBuildButton("AmericaJeep", "AmericaTank", 0); }, "",
         "Object AmericaJeep\n  CommandSet = AmericaJeepCommandSet\nEnd\n\nCommandButton Command_MapTank\n  Command = "
         "unit_build\n  Object = AmericaTank\nEnd\n\nCommandSet AmericaJeepCommandSet\n  1 = Command_Stop\n  2 = "
         "Command_MapTank\nEnd\n"},
        {"a unit without a build button copies its parent's", "",
         [](MapLayer& l) { return l.addBuildButton("AmericaJeep", "AmericaTankDesert", 0); }, "",
         "Object AmericaJeep\n  CommandSet = AmericaJeepCommandSet\nEnd\n\nCommandButton "
         "Command_ConstructAmericaTankDesert\n  Command = UNIT_BUILD\n  Object = AmericaTankDesert\n"
         "  TextLabel = OBJECT:DesertTank\nEnd\n\nCommandSet AmericaJeepCommandSet\n  1 = Command_Stop\n  2 = "
         "Command_ConstructAmericaTankDesert\nEnd\n"},
        {"a structure without a template gets a dozer button", "Object MyBunker\n  KindOf = STRUCTURE\nEnd\n",
         [](MapLayer& l) { return l.addBuildButton("AmericaJeep", "MyBunker", 0); }, "",
         "Object MyBunker\n  KindOf = STRUCTURE\nEnd\n\nObject AmericaJeep\n  CommandSet = AmericaJeepCommandSet\nEnd\n\n"
         "CommandButton Command_ConstructMyBunker\n  Command = DOZER_CONSTRUCT\n  Object = MyBunker\n  ButtonBorderType = "
         "BUILD\nEnd\n\nCommandSet AmericaJeepCommandSet\n  1 = Command_Stop\n  2 = Command_ConstructMyBunker\nEnd\n"},
        {"a unit without a template gets a unit button", "Object MyWalker\n  KindOf = INFANTRY\nEnd\n",
         [](MapLayer& l) { return l.train("AmericaJeep", "MyWalker"); }, "",
         "Object MyWalker\n  KindOf = INFANTRY\nEnd\n\nObject AmericaJeep\n  CommandSet = AmericaJeepCommandSet\nEnd\n\n"
         "CommandButton Command_ConstructMyWalker\n  Command = UNIT_BUILD\n  Object = MyWalker\n  ButtonBorderType = "
         "BUILD\nEnd\n\nCommandSet AmericaJeepCommandSet\n  1 = Command_Stop\n  2 = Command_ConstructMyWalker\nEnd\n"},
    });
}

// Refusals, word for word, and a refused edit that has written nothing
// leaves map.ini as it was.
TEST(LayerButtonEdits, Refusals) {
    const std::string full = fullSet("MyThing");
    const std::string fullFactory = full + "\nObject MyWalker\n  KindOf = INFANTRY\nEnd\n";
    const char* trained = "CommandSet JeepSet\n  16 = Command_ConstructAmericaTank\nEnd\n";
    const char* trainedNine = "CommandSet JeepSet\n  9 = Command_ConstructAmericaTank\nEnd\n";
    const char* buildsItself =
        "Object AmericaTank\n  CommandSet = TankFactorySet\nEnd\n\nCommandSet TankFactorySet\n  14 = "
        "Command_ConstructAmericaTank\nEnd\n";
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
        {"build of a unit the set already builds", trainedNine,
         [](MapLayer& l) { return l.addBuildButton("AmericaJeep", "AmericaTank", 0); },
         "AmericaJeep builds AmericaTank already (slot 9)", trainedNine},
        {"build into another slot of a unit the set already builds", trainedNine,
         [](MapLayer& l) { return l.addBuildButton("AmericaJeep", "AmericaTank", 3); },
         "AmericaJeep builds AmericaTank already (slot 9)", trainedNine},
        {"a unit that builds itself already", buildsItself,
         [](MapLayer& l) { return l.addBuildButton("AmericaTank", "AmericaTank", 0); },
         "AmericaTank builds AmericaTank already (slot 14)", buildsItself},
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

TEST(LayerButtonEdits, FirstFreeSlotLooksOnlyAtTheFirstSlots) {
    std::array<std::string, 18> slots{};
    EXPECT_EQ(MapLayer::firstFreeSlot(slots, 14), 1);
    for (std::size_t i = 0; i < 14; ++i) {
        slots[i] = "B";
    }
    EXPECT_EQ(MapLayer::firstFreeSlot(slots, 14), 0);
    EXPECT_EQ(MapLayer::firstFreeSlot(slots, 18), 15);
    slots[6].clear();
    EXPECT_EQ(MapLayer::firstFreeSlot(slots, 14), 7);
    EXPECT_EQ(MapLayer::firstFreeSlot(slots, 6), 0);
}

TEST(LayerButtonEdits, MessagesNameTheEdit) {
    struct MessageRow {
        const char* name;
        std::function<LayerEditOutcome(MapLayer&)> run;
        const char* refusal;
        const char* message;
    };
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
