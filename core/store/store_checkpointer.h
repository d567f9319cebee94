#pragma once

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
// Its checkpoints are PASSIVE only: they never take the writer's lock and
// never wait for a reader, so the core never meets SQLITE_BUSY and the app's
// readers are never held up. The log cannot grow without bound all the same:
// once everything is copied, the core's next write starts the log again from
// its beginning and cuts the file down to the store's journal size limit.
// A checkpoint that fails (a full disk) leaves the log as it was, whole and
// valid; the next commit asks again.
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
    // Waits until every checkpoint asked for before the call has run.
    void drain();

    // Checkpoints run, and SQLite's code of the last one (0 when it worked).
    int64_t runs() const;
    int lastResult() const;

    // About 8 MiB of 8 KiB pages, SQLite's own default step.
    static constexpr int kRequestPages = 1000;

private:
    void loop();

    std::unique_ptr<sql::Connection> connection_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    int64_t asked_ = 0;   // requests made
    int64_t served_ = 0;  // requests covered by a finished run
    int64_t runs_ = 0;
    int lastResult_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace qor_editor
