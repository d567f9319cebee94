// What the polygon-trigger check relies on in its map, read back through the
// editor core: the first area is found by name without matching another
// row, its neighbours lie near the corners, and the middle is free.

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

TEST(ScenarioPolygonMap, HoldsAWaterAreaThenTwoAreasAwayFromTheMiddle) {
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
    ASSERT_EQ(core->send("map.open\t" + qor_scenario::polygonMapPath(game).string()), "");
    settle();
    auto query = [&store](const std::string& sql) { return storeText(store, sql); };
    ASSERT_EQ(query("SELECT state FROM map"), "ready") << query("SELECT message FROM map");

    EXPECT_EQ(query("SELECT group_concat(kind || ':' || name, ',') FROM (SELECT kind, name FROM map_polygons "
                    "ORDER BY position)"),
              std::string("water:Lake,area:") + qor_scenario::kPolygonTarget + ",area:North Ridge");
    // The search for the target's name shows its row alone.
    EXPECT_EQ(query(std::string("SELECT count(*) FROM map_polygons WHERE instr(name, '") +
                    qor_scenario::kPolygonTarget + "') > 0"),
              "1");
    EXPECT_EQ(query("SELECT count(*) FROM (SELECT trigger_id FROM map_polygon_points GROUP BY trigger_id "
                    "HAVING count(*) < 3)"),
              "0");
    // The new one is drawn around the middle of the map: no point within 150 units of it.
    float middle = static_cast<float>(qor_scenario::kPolygonMapSide - 8) * 5.0f;
    EXPECT_EQ(query("SELECT count(*) FROM map_polygon_points WHERE abs(x - " + std::to_string(middle) +
                    ") < 150 AND abs(y - " + std::to_string(middle) + ") < 150"),
              "0");
}

}  // namespace
