// What the trigger colours check relies on in its map, read back through the
// editor core: triggers, a category and a variable that are the map's from
// the start (none purple), and an object of the game its layer changes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "core/editor/editor_core.h"
#include "core/editor/opened_map_core.h"
#include "fixtures/temp_dir.h"
#include "scenario_game.h"

namespace {

using editor_test::storeText;

TEST(ScenarioTriggerMap, HasPlainTriggersAndAnObjectItsLayerChanges) {
    qor_test::TempDir dir;
    qor_scenario::ScenarioGame game;
    if (const char* given = std::getenv("QOR_SCENARIO_GAME"); given && *given) {
        game = qor_scenario::scenarioGameAt(given);
    } else {
        game = qor_scenario::writeScenarioGame(dir / "game");
    }
    std::string store = (dir / "store.sqlite").string();
    auto core = std::make_unique<qor_editor::EditorCore>(store);
    auto settle = [&core] {
        for (int i = 0; i < 100000 && core->pendingJobCount() > 0; ++i) {
            core->update();
        }
    };
    ASSERT_EQ(core->send("game.open\t" + game.zeroHour.string() + "\t" + game.base.string()), "");
    settle();
    ASSERT_EQ(core->send("map.open\t" + qor_scenario::triggerMapPath(game).string()), "");
    settle();
    auto query = [&store](const std::string& sql) { return storeText(store, sql); };
    ASSERT_EQ(query("SELECT state FROM map"), "ready") << query("SELECT message FROM map");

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
