// What the trigger editor check relies on in its map, read back through the
// editor core: nothing of the trigger kind yet, and the derrick's oil income
// offered as a game value the map may start at a value of its own.

#include <gtest/gtest.h>

#include <string>

#include "opened_scenario_map.h"
#include "trigger_editor_maps.h"

namespace {

// The trigger editor check starts from a map with nothing of the kind, and
// gives the oil derrick's income a start value of the map's own.
TEST(ScenarioTriggerEditorMap, HasNoTriggersAndOffersTheDerricksIncomeAsAStartValue) {
    qor_scenario::OpenedScenarioMap opened;
    ASSERT_EQ(opened.open(qor_scenario::triggerEditorMapPath(opened.game)), "ready");
    auto query = [&opened](const std::string& sql) { return opened.query(sql); };

    for (const char* table : {"map_triggers", "map_trigger_categories", "map_trigger_variables",
                              "map_trigger_errors", "map_trigger_run_errors"}) {
        EXPECT_EQ(query(std::string("SELECT count(*) FROM ") + table), "0") << table;
    }
    EXPECT_EQ(query("SELECT count(*) FROM map_predefined_variables WHERE purple != 0 OR initial_value != ''"), "0");
    EXPECT_EQ(query(std::string("SELECT default_value || ' ' || purple FROM map_predefined_variables WHERE label = '") +
                    qor_scenario::kOilDerrickName + "'"),
              std::string(qor_scenario::kOilDerrickIncome) + " 0");
    // The start-value field's placeholder is the game's value, so it must be there to type back.
    EXPECT_EQ(query("SELECT count(*) FROM map_predefined_variables WHERE label = '' OR default_value = ''"), "0");
}

// The negative control's map: what the map brings is one trigger in no
// category, whose one error (a type the game lacks) the pane counts, and no
// category or variable that would take the check's own new ones.
TEST(ScenarioTriggerEditorMap, TheForeignMapBringsOneTriggerWithOneErrorAndNothingElse) {
    qor_scenario::OpenedScenarioMap opened;
    ASSERT_EQ(opened.open(qor_scenario::foreignTriggerMapPath(opened.game)), "ready");
    auto query = [&opened](const std::string& sql) { return opened.query(sql); };

    EXPECT_EQ(query("SELECT group_concat(name || ':' || category || ':' || error_count, ',') FROM map_triggers"),
              std::string(qor_scenario::kForeignTrigger) + "::1");
    EXPECT_EQ(query("SELECT trigger_errors FROM map"), "1");
    EXPECT_NE(query("SELECT instr(message, '" + std::string(qor_scenario::kForeignObjectType) +
                    "') FROM map_trigger_errors"),
              "0");
    for (const char* table : {"map_trigger_categories", "map_trigger_variables", "map_trigger_run_errors"}) {
        EXPECT_EQ(query(std::string("SELECT count(*) FROM ") + table), "0") << table;
    }
    EXPECT_EQ(query("SELECT count(*) FROM map_predefined_variables WHERE purple != 0 OR initial_value != ''"), "0");
}

}  // namespace
