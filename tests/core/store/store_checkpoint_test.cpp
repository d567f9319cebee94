// The store's write-ahead log is copied back into the file off the writer's
// thread: a commit never waits for a checkpoint, the log does not stay big
// once copied (and is cut only while the writer is idle), readers are never
// held up, and a store closed while a reader still has it open leaves every
// row in the file itself.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "core/store/sql/buffered_log_vfs.h"
#include "core/store/storage.h"
#include "fixtures/write_faults.h"
#include "store_test_util.h"

namespace {

using namespace qor_editor;

// A VFS in front of "unix" that counts, per thread, a checkpoint's file work:
// the writes and flushes that reach a main database file, and the cuts of a
// log file. It can also make every flush slow, as a busy shared disk does.
class RecordingVfs {
public:
    static constexpr const char* kName = "store-test-recording";

    static RecordingVfs& get() {
        static RecordingVfs vfs;
        return vfs;
    }

    void reset() {
        std::lock_guard lock(mutex_);
        counts_.clear();
    }
    // Every flush, or only those of the main database file (a checkpoint's:
    // the writer's commits never flush it).
    void slowFlushes(std::chrono::milliseconds delay, bool databaseOnly = false) {
        syncDelayMs_ = static_cast<int>(delay.count());
        databaseOnly_ = databaseOnly;
    }
    int onThread(std::thread::id thread) {
        std::lock_guard lock(mutex_);
        return counts_[thread];
    }
    int elsewhere(std::thread::id thread) {
        std::lock_guard lock(mutex_);
        int total = 0;
        for (const auto& [id, count] : counts_) {
            total += id == thread ? 0 : count;
        }
        return total;
    }

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
        bool mainDb;
        bool log;
    };

    RecordingVfs() {
        real_ = sqlite3_vfs_find("unix");
        vfs_ = *real_;
        vfs_.zName = kName;
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.pAppData = this;
        vfs_.xOpen = &RecordingVfs::open;
        sqlite3_vfs_register(&vfs_, 0);
    }

    void count() {
        std::lock_guard lock(mutex_);
        ++counts_[std::this_thread::get_id()];
    }

    static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
    static RecordingVfs& self() { return get(); }

    static int open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        auto* me = static_cast<RecordingVfs*>(vfs->pAppData);
        auto* f = reinterpret_cast<File*>(file);
        f->real = reinterpret_cast<sqlite3_file*>(f + 1);
        f->mainDb = (flags & SQLITE_OPEN_MAIN_DB) != 0;
        f->log = (flags & SQLITE_OPEN_WAL) != 0;
        const int rc = me->real_->xOpen(me->real_, name, f->real, flags, outFlags);
        f->base.pMethods = f->real->pMethods != nullptr ? &methods : nullptr;
        return rc;
    }

    static int close(sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); }
    static int read(sqlite3_file* f, void* b, int n, sqlite3_int64 at) {
        return real(f)->pMethods->xRead(real(f), b, n, at);
    }
    static int write(sqlite3_file* f, const void* b, int n, sqlite3_int64 at) {
        if (reinterpret_cast<File*>(f)->mainDb) {
            self().count();
        }
        return real(f)->pMethods->xWrite(real(f), b, n, at);
    }
    static int truncate(sqlite3_file* f, sqlite3_int64 size) {
        if (reinterpret_cast<File*>(f)->log) {
            self().count();
        }
        return real(f)->pMethods->xTruncate(real(f), size);
    }
    static int sync(sqlite3_file* f, int flags) {
        if (reinterpret_cast<File*>(f)->mainDb) {
            self().count();
        }
        if (!self().databaseOnly_.load() || reinterpret_cast<File*>(f)->mainDb) {
            std::this_thread::sleep_for(std::chrono::milliseconds(self().syncDelayMs_.load()));
        }
        return real(f)->pMethods->xSync(real(f), flags);
    }
    static int fileSize(sqlite3_file* f, sqlite3_int64* size) {
        return real(f)->pMethods->xFileSize(real(f), size);
    }
    static int lock(sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); }
    static int unlock(sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
    static int checkReserved(sqlite3_file* f, int* out) {
        return real(f)->pMethods->xCheckReservedLock(real(f), out);
    }
    static int control(sqlite3_file* f, int op, void* arg) {
        return real(f)->pMethods->xFileControl(real(f), op, arg);
    }
    static int sectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
    static int characteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
    static int shmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
        return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
    }
    static int shmLock(sqlite3_file* f, int offset, int n, int flags) {
        return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
    }
    static void shmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
    static int shmUnmap(sqlite3_file* f, int remove) { return real(f)->pMethods->xShmUnmap(real(f), remove); }
    static int fetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
        // Pages read through a mapping are not writes; reads go to the real file.
        return real(f)->pMethods->xFetch(real(f), at, n, out);
    }
    static int unfetch(sqlite3_file* f, sqlite3_int64 at, void* p) {
        return real(f)->pMethods->xUnfetch(real(f), at, p);
    }

    static constexpr sqlite3_io_methods methods = {
        3,         &close,         &read,    &write,      &truncate,        &sync,   &fileSize, &lock,
        &unlock,   &checkReserved, &control, &sectorSize, &characteristics, &shmMap, &shmLock,  &shmBarrier,
        &shmUnmap, &fetch,         &unfetch,
    };

    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    std::mutex mutex_;
    std::map<std::thread::id, int> counts_;
    std::atomic<int> syncDelayMs_{0};
    std::atomic<bool> databaseOnly_{false};
};

