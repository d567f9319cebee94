#pragma once

// Store writes that fail on purpose, the way a full disk would: a trigger
// that aborts the statement, put into the store file on a connection of its own.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

namespace editor_test {

inline void executeOnStore(const std::string& storePath, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(storePath.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// `when` is the trigger's event, as "BEFORE INSERT ON map_objects".
inline void failStoreWrites(const std::string& storePath, const std::string& when) {
    executeOnStore(storePath,
                   "CREATE TRIGGER test_failure " + when + " BEGIN SELECT RAISE(ABORT, 'the disk is full'); END");
}

inline void healStoreWrites(const std::string& storePath) { executeOnStore(storePath, "DROP TRIGGER test_failure"); }

}  // namespace editor_test
