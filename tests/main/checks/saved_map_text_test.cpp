// What the object-layer check reads back from a saved map: the map.ini and
// map.str rows through a read-only connection that never creates a file,
// and the line numbers its order check reports.

#include "main/checks/saved_map_text.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>

#include "fixtures/temp_dir.h"

namespace {

using qor_app::checks::iniLines;
using qor_app::checks::lineIndex;
using qor_app::checks::readMapIni;
using qor_app::checks::readMapStrings;

// A file with the two tables as a saved map has them; map.ini as a blob.
void writeMap(const std::filesystem::path& file, const std::vector<std::pair<std::string, std::string>>& ini,
              const std::vector<std::string>& strings) {
    // The assertions here end only this helper, not the calling test, because a fatal gtest
    // failure returns from the function it stands in.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE map_ini (id INTEGER PRIMARY KEY, name TEXT, text BLOB);"
                           "CREATE TABLE map_strings (id INTEGER PRIMARY KEY, label TEXT, text TEXT);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Rows go in one at a time in the order given, so their ids rise in that order and a reader's
    // order can be compared with the caller's list.
    for (const auto& [name, text] : ini) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO map_ini (name, text) VALUES (?1, ?2)", -1, &statement, nullptr);
        sqlite3_bind_text(statement, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        // Bound by pointer and length, not as text, so the column holds a blob and the bytes keep
        // their exact size. SQLITE_TRANSIENT makes SQLite take its own copy.
        sqlite3_bind_blob(statement, 2, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE);
        // Each statement has to be finalized before the close below, since sqlite3_close refuses
        // while one is still open.
        sqlite3_finalize(statement);
    }
    for (const std::string& text : strings) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO map_strings (label, text) VALUES ('L', ?1)", -1, &statement, nullptr);
        sqlite3_bind_text(statement, 1, text.c_str(), -1, SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
}

// Three ini rows compete here, and only the one named exactly map.ini may be returned. The
// carriage returns must come back untouched.
TEST(SavedMapText, ReadsOnlyTheMapIniRowAndEveryStringRow) {
    qor_test::TempDir dir;
    std::filesystem::path file = dir / "saved.qormap";
    // A name that would match a quoted comparison written into the statement must not.
    writeMap(file, {{"map.str", "strings"}, {"map.ini", "Object A\r\nEnd\r\n"}, {"map.ini' OR '1'='1", "wrong"}},
             {"Red Burton", "Red Burton 2", ""});
    EXPECT_EQ(readMapIni(file), "Object A\r\nEnd\r\n");
    // The strings keep their insertion order, and the empty one is kept as an entry and not
    // dropped.
    EXPECT_EQ(readMapStrings(file), (std::vector<std::string>{"Red Burton", "Red Burton 2", ""}));
}

TEST(SavedMapText, AFileThatIsNotThereOrNotAMapGivesNothingAndIsNotMade) {
    qor_test::TempDir dir;
    std::filesystem::path missing = dir / "missing.qormap";
    // The ini reader tells nothing found (nullopt) from an empty text, while the strings reader
    // answers with an empty list.
    EXPECT_EQ(readMapIni(missing), std::nullopt);
    EXPECT_TRUE(readMapStrings(missing).empty());
    EXPECT_FALSE(std::filesystem::exists(missing));
    // A folder and an empty path are refused in the same way as a missing file.
    EXPECT_EQ(readMapIni(dir.path()), std::nullopt);
    EXPECT_EQ(readMapIni({}), std::nullopt);

    // The inner braces close the stream, so the text is on disk before it is read.
    std::filesystem::path text = dir / "text.qormap";
    { std::ofstream(text) << "not a map"; }
    EXPECT_EQ(readMapIni(text), std::nullopt);
    std::filesystem::path noRow = dir / "empty.qormap";
    // A proper map without a map.ini row also gives nullopt, so the tables alone are not enough.
    writeMap(noRow, {{"map.str", "x"}}, {});
    EXPECT_EQ(readMapIni(noRow), std::nullopt);
}

TEST(SavedMapText, EveryLineBreakEndsALineOnItsOwn) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    // A break at the end leaves an empty last line, and an empty text is one empty line. CR and LF
    // count separately, so \r\n yields an extra empty line between a and b. The multi-byte breaks
    // are U+0085, U+2028 and U+2029. A sequence cut short at the end of the text stays as it is.
    const Case cases[] = {
        {"", {""}},
        {"a", {"a"}},
        {"a\n", {"a", ""}},
        {"a\r\nb", {"a", "", "b"}},
        {"a\vb\fc", {"a", "b", "c"}},
        {"a\xC2\x85" "b\xE2\x80\xA8" "c\xE2\x80\xA9" "d", {"a", "b", "c", "d"}},
        // Other characters of the same lead bytes stay inside their line.
        {"a\xC2\xA0" "b\xE2\x80\x94" "c", {"a\xC2\xA0" "b\xE2\x80\x94" "c"}},
        {"a\xE2\x80", {"a\xE2\x80"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(iniLines(c.text), c.lines) << c.text;
    }
}

TEST(SavedMapText, ObjectMatchesOnlyItsOwnLinesNotTheReskins) {
    // Indexes count from 0: the comment is 0, the reskin 1, its End 2 and the object 3. The space
    // at the end of the prefix keeps "Object " from matching ObjectReskin.
    std::vector<std::string> lines = iniLines("; map\nObjectReskin B A\nEnd\nObject B\nEnd\n");
    EXPECT_EQ(lineIndex(lines, "ObjectReskin "), 1u);
    EXPECT_EQ(lineIndex(lines, "Object "), 3u);
    // The match is case-sensitive.
    EXPECT_EQ(lineIndex(lines, "object "), std::nullopt);
    EXPECT_EQ(lineIndex(iniLines(""), "Object "), std::nullopt);
}

}  // namespace
