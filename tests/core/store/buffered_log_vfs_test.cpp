// The store's writer gathers its log writes into large runs: every commit is
// in the file before another connection can look, whatever the transaction
// (small, many megabytes, one that spills pages and writes them over, one
// rolled back after a spill), and the file reads back whole afterwards.

#include "core/store/sql/buffered_log_vfs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/temp_dir.h"
#include "fixtures/write_faults.h"

namespace {

using qor_editor::sql::bufferedLogVfs;

struct Db {
    sqlite3* handle = nullptr;
    Db(const std::string& path, int flags, const char* vfs) {
        EXPECT_EQ(sqlite3_open_v2(path.c_str(), &handle, flags, vfs), SQLITE_OK);
    }
    ~Db() { sqlite3_close(handle); }
    void exec(const std::string& sql) const {
        char* message = nullptr;
        EXPECT_EQ(sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
            << sql << ": " << (message ? message : "");
        sqlite3_free(message);
    }
    std::string text(const std::string& sql) const {
        sqlite3_stmt* stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(handle, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sql;
        std::string out;
        if (stmt != nullptr && sqlite3_step(stmt) == SQLITE_ROW) {
            const unsigned char* value = sqlite3_column_text(stmt, 0);
            out = value ? reinterpret_cast<const char*>(value) : "";
        }
        sqlite3_finalize(stmt);
        return out;
    }
};

int64_t fileBytes(const std::filesystem::path& path) {
    std::error_code error;
    const auto bytes = std::filesystem::file_size(path, error);
    return error ? 0 : static_cast<int64_t>(bytes);
}

// A store as the core keeps it, through the gathering VFS: its log is
// copied back only when asked, as the checkpointer does.
void makeStore(const Db& writer) {
    writer.exec("PRAGMA page_size = 8192");
    EXPECT_EQ(writer.text("PRAGMA journal_mode = WAL"), "wal");
    writer.exec("PRAGMA synchronous = 1");
    writer.exec("PRAGMA wal_autocheckpoint = 0");
    writer.exec("CREATE TABLE t (id INTEGER PRIMARY KEY, data BLOB)");
}

// What the rows hold, as a reader sees it: count, total size and a sum over
// the bytes' positions (so a stale or missing page changes it).
const char* kContents =
    "SELECT count(*) || ' ' || coalesce(sum(length(data)), 0) || ' ' || "
    "coalesce(sum(unicode(substr(hex(data), 1 + (id * 7) % max(length(data), 1), 1)) * id), 0) FROM t";

TEST(BufferedLogVfs, EveryCommitIsInTheFileBeforeAnotherConnectionLooks) {
    ASSERT_STRNE(bufferedLogVfs(), "unix") << "the gathering VFS is registered";
    qor_test::TempDir dir;
    const std::string path = (dir / "store.sqlite").string();
    Db writer(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, bufferedLogVfs());
    writer.exec("PRAGMA page_size = 8192");
    ASSERT_EQ(writer.text("PRAGMA journal_mode = WAL"), "wal");
    writer.exec("PRAGMA synchronous = 1");
    writer.exec("PRAGMA wal_autocheckpoint = 0");  // the log keeps every frame, as the checkpointer lets it
    writer.exec("CREATE TABLE t (id INTEGER PRIMARY KEY, data BLOB)");
    Db reader(path, SQLITE_OPEN_READONLY, "unix");

    struct Step {
        const char* name;
        std::vector<std::string> statements;
        bool rollBack;
    };
    const std::vector<Step> steps = {
        {"one small row", {"INSERT INTO t (data) VALUES (randomblob(100))"}, false},
        {"a few megabytes of blobs",
         {"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 24) "
          "INSERT INTO t (data) SELECT randomblob(250000) FROM n"},
         false},
        {"pages spilled and written again",
         {"PRAGMA cache_size = 8",
          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
          "INSERT INTO t (data) SELECT randomblob(3000) FROM n",
          "UPDATE t SET data = randomblob(3000) WHERE id % 3 = 0", "PRAGMA cache_size = -16384"},
         false},
        {"rolled back after a spill",
         {"PRAGMA cache_size = 8",
          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
          "INSERT INTO t (data) SELECT randomblob(5000) FROM n",
          "PRAGMA cache_size = -16384"},
         true},
        {"after the rollback", {"UPDATE t SET data = randomblob(700) WHERE id % 5 = 1"}, false},
        {"rows removed", {"DELETE FROM t WHERE id % 2 = 0"}, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const std::string before = writer.text(kContents);
        writer.exec("BEGIN IMMEDIATE");
        for (const std::string& sql : step.statements) {
            writer.exec(sql);
        }
        const std::string inside = writer.text(kContents);
        writer.exec(step.rollBack ? "ROLLBACK" : "COMMIT");
        const std::string expected = step.rollBack ? before : inside;
        EXPECT_EQ(writer.text(kContents), expected);
        EXPECT_EQ(reader.text(kContents), expected) << "another connection sees the commit";
        EXPECT_EQ(reader.text("PRAGMA quick_check"), "ok");
    }

    const std::string last = writer.text(kContents);
    writer.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    EXPECT_EQ(reader.text(kContents), last);
    EXPECT_EQ(writer.text("PRAGMA integrity_check"), "ok");
}

// Closed without a checkpoint, the log holds the last commits; a fresh
// connection of the plain VFS recovers every one of them.
TEST(BufferedLogVfs, ALogLeftBehindReadsBackWhole) {
    qor_test::TempDir dir;
    const std::string path = (dir / "store.sqlite").string();
    std::string expected;
    {
        Db writer(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, bufferedLogVfs());
        ASSERT_EQ(writer.text("PRAGMA journal_mode = WAL"), "wal");
        writer.exec("PRAGMA wal_autocheckpoint = 0");
        writer.exec("CREATE TABLE t (id INTEGER PRIMARY KEY, data BLOB)");
        for (int round = 0; round < 5; ++round) {
            writer.exec("INSERT INTO t (data) SELECT randomblob(90000 + " + std::to_string(round) +
                        ") FROM (SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3)");
        }
        expected = writer.text(kContents);
        // A second connection keeps the log from being folded in at close.
        Db holder(path, SQLITE_OPEN_READONLY, "unix");
        EXPECT_EQ(holder.text(kContents), expected);
        sqlite3_close(writer.handle);
        writer.handle = nullptr;
        EXPECT_EQ(holder.text(kContents), expected);
    }
    Db fresh(path, SQLITE_OPEN_READWRITE, "unix");
    EXPECT_EQ(fresh.text(kContents), expected);
    EXPECT_EQ(fresh.text("PRAGMA integrity_check"), "ok");
}

// A write the disk refuses loses its transaction, and the frames it had put
// in the log go with it at once: the disk has the room it had before, the
// log holds its commits and nothing more, and a small write fits again,
// whatever the log held (commits not yet copied, or all copied so that the
// refused write began it again) and however the transaction wrote (its
// commit, or pages spilled ahead of it).
TEST(BufferedLogVfs, AWriteTheDiskRefusesGivesBackTheRoomItsTransactionTook) {
    struct Case {
        const char* name;
        bool copiedFirst;  // the log copied whole before the refused write
        bool spills;       // the refused transaction spills pages before its commit
    };
    const Case cases[] = {
        {.name = "after commits not yet copied", .copiedFirst = false, .spills = false},
        {.name = "in a log the refused write began again", .copiedFirst = true, .spills = false},
        {.name = "after pages spilled ahead of the commit", .copiedFirst = false, .spills = true},
    };
    constexpr int64_t kRoom = 256 << 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qor_test::TempDir dir;
        const std::string path = (dir / "store.sqlite").string();
        Db writer(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, bufferedLogVfs());
        makeStore(writer);
        for (int i = 0; i < 3; ++i) {
            writer.exec("INSERT INTO t (data) VALUES (randomblob(100000))");
        }
        if (c.copiedFirst) {
            writer.exec("PRAGMA wal_checkpoint(PASSIVE)");
        }
        if (c.spills) {
            writer.exec("PRAGMA cache_size = 8");
        }
        Db reader(path, SQLITE_OPEN_READONLY, "unix");
        const std::string before = reader.text(kContents);
        const int64_t logBefore = fileBytes(path + "-wal");

        qor_test::RefusedStoreWrites faults(path);
        faults.leaveRoom(kRoom);
        const int refused = sqlite3_exec(writer.handle, "INSERT INTO t (data) VALUES (randomblob(2000000))",
                                         nullptr, nullptr, nullptr);
        EXPECT_EQ(refused & 0xff, SQLITE_FULL);
        EXPECT_GE(faults.roomLeft(), kRoom) << "the refused write kept room";
        EXPECT_LE(fileBytes(path + "-wal"), logBefore) << "the log kept the refused write's frames";
        EXPECT_EQ(reader.text(kContents), before);
        EXPECT_EQ(reader.text("PRAGMA quick_check"), "ok");

        writer.exec("INSERT INTO t (data) VALUES (randomblob(1000))");
        const std::string small = writer.text(kContents);
        EXPECT_EQ(reader.text(kContents), small) << "a small write after the refused one";
        faults.giveRoom();
        writer.exec("INSERT INTO t (data) VALUES (randomblob(2000000))");
        EXPECT_NE(reader.text(kContents), small);
        EXPECT_EQ(reader.text("PRAGMA integrity_check"), "ok");
    }
}

// A checkpoint's copy into the store's file that the disk refuses part way
// leaves the log whole, to be copied once there is room, and gives back
// what it grew the file by: a failed copy that kept it would take whatever
// room there was, try after try, until no write fit.
TEST(BufferedLogVfs, ACopyTheDiskRefusesPartWayGivesBackWhatItGrewTheFileBy) {
    constexpr int64_t kRoom = 512 << 10;
    qor_test::TempDir dir;
    const std::string path = (dir / "store.sqlite").string();
    Db writer(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, bufferedLogVfs());
    makeStore(writer);
    writer.exec("INSERT INTO t (data) VALUES (randomblob(1000))");
    writer.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    // Pages past the file's end, in the log only.
    writer.exec("INSERT INTO t (data) VALUES (randomblob(2000000))");
    Db reader(path, SQLITE_OPEN_READONLY, "unix");
    const std::string rows = reader.text(kContents);
    const int64_t fileBefore = fileBytes(path);
    const int64_t logBefore = fileBytes(path + "-wal");

    qor_test::RefusedStoreWrites faults(path);
    faults.leaveRoom(kRoom);
    int frames = 0;
    int copied = 0;
    const int refused =
        sqlite3_wal_checkpoint_v2(writer.handle, "main", SQLITE_CHECKPOINT_PASSIVE, &frames, &copied);
    EXPECT_EQ(refused & 0xff, SQLITE_FULL);
    EXPECT_EQ(fileBytes(path), fileBefore) << "the failed copy kept what it grew the file by";
    EXPECT_EQ(faults.roomLeft(), kRoom);
    EXPECT_EQ(fileBytes(path + "-wal"), logBefore);
    EXPECT_EQ(reader.text(kContents), rows);
    EXPECT_EQ(reader.text("PRAGMA quick_check"), "ok");
    writer.exec("INSERT INTO t (data) VALUES (randomblob(1000))");
    const std::string after = reader.text(kContents);

    faults.giveRoom();
    EXPECT_EQ(sqlite3_wal_checkpoint_v2(writer.handle, "main", SQLITE_CHECKPOINT_PASSIVE, &frames, &copied),
              SQLITE_OK);
    EXPECT_EQ(copied, frames);
    EXPECT_GT(fileBytes(path), fileBefore + 1900000) << "the copy did not come once there was room";
    EXPECT_EQ(reader.text(kContents), after);
    EXPECT_EQ(reader.text("PRAGMA integrity_check"), "ok");
}

}  // namespace
