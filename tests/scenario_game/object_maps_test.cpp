// What the object-layer check relies on in the scenario game, read back
// through an editor core: the objects, their command sets and the sniper
// rifle are there, the check's edits sent as its sheets and fields send them
// give the map.ini it looks for in the saved map without an error, and the
// negative control's map already edits the barracks for itself.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/checks/saved_map_text.h"
#include "object_maps.h"
#include "opened_scenario_map.h"

namespace {

using namespace qor_scenario;

// Slot 5 of the barracks is expected to hold a button whose name ends in this one, so the two
// change together.
constexpr const char* kCopy = "AmericaInfantryColonelBurtonRed";

// Adds the quotes and nothing else, so the text itself must not contain a single quote.
std::string quoted(const std::string& text) { return "'" + text + "'"; }

// Opens the main map in a core and store of its own for each test, so edits sent by one test are
// not seen by the next.
class ScenarioLayerObjects : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(map.open(map.game.mainMap), "ready"); }

    // The aggregate yields a row even when nothing matches, so an empty slot reads as "". An
    // unknown set name reads the same way.
    std::string slot(const std::string& set, int number) {
        return map.query("SELECT coalesce(max(button), '') FROM command_sets WHERE set_name = " + quoted(set) +
                         " AND slot = " + std::to_string(number));
    }
    // Joins the notes as "object: text; object: text", and is empty when there is no error. Notes
    // of other levels do not count.
    std::string errors() {
        return map.query("SELECT coalesce(group_concat(object || ': ' || text, '; '), '') FROM layer_notes WHERE level = 'error'");
    }
    std::string iniText() { return map.query("SELECT ini_text FROM layer"); }

    OpenedScenarioMap map;
};

TEST_F(ScenarioLayerObjects, TheGameHasTheObjectsTheirSetsAndTheRifle) {
    EXPECT_EQ(map.query(std::string("SELECT command_set FROM objects WHERE name = ") + quoted(kLayerOriginal)),
              kLayerOriginalSet);
    EXPECT_EQ(map.query(std::string("SELECT weapon_secondary FROM objects WHERE name = ") + quoted(kLayerSource)),
              kLayerSniperRifle);
    // An empty layer means the map has not made the barracks its own; the negative control's map
    // reads "override" here.
    EXPECT_EQ(map.query(std::string("SELECT layer FROM objects WHERE name = ") + quoted(kLayerBuilding)), "");
    // The copy's ability goes to a slot the original leaves empty.
    EXPECT_EQ(slot(kLayerOriginalSet, kLayerAbilitySlot), "");
    // Shows that the set exists, so the empty answer above means a free slot and not a misspelt
    // set.
    EXPECT_NE(slot(kLayerOriginalSet, 1), "");
    EXPECT_EQ(map.query(std::string("SELECT count(*) FROM command_sets WHERE set_name = ") + quoted(kLayerSourceSet) +
                        " AND button = " + quoted(kLayerAbility)),
              "1");
    EXPECT_EQ(slot(kLayerBuildingSet, kLayerBuildSlot), kLayerBuildButton);
    EXPECT_EQ(slot(kLayerBuildingSet, 5), "");
    EXPECT_EQ(errors(), "");
}

TEST_F(ScenarioLayerObjects, TheCheckEditsGiveItsMapIniWithoutAnError) {
    const std::string copy = kCopy;
    // The copy comes first because later lines name it. The two tint lines count as separate
    // edits.
    const std::vector<std::string> lines = {
        std::string("mapobj.copy\t") + kLayerOriginal + "\t" + copy,
        "mapobj.set\t" + copy + "\tdisplay_name\tRed Burton",
        "mapobj.set\t" + copy + "\tscale\t2",
        "mapobj.tint\t" + copy + "\t1\t0.3\t1",
        "mapobj.tint\t" + copy + "\t1\t0.3\t0.3",
        "mapobj.set\t" + copy + "\tbuild_cost\t3000",
        "mapobj.damage\t" + copy + "\tPRIMARY\t250",
        "mapobj.damage\t" + copy + "\tSECONDARY\t500",
        "mapobj.ability\t" + copy + "\t" + kLayerSource + "\t" + kLayerAbility + "\t" +
            std::to_string(kLayerAbilitySlot),
        std::string("mapobj.override\t") + kLayerBuilding,
        std::string("mapobj.build\t") + kLayerBuilding + "\t" + copy + "\t5",
    };
    // Each line must add exactly one undo step, counted from a freshly opened map: the copy gives
    // 1 and the last of the eleven lines gives 11.
    int undo = 0;
    for (const std::string& line : lines) {
        // Fatal, since the lines after a refused one build on its result.
        ASSERT_TRUE(map.send(line)) << line;
        EXPECT_EQ(map.query("SELECT undo_count FROM map"), std::to_string(++undo)) << line;
        EXPECT_EQ(errors(), "") << line;
    }
    std::string ini = iniText();
    for (const char* line : qor_app::checks::kSavedIniLines) {
        EXPECT_NE(ini.find(line), std::string::npos) << line << "\n" << ini;
    }
    // The leading newline ties the second search to the start of a line. A missing ObjectReskin
    // fails too, as find() then returns the largest possible value.
    EXPECT_LT(ini.find("ObjectReskin "), ini.find("\nObject ")) << ini;
    EXPECT_EQ(map.query("SELECT count(*) FROM layer_weapons WHERE object = " + quoted(copy) +
                        " AND slot = 'TERTIARY' AND weapon = " + quoted(kLayerSniperRifle)),
              "1");
    std::string copySet = map.query("SELECT command_set FROM objects WHERE name = " + quoted(copy));
    // The copy needs a set of its own, or the new ability would also appear on the original, whose
    // slot 3 is checked to be still empty below.
    EXPECT_NE(copySet, kLayerOriginalSet);
    // The source's button fires SECONDARY, but the copy carries the rifle as TERTIARY, so a
    // variant of the button is expected.
    EXPECT_EQ(slot(copySet, kLayerAbilitySlot), std::string(kLayerAbility) + "_TERTIARY");
    EXPECT_EQ(slot(kLayerOriginalSet, kLayerAbilitySlot), "");
    EXPECT_EQ(slot(kLayerBuildingSet, kLayerBuildSlot), kLayerBuildButton);
    EXPECT_EQ(slot(kLayerBuildingSet, 5), "Command_ConstructAmericaInfantryColonelBurtonRed");
    EXPECT_NE(map.query("SELECT strings_text FROM layer").find("Red Burton"), std::string::npos);
}

// A plain TEST, because the fixture would open the main map instead.
TEST(ScenarioLayerNegativeMap, AlreadyEditsTheBarracksForItself) {
    OpenedScenarioMap map;
    ASSERT_EQ(map.open(layerEditedMapPath(map.game)), "ready");
    EXPECT_EQ(map.query(std::string("SELECT layer FROM objects WHERE name = ") + quoted(kLayerBuilding)),
              "override");
}

}  // namespace