sql::Blob bytes(std::size_t size, unsigned char fill) {
    return sql::Blob(size, fill);
}

// Pages enough that a commit hands the log on (several times over).
void writeMegabytes(Storage& storage, int megabytes) {
    storage.transaction([&] {
        for (int i = 0; i < megabytes; ++i) {
            storage.insert(
                MapTextureRow{0, "terrain", 512, 512, bytes(1 << 20, static_cast<unsigned char>(i))});
        }
        return true;
    });
}

int64_t fileBytes(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<int64_t>(info.st_size) : -1;
}

int64_t rowsIn(const std::filesystem::path& path, sqlite3* db = nullptr) {
    bool own = db == nullptr;
    if (own) {
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    }
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM map_textures", -1, &stmt, nullptr);
    const int64_t count = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    if (own) {
        sqlite3_close(db);
    }
    return count;
}

TEST(StoreCheckpoints, ACommitLeavesTheCopyIntoTheFileToAnotherThread) {
    store_test::StoreFile file;
    RecordingVfs& vfs = RecordingVfs::get();
    Storage storage = makeStorage(file.path.string(), {.vfs = RecordingVfs::kName});
    openStore(storage);
    ASSERT_NE(storage.checkpointer(), nullptr);
    vfs.reset();

    // Each commit after the checkpointer is done with the one before: the
    // log is copied whole and then started again from its beginning.
    for (int i = 0; i < 2; ++i) {
        writeMegabytes(storage, 20);
        storage.checkpointer()->drain();
    }
    storage.insert(MapTextureRow{0, "small", 1, 1, bytes(4, 2)});

    EXPECT_EQ(vfs.onThread(std::this_thread::get_id()), 0) << "the writer's thread copied or cut the log";
    EXPECT_GT(vfs.elsewhere(std::this_thread::get_id()), 0) << "nothing was copied back";
    EXPECT_GT(storage.checkpointer()->runs(), 0);
    EXPECT_EQ(storage.checkpointer()->lastResult(), SQLITE_OK);
}

