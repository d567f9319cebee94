#include "core/editor/sqlite_pin.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

TEST(SqlitePin, TheLinkedLibraryIsThePinnedBuild) {
    EXPECT_EQ(qor_editor::pinnedSqliteMismatch(), "");
    EXPECT_STREQ(sqlite3_libversion(), "3.54.1");
    // DEFAULT_FOREIGN_KEYS is the one a stock build lacks.
    EXPECT_EQ(sqlite3_compileoption_used("DEFAULT_FOREIGN_KEYS"), 1);
    EXPECT_EQ(sqlite3_compileoption_used("OMIT_LOAD_EXTENSION"), 1);
}
