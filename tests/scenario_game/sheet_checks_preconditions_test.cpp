// What the new-map and map-properties checks rely on in the scenario game,
// read back through the editor core: two textures to choose between, the help
// of the sheets' marks, and a main map with WorldInfo but no string under the
// label the check adds, and a save target the core refuses. Runs on the folder in QOR_SCENARIO_GAME, or writes one.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/editor/editor_core.h"
#include "fixtures/settle_core.h"
#include "fixtures/temp_dir.h"
#include "scenario_game.h"

namespace {

namespace fs = std::filesystem;

class SheetCheckPreconditions : public ::testing::Test {
protected:
    void SetUp() override {
        fs::path root = workDir_.path() / "game";
        if (const char* given = std::getenv("QOR_SCENARIO_GAME"); given && *given) {
            game_ = qor_scenario::scenarioGameAt(given);
        } else {
            game_ = qor_scenario::writeScenarioGame(root);
        }
        store_ = (workDir_.path() / "store.sqlite").string();
        core_ = std::make_unique<qor_editor::EditorCore>(store_);
        ASSERT_EQ(core_->send("game.open\t" + game_.zeroHour.string() + "\t" + game_.base.string()), "");
        settle();
        ASSERT_EQ(number("SELECT count(*) FROM status WHERE state = 'ready'"), 1);
    }

    void settle() { qor_test::settleCore(*core_); }
    // The first column of the first row as a number, -1 without a row.
    long long number(const std::string& sql, const std::string& bound = {}) {
        sqlite3* db = nullptr;
        long long value = -1;
        if (sqlite3_open_v2(store_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
                if (!bound.empty()) {
                    sqlite3_bind_text(statement, 1, bound.c_str(), -1, SQLITE_TRANSIENT);
                }
                if (sqlite3_step(statement) == SQLITE_ROW) {
                    value = sqlite3_column_int64(statement, 0);
                }
            }
            sqlite3_finalize(statement);
        }
        sqlite3_close(db);
        return value;
    }

    qor_test::TempDir workDir_;
    qor_scenario::ScenarioGame game_;
    std::string store_;
    std::unique_ptr<qor_editor::EditorCore> core_;
};

TEST_F(SheetCheckPreconditions, TheNewMapSheetHasTwoTexturesAndTheHelpOfItsMarks) {
    EXPECT_GE(number("SELECT count(*) FROM terrain_textures WHERE available = 1"), 2);
    for (const char* term : {"size", "start_positions", "default_water", "sides"}) {
        EXPECT_EQ(number("SELECT count(*) FROM editor_terms WHERE term = ?1 AND help <> ''", term), 1)
            << term;
    }
    EXPECT_EQ(number("SELECT count(*) FROM editor_terms WHERE term = 'map_name' "
                     "AND instr(help, 'MapCache::addMap') > 0 AND instr(help, 'label') > 0"),
              1);
}

TEST_F(SheetCheckPreconditions, TheMainMapHasWorldInfoAndNoStringUnderTheCheckedLabel) {
    ASSERT_EQ(core_->send("map.open\t" + game_.mainMap.string()), "");
    settle();
    ASSERT_EQ(number("SELECT count(*) FROM map WHERE state = 'ready'"), 1);
    EXPECT_GT(number("SELECT count(*) FROM map_world_info"), 0);
    EXPECT_EQ(
        number("SELECT count(*) FROM map_strings WHERE label IN ('MAP:UICheckName', 'MAP:UICheckOther')"), 0);
    EXPECT_EQ(
        number("SELECT count(*) FROM map_world_info WHERE key = 'mapName' AND value = 'MAP:UICheckName'"), 0);
}

// The map-properties check's late control saves into a folder that has a map
// file's name: the core refuses it and the map stays unsaved.
TEST_F(SheetCheckPreconditions, TheRefusedSaveTargetIsAFolderTheCoreDoesNotSaveInto) {
    ASSERT_TRUE(fs::is_directory(game_.refusedSave));
    EXPECT_EQ(game_.refusedSave.extension(), ".qormap");
    ASSERT_EQ(core_->send("map.open\t" + game_.mainMap.string()), "");
    settle();
    ASSERT_EQ(number("SELECT count(*) FROM map WHERE state = 'ready'"), 1);
    core_->send("map.save\t" + game_.refusedSave.string());
    settle();
    EXPECT_EQ(number("SELECT count(*) FROM map WHERE saved_path = ?1", game_.refusedSave.string()), 0);
    EXPECT_TRUE(fs::is_directory(game_.refusedSave));
}

}  // namespace
