#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "core/store/sql/connection.h"

struct sqlite3;

namespace qor_editor {

// Copies the store's write-ahead log back into the store file on a thread
// and a connection of its own, so that a commit on the core's thread never
// waits for a checkpoint's reads, writes and flushes (on a big map they were
// most of an edit's wall time and a third of a new map's work).
//
// Its checkpoints are PASSIVE: they never take the writer's lock and never
// wait for a reader. Once one has copied the whole log and the log's file is
// large, the file is cut to nothing by a TRUNCATE checkpoint that waits for
// nobody, tried only once the writer has been idle for kQuietMs (a cut holds
// the writer's lock while the kernel frees the file's pages, tens of ms after
// a big map; a write that comes then waits for it instead of failing, and
// the pause keeps that away from a stroke's drags) and tried again a little
// later while a reader still reads the log. So the log
// cannot grow without bound, and the cut never lands on the core's thread.
// A checkpoint that fails (a full disk) leaves the log as it was, whole and
// valid.
class StoreCheckpointer {
public:
    // Opens its own connection to a store that is in WAL mode already.
    // Throws sql::Error when that connection cannot be made.
    StoreCheckpointer(const std::string& path, const sql::ConnectionSettings& settings);
    // Stops the thread (a checkpoint under way is finished first) and closes
    // its connection.
    ~StoreCheckpointer();
    StoreCheckpointer(const StoreCheckpointer&) = delete;
    StoreCheckpointer& operator=(const StoreCheckpointer&) = delete;

    // The writer's connection hands its checkpoints over: SQLite's own
    // checkpoint at commit is replaced by a request to this thread, made
    // after a commit that leaves at least kRequestPages pages in the log.
    void watch(sqlite3* writer);
    // The writer's connection is left without a commit hook (before close).
    static void unwatch(sqlite3* writer);

    // Asks for a checkpoint; requests made while one runs are one more run.
    void request();
    // The writer has nothing more to do for now: a cut of the log that is
    // due may run. Any commit ends that.
    void writerIdle();
    // Waits until every checkpoint asked for before the call has run.
    void drain();

    // Checkpoints run, and SQLite's code of the last one (0 when it worked).
    int64_t runs() const;
    int lastResult() const;

    // About 8 MiB of 8 KiB pages, SQLite's own default step.
    static constexpr int kRequestPages = 1000;
    // A copied log whose file is larger than this is cut.
    static constexpr int64_t kCutLogBytes = int64_t{16} << 20;
    // How long the writer must have been idle before a cut.
    static constexpr int64_t kQuietMs = 150;
    // Tries of a cut that waits for quiet or meets a busy store, 50 ms
    // apart, before it waits for the writer's next idle moment after a commit.
    static constexpr int kCutTries = 100;

private:
    void loop();
    // One PASSIVE checkpoint, then the cut when it is due and the writer
    // idle; true when the cut is still due.
    bool checkpoint();
    void writerBusy() { writerIdle_.store(false, std::memory_order_relaxed); }
    friend int afterCommit(void*, sqlite3*, const char*, int);

    std::string logPath_;
    std::unique_ptr<sql::Connection> connection_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    int64_t asked_ = 0;   // requests made
    int64_t served_ = 0;  // requests covered by a finished run
    int64_t runs_ = 0;
    int lastResult_ = 0;
    bool stopping_ = false;
    bool cutDue_ = false;
    std::atomic<bool> writerIdle_{false};
    std::atomic<int64_t> idleSinceMs_{0};  // steady clock
    std::thread thread_;
};

}  // namespace qor_editor
