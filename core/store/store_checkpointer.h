#pragma once

#include <atomic>
#include <chrono>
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
// later while a reader still reads the log. A steady stream of commits
// leaves no pass that copies the whole log, and only a write that starts
// after one begins the log again: from kCatchUpPages on, a commit waits a
// little for a pass to catch up, and from kHoldPages on, as long as it
// takes. So, but for a reader that keeps an old view, the log cannot grow
// past kHoldPages and one commit whatever the disk's speed, and neither the
// copy nor the cut ever lands on the core's thread.
// A write rolled back (most often one the disk refused) leaves room in the
// log's file that no commit holds; after it the log, once copied whole, is
// cut whatever its size, so what the refused write took is the disk's again
// and the small writes after it fit (the file's tail past the last commit
// goes at once, in the store's VFS).
// A checkpoint that fails (a full disk) leaves the log as it was, whole and
// valid; the part of its file past its last commit (the tail of an earlier,
// longer log) is then cut on the writer's thread once it is idle, so the
// disk has that room while the store's file cannot take the log.
// On a disk with little room, and after a write refused for room until the
// disk has plenty again, the log's file is held to its commits all the
// time: a tail past them (a log begun again over a longer one's file, after
// a kept map's rewrite) is cut between the writer's transactions, and a
// copied log is cut whatever its size, so the store keeps none of the
// user's room.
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
    // Between the writer's transactions (the core's updates, busy or not):
    // the log's file past its last commit goes once a copy was refused for
    // room, after a rollback, and at any time on a tight disk, so the disk
    // has it back while other work still waits.
    void cutTailIfDue();
    // The store refused a write for want of room (or would have, judged
    // before it began): from then on the disk counts as tight, until it
    // shows kRoomBackBytes free again.
    void roomRefused() { roomRefused_.store(true); }
    // The writer has work under way, a job that may write only updates later
    // (a save whose file is written meanwhile): no cut starts until it is idle
    // again, so the write it comes to does not wait for one. Any commit says so too.
    void writerBusy() { writerIdle_.store(false, std::memory_order_relaxed); }
    // Waits until every checkpoint asked for before the call has run.
    void drain();
    // The short catch-up wait of a commit ends by this moment at the latest
    // (the end of the writer's time slice) and is skipped once it has passed;
    // the hold mark's wait is not bounded by it. Writer's thread only.
    void setCatchUpDeadline(std::chrono::steady_clock::time_point deadline) { catchUpDeadline_ = deadline; }

    // A writer of many slices (a big map's open, megabytes each) asks before
    // each: false while the last commit left the log within kHoldRoomPages of
    // the hold mark and the pass asked for then has not run, after waiting at
    // most `limit` for it. The writer then goes on in a later update instead
    // of a commit waiting at the mark for the whole pass (half a second after
    // a 1024 x 1024 map), and the log, copied, begins again. Writer's thread.
    bool roomToWrite(std::chrono::milliseconds limit);

    // Other lengths than kCatchUpPages and kHoldPages, set before the
    // writer's first commit (tests use short ones).
    void setMarks(int catchUpPages, int holdPages);

    // The last pass copied every commit of the log, and none came since: the
    // next write begins the log again, in the room its file takes.
    bool logCopied() const { return logCopied_.load(std::memory_order_relaxed); }

    // Checkpoints run, and SQLite's code of the last one (0 when it worked).
    int64_t runs() const;
    int lastResult() const;
    // The writer's short catch-up waits so far, and its waits at the hold
    // mark for a whole pass (writer's thread only).
    int64_t catchUpWaits() const { return catchUpWaits_; }
    int64_t holdWaits() const { return holdWaits_; }

    // About 8 MiB of 8 KiB pages, SQLite's own default step.
    static constexpr int kRequestPages = 1000;
    // 64 MiB of 8 KiB pages: from this length on, a commit that finds the
    // passes at most kCatchUpBehindPages behind waits up to kCatchUpWaitMs
    // (half the core's slice) for a pass to copy the log whole, so that the
    // next write begins it again; tried again every kRequestPages.
    static constexpr int kCatchUpPages = 8192;
    static constexpr int kCatchUpBehindPages = 512;
    static constexpr int kCatchUpWaitMs = 20;
    // 384 MiB, more than the 290 MiB a 1024 x 1024 new map writes at once
    // (whose copy the writer would otherwise wait for): a commit that leaves
    // the log this long waits for that pass however long it takes, so the
    // log grows past it by one commit at most whatever the disk's speed.
    static constexpr int kHoldPages = 6 * kCatchUpPages;
    // 16 MiB: more than a slice of a bulk writer commits (4 MiB).
    static constexpr int kHoldRoomPages = 2048;
    // A copied log whose file is larger than this is cut (after a rollback,
    // whatever its size).
    static constexpr int64_t kCutLogBytes = int64_t{16} << 20;
    // The room a disk shows once it no longer counts as tight after a
    // refusal for room.
    static constexpr int64_t kRoomBackBytes = int64_t{256} << 20;
    // How long the writer must have been idle before a cut.
    static constexpr int64_t kQuietMs = 150;
    // Tries of a cut that waits for quiet or meets a busy store, 50 ms
    // apart, before it waits for the writer's next idle moment after a commit.
    static constexpr int kCutTries = 100;

private:
    void loop();
    // The log's file past its last commit, cut on the writer's connection
    // while no other one writes. Writer's thread. False when it could not
    // be tried now (a transaction under way, another writer), to try again.
    bool cutLogTail();
    // One PASSIVE checkpoint, then the cut when it is due and the writer
    // idle; true when the cut is still due, or room is still to be given
    // back after a pass a reader cut short.
    bool checkpoint();
    // The disk has so little room that the log's file is held to its
    // commits, or has not had much since a write was refused for room.
    bool roomIsTight();
    // drain(), until `deadline` at the latest.
    void drainUntil(std::chrono::steady_clock::time_point deadline);
    // On the writer's thread, after a commit that leaves the log long.
    void catchUp(int pagesInLog);
    friend int afterCommit(void*, sqlite3*, const char*, int);
    friend void afterRollback(void*);

    std::string storePath_;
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
    std::atomic<int64_t> rollbacks_{0};     // the writer's, so far
    int64_t rollbacksGivenBack_ = 0;        // those a cut (or an empty log) has answered
    std::atomic<bool> copyRefused_{false};  // a pass failed for room since the last commit
    std::atomic<bool> writerIdle_{false};
    std::atomic<int64_t> idleSinceMs_{0};  // steady clock
    std::atomic<int64_t> idleMoments_{0};  // the writer's idle moments begun so far
    int catchUpPages_ = kCatchUpPages;     // the marks, the writer's thread only
    int holdPages_ = kHoldPages;
    int catchUpAt_ = kCatchUpPages;
    int logPagesAtCommit_ = 0;
    int64_t roomAsked_ = 0;  // the request roomToWrite waits for, or 0
    std::chrono::steady_clock::time_point catchUpDeadline_ = std::chrono::steady_clock::time_point::max();
    int64_t catchUpWaits_ = 0;
    int64_t holdWaits_ = 0;
    std::atomic<int> copiedPages_{0};  // of the log, by the last pass
    std::atomic<bool> logCopied_{false};
    std::atomic<int64_t> commits_{0};   // the writer's, so far
    std::atomic<bool> tailDue_{false};  // a copy failed for room: cut the tail
    std::atomic<bool> roomRefused_{false};
    sqlite3* writer_ = nullptr;
    std::thread thread_;
};

}  // namespace qor_editor
