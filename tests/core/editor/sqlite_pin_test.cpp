/*
 * Checks the linked SQLite against the pinned release, and the wording of the report when they
 * differ. One test asks the real library; the other passes hand-made descriptions to
 * describeSqliteMismatch, so it needs no second build of SQLite. An empty string means agreement.
 */
#include "core/editor/sqlite_pin.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using qor_editor::describeSqliteMismatch;
using qor_editor::LinkedSqlite;

// SQLite's version number is major * 1000000 + minor * 1000 + patch, so 3.54.1 is 3054001.
LinkedSqlite pinned() { return {"3.54.1", 3054001, true, true, true, true, true}; }

TEST(SqlitePin, TheLinkedLibraryIsThePinnedBuild) {
    EXPECT_EQ(qor_editor::pinnedSqliteMismatch(), "");
    EXPECT_STREQ(sqlite3_libversion(), "3.54.1");
    // DEFAULT_FOREIGN_KEYS is the one a stock build lacks.
    EXPECT_EQ(sqlite3_compileoption_used("DEFAULT_FOREIGN_KEYS"), 1);
}

TEST(SqlitePin, DescribesEveryDifference) {
    EXPECT_EQ(describeSqliteMismatch(pinned(), "cmake/SQLitePin.cmake"), "");

    LinkedSqlite stock = pinned();
    stock.version = "3.40.1";
    stock.versionNumber = 3040001;
    stock.sourceIdMatchesHeader = false;
    stock.defaultForeignKeys = false;
    stock.omitLoadExtension = false;
    EXPECT_EQ(describeSqliteMismatch(stock, "cmake/SQLitePin.cmake"),
              "SQLite 3.40.1 is linked, the pinned release is 3.54.1 (cmake/SQLitePin.cmake); "
              "the linked SQLite's source id differs from its header's; "
              "the linked SQLite is not built with SQLITE_DEFAULT_FOREIGN_KEYS; "
              "the linked SQLite is not built with SQLITE_OMIT_LOAD_EXTENSION");

    // The number alone is off, by one patch level. That still counts as the wrong release, but the
    // message prints the version text, so it names 3.54.1 twice.
    LinkedSqlite wrongNumber = pinned();
    wrongNumber.versionNumber = 3054000;
    EXPECT_EQ(describeSqliteMismatch(wrongNumber, "x"), "SQLite 3.54.1 is linked, the pinned release is 3.54.1 (x)");

    LinkedSqlite options = pinned();
    options.dqsOff = false;
    options.threadsafe = false;
    EXPECT_EQ(describeSqliteMismatch(options, "x"),
              "the linked SQLite is not built with SQLITE_DQS=0; the linked SQLite is not built with "
              "SQLITE_THREADSAFE=1");
}

}  // namespace
