// What the scripts check relies on in its three maps, read back through the
// editor core: the campaign map has a player with scripts outside and inside
// a group and a search that finds something, the skirmish map's only scripts
// are its FactionCivilian player's beside an AI template player, and the map
// without scripts says so and what it means in play.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "core/editor/editor_core.h"
#include "core/editor/opened_map_core.h"
#include "fixtures/temp_dir.h"
#include "fixtures/settle_core.h"
#include "script_maps.h"

namespace {

using editor_test::storeText;

class ScenarioScriptMaps : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* given = std::getenv("QOR_SCENARIO_GAME"); given && *given) {
            game_ = qor_scenario::scenarioGameAt(given);
        } else {
            game_ = qor_scenario::writeScenarioGame(dir_ / "game");
        }
        store_ = (dir_ / "store.sqlite").string();
        core_ = std::make_unique<qor_editor::EditorCore>(store_);
        ASSERT_EQ(core_->send("game.open\t" + game_.zeroHour.string() + "\t" + game_.base.string()), "");
        settle();
    }
    void settle() {
        qor_test::settleCore(*core_);
    }
    void open(const char* name) {
        ASSERT_EQ(core_->send("map.open\t" + qor_scenario::scriptMapPath(game_, name).string()), "");
        settle();
        ASSERT_EQ(query("SELECT state FROM map"), "ready") << query("SELECT message FROM map");
    }
    std::string query(const std::string& sql) { return storeText(store_, sql); }

    qor_test::TempDir dir_;
    qor_scenario::ScenarioGame game_;
    std::string store_;
    std::unique_ptr<qor_editor::EditorCore> core_;
};

TEST_F(ScenarioScriptMaps, TheCampaignMapHasAPlayerWithGroupedScriptsAndASearchHit) {
    open(qor_scenario::kCampaignMapName);
    EXPECT_EQ(query("SELECT count(*) FROM map_script_hints WHERE player_id = 0 AND topic = 'mission'"), "1");
    // The player with the most scripts has one outside every group and a group with scripts.
    std::string player = query("SELECT id FROM map_script_players ORDER BY script_count DESC, id LIMIT 1");
    EXPECT_NE(query("SELECT script_count FROM map_script_players WHERE id = " + player), "0");
    EXPECT_NE(query("SELECT count(*) FROM map_scripts WHERE player_id = " + player +
                    " AND kind <> 'group' AND group_id = 0"),
              "0");
    EXPECT_NE(query("SELECT count(*) FROM map_scripts WHERE player_id = " + player +
                    " AND kind = 'group' AND script_count > 0"),
              "0");
    std::string needle = "lower('" + std::string(qor_scenario::kCampaignSearch) + "')";
    EXPECT_NE(query("SELECT count(*) FROM map_scripts WHERE kind <> 'group' AND instr(search_text, " + needle +
                    ") > 0"),
              "0");
    // Some sentence has a parameter part to point at.
    EXPECT_NE(query("SELECT count(*) FROM map_script_parts WHERE value = 1"), "0");
}

TEST_F(ScenarioScriptMaps, TheSkirmishMapsScriptsAreItsCivilianPlayers) {
    open(qor_scenario::kCivilianMapName);
    EXPECT_EQ(query("SELECT count(*) FROM map_script_hints WHERE player_id = 0 AND topic = 'multiplayer'"), "1");
    std::string civilian = query("SELECT id FROM map_script_players WHERE role = 'civilian' ORDER BY id LIMIT 1");
    ASSERT_FALSE(civilian.empty());
    EXPECT_EQ(query("SELECT name FROM map_scripts WHERE player_id = " + civilian +
                    " AND kind <> 'group' AND group_id = 0 ORDER BY position LIMIT 1"),
              qor_scenario::kCivilianScript);
    EXPECT_EQ(query("SELECT count(*) FROM map_scripts WHERE player_id <> " + civilian), "0");
    // Its sentence has a parameter to point at.
    EXPECT_NE(query("SELECT count(*) FROM map_script_parts p JOIN map_script_lines l ON l.id = p.line_id "
                    "JOIN map_scripts s ON s.id = l.script_id WHERE s.player_id = " + civilian +
                    " AND p.value = 1"),
              "0");
    EXPECT_EQ(query("SELECT count(*) FROM map_script_players WHERE role = 'skirmish'"), "1");
}

TEST_F(ScenarioScriptMaps, TheMapWithoutScriptsSaysSoAndHasBothKindsOfPlayer) {
    open(qor_scenario::kNoScriptsMapName);
    EXPECT_EQ(query("SELECT count(*) FROM map_scripts"), "0");
    EXPECT_EQ(query("SELECT group_concat(topic, ',') FROM (SELECT topic FROM map_script_hints WHERE player_id = 0 "
                    "ORDER BY id)"),
              "empty,empty_play");
    EXPECT_EQ(query("SELECT count(*) FROM map_script_players WHERE role = 'skirmish'"), "1");
    EXPECT_EQ(query("SELECT count(*) FROM map_script_players WHERE role = 'civilian'"), "1");
}

}  // namespace
