#pragma once

// The editor core over a small game with one tank and the sample map beside
// it, for tests that drive commands on an opened map and read the store.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>

#include "core/editor/editor_core.h"
#include "core/editor_core_c.h"
#include "fixtures/game_folder_builder.h"
#include "fixtures/ini_builder.h"
#include "fixtures/map_builder.h"
#include "fixtures/settle_core.h"
#include "fixtures/temp_dir.h"

namespace editor_test {

// The first column of the first row, read on a connection of its own.
inline std::string storeText(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    std::string out = "<none>";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        out = std::string("<sql error: ") + sqlite3_errmsg(db) + ">";
    } else if (sqlite3_step(stmt) == SQLITE_ROW) {
        const unsigned char* value = sqlite3_column_text(stmt, 0);
        out = value ? reinterpret_cast<const char*>(value) : "<null>";
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return out;
}

class OpenedMapCore : public ::testing::Test {
protected:
    void SetUp() override {
        storePath = (dir / "editor.sqlite").string();
        core = std::make_unique<qor_editor::EditorCore>(storePath);
        qor_test::GameFolderBuilder game(dir / "Game");
        qor_test::IniWriter ini;
        ini.object({.name = "AmericaTankCrusader", .model = "TANK", .maxHealth = 400.0});
        game.loose("Data/INI/Object/Test.ini", ini.text());
        mapPath = dir.write("Maps/Sample/Sample.map", qor_test::buildMap(qor_test::sampleMapSpec())).string();
    }

    void settle() { qor_test::settleCore(*core); }

    void openGameAndMap() {
        ASSERT_EQ(core->send("game.open\t" + (dir / "Game").string()), "");
        settle();
        ASSERT_EQ(core->send("map.open\t" + mapPath), "");
        settle();
        ASSERT_EQ(query("SELECT state FROM map"), "ready") << query("SELECT message FROM map");
    }

    std::string query(const std::string& sql) { return storeText(storePath, sql); }

    qor_test::TempDir dir;
    std::string storePath;
    std::string mapPath;
    std::unique_ptr<qor_editor::EditorCore> core;
};

// The same map and game, driven through the C interface as the app drives
// it, with its agent listening on a port of the system's choice.
class OpenedMapOnTheInterface : public OpenedMapCore {
protected:
    void SetUp() override {
        OpenedMapCore::SetUp();
        writeGame();
        core.reset();
        ASSERT_EQ(qor_editor_initialize(storePath.c_str()), 1);
        initialized = true;
        ASSERT_STREQ(qor_editor_send(("game.open\t" + (dir / "Game").string()).c_str()), "");
        ASSERT_TRUE(qor_test::settleCoreC());
        ASSERT_STREQ(qor_editor_send(("map.open\t" + mapPath).c_str()), "");
        ASSERT_TRUE(qor_test::settleCoreC());
        ASSERT_EQ(query("SELECT state FROM map"), "ready");
        ASSERT_STREQ(qor_editor_send("agent.start\t0"), "");
    }
    void TearDown() override {
        if (initialized) {
            qor_editor_shutdown();
        }
    }
    // Writes over the game folder before it opens, for a test that needs more.
    virtual void writeGame() {}

    bool initialized = false;
};

}  // namespace editor_test
