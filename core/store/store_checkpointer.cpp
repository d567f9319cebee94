#include "core/store/store_checkpointer.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>

#include "core/store/disk_room.h"
#include "core/store/sql/buffered_log_vfs.h"

namespace qor_editor {

// Runs after every commit on the writer's thread, so it mostly passes word.
int afterCommit(void* checkpointer, sqlite3*, const char*, int pagesInLog) {
    auto* self = static_cast<StoreCheckpointer*>(checkpointer);
    self->writerBusy();
    self->copyRefused_.store(false, std::memory_order_relaxed);
    self->commits_.fetch_add(1);
    self->logCopied_.store(false);
    self->logPagesAtCommit_ = pagesInLog;
    if (pagesInLog < self->catchUpPages_) {
        self->catchUpAt_ = self->catchUpPages_;  // begun again
    }
    if (pagesInLog >= self->catchUpAt_) {
        self->catchUp(pagesInLog);
    } else if (pagesInLog >= StoreCheckpointer::kRequestPages) {
        self->request();
    }
    return SQLITE_OK;
}

// Runs after every rollback on the writer's thread (one the disk refused
// among them); SQLite must not be called from it. A copy the disk refused
// since the last commit would only be refused again: the pass waits for
// the next commit then.
void afterRollback(void* checkpointer) {
    auto* self = static_cast<StoreCheckpointer*>(checkpointer);
    self->rollbacks_.fetch_add(1, std::memory_order_relaxed);
    // The file may hold an earlier, longer log's tail past the last commit:
    // the writer gives it back between its transactions, whatever the
    // copy and the readers do meanwhile.
    self->tailDue_.store(true);
    if (!self->copyRefused_.load(std::memory_order_relaxed)) {
        self->request();
    }
}

// A log is begun again only by a write that starts once every frame in it is
// copied; under a steady stream of commits each one comes while the pass for
// the one before still copies or flushes, and the log would grow until the
// stream pauses. So once the log is long, the writer's commit waits for a
// pass that covers it, and its next write begins the log again: a short wait
// while the passes are close behind (a stream of small commits), none while
// they are far behind (a big map's rows, which a short wait would not see
// copied), and from the hold mark on, as long as the pass takes. A reader
// still on older pages leaves a pass short; the next try then comes a
// request's worth of pages later.
void StoreCheckpointer::catchUp(int pagesInLog) {
    request();
    int next = pagesInLog + kRequestPages;
    if (pagesInLog >= holdPages_) {
        ++holdWaits_;
        drain();
    } else {
        const int copied = copiedPages_.load(std::memory_order_relaxed);
        const int behind = copied <= pagesInLog ? pagesInLog - copied : pagesInLog;
        const auto now = std::chrono::steady_clock::now();
        const auto until = std::min(now + std::chrono::milliseconds(kCatchUpWaitMs), catchUpDeadline_);
        if (behind <= kCatchUpBehindPages && until > now) {
            ++catchUpWaits_;
            drainUntil(until);
        }
        next = std::min(next, holdPages_);
    }
    catchUpAt_ = next;
}

namespace {

int64_t steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

sql::ConnectionSettings checkpointerSettings(const sql::ConnectionSettings& writer) {
    sql::ConnectionSettings settings = writer;
    settings.mode = sql::OpenMode::ReadWrite;  // the store exists; never made here
    settings.busyTimeoutMs = 0;                // a busy store waits for the next request
    return settings;
}

}  // namespace

StoreCheckpointer::StoreCheckpointer(const std::string& path, const sql::ConnectionSettings& settings)
    : storePath_(path),
      logPath_(path + "-wal"),
      connection_(std::make_unique<sql::Connection>(path, checkpointerSettings(settings))) {
    // A connection learns that the store is in WAL mode, and opens the log,
    // with its first read; before that a checkpoint does nothing.
    connection_->execute("PRAGMA schema_version");
    thread_ = std::thread([this] { loop(); });
}

StoreCheckpointer::~StoreCheckpointer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
    connection_.reset();
}

void StoreCheckpointer::watch(sqlite3* writer) {
    // Replaces SQLite's own checkpoint at commit (which is a commit hook too).
    writer_ = writer;
    sqlite3_wal_autocheckpoint(writer, 0);
    sqlite3_wal_hook(writer, afterCommit, this);
    sqlite3_rollback_hook(writer, afterRollback, this);
}

void StoreCheckpointer::setMarks(int catchUpPages, int holdPages) {
    catchUpPages_ = catchUpPages;
    holdPages_ = holdPages;
    catchUpAt_ = catchUpPages;
}