TEST(StoreCheckpoints, TheLogShrinksOnceCopiedAndAReaderIsNeverHeldUp) {
    store_test::StoreFile file;
    Storage storage = file.open();
    storage.insert(MapTextureRow{0, "first", 1, 1, bytes(4, 1)});

    // A reader in the middle of a read keeps its view while the writer and
    // the checkpointer go on; neither waits for it.
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.path.c_str(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(rowsIn(file.path, reader), 1);

    writeMegabytes(storage, 24);
    storage.checkpointer()->drain();
    EXPECT_EQ(rowsIn(file.path, reader), 1) << "the reader's view moved";
    EXPECT_GE(fileBytes(file.path.string() + "-wal"), int64_t{24} << 20);
    ASSERT_EQ(sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(rowsIn(file.path, reader), 25);

    // The next commit hands the log on again; it is copied whole, but cut
    // only once the writer says it is idle.
    storage.insert(MapTextureRow{0, "small", 1, 1, bytes(4, 2)});
    storage.checkpointer()->drain();
    EXPECT_GE(fileBytes(file.path.string() + "-wal"), int64_t{24} << 20);
    storage.checkpointer()->writerIdle();
    // The cut waits for the writer to stay idle a while, on its own thread.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (fileBytes(file.path.string() + "-wal") > StoreCheckpointer::kCutLogBytes &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_LE(fileBytes(file.path.string() + "-wal"), StoreCheckpointer::kCutLogBytes);
    storage.insert(MapTextureRow{0, "small", 1, 1, bytes(4, 2)});
    EXPECT_EQ(rowsIn(file.path, reader), 27);
    sqlite3_close(reader);
}

// A job of the editor that spans updates (a save whose file is written on a
// thread) commits nothing for a while; it says it is busy, so no cut of the
// log starts then, to hold up the write it comes to. Idle again, the cut comes.
TEST(StoreCheckpoints, AWriterThatSaysItIsBusyKeepsTheCutAwayUntilItIsIdleAgain) {
    store_test::StoreFile file;
    Storage storage = file.open();
    const std::string log = file.path.string() + "-wal";
    writeMegabytes(storage, 24);
    storage.checkpointer()->drain();
    ASSERT_GT(fileBytes(log), StoreCheckpointer::kCutLogBytes);

    storage.checkpointer()->writerIdle();
    storage.checkpointer()->writerBusy();
    std::this_thread::sleep_for(std::chrono::milliseconds(4 * StoreCheckpointer::kQuietMs));
    EXPECT_GT(fileBytes(log), StoreCheckpointer::kCutLogBytes) << "the log was cut while the writer was busy";

    storage.checkpointer()->writerIdle();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (fileBytes(log) > StoreCheckpointer::kCutLogBytes && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_LE(fileBytes(log), StoreCheckpointer::kCutLogBytes);
    EXPECT_EQ(rowsIn(file.path, nullptr), 24);
}

struct CloseCase {
    const char* name;
    bool readerOpen;
};

TEST(StoreCheckpoints, AClosedStoreHoldsEveryRowInTheFileItself) {
    const CloseCase cases[] = {
        {.name = "alone", .readerOpen = false},
        {.name = "while the app still reads", .readerOpen = true},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.name);
        store_test::StoreFile file;
        sqlite3* reader = nullptr;
        {
            Storage storage = file.open();
            if (c.readerOpen) {
                ASSERT_EQ(sqlite3_open_v2(file.path.c_str(), &reader, SQLITE_OPEN_READONLY, nullptr),
                          SQLITE_OK);
                EXPECT_EQ(rowsIn(file.path, reader), 0);
            }
            // Fewer pages than a request takes: only the close copies them.
            for (int i = 0; i < 5; ++i) {
                storage.insert(MapTextureRow{0, "row", 1, 1, bytes(100, 3)});
            }
        }
        // The file alone, without its log, as a copy or a backup takes it.
        const std::filesystem::path copy = file.dir / "copy.sqlite";
        std::filesystem::copy_file(file.path, copy);
        EXPECT_EQ(rowsIn(copy), 5);
        if (reader != nullptr) {
            EXPECT_EQ(rowsIn(file.path, reader), 5);
            sqlite3_close(reader);
        } else {
            EXPECT_FALSE(std::filesystem::exists(file.path.string() + "-wal"));
        }
    }
}

}  // namespace

namespace {

// A command reads its baseline and then writes in one transaction; a cut of
// the log that comes between (the checkpointer sees the core idle between two
// updates) must not make the write fail with "database is locked".
TEST(StoreCheckpoints, ACutOfTheLogNeverComesBetweenACommandsReadsAndItsWrite) {
    store_test::StoreFile file;
    Storage storage = file.open();
    writeMegabytes(storage, 20);
    storage.checkpointer()->drain();  // copied whole: a reader now reads the file alone

    sqlite3* cutter = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.path.c_str(), &cutter, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // A connection opens the log with its first read; until then a checkpoint does nothing.
    ASSERT_EQ(sqlite3_exec(cutter, "PRAGMA schema_version", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        sql::ReadAhead ahead(storage);
        EXPECT_EQ(storage.count("map_textures"), 20);
        sqlite3_wal_checkpoint_v2(cutter, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        EXPECT_NO_THROW(storage.transaction([&] {
            storage.insert(MapTextureRow{0, "after the read", 1, 1, bytes(4, 2)});
            return true;
        }));
        ahead.finish();
    }
    sqlite3_close(cutter);
    EXPECT_EQ(rowsIn(file.path, nullptr), 21);
}

}  // namespace

namespace {

struct StreamCase {
    const char* name;
    std::size_t rowBytes;  // what each commit writes over
    int flushMs;           // how long each flush of the disk takes
};

// How many times the log was begun again: its header's checkpoint sequence,
// which each new beginning raises by one.
int64_t logBeginnings(const std::string& log) {
    unsigned char header[16] = {};
    std::FILE* f = std::fopen(log.c_str(), "rb");
    if (f == nullptr) {
        return 0;
    }
    const std::size_t got = std::fread(header, 1, sizeof header, f);
    std::fclose(f);
    return got == sizeof header
               ? (int64_t{header[12]} << 24 | header[13] << 16 | header[14] << 8 | header[15])
               : 0;
}

// An agent client sending command after command leaves the checkpointer no
// moment in which it has copied the whole log, and only a write that starts
// then begins the log again. Whatever the disk's speed (here every flush is
// slow, so each pass lasts many commits, or longer than the writer's short
// wait), the log must stop growing at a length set by the marks and one
// commit, not grow with the stream.
TEST(StoreCheckpoints, AStreamOfCommitsKeepsTheLogBoundedHoweverSlowTheDisk) {
    const StreamCase cases[] = {
        {.name = "commands of a few pages", .rowBytes = 16 << 10, .flushMs = 5},
        {.name = "commits of a megabyte", .rowBytes = 1 << 20, .flushMs = 5},
        {.name = "a disk slower than the writer's short wait", .rowBytes = 16 << 10, .flushMs = 30},
    };
    // Marks shorter than the editor's, for a short test: 8 MiB and 32 MiB.
    constexpr int kCatchUpPages = 1024;
    constexpr int kHoldPages = 4096;
    constexpr int64_t kFrameBytes = 8192 + 24;
    const int64_t holdBytes = int64_t{kHoldPages} * kFrameBytes;
    RecordingVfs& vfs = RecordingVfs::get();
    for (const StreamCase& c : cases) {
        SCOPED_TRACE(c.name);
        store_test::StoreFile file;
        Storage storage = makeStorage(file.path.string(), {.vfs = RecordingVfs::kName});
        openStore(storage);
        ASSERT_NE(storage.checkpointer(), nullptr);
        storage.checkpointer()->setMarks(kCatchUpPages, kHoldPages);
        vfs.slowFlushes(std::chrono::milliseconds(c.flushMs));
        const std::string log = file.path.string() + "-wal";
        // The log's header, and room for the commit that crosses the mark
        // with the table pages it touches besides its row.
        const int64_t commitBytes = (static_cast<int64_t>(c.rowBytes) / 8192 + 8) * kFrameBytes;
        const int64_t bound = 32 + holdBytes + 2 * commitBytes;
        const int64_t firstBeginning = logBeginnings(log);
        int64_t longest = 0;
        int64_t written = 0;
        // Until the log has been begun again twice, or has grown past the
        // bound, or taken the rows of three bounds without either.
        for (int i = 0; logBeginnings(log) - firstBeginning < 2 && written < 3 * bound; ++i) {
            storage.transaction([&] {
                storage.removeAll<MapTextureRow>();
                storage.insert(
                    MapTextureRow{0, "terrain", 512, 512, bytes(c.rowBytes, static_cast<unsigned char>(i))});
                return true;
            });
            written += static_cast<int64_t>(c.rowBytes);
            longest = std::max(longest, fileBytes(log));
            if (longest > bound) {
                break;
            }
        }
        vfs.slowFlushes(std::chrono::milliseconds(0));
        EXPECT_LE(longest, bound) << "the log grew to " << (longest >> 20) << " MiB while " << (written >> 20)
                                  << " MiB of rows were written; the bound is " << (bound >> 20) << " MiB";
        EXPECT_GE(logBeginnings(log) - firstBeginning, 2) << "the log was not begun again";
        // A pass with no commit beside it: one that met a commit mid-way may
        // answer SQLITE_BUSY, and the next request tries again.
        storage.checkpointer()->request();
        storage.checkpointer()->drain();
        EXPECT_EQ(storage.checkpointer()->lastResult(), SQLITE_OK);
        EXPECT_EQ(rowsIn(file.path, nullptr), 1);
    }
}

// A big map's open writes megabytes a slice and asks before each whether
// the log has room: near the hold mark it is told to wait, a few ms at a
// time, until the pass has copied the log, so no commit of it waits at the
// mark for a whole pass (here a pass's flush of the file takes 300 ms; the
// writer's commits never flush the file), and the log begins again and stays
// bounded.
TEST(StoreCheckpoints, ABulkWriterNearTheHoldMarkWaitsInShortTurnsAndNoCommitWaitsAtTheMark) {
    constexpr int kCatchUpPages = 1024;
    constexpr int kHoldPages = 4096;  // 32 MiB
    constexpr int64_t kFrameBytes = 8192 + 24;
    RecordingVfs& vfs = RecordingVfs::get();
    store_test::StoreFile file;
    Storage storage = makeStorage(file.path.string(), {.vfs = RecordingVfs::kName});
    openStore(storage);
    StoreCheckpointer& checkpointer = *storage.checkpointer();
    checkpointer.setMarks(kCatchUpPages, kHoldPages);
    vfs.slowFlushes(std::chrono::milliseconds(300), true);
    const std::string log = file.path.string() + "-wal";
    const int64_t firstBeginning = logBeginnings(log);
    double longestCommitMs = 0;
    double longestTurnMs = 0;
    int turnsWaited = 0;
    int64_t longestLog = 0;
    for (int slice = 0; slice < 96; ++slice) {  // three holds' worth, a MiB a slice
        for (;;) {
            const auto asked = std::chrono::steady_clock::now();
            const bool room = checkpointer.roomToWrite(std::chrono::milliseconds(5));
            longestTurnMs = std::max(
                longestTurnMs,
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - asked).count());
            if (room) {
                break;
            }
            ++turnsWaited;
        }
        const auto began = std::chrono::steady_clock::now();
        checkpointer.setCatchUpDeadline(began + std::chrono::milliseconds(40));
        writeMegabytes(storage, 1);
        longestCommitMs = std::max(
            longestCommitMs,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count());
        longestLog = std::max(longestLog, fileBytes(log));
    }
    vfs.slowFlushes(std::chrono::milliseconds(0));
    EXPECT_GT(turnsWaited, 0) << "the writer was never asked to wait";
    EXPECT_LT(longestTurnMs, 200) << "a turn waited for the whole pass";
    // counted, not timed: a machine busy with other writes can hold a commit as long
    EXPECT_EQ(checkpointer.holdWaits(), 0)
        << "a commit waited at the hold mark for the whole pass (longest commit " << longestCommitMs
        << " ms)";
    EXPECT_GE(logBeginnings(log) - firstBeginning, 2) << "the log was not begun again";
    EXPECT_LE(longestLog, 32 + int64_t{kHoldPages} * kFrameBytes) << "the log passed the hold mark";
    EXPECT_EQ(rowsIn(file.path, nullptr), 96);
}

// The editor's update sets the end of its time slice as the latest moment a
// commit may wait for the log's copy: a commit after it never waits (the
// hold mark aside), one before it waits as before.
TEST(StoreCheckpoints, ACommitWaitsForTheLogsCopyOnlyWithinTheWritersSlice) {
    constexpr int kCatchUpPages = 256;
    constexpr int kHoldPages = 1 << 20;  // never reached here
    for (const bool sliceOver : {false, true}) {
        SCOPED_TRACE(sliceOver ? "the slice is over" : "the slice goes on");
        store_test::StoreFile file;
        Storage storage = file.open();
        StoreCheckpointer& checkpointer = *storage.checkpointer();
        checkpointer.setMarks(kCatchUpPages, kHoldPages);
        const auto now = std::chrono::steady_clock::now();
        checkpointer.setCatchUpDeadline(sliceOver ? now - std::chrono::milliseconds(1)
                                                  : now + std::chrono::hours(1));
        // Commits of 64 KiB, about 8 MiB past the mark.
        for (int i = 0; i < 160; ++i) {
            storage.transaction([&] {
                storage.insert(MapTextureRow{0, "t", 1, 1, bytes(64 << 10, static_cast<unsigned char>(i))});
                return true;
            });
        }
        if (sliceOver) {
            EXPECT_EQ(checkpointer.catchUpWaits(), 0);
        } else {
            EXPECT_GT(checkpointer.catchUpWaits(), 0);
        }
        // As above: the pass after the last commit works.
        checkpointer.request();
        checkpointer.drain();
        EXPECT_EQ(checkpointer.lastResult(), SQLITE_OK);
    }
}

// An app reader that keeps an old view keeps the log's later pages from being
// copied, so no pass can catch up: the writer's commits must still go on
// (waiting at most once a request's worth of pages), and once the reader
// lets go the log begins again at the next try.
TEST(StoreCheckpoints, AReaderOnAnOldViewNeverStopsTheWriterAndTheLogBeginsAgainAfterIt) {
    constexpr int kCatchUpPages = 1024;
    constexpr int kHoldPages = 2048;
    constexpr int64_t kFrameBytes = 8192 + 24;
    store_test::StoreFile file;
    Storage storage = file.open();
    storage.checkpointer()->setMarks(kCatchUpPages, kHoldPages);
    storage.insert(MapTextureRow{0, "first", 1, 1, bytes(4, 1)});
    const std::string log = file.path.string() + "-wal";

    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.path.c_str(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(rowsIn(file.path, reader), 1);
    const auto write = [&](int i) {
        storage.transaction([&] {
            storage.removeAll<MapTextureRow>();
            storage.insert(
                MapTextureRow{0, "terrain", 512, 512, bytes(16 << 10, static_cast<unsigned char>(i))});
            return true;
        });
    };
    // Three holds' worth of log behind the reader's view.
    int i = 0;
    while (fileBytes(log) < 3 * kHoldPages * kFrameBytes) {
        write(i++);
    }
    EXPECT_EQ(rowsIn(file.path, reader), 1) << "the reader's view moved";
    ASSERT_EQ(sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(reader);

    const int64_t firstBeginning = logBeginnings(log);
    const int64_t longest = fileBytes(log);
    for (int more = 0; more < 4 * kHoldPages && logBeginnings(log) == firstBeginning; ++more) {
        write(i++);
    }
    EXPECT_GT(logBeginnings(log), firstBeginning) << "the log was not begun again after the reader left";
    // The next try comes at most a request's worth of pages (and a commit) on.
    EXPECT_LE(fileBytes(log), longest + (StoreCheckpointer::kRequestPages + 16) * kFrameBytes)
        << "the log went on growing after the reader left";
    EXPECT_EQ(rowsIn(file.path, nullptr), 1);
}

}  // namespace

namespace {

// Waits, at most a few seconds, for what the checkpointer's own thread does.
template <class Condition>
bool within(std::chrono::seconds limit, Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// After a write the disk refused, the log's file is cut once its commits
// are copied, though far shorter than a cut otherwise waits for: the room
// it held is the disk's again. An app reader on the log puts the cut off,
// tried again politely, until it lets go; the rows stay whole throughout.
TEST(StoreCheckpoints, AfterARefusedWriteTheCopiedLogIsCutWhateverItsSize) {
    for (const bool readerOpen : {false, true}) {
        SCOPED_TRACE(readerOpen ? "while the app reads" : "alone");
        store_test::StoreFile file;
        Storage storage = makeStorage(file.path.string(), {.vfs = sql::bufferedLogVfs()});
        openStore(storage);
        StoreCheckpointer& checkpointer = *storage.checkpointer();
        const std::string log = file.path.string() + "-wal";
        // Fewer pages than a request takes: the log keeps them, not copied.
        writeMegabytes(storage, 4);
        ASSERT_LT(fileBytes(log), StoreCheckpointer::kCutLogBytes / 2);
        sqlite3* reader = nullptr;
        if (readerOpen) {
            ASSERT_EQ(sqlite3_open_v2(file.path.c_str(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(reader, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
            EXPECT_EQ(rowsIn(file.path, reader), 4);
        }
        {
            // Room to copy the commits, not for the write that comes.
            qor_test::RefusedStoreWrites faults(file.dir.path().string());
            faults.leaveRoom(int64_t{6} << 20);
            EXPECT_THROW(writeMegabytes(storage, 8), sql::Error);
            checkpointer.writerIdle();
            if (readerOpen) {
                const auto cutTried = [&] { return checkpointer.lastResult() == SQLITE_BUSY; };
                EXPECT_TRUE(within(std::chrono::seconds(10), cutTried)) << "the cut was never tried";
                EXPECT_GT(fileBytes(log), 0);
                EXPECT_EQ(rowsIn(file.path, reader), 4);
                ASSERT_EQ(sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
                sqlite3_close(reader);
            }
            EXPECT_TRUE(within(std::chrono::seconds(10), [&] { return fileBytes(log) == 0; }))
                << "the log's file still holds " << fileBytes(log) << " bytes";
            EXPECT_GE(faults.roomLeft(), int64_t{6} << 20) << "the disk has less room than before the write";
        }
        EXPECT_EQ(rowsIn(file.path, nullptr), 4);
        storage.insert(MapTextureRow{0, "after", 1, 1, bytes(4, 2)});
        EXPECT_EQ(rowsIn(file.path, nullptr), 5);
    }
}

// A writer busy and idle by turns (an editor whose updates write now and
// then) meets the log's cut before it has been quiet long enough, each time:
// many such turns leave the cut still due, and the writer's next idle moment
// that lasts ends with the room given back all the same.
TEST(StoreCheckpoints, AWriterIdleByTurnsStillHasTheLogCutOnceItStaysIdle) {
    store_test::StoreFile file;
    Storage storage = makeStorage(file.path.string(), {.vfs = sql::bufferedLogVfs()});
    openStore(storage);
    StoreCheckpointer& checkpointer = *storage.checkpointer();
    const std::string log = file.path.string() + "-wal";
    writeMegabytes(storage, 4);
    qor_test::RefusedStoreWrites faults(file.dir.path().string());
    faults.leaveRoom(int64_t{6} << 20);
    EXPECT_THROW(writeMegabytes(storage, 8), sql::Error);
    // Each idle moment is over before the cut would come; its pass has run.
    for (int turn = 0; turn < 3 * StoreCheckpointer::kCutTries / 2; ++turn) {
        checkpointer.writerBusy();
        checkpointer.writerIdle();
        checkpointer.drain();
        if (fileBytes(log) == 0) {
            break;  // a slow turn was quiet enough for the cut
        }
    }
    checkpointer.writerBusy();
    checkpointer.writerIdle();
    EXPECT_TRUE(within(std::chrono::seconds(10), [&] { return fileBytes(log) == 0; }))
        << "the log's file still holds " << fileBytes(log) << " bytes";
    EXPECT_GE(faults.roomLeft(), int64_t{6} << 20) << "the disk has less room than before the write";
    EXPECT_EQ(rowsIn(file.path, nullptr), 4);
}

// A log begun again over a longer one's file (a kept map's rewrite, then
// small edits) on a disk with little room: no write was refused, yet the
// file past the new log's commits is room the user does not have. It goes
// between the writer's transactions, and once the log is copied the file
// is cut whatever its size.
TEST(StoreCheckpoints, OnADiskWithLittleRoomTheLogsFileIsHeldToItsCommits) {
    for (const bool copied : {false, true}) {
        SCOPED_TRACE(copied ? "the log copied" : "the log not yet copied");
        store_test::StoreFile file;
        Storage storage = makeStorage(file.path.string(), {.vfs = sql::bufferedLogVfs()});
        openStore(storage);
        StoreCheckpointer& checkpointer = *storage.checkpointer();
        const std::string log = file.path.string() + "-wal";
        writeMegabytes(storage, 12);
        ASSERT_TRUE(within(std::chrono::seconds(10), [&] { return checkpointer.logCopied(); }));
        ASSERT_GT(fileBytes(log), int64_t{12} << 20);
        ASSERT_LT(fileBytes(log), StoreCheckpointer::kCutLogBytes) << "shorter than an idle store cuts";
        qor_test::RefusedStoreWrites faults(file.dir.path().string());
        faults.leaveRoom(int64_t{24} << 20);
        writeMegabytes(storage, 3);  // taken, over the old log's first pages
        if (copied) {
            checkpointer.request();
            ASSERT_TRUE(within(std::chrono::seconds(10), [&] { return checkpointer.logCopied(); }));
        }
        checkpointer.writerIdle();
        const int64_t most = copied ? 0 : int64_t{4} << 20;
        EXPECT_TRUE(within(std::chrono::seconds(10), [&] { return fileBytes(log) <= most; }))
            << "the log's file still holds " << fileBytes(log) << " bytes";
        EXPECT_EQ(rowsIn(file.path, nullptr), 15);
    }
}

// The same on a disk with more room than counts as little, once a write
// was refused for room (its room given back by then, or the write judged
// too big before it began): until the disk has plenty again.
TEST(StoreCheckpoints, AfterARefusalForRoomTheLogsFileIsHeldToItsCommitsUntilTheDiskHasPlenty) {
    store_test::StoreFile file;
    Storage storage = makeStorage(file.path.string(), {.vfs = sql::bufferedLogVfs()});
    openStore(storage);
    StoreCheckpointer& checkpointer = *storage.checkpointer();
    const std::string log = file.path.string() + "-wal";
    const auto tailLeft = [&](int megabytes) {
        writeMegabytes(storage, 12);
        EXPECT_TRUE(within(std::chrono::seconds(10), [&] { return checkpointer.logCopied(); }));
        writeMegabytes(storage, megabytes);  // over the old log's first pages
        checkpointer.cutTailIfDue();
        return fileBytes(log) > int64_t{8} << 20;
    };
    qor_test::RefusedStoreWrites faults(file.dir.path().string());
    faults.leaveRoom(int64_t{100} << 20);
    EXPECT_TRUE(tailLeft(1)) << "a disk with 100 MB left keeps the log's file for the next writes";
    checkpointer.roomRefused();
    EXPECT_FALSE(tailLeft(1)) << "after a refusal for room the tail goes";
    faults.leaveRoom(StoreCheckpointer::kRoomBackBytes + (int64_t{64} << 20));
    EXPECT_TRUE(tailLeft(1)) << "with plenty of room again the file is kept";
}

}  // namespace

namespace {

// A log begun again over the file an earlier, longer log left, whose commits
// the store's file has no room to take: 15 MB of rows, a log shorter than an
// idle store cuts, and a disk with 1 MB left that refuses the log's copy.
class ALogTheStoreFileCannotTake : public ::testing::Test {
protected:
    void SetUp() override {
        writeMegabytes(storage, 12);
        ASSERT_TRUE(within(std::chrono::seconds(10), [&] { return checkpointer.logCopied(); }));
        const int64_t longLog = fileBytes(log);
        ASSERT_GT(longLog, int64_t{12} << 20);
        ASSERT_LT(longLog, StoreCheckpointer::kCutLogBytes) << "shorter than an idle store cuts";
        faults = std::make_unique<qor_test::RefusedStoreWrites>(file.dir.path().string());
        faults->leaveRoom(int64_t{1} << 20);
        writeMegabytes(storage, 3);  // over the old log's first pages: no room asked
        checkpointer.request();
        ASSERT_TRUE(within(std::chrono::seconds(10), [&] {
            return (checkpointer.lastResult() & 0xff) == SQLITE_FULL;
        })) << "the copy needs room the disk does not have";
    }

    // The tail past the last commit is the disk's again, and every row reads.
    void expectTailGivenBack() {
        EXPECT_LT(fileBytes(log), int64_t{4} << 20) << "the log's file past its last commit";
        EXPECT_GE(faults->roomLeft(), int64_t{8} << 20) << "the tail's room is the disk's";
        EXPECT_EQ(rowsIn(file.path, nullptr), 15);
    }

    store_test::StoreFile file;
    Storage storage = openedStorage(file);
    StoreCheckpointer& checkpointer = *storage.checkpointer();
    const std::string log = file.path.string() + "-wal";
    std::unique_ptr<qor_test::RefusedStoreWrites> faults;

private:
    static Storage openedStorage(const store_test::StoreFile& file) {
        Storage storage = makeStorage(file.path.string(), {.vfs = sql::bufferedLogVfs()});
        openStore(storage);
        return storage;
    }
};

// The copy is refused and the log stays, but the file's tail past its last
// commit is given back once the writer is idle, and every row still reads.
TEST_F(ALogTheStoreFileCannotTake, ItGivesBackItsFileTailOnceTheWriterIsIdle) {
    checkpointer.writerIdle();
    expectTailGivenBack();
    faults.reset();
    storage.insert(MapTextureRow{0, "after", 1, 1, bytes(4, 2)});
    EXPECT_EQ(rowsIn(file.path, nullptr), 16);
}

// The same when the writer is in a transaction as the cut first comes due:
// the cut waits for the transaction's end instead of being dropped, so the
// tail's room is given back at the writer's next pause.
TEST_F(ALogTheStoreFileCannotTake, ACutThatMetATransactionComesOnceItEnds) {
    const int64_t longLog = fileBytes(log);
    storage.transaction([&] {
        checkpointer.writerIdle();  // in the transaction: no cut yet
        return true;
    });
    EXPECT_EQ(fileBytes(log), longLog) << "no cut under a transaction";
    checkpointer.writerBusy();
    checkpointer.writerIdle();
    expectTailGivenBack();
}

}  // namespace
