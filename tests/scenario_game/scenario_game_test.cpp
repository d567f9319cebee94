// What the scripted checks rely on in the game they run on, read back through
// the editor core as the app would see it. Runs on the folder the writer made
// (its path in QOR_SCENARIO_GAME), or writes a fresh one when that is unset.

#include "scenario_game.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <memory>
#include <string>
#include <sys/stat.h>

#include "core/editor/editor_core.h"
#include "core/editor/opened_map_core.h"
#include "fixtures/temp_dir.h"

namespace {

using qor_scenario::ScenarioGame;

using editor_test::storeText;

class ScenarioGameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        workDir = new qor_test::TempDir;
        if (const char* given = std::getenv("QOR_SCENARIO_GAME"); given && *given) {
            game = new ScenarioGame(qor_scenario::scenarioGameAt(given));
        } else {
            game = new ScenarioGame(qor_scenario::writeScenarioGame(*workDir / "game"));
        }
    }
    static void TearDownTestSuite() {
        delete game;
        delete workDir;
    }

    void SetUp() override {
        storePath = (*workDir / ("store-" + std::to_string(++stores) + ".sqlite")).string();
        core = std::make_unique<qor_editor::EditorCore>(storePath);
        ASSERT_EQ(core->send("game.open\t" + game->zeroHour.string() + "\t" + game->base.string()), "");
        settle();
        ASSERT_EQ(query("SELECT state FROM status"), "ready") << query("SELECT message FROM status");
    }

    void settle() {
        for (int i = 0; i < 100000 && core->pendingJobCount() > 0; ++i) {
            core->update();
        }
    }
    std::string query(const std::string& sql) { return storeText(storePath, sql); }

    void openMap(const std::filesystem::path& map) {
        ASSERT_EQ(core->send("map.open\t" + map.string()), "");
        settle();
        ASSERT_EQ(query("SELECT state FROM map"), "ready") << query("SELECT message FROM map");
    }

    static inline qor_test::TempDir* workDir = nullptr;
    static inline ScenarioGame* game = nullptr;
    static inline int stores = 0;
    std::string storePath;
    std::unique_ptr<qor_editor::EditorCore> core;
};

TEST_F(ScenarioGameTest, TheGameHasWhatPlacementPlayAndTheObjectsScreenNeed) {
    EXPECT_EQ(query("SELECT model FROM objects WHERE name = 'ScenarioTank'"), "TANK");
    EXPECT_EQ(query("SELECT count(*) FROM objects WHERE name = 'ScenarioSoldier' AND side = 'China'"), "1");
    EXPECT_EQ(query("SELECT count(*) FROM factions WHERE name = 'FactionChina'"), "1");
    EXPECT_EQ(query("SELECT count(*) FROM player_colors WHERE name = 'ColorBlue'"), "1");
    EXPECT_EQ(query("SELECT count(*) FROM road_types WHERE bridge = 0"), "1");
    EXPECT_EQ(query("SELECT name FROM road_types WHERE bridge = 1"), "ScenarioBridge");
    EXPECT_EQ(query("SELECT count(*) FROM terrain_textures WHERE available = 1 AND name = 'TEGrass01'"), "1");
}

TEST_F(ScenarioGameTest, TheBigMapHasAMapAfterItAmongTheMapsSharingItsLastFiveLetters) {
    std::string big = qor_scenario::kBigMapName;
    std::string tail = big.substr(big.size() - 5);
    std::string names = query("SELECT group_concat(name, ',') FROM (SELECT name FROM maps WHERE lower(name) LIKE '%" +
                              std::string("intro") + "%' ORDER BY id)");
    EXPECT_EQ(tail, "INTRO");
    EXPECT_EQ(names, std::string(qor_scenario::kBigMapName) + "," + qor_scenario::kNextMapName);
    // Bigger than every other map by far, so that opening it takes a while.
    EXPECT_GT(std::filesystem::file_size(game->bigMap), 100 * std::filesystem::file_size(game->nextMap));
}

TEST_F(ScenarioGameTest, TheMainMapHasTwoStartsAPathAndObjectsOfTheTemplate) {
    openMap(game->mainMap);
    EXPECT_EQ(query("SELECT count(*) FROM map_players WHERE start > 0"), "2");
    EXPECT_EQ(query("SELECT count(*) FROM map_objects WHERE template_name = 'ScenarioTank'"), "8");
    EXPECT_EQ(query("SELECT count(*) FROM map_objects WHERE kind = 'waypoint'"), "4");
}

TEST_F(ScenarioGameTest, AColourfulTextureIsLeftForPaintingThatNoMapUses) {
    EXPECT_EQ(query("SELECT tiles FROM terrain_textures WHERE name = 'TESnow01' AND available = 1 AND blend_edges = 0"),
              "4");
    openMap(game->mainMap);
    EXPECT_EQ(query("SELECT count(*) FROM map_terrain_classes WHERE name = 'TESnow01'"), "0");
    EXPECT_NE(query("SELECT count(*) FROM map_terrain_classes WHERE edge = 0"), "0");
}

TEST_F(ScenarioGameTest, TheBareMapLacksWhatTheMainScenarioNeeds) {
    openMap(game->bareMap);
    EXPECT_EQ(query("SELECT count(*) FROM map_objects"), "0");
    EXPECT_EQ(query("SELECT count(*) FROM map_players WHERE start > 0"), "0");
}

TEST(ScenarioGameApps, TheGameAppsRunScriptsAreExecutable) {
    qor_test::TempDir dir;
    ScenarioGame game = qor_scenario::writeScenarioGame(dir / "game");
    for (const auto& app : {game.gameApp, game.quittingApp}) {
        struct stat info {};
        std::filesystem::path script = app / "Contents" / "MacOS" / "run.sh";
        ASSERT_EQ(::stat(script.c_str(), &info), 0) << script;
        EXPECT_TRUE(S_ISREG(info.st_mode) && (info.st_mode & S_IXUSR)) << script;
    }
}

TEST(ScenarioGameApps, TheGameNamesItsTestCopyInLowerCaseAndTheFaction) {
    qor_test::TempDir dir;
    ScenarioGame game = qor_scenario::writeScenarioGame(dir / "game");
    std::string command = (game.quittingApp / "Contents" / "MacOS" / "run.sh").string() +
                          " -testMap /maps/__EditorTest/__EditorTest.qormap -testMapFaction FactionChina -testMapAI 1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (size_t read = std::fread(buffer, 1, sizeof buffer, pipe)) {
        output.append(buffer, read);
    }
    int status = ::pclose(pipe);
    EXPECT_NE(output.find("TEST_MAP start '/maps/__EditorTest/__editortest.qormap' faction=FactionChina\n"),
              std::string::npos)
        << output;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
}

}  // namespace