void StoreCheckpointer::unwatch(sqlite3* writer) {
    sqlite3_wal_hook(writer, nullptr, nullptr);
    sqlite3_rollback_hook(writer, nullptr, nullptr);
}

void StoreCheckpointer::request() {
    {
        std::lock_guard lock(mutex_);
        ++asked_;
    }
    wake_.notify_one();
}

bool StoreCheckpointer::roomIsTight() {
    const int64_t room = storeRoom(storePath_, false);
    if (room >= kRoomBackBytes) {
        roomRefused_.store(false);
    }
    return room < kTightStoreRoomBytes || roomRefused_.load();
}

void StoreCheckpointer::cutTailIfDue() {
    // On a tight disk any tail goes, however it came (a log begun again
    // over a longer one's file is one way): a cheap look when there is none.
    if (roomIsTight()) {
        tailDue_.store(true);
    }
    if (tailDue_.exchange(false) && !cutLogTail()) {
        tailDue_.store(true);
    }
}

void StoreCheckpointer::writerIdle() {
    cutTailIfDue();
    if (writerIdle_.load(std::memory_order_relaxed)) {
        return;  // said already, and no commit since
    }
    idleSinceMs_.store(steadyMs(), std::memory_order_relaxed);
    idleMoments_.fetch_add(1, std::memory_order_relaxed);
    writerIdle_.store(true, std::memory_order_release);
    {
        std::lock_guard lock(mutex_);
        const bool giveBack = rollbacks_.load(std::memory_order_relaxed) != rollbacksGivenBack_ &&
                              !copyRefused_.load(std::memory_order_relaxed);
        if (!cutDue_ && !giveBack) {
            return;
        }
        ++asked_;
    }
    wake_.notify_one();
}

namespace {

int64_t pragmaValue(sqlite3* db, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    int64_t value = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
        value = sqlite3_column_int64(stmt, 0);
    }
    sqlite3_finalize(stmt);
    return value;
}

}  // namespace

