// What the trigger colours check relies on in its map, read back through the
// editor core: triggers, a category and a variable that are the map's from
// the start (none purple), and an object of the game its layer changes.

#include <gtest/gtest.h>

#include <string>

#include "opened_scenario_map.h"

namespace {

TEST(ScenarioTriggerMap, HasPlainTriggersAndAnObjectItsLayerChanges) {
    qor_scenario::OpenedScenarioMap opened;
    ASSERT_EQ(opened.open(qor_scenario::triggerMapPath(opened.game)), "ready");
    auto query = [&opened](const std::string& sql) { return opened.query(sql); };

    EXPECT_EQ(query("SELECT group_concat(name, ',') FROM (SELECT name FROM map_triggers ORDER BY position)"),
              std::string(qor_scenario::kTriggerMapFirst) + ",Win");
    EXPECT_EQ(query("SELECT count(*) FROM map_triggers WHERE purple != 0"), "0");
    EXPECT_EQ(query("SELECT count(*) || ' ' || sum(purple) FROM map_trigger_categories WHERE name = 'Economy'"),
              "1 0");
    EXPECT_EQ(query("SELECT count(*) FROM map_trigger_variables WHERE purple != 0"), "0");
    EXPECT_NE(query("SELECT count(*) FROM map_trigger_variables WHERE name = 'Income'"), "0");
    // The objects screen finds the template among the map's own, its scale changed.
    EXPECT_EQ(query(std::string("SELECT layer FROM objects WHERE name = '") + qor_scenario::kPlacedTemplate + "'"),
              "override");
    EXPECT_NE(query(std::string("SELECT instr(map_changed, 'scale') FROM objects WHERE name = '") +
                    qor_scenario::kPlacedTemplate + "'"),
              "0");
}

}  // namespace
