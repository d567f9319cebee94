#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/store/storage.h"
#include "store_test_util.h"

namespace {

using namespace qor_editor;

StatusRow loadingStatus() {
    StatusRow row;
    row.state = "loading";
    return row;
}

sql::ConnectionSettings readOnly() {
    return {.mode = sql::OpenMode::ReadOnly};
}

TEST(StoreReaders, ReadOnlyReaderSeesOnlyCommittedRows) {
    store_test::StoreFile file;
    auto writer = file.open();
    writer.insert(WarningRow{0, "committed"});

    // One reader that keeps its connection, one that opens per call.
    Storage kept(file.path.string(), readOnly());
    kept.openForever();
    Storage perCall(file.path.string(), readOnly());

    sql::Transaction tx(writer);
    writer.insert(WarningRow{0, "pending"});
    writer.replace(loadingStatus());
    for (Storage* reader : {&kept, &perCall}) {
        auto rows = reader->getAll<WarningRow>();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].text, "committed");
        EXPECT_FALSE(reader->get<StatusRow>(1).has_value());
    }
    tx.commit();
    for (Storage* reader : {&kept, &perCall}) {
        EXPECT_EQ(reader->count("warnings"), 2);
        EXPECT_EQ(reader->get<StatusRow>(1)->state, "loading");
    }
    try {
        kept.insert(WarningRow{0, "reader writes"});
        FAIL() << "a reader wrote";
    } catch (const StoreError& e) {
        EXPECT_EQ(e.code(), SQLITE_READONLY);
    }
}

// The core's own connection is used by one thread at a time and skips
// SQLite's per-call lock; every other connection (the app's readers on their
// threads) keeps it.
TEST(StoreReaders, OnlyAOneThreadConnectionGoesWithoutItsLock) {
    store_test::StoreFile file;
    file.open();
    struct Case {
        sql::ConnectionSettings settings;
        bool locked;
    };
    const Case cases[] = {
        {{}, true},
        {readOnly(), true},
        {{.oneThreadAtATime = true}, false},
    };
    for (const Case& c : cases) {
        Storage storage(file.path.string(), c.settings);
        storage.openForever();
        sql::Database::Lease connection(storage);
        EXPECT_EQ(sqlite3_db_mutex(connection->handle()) != nullptr, c.locked);
    }
}

TEST(StoreReaders, ConnectionPerCallUntilOpenForever) {
    store_test::StoreFile file;
    { auto first = file.open(); }
    auto storage = makeStorage(file.path.string());
    storage.insert(WarningRow{0, "one"});
    EXPECT_FALSE(storage.inTransaction());
    {
        sql::Transaction tx(storage);
        storage.insert(WarningRow{0, "two"});
        EXPECT_TRUE(storage.inTransaction());
        tx.commit();
    }
    Storage other(file.path.string(), readOnly());
    EXPECT_EQ(other.count("warnings"), 2);
}