bool StoreCheckpointer::cutLogTail() {
    if (writer_ == nullptr) {
        return true;
    }
    if (sqlite3_get_autocommit(writer_) == 0) {
        return false;  // a transaction under way writes past the last commit
    }
    struct stat file {};
    if (::stat(logPath_.c_str(), &file) != 0 || file.st_size == 0) {
        return true;
    }
    const int64_t version = pragmaValue(writer_, "PRAGMA data_version");
    const int64_t pageBytes = pragmaValue(writer_, "PRAGMA page_size");
    int frames = 0;
    int copied = 0;
    if (pageBytes <= 0 ||
        sqlite3_wal_checkpoint_v2(writer_, "main", SQLITE_CHECKPOINT_NOOP, &frames, &copied) != SQLITE_OK ||
        frames <= 0) {
        return true;  // an empty log: its file is cut by the checkpoints
    }
    // Its 32-byte header, then each frame's 24-byte header and page.
    sqlite3_int64 committed = 32 + sqlite3_int64{frames} * (24 + pageBytes);
    if (static_cast<sqlite3_int64>(file.st_size) <= committed) {
        return true;  // nothing past the last commit
    }
    // The writer's lock keeps every other connection from writing frames;
    // one that committed since the count above leaves the cut for later.
    if (sqlite3_exec(writer_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return false;
    }
    const bool unchanged = pragmaValue(writer_, "PRAGMA data_version") == version;
    if (unchanged) {
        sqlite3_file_control(writer_, "main", sql::kCutLogTailControl, &committed);
    }
    sqlite3_exec(writer_, "COMMIT", nullptr, nullptr, nullptr);
    return unchanged;
}

void StoreCheckpointer::drain() {
    drainUntil(std::chrono::steady_clock::time_point::max());
}

void StoreCheckpointer::drainUntil(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    const int64_t target = asked_;
    done_.wait_until(lock, deadline, [&] { return served_ >= target || stopping_; });
}

bool StoreCheckpointer::roomToWrite(std::chrono::milliseconds limit) {
    if (logPagesAtCommit_ < holdPages_ - std::min(kHoldRoomPages, holdPages_ / 4)) {
        return true;
    }
    std::unique_lock lock(mutex_);
    if (roomAsked_ == 0) {
        roomAsked_ = ++asked_;
        wake_.notify_one();
    }
    const int64_t target = roomAsked_;
    if (!done_.wait_for(lock, limit, [&] { return served_ >= target || stopping_; })) {
        return false;
    }
    // The pass ran: the log is copied (or a reader on an old view keeps it,
    // which no wait mends), and the next write may begin it again.
    roomAsked_ = 0;
    logPagesAtCommit_ = 0;
    return true;
}

int64_t StoreCheckpointer::runs() const {
    std::lock_guard lock(mutex_);
    return runs_;
}

int StoreCheckpointer::lastResult() const {
    std::lock_guard lock(mutex_);
    return lastResult_;
}

bool StoreCheckpointer::checkpoint() {
    sqlite3* db = connection_->handle();
    // Rollbacks seen before the pass: a cut after it gives back their room.
    const int64_t rollbacks = rollbacks_.load(std::memory_order_relaxed);
    bool giveBack = false;
    {
        std::lock_guard lock(mutex_);
        giveBack = rollbacks != rollbacksGivenBack_;
    }
    int pagesInLog = 0;
    int pagesCopied = 0;
    const int64_t commits = commits_.load();
    int result = sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, &pagesInLog, &pagesCopied);
    if (result == SQLITE_OK) {
        copiedPages_.store(pagesCopied, std::memory_order_relaxed);
    } else if ((result & 0xff) == SQLITE_FULL) {
        copyRefused_.store(true, std::memory_order_relaxed);
        tailDue_.store(true);
    }
    bool cutDue = false;
    bool givenBack = false;
    if (result == SQLITE_OK && pagesInLog == pagesCopied) {
        // A commit made while the pass ran may be past what it copied (its
        // hook counts, then clears the word: either order ends false).
        logCopied_.store(true);
        if (commits_.load() != commits) {
            logCopied_.store(false);
        }
        struct stat log {};
        const int64_t bytes = ::stat(logPath_.c_str(), &log) == 0 ? static_cast<int64_t>(log.st_size) : 0;
        cutDue = bytes > kCutLogBytes || (bytes > 0 && (giveBack || roomIsTight()));
        givenBack = giveBack && !cutDue;  // nothing left to give
    }
    const bool quiet = writerIdle_.load(std::memory_order_acquire) &&
                       steadyMs() - idleSinceMs_.load(std::memory_order_relaxed) >= kQuietMs;
    if (cutDue && quiet) {
        // Without a busy handler: a writer or a reader of the log makes it
        // answer SQLITE_BUSY at once, and it is tried again later.
        result = sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        cutDue = result == SQLITE_BUSY;
        givenBack = giveBack && result == SQLITE_OK;
    }
    // Room to give back that a reader kept from the copy is tried for
    // again soon, as a cut that met one is.
    const bool readerInTheWay = giveBack && !givenBack &&
                                (result == SQLITE_BUSY || (result == SQLITE_OK && pagesCopied < pagesInLog));
    std::lock_guard lock(mutex_);
    ++runs_;
    lastResult_ = result;
    cutDue_ = cutDue;
    if (givenBack) {
        rollbacksGivenBack_ = rollbacks;
    }
    return cutDue || readerInTheWay;
}

void StoreCheckpointer::loop() {
    std::unique_lock lock(mutex_);
    bool retry = false;
    int tries = 0;
    int64_t triedIn = -1;  // the writer's idle moment the tries are counted in
    for (;;) {
        const auto due = [&] { return stopping_ || asked_ > served_; };
        // A cut waiting for the writer is woken by writerIdle; one that met
        // a busy store is tried again after a while, for a few seconds (a
        // reader that stays longer is waited for until the next commit, so
        // an idle editor does not wake for it forever). The tries are each
        // idle moment's own: the first pass of a moment comes before the
        // writer is quiet, so tries spent in earlier moments (a writer busy
        // and idle by turns) would leave the cut to a commit that may never
        // come, and the room a refused write took with it.
        const int64_t moment = idleMoments_.load(std::memory_order_relaxed);
        tries = retry && moment == triedIn ? tries + 1 : 0;
        triedIn = moment;
        if (retry && tries <= kCutTries && writerIdle_.load(std::memory_order_relaxed)) {
            wake_.wait_for(lock, std::chrono::milliseconds(50), due);
        } else {
            wake_.wait(lock, due);
        }
        if (stopping_) {
            // The writer's close copies what is left.
            served_ = asked_;
            done_.notify_all();
            return;
        }
        const int64_t covered = asked_;
        lock.unlock();
        retry = checkpoint();
        lock.lock();
        served_ = covered;
        done_.notify_all();
    }
}

}  // namespace qor_editor
