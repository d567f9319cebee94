// What the trigger colours check relies on in its map, read back through the
// editor core: triggers, a category and a variable that are the map's from
// the start (none purple), and an object of the game its layer changes; its
// negative control's twin has the same triggers and no object layer.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "opened_scenario_map.h"

namespace {

struct TriggerMapCase {
    std::filesystem::path (*path)(const qor_scenario::ScenarioGame&);
    const char* layered;  // the placed template's layer
};

class ScenarioTriggerMap : public testing::TestWithParam<TriggerMapCase> {};

INSTANTIATE_TEST_SUITE_P(Maps, ScenarioTriggerMap,
                         testing::Values(TriggerMapCase{qor_scenario::triggerMapPath, "override"},
                                         TriggerMapCase{qor_scenario::triggerMapWithoutLayerPath, ""}));

TEST_P(ScenarioTriggerMap, HasPlainTriggersAndTheObjectLayerItIsMadeWith) {
    qor_scenario::OpenedScenarioMap opened;
    ASSERT_EQ(opened.open(GetParam().path(opened.game)), "ready");
    auto query = [&opened](const std::string& sql) { return opened.query(sql); };

    EXPECT_EQ(query("SELECT group_concat(name, ',') FROM (SELECT name FROM map_triggers ORDER BY position)"),
              std::string(qor_scenario::kTriggerMapFirst) + ",Win");
    EXPECT_EQ(query("SELECT count(*) FROM map_triggers WHERE purple != 0"), "0");
    EXPECT_EQ(query("SELECT count(*) || ' ' || sum(purple) FROM map_trigger_categories WHERE name = 'Economy'"),
              "1 0");
    EXPECT_EQ(query("SELECT count(*) FROM map_trigger_variables WHERE purple != 0"), "0");
    EXPECT_NE(query("SELECT count(*) FROM map_trigger_variables WHERE name = 'Income'"), "0");
    // The objects screen finds the template among the map's own, its scale
    // changed, or (the twin) no object of the map's at all.
    EXPECT_EQ(query(std::string("SELECT layer FROM objects WHERE name = '") + qor_scenario::kPlacedTemplate + "'"),
              GetParam().layered);
    if (*GetParam().layered) {
        EXPECT_NE(query(std::string("SELECT instr(map_changed, 'scale') FROM objects WHERE name = '") +
                        qor_scenario::kPlacedTemplate + "'"),
                  "0");
    } else {
        EXPECT_EQ(query("SELECT count(*) FROM objects WHERE layer <> ''"), "0");
    }
}

}  // namespace