// A new store takes pages of 8 KiB (a big map's meshes need half the pages
// and writes) and a pointer map (its rows are freed without reading them); a
// store made before keeps its page size, its mode and its rows.
TEST(StoreFiles, NewStoresTakeBigPagesAndOldOnesKeepTheirs) {
    struct Case {
        const char* name;
        std::vector<std::string> before;  // made by an older editor
        int64_t pageSize;
        int64_t autoVacuum;  // 2: incremental, 0: none
    };
    const std::vector<Case> cases = {
        {"new store", {}, 8192, 2},
        {"store of 4 KiB pages with a row",
         {"PRAGMA page_size = 4096", "PRAGMA journal_mode = WAL", "CREATE TABLE keep (v TEXT)",
          "INSERT INTO keep VALUES ('kept')"},
         4096,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store_test::StoreFile file;
        file.exec(c.before);
        auto storage = file.open();
        EXPECT_EQ(storage.selectColumn<int64_t>("pragma_page_size", "page_size"),
                  std::vector<int64_t>{c.pageSize});
        EXPECT_EQ(storage.selectColumn<int64_t>("pragma_auto_vacuum", "auto_vacuum"),
                  std::vector<int64_t>{c.autoVacuum});
        EXPECT_EQ(storage.selectColumn<std::string>("pragma_journal_mode", "journal_mode"),
                  std::vector<std::string>{"wal"});
        if (!c.before.empty()) {
            EXPECT_EQ(storage.selectColumn<std::string>("keep", "v"), std::vector<std::string>{"kept"});
        }
    }
}

// A map's chunk rows go when another map opens, in the open's one
// transaction: their overflow pages are freed without being read back (a
// 1024 x 1024 map's 32,000 pages took 100-150 ms), and the freed pages take
// the next map's rows.
TEST(StoreFiles, RemovingBigRowsReadsNoneOfTheirPagesAndTheirPagesAreUsedAgain) {
    store_test::StoreFile file;
    constexpr int kRows = 48;
    const sql::Blob mesh(256 * 1024, 0x5a);  // 32 pages of 8 KiB each
    const auto fill = [&](Storage& storage) {
        sql::Transaction tx(storage);
        for (int i = 0; i < kRows; ++i) {
            storage.insert(MapTerrainRow{0, i, 0, mesh, {1, 2, 3}, 1, {}});
        }
        tx.commit();
    };
    {
        auto storage = file.open();
        fill(storage);
    }
    const auto pageCount = [&](Storage& storage) {
        return storage.selectColumn<int64_t>("pragma_page_count", "page_count").at(0);
    };
    int64_t filled = 0;
    {
        auto storage = file.open();
        filled = pageCount(storage);
    }
    {
        // A connection of its own: none of the rows' pages are in its cache.
        sql::Connection writer(file.path.string(), {});
        writer.execute("DELETE FROM map_terrain");
        int misses = 0;
        int highest = 0;
        ASSERT_EQ(sqlite3_db_status(writer.handle(), SQLITE_DBSTATUS_CACHE_MISS, &misses, &highest, 0),
                  SQLITE_OK);
        EXPECT_LT(misses, 32) << "the rows spanned " << kRows * 32 << " pages";
    }
    auto storage = file.open();
    EXPECT_EQ(storage.count("map_terrain"), 0);
    fill(storage);
    EXPECT_EQ(storage.count("map_terrain"), kRows);
    EXPECT_EQ(pageCount(storage), filled);
}

// On a full disk, the rows a refused write stored must go to give its room
// back: removing them writes a few pages to the log, not the pages they held
// overwritten, nor a page for each map table that holds no row.
TEST(StoreFiles, RemovingAMapsRowsWritesAFewPagesWhateverTheyHeld) {
    store_test::StoreFile file;
    auto storage = file.open();
    const sql::Blob mesh(256 * 1024, 0x5a);  // 32 pages of 8 KiB each
    constexpr int kRows = 16;
    {
        sql::Transaction tx(storage);
        for (int i = 0; i < kRows; ++i) {
            storage.insert(MapTerrainRow{0, i, 0, mesh, {1, 2, 3}, 1, {}});
        }
        storage.insert(MapTextureRow{0, "terrain", 512, 512, sql::Blob(512 * 512 * 4, 0x33)});
        tx.commit();
    }
    sql::Database::Lease connection(storage);
    const auto pagesWritten = [&] {
        int written = 0;
        int highest = 0;
        EXPECT_EQ(sqlite3_db_status(connection->handle(), SQLITE_DBSTATUS_CACHE_WRITE, &written, &highest, 0),
                  SQLITE_OK);
        return written;
    };
    const int before = pagesWritten();
    {
        sql::Transaction tx(storage);
        storage.removeAll<MapTerrainRow>();
        storage.removeAll<MapTextureRow>();
        // Tables of the map that hold nothing.
        storage.removeAll<MapWaterRow>();
        storage.removeAll<MapObjectRow>();
        storage.removeAll<MapPropertyRow>();
        storage.removeAll<MapModelRow>();
        storage.removeAll<MapWarningRow>();
        storage.removeAll<MapPolygonRow>();
        storage.removeAll<MapPolygonPointRow>();
        storage.removeAll<MapLinkRow>();
        storage.removeAll<MapPlayerRow>();
        storage.removeAll<MapScriptRow>();
        tx.commit();
    }
    EXPECT_EQ(storage.count("map_terrain"), 0);
    EXPECT_EQ(storage.count("map_textures"), 0);
    EXPECT_LT(pagesWritten() - before, 16) << "the rows held " << kRows * 32 + 128 << " pages";
}

TEST(StoreBadInput, NotAnSqliteFileIsRefusedAndLeftAsItWas) {
    store_test::StoreFile file;
    std::string bytes;
    for (int i = 0; i < 200; ++i) {
        bytes += "this is a text file, not a database\n";
    }
    file.dir.write("editor.sqlite", bytes);
    auto storage = makeStorage(file.path.string());
    try {
        openStore(storage);
        FAIL() << "opened";
    } catch (const StoreError& e) {
        EXPECT_EQ(e.code(), SQLITE_NOTADB);
        EXPECT_NE(std::string(e.what()).find(file.path.string()), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("file is not a database"), std::string::npos) << e.what();
    }
    EXPECT_EQ(qor_test::readFile(file.path), bytes);
}

TEST(StoreBadInput, UnwritableLocationsGiveAClearError) {
    qor_test::TempDir dir;
    auto plainFile = dir.write("plain", "x");
    std::filesystem::create_directories(dir / "folder");
    struct Case {
        const char* name;
        std::filesystem::path path;
        sql::OpenMode mode;
    };
    const Case cases[] = {
        {"folder that does not exist", dir / "missing" / "editor.sqlite", sql::OpenMode::ReadWriteCreate},
        {"below a regular file", plainFile / "editor.sqlite", sql::OpenMode::ReadWriteCreate},
        {"a folder", dir / "folder", sql::OpenMode::ReadWriteCreate},
        {"reader of a file that does not exist", dir / "none.sqlite", sql::OpenMode::ReadOnly},
        {"empty path", "", sql::OpenMode::ReadWriteCreate},
        // A location not even root may create files in.
        {"inside /proc", "/proc/self/editor.sqlite", sql::OpenMode::ReadWriteCreate},
    };
    for (const auto& c : cases) {
        auto storage = makeStorage(c.path.string(), {.mode = c.mode});
        try {
            openStore(storage);
            ADD_FAILURE() << c.name << ": opened";
        } catch (const StoreError& e) {
            EXPECT_EQ(e.code(), SQLITE_CANTOPEN) << c.name << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find(c.path.string()), std::string::npos)
                << c.name << ": " << e.what();
        }
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "none.sqlite"));
}

TEST(StoreBadInput, ReadOnlyFolderGivesAClearError) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "permissions do not bind root";
    }
    qor_test::TempDir dir;
    auto folder = dir / "locked";
    std::filesystem::create_directories(folder);
    ::chmod(folder.c_str(), 0500);
    auto storage = makeStorage((folder / "editor.sqlite").string());
    EXPECT_THROW(openStore(storage), StoreError);
    ::chmod(folder.c_str(), 0700);
}

}  // namespace
