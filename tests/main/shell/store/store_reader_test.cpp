#include "main/shell/store/store_reader.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "core_store.h"
#include "fixtures/temp_dir.h"

namespace store_test {
namespace {

using qor_app::StoreReader;

TEST(StoreReaderOpen, MissingFileGivesNoReaderAndCreatesNothing) {
    qor_test::TempDir dir;
    const auto path = dir / "editor.sqlite";
    EXPECT_EQ(StoreReader::open(path.string()), nullptr);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    // Nor in a folder that does not exist.
    EXPECT_EQ(StoreReader::open((dir / "missing" / "editor.sqlite").string()), nullptr);
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

TEST(StoreReaderOpen, LinkedSqliteIsThePinnedBuild) {
    EXPECT_EQ(StoreReader::pinnedSqliteMismatch(), "");
}

TEST(StoreReaderOpen, ReaderNeverWrites) {
    qor_test::TempDir dir;
    const std::string path = (dir / "editor.sqlite").string();
    qor_editor::EditorCore core(path);
    auto reader = StoreReader::open(path);
    ASSERT_NE(reader, nullptr);
    bool failed = false;
    // A statement that would write is refused by the read-only connection and
    // reads as no rows.
    reader->rows("DELETE FROM status RETURNING id", [&](sqlite3_stmt*) { failed = true; });
    EXPECT_FALSE(failed);
    EXPECT_TRUE(reader->status().has_value());
}

}  // namespace
}  // namespace store_test
