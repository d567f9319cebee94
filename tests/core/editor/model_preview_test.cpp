// "model.open" and "model.animation" through the C interface, on a game
// folder holding the fixture models.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "core/editor_core_c.h"
#include "fixtures/game_folder_builder.h"
#include "fixtures/temp_dir.h"
#include "fixtures/w3d_builder.h"
#include "fixtures/settle_core.h"

namespace {

// Drives the model preview through the C calls and checks the rows it leaves in the store, a
// SQLite file that each check reads over its own read-only connection. The C calls take no handle,
// so the fixture starts the core in its set-up and shuts it down after each test. A test sends
// tab-separated lines, lets the queued work settle, then compares column text. The reply to a line
// tells only whether it was taken; how the work went shows in the rows or the failure serial.
std::string one(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    std::string out = "<none>";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
        // SQLite turns numbers into text here, which is why counts are compared as "3". The text
        // belongs to the statement, so it is copied before the finalize.
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        out = text ? reinterpret_cast<const char*>(text) : "<null>";
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return out;
}

void settle() { qor_test::settleCoreC(); }

class ModelPreview : public ::testing::Test {
protected:
    void SetUp() override {
        store = (dir / "editor.sqlite").string();
        ASSERT_EQ(qor_editor_initialize(store.c_str()), 1);
        qor_test::GameFolderBuilder game(dir / "Game");
        for (const qor_test::FixtureFile& file : qor_test::w3dFixtureFiles()) {
            game.loose(file.path, file.bytes);
        }
        game.loose("Data/INI/Object/None.ini", "");
    }
    void TearDown() override { qor_editor_shutdown(); }

    void openGame() {
        std::string line = "game.open\t" + (dir / "Game").string();
        ASSERT_STREQ(qor_editor_send(line.c_str()), "");
        settle();
        ASSERT_EQ(one(store, "SELECT state FROM status"), "ready") << one(store, "SELECT message FROM status");
    }

