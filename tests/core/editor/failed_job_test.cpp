// Jobs that throw on an opened map: their store writes are rolled back, so
// what the publishers remember must follow the store, and edits are taken
// back with them (edit_take_back_test.cpp has every kind of edit).

#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <string>

#include "fixtures/store_failure.h"
#include "fixtures/w3d_builder.h"
#include "opened_map_core.h"

namespace {

class FailedJobs : public editor_test::OpenedMapCore {
protected:
    void SetUp() override {
        OpenedMapCore::SetUp();
        qor_test::GameFolderBuilder game(dir / "Game");
        for (const qor_test::FixtureFile& file : qor_test::w3dFixtureFiles()) {
            game.loose(file.path, file.bytes);
        }
        qor_test::IniWriter ini;
        ini.object({.name = "AmericaTankCrusader", .model = "TANK", .maxHealth = 400.0});
        ini.object({.name = "Rifleman", .model = "SOLDIER"});
        game.loose("Data/INI/Object/Test.ini", ini.text());
    }

    void failWrites(const std::string& when) { qor_test::failStoreWrites(storePath, when); }
    void healWrites() { qor_test::healStoreWrites(storePath); }
    // Runs the queue to its end, counting the updates that threw.
    int settleCountingFailures() { return qor_test::settleCoreThroughFailures(*core); }
    void run(const std::string& line) {
        ASSERT_EQ(core->send(line), "") << line;
        settle();
    }
};

TEST_F(FailedJobs, AnEditBatchThatFailsIsTakenBackAndNothingOfItIsWrittenLater) {
    openGameAndMap();
    const std::string position = query("SELECT x || ',' || y FROM map_objects WHERE id = 1");
    failWrites("BEFORE INSERT ON map_objects");
    // One batch: the tool and the selection are written, then the move fails.
    ASSERT_EQ(core->send("terrain.tool\tpassability"), "");
    ASSERT_EQ(core->send("selection.set\t1"), "");
    ASSERT_EQ(core->send("map.move\t1\t5\t6"), "");
    EXPECT_THROW(core->update(), std::exception);
    EXPECT_EQ(query("SELECT x || ',' || y FROM map_objects WHERE id = 1"), position) << "rolled back";
    EXPECT_EQ(query("SELECT tool FROM map_editor"), "object") << "rolled back";
    healWrites();

    core->update();
    EXPECT_EQ(query("SELECT x || ',' || y FROM map_objects WHERE id = 1"), position);
    EXPECT_EQ(query("SELECT tool FROM map_editor"), "object");
    EXPECT_EQ(query("SELECT count(*) FROM map_selection"), "0");
    EXPECT_EQ(core->mapEditor().state().tool, "object");
    EXPECT_TRUE(core->mapEditor().state().selection.empty());
    EXPECT_EQ(core->document()->undoSteps.size(), 0u);
    EXPECT_EQ(query("SELECT undo_count FROM map"), "0");
}

TEST_F(FailedJobs, AFailedUndoOfALayerEditKeepsTheLayerEditInTheCoreAndTheStore) {
    openGameAndMap();
    run("mapobj.override\tAmericaTankCrusader");
    ASSERT_EQ(query("SELECT group_concat(layer, ',') FROM objects WHERE name = 'AmericaTankCrusader'"), "override");

    failWrites("BEFORE INSERT ON map_editor");
    ASSERT_EQ(core->send("map.undo"), "");
    EXPECT_THROW(core->update(), std::exception);
    healWrites();
    core->update();
    EXPECT_EQ(core->mapLayer().objects.size(), 1u);
    EXPECT_EQ(query("SELECT group_concat(layer, ',') FROM objects WHERE name = 'AmericaTankCrusader'"), "override");
    EXPECT_EQ(query("SELECT object_count FROM layer"), "1");
    EXPECT_EQ(query("SELECT undo_count FROM map"), "1");

    run("map.undo");
    EXPECT_TRUE(core->mapLayer().objects.empty());
    EXPECT_EQ(query("SELECT group_concat(layer, ',') FROM objects WHERE name = 'AmericaTankCrusader'"), "");
}

TEST_F(FailedJobs, ModelsOfAFailedLoadAreLoadedByTheNextOne) {
    ASSERT_EQ(core->send("game.open\t" + (dir / "Game").string()), "");
    settle();
    failWrites("BEFORE INSERT ON map_model_textures");
    ASSERT_EQ(core->send("map.open\t" + mapPath), "");
    EXPECT_EQ(settleCountingFailures(), 1);
    ASSERT_EQ(query("SELECT state FROM map"), "ready");
    EXPECT_EQ(query("SELECT count(*) FROM map_model_textures"), "0");
    healWrites();

    // A model the map has not drawn yet queues the loading again.
    run("map.place\tRifleman\t30\t40\t0\tteamPlyrUSA");
    EXPECT_EQ(query("SELECT group_concat(state, ',') FROM map_models"), "ready,ready");
    EXPECT_EQ(query("SELECT group_concat(name, ',') FROM (SELECT name FROM map_model_textures ORDER BY name)"),
              "soldier.tga,tank.tga");
    EXPECT_EQ(query("SELECT models_loaded FROM map"), "2");
}

// A loading the store refused is tried again after the store's pause: once
// the store takes writes, the map's models load with no edit after it.
TEST_F(FailedJobs, ModelsOfALoadTheStoreRefusedLoadOnceItTakesWrites) {
    ASSERT_EQ(core->send("game.open\t" + (dir / "Game").string()), "");
    settle();
    failWrites("BEFORE INSERT ON map_model_textures");
    ASSERT_EQ(core->send("map.open\t" + mapPath), "");
    EXPECT_GE(settleCountingFailures(), 1);
    ASSERT_EQ(query("SELECT state FROM map"), "ready");
    ASSERT_EQ(query("SELECT models_loaded FROM map"), "0");
    healWrites();

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (query("SELECT models_loaded FROM map") != "1" && std::chrono::steady_clock::now() < deadline) {
        try {
            core->update();
        } catch (const std::exception&) {
            // A run before the heal was seen fails; the next one is due after the pause.
        }
    }
    EXPECT_EQ(query("SELECT models_loaded FROM map"), "1");
    EXPECT_EQ(query("SELECT group_concat(state, ',') FROM map_models"), "ready");
    EXPECT_EQ(query("SELECT group_concat(name, ',') FROM map_model_textures"), "tank.tga");
}

}  // namespace
