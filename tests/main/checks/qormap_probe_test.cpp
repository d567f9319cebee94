// What the main check reads straight from a saved map file: a number from
// SQL with its values bound, the last row's when there are several, 0 for
// whatever cannot be read, and the file left exactly as it was.

#include "main/checks/qormap_probe.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "fixtures/temp_dir.h"

namespace {

using namespace qor_app::checks;

// Builds a small SQLite store in a temporary folder and puts questions to it through qorMapValue
// and firstBytes. writeStore makes the same two tables each time, so the expected numbers follow
// from its rows. One test checks how bound values are compared and which row counts, one checks
// that failing input gives 0 and leaves the file alone, and the last reads leading bytes without
// any SQL. Each test has its own folder, so no state passes between them.
std::filesystem::path writeStore(const qor_test::TempDir& dir) {
    std::filesystem::path file = dir / "Saved.qormap";
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // The ids are left out, so SQLite numbers the chunks 1, 2 and 3. Two chunks begin with CkMp,
    // 10 and 17 bytes long, which lets a test tell the first match from the last.
    const char* sql =
        "CREATE TABLE map_files (name TEXT PRIMARY KEY NOT NULL, bytes BLOB NOT NULL);"
        "CREATE TABLE map_chunks (id INTEGER PRIMARY KEY, bytes BLOB NOT NULL);"
        "INSERT INTO map_files VALUES ('preview.tga', zeroblob(44)), ('other.txt', zeroblob(3));"
        "INSERT INTO map_chunks (bytes) VALUES (CAST('CkMp-first' AS BLOB)), (CAST('XXXX' AS BLOB)),"
        " (CAST('CkMp-the-last-one' AS BLOB));";
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    // Closed before the path is handed back, so the probe later opens a finished file that no
    // other connection holds.
    sqlite3_close(db);
    return file;
}

TEST(QorMapProbe, ValuesComeFromBoundParametersAndTheLastRow) {
    qor_test::TempDir dir;
    std::filesystem::path file = writeStore(dir);
    const std::string preview = "SELECT length(bytes) FROM map_files WHERE name = ?1";
    const std::string chunks = "SELECT length(bytes) FROM map_chunks WHERE substr(bytes, 1, 4) = ?1";
    EXPECT_EQ(qorMapValue(file, preview, {std::string("preview.tga")}), 44);
    // A name that would end the quoted text stays a value.
    EXPECT_EQ(qorMapValue(file, preview, {std::string("x' OR '1'='1")}), 0);
    // Rows 1 and 3 match with lengths 10 and 17. The answer 17 shows that the last row wins.
    EXPECT_EQ(qorMapValue(file, chunks, {SqlBlob{"CkMp"}}), 17);
    // The text 'CkMp' is not the same value as the bytes.
    EXPECT_EQ(qorMapValue(file, chunks, {std::string("CkMp")}), 0);
    // Ids 2 and 3 satisfy the bound integer, so the count is 2.
    EXPECT_EQ(qorMapValue(file, "SELECT count(*) FROM map_chunks WHERE id >= ?1", {std::int64_t{2}}), 2);
    // A row is there, but its value is NULL, which also reads as 0.
    EXPECT_EQ(qorMapValue(file, "SELECT NULL"), 0);
}

TEST(QorMapProbe, WhatCannotBeReadGivesZeroAndNothingIsWritten) {
    qor_test::TempDir dir;
    std::filesystem::path file = writeStore(dir);
    // Content and write time are both taken before the probes run, because a rewrite with equal
    // bytes would show only in the time.
    std::string before = qor_test::readFile(file);
    auto written = std::filesystem::last_write_time(file);
    // The statements that could yield a number would yield 7, so a 0 proves that the read was
    // refused and not that the answer happened to be 0.
    struct Case {
        const char* name;
        std::filesystem::path path;
        std::string sql;
    } cases[] = {
        {"a missing file", dir / "Missing.qormap", "SELECT 7"},
        {"a folder", dir.path(), "SELECT 7"},
        {"not a store", dir.write("not.qormap", "not a map"), "SELECT 7"},
        {"a statement that does not prepare", file, "SELECT FROM nowhere"},
        {"no row", file, "SELECT length(bytes) FROM map_files WHERE 0"},
        {"a write", file, "DELETE FROM map_files RETURNING 7"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qorMapValue(c.path, c.sql), 0) << c.name;
    }
    // A plain sqlite3_open would create the missing file. The probe must not.
    EXPECT_FALSE(std::filesystem::exists(dir / "Missing.qormap"));
    EXPECT_EQ(qor_test::readFile(file), before);
    EXPECT_EQ(std::filesystem::last_write_time(file), written);
    // Both rows survive the DELETE case, and the file can still be read after the failures.
    EXPECT_EQ(qorMapValue(file, "SELECT count(*) FROM map_files"), 2);
}

TEST(QorMapProbe, FirstBytesOfARegularFileOnly) {
    qor_test::TempDir dir;
    std::filesystem::path file = writeStore(dir);
    // The count is an upper limit: 15 bytes are cut from a longer file, while a 9-byte file asked
    // for 64 gives its 9.
    EXPECT_EQ(firstBytes(file, 15), "SQLite format 3");
    EXPECT_EQ(firstBytes(dir.write("short", "not a map"), 64), "not a map");
    EXPECT_EQ(firstBytes(dir / "missing", 15), "");
    EXPECT_EQ(firstBytes(dir.path(), 15), "");
}

}  // namespace