    // Holds both the store and the game folder. Fixture members are destroyed after TearDown, so
    // the core is shut down before this goes.
    qor_test::TempDir dir;
    std::string store;
};

TEST_F(ModelPreview, NeedsGameData) {
    EXPECT_STREQ(qor_editor_send("model.open\tTANK"), "error:no_game");
    EXPECT_STREQ(qor_editor_send("model.animation\tTANK_SKL.MOVE"), "error:no_game");
    // A refused line queues no work.
    EXPECT_EQ(qor_editor_pending_work(), 0);
}

TEST_F(ModelPreview, LoadsTheModelWithItsBasePoseThenAnAnimation) {
    openGame();
    EXPECT_STREQ(qor_editor_send("model.open\tTANK"), "");
    // Read before any settle: the send itself has already written the loading row.
    EXPECT_EQ(one(store, "SELECT state FROM model"), "loading");
    settle();
    EXPECT_EQ(one(store, "SELECT state FROM model"), "ready") << one(store, "SELECT message FROM model");
    EXPECT_EQ(one(store, "SELECT bone_count FROM model"), "3");
    // With no animation chosen, the base pose counts as a single frame.
    EXPECT_EQ(one(store, "SELECT frame_count || '@' || frame_rate FROM model"), "1@30");
    // One 4 x 4 float matrix per bone per frame; one visibility byte each.
    EXPECT_EQ(one(store, "SELECT length(pose) FROM model"), std::to_string(3 * 64));
    EXPECT_EQ(one(store, "SELECT length(visible) FROM model"), "3");
    EXPECT_EQ(one(store, "SELECT group_concat(name, ',') FROM (SELECT name FROM model_bones ORDER BY idx)"),
              "ROOTTRANSFORM,TURRET,BARREL");
    EXPECT_EQ(one(store, "SELECT count(*) FROM model_textures"), "1");
    std::string message = one(store, "SELECT message FROM model");
    EXPECT_NE(message.find(" parts, 3 bones, "), std::string::npos) << message;

    EXPECT_STREQ(qor_editor_send("model.animation\tTANK_SKL.MOVE"), "");
    settle();
    EXPECT_EQ(one(store, "SELECT animation FROM model"), "TANK_SKL.MOVE");
    EXPECT_EQ(one(store, "SELECT frame_count || '@' || frame_rate FROM model"), "4@15");
    // 4 frames of 3 bones at 64 bytes a matrix: 768 bytes.
    EXPECT_EQ(one(store, "SELECT length(pose) FROM model"), std::to_string(4 * 3 * 64));

    // An unknown animation is still taken by the send. The model stays ready and falls back to its
    // one-frame base pose, with the animation name emptied.
    EXPECT_STREQ(qor_editor_send("model.animation\tNO_SUCH.ANIM"), "");
    settle();
    EXPECT_EQ(one(store, "SELECT animation FROM model"), "");
    EXPECT_EQ(one(store, "SELECT state FROM model"), "ready");
    EXPECT_EQ(one(store, "SELECT frame_count FROM model"), "1");
}

TEST_F(ModelPreview, AnUnknownModelIsAnErrorRow) {
    openGame();
    EXPECT_STREQ(qor_editor_send("model.open\tNOSUCHMODEL"), "");
    settle();
    EXPECT_EQ(one(store, "SELECT state FROM model"), "error");
    EXPECT_NE(one(store, "SELECT message FROM model"), "");
    EXPECT_EQ(one(store, "SELECT count(*) FROM model_parts"), "0");
}

TEST_F(ModelPreview, OnlyTheLastOfQueuedOpensLoads) {
    openGame();
    qor_editor_send("model.open\tNOSUCHMODEL");
    qor_editor_send("model.open\tTANK");
    // One update, not a settle: both opens are queued by now, and a job left over from the first
    // would show as pending work.
    qor_editor_update();
    EXPECT_EQ(qor_editor_pending_work(), 0);
    EXPECT_EQ(one(store, "SELECT name || ':' || state FROM model"), "TANK:ready");
}

// Work that fails in its job is failed work through the interface too: the
// app reads each failure's reason with a serial that rises, as a waited
// agent answer tells it; work that is done raises nothing.
TEST_F(ModelPreview, FailedPreviewsAndOpensAreFailedWorkThroughTheInterface) {
    qor_test::GameFolderBuilder(dir / "Game").loose("art/w3d/broken.w3d", std::string(64, '\x7f'));
    openGame();
    const std::string missing = (dir / "Maps" / "Tpyo.map").string();
    struct Row {
        const char* name;
        std::string line;
        std::string note;  // empty: the model row's message
    };
    const Row rows[] = {
        {"a model with no file", "model.open\tNOSUCHMODEL", ""},
        {"an animation-only file", "model.open\tTANK_ANIM", ""},
        {"a broken model file", "model.open\tBROKEN", ""},
        {"an unknown animation", "model.animation\tNO_SUCH.ANIM", ""},
        {"a map file that is not there", "map.open\t" + missing, "map.open: " + missing + ": no such map"},
    };
    uint64_t serial = 0;
    // Takes the serial as it stands after the game opened, so the first row is measured from
    // there.
    qor_editor_work_failure(&serial);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // An animation needs an open model, and the row before left a failed one. The successful
        // open must not move the serial.
        if (row.line.rfind("model.animation", 0) == 0) {
            ASSERT_STREQ(qor_editor_send("model.open\tTANK"), "");
            settle();
            uint64_t after = 0;
            qor_editor_work_failure(&after);
            EXPECT_EQ(after, serial) << "a model that loads is no failure";
        }
        ASSERT_STREQ(qor_editor_send(row.line.c_str()), "");
        settle();
        uint64_t now = 0;
        const std::string note = qor_editor_work_failure(&now);
        EXPECT_GT(now, serial);
        // Each row starts from the last serial, so an earlier failure cannot pass for a new one.
        serial = now;
        // A failed map open is not told in the model row, so its text is spelled out in the table.
        const std::string expected = row.note.empty() ? one(store, "SELECT message FROM model") : row.note;
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(note, expected);
    }
}

}  // namespace
