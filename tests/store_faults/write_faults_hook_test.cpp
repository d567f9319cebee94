// The store VFS's write faults: only the named store's writes count, the
// k-th and every later one fail as a full disk would, and room given back
// lets the next one through; on a disk with a little room, small writes are
// taken while they fit and a big one is refused.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "core/store/sql/buffered_log_vfs.h"
#include "fixtures/temp_dir.h"
#include "fixtures/write_faults.h"

namespace {

// Journal mode and the table are set up here, before either test creates its RefusedStoreWrites,
// so these writes come ahead of any counting or refusal. The caller owns the handle and must close
// it.
sqlite3* openStore(const std::string& path) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                              qor_editor::sql::bufferedLogVfs()),
              SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE t(x)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    return db;
}

// With no open transaction the INSERT commits by itself, so one call covers all the writes of a
// full transaction.
int insert(sqlite3* db) {
    return sqlite3_exec(db, "INSERT INTO t VALUES (1)", nullptr, nullptr, nullptr);
}

TEST(WriteFaults, TheKthWriteOfTheNamedStoreAndEveryLaterOneFailUntilRoomIsGiven) {
    qor_test::TempDir dir;
    sqlite3* faulted = openStore((dir / "faulted.sqlite").string());
    sqlite3* other = openStore((dir / "other.sqlite").string());
    qor_test::RefusedStoreWrites faults("faulted.sqlite");

    // One insert's writes, counted with none refused.
    faults.refuseFrom(0);
    ASSERT_EQ(insert(faulted), SQLITE_OK);
    const int64_t perInsert = faults.counted();
    ASSERT_GT(perInsert, 0);
    ASSERT_EQ(insert(other), SQLITE_OK);
    EXPECT_EQ(faults.counted(), perInsert) << "another store's writes are not counted";

    // Each pass makes a different write of the insert the first to fail, so with three writes per
    // insert k runs 1, 2, 3.
    for (int64_t k = 1; k <= perInsert; ++k) {
        SCOPED_TRACE(k);
        faults.refuseFrom(k);
        // The mask keeps the primary result code, so an extended form of SQLITE_FULL matches too.
        EXPECT_EQ(insert(faulted) & 0xff, SQLITE_FULL);
        EXPECT_EQ(insert(faulted) & 0xff, SQLITE_FULL) << "every write after the k-th fails too";
        EXPECT_TRUE(faults.refusing());
        EXPECT_EQ(insert(other), SQLITE_OK);
        faults.giveRoom();
        EXPECT_FALSE(faults.refusing());
        // The same connection must recover without being reopened, and this success also leaves it
        // ready for the next k.
        EXPECT_EQ(insert(faulted), SQLITE_OK) << sqlite3_errmsg(faulted);
    }
    // If an insert takes three writes, refusal starts at the fourth, which this insert never
    // reaches.
    faults.refuseFrom(perInsert + 1);
    EXPECT_EQ(insert(faulted), SQLITE_OK) << "past the insert's writes";
    // Zero after the loop's refusals means refuseFrom must start this count afresh.
    EXPECT_EQ(faults.refused(), 0);
    sqlite3_close(faulted);
    sqlite3_close(other);
}

// zeroblob makes SQLite build the payload, so the statement text stays short whatever the size.
int insertBlob(sqlite3* db, int bytes) {
    const std::string sql = "INSERT INTO t VALUES (zeroblob(" + std::to_string(bytes) + "))";
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
}

TEST(WriteFaults, ALittleRoomTakesSmallWritesWhileTheyFitAndRefusesABigOne) {
    qor_test::TempDir dir;
    sqlite3* faulted = openStore((dir / "faulted.sqlite").string());
    sqlite3* other = openStore((dir / "other.sqlite").string());
    qor_test::RefusedStoreWrites faults("faulted.sqlite");

    faults.leaveRoom(256 * 1024);
    // 1 << 20 is 1 MiB, four times the 256 KiB left.
    EXPECT_EQ(insertBlob(faulted, 1 << 20) & 0xff, SQLITE_FULL) << "a write bigger than the room";
    EXPECT_TRUE(faults.refusing());
    EXPECT_EQ(insertBlob(other, 1 << 20), SQLITE_OK) << "another store's disk is not this one";
    int taken = 0;
    // 256 KiB holds at most 32 payloads of 8 KiB, so the 1000 only stops the loop if nothing is
    // ever refused.
    while (taken < 1000 && insertBlob(faulted, 8 * 1024) == SQLITE_OK) {
        ++taken;
    }
    EXPECT_GT(taken, 5) << "small writes fit in the room";
    EXPECT_LT(taken, 1000) << "until it is used up";
    // Refusal must come from the room running low, not from the earlier big write having shut the
    // disk for good.
    EXPECT_LT(faults.roomLeft(), 64 * 1024);

    faults.giveRoom();
    EXPECT_FALSE(faults.refusing());
    EXPECT_EQ(insertBlob(faulted, 1 << 20), SQLITE_OK) << sqlite3_errmsg(faulted);
    sqlite3_close(faulted);
    sqlite3_close(other);
}

}  // namespace
