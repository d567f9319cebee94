#include "core/store/store_checkpointer.h"

#include <sqlite3.h>

namespace qor_editor {
namespace {

// Runs after every commit on the writer's thread, so it only passes word.
int afterCommit(void* checkpointer, sqlite3*, const char*, int pagesInLog) {
    if (pagesInLog >= StoreCheckpointer::kRequestPages) {
        static_cast<StoreCheckpointer*>(checkpointer)->request();
    }
    return SQLITE_OK;
}

sql::ConnectionSettings checkpointerSettings(const sql::ConnectionSettings& writer) {
    sql::ConnectionSettings settings = writer;
    settings.mode = sql::OpenMode::ReadWrite;  // the store exists; never made here
    settings.busyTimeoutMs = 0;                // a busy store waits for the next request
    return settings;
}

}  // namespace

StoreCheckpointer::StoreCheckpointer(const std::string& path, const sql::ConnectionSettings& settings)
    : connection_(std::make_unique<sql::Connection>(path, checkpointerSettings(settings))) {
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
    sqlite3_wal_autocheckpoint(writer, 0);
    sqlite3_wal_hook(writer, afterCommit, this);
}

void StoreCheckpointer::unwatch(sqlite3* writer) { sqlite3_wal_hook(writer, nullptr, nullptr); }

void StoreCheckpointer::request() {
    {
        std::lock_guard lock(mutex_);
        ++asked_;
    }
    wake_.notify_one();
}

void StoreCheckpointer::drain() {
    std::unique_lock lock(mutex_);
    const int64_t target = asked_;
    done_.wait(lock, [&] { return served_ >= target || stopping_; });
}

int64_t StoreCheckpointer::runs() const {
    std::lock_guard lock(mutex_);
    return runs_;
}

int StoreCheckpointer::lastResult() const {
    std::lock_guard lock(mutex_);
    return lastResult_;
}

void StoreCheckpointer::loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || asked_ > served_; });
        if (stopping_) {
            // The writer's close copies what is left.
            served_ = asked_;
            done_.notify_all();
            return;
        }
        const int64_t covered = asked_;
        lock.unlock();
        int pagesInLog = 0;
        int pagesCopied = 0;
        const int result = sqlite3_wal_checkpoint_v2(connection_->handle(), "main", SQLITE_CHECKPOINT_PASSIVE,
                                                     &pagesInLog, &pagesCopied);
        lock.lock();
        ++runs_;
        lastResult_ = result;
        served_ = covered;
        done_.notify_all();
    }
}

}  // namespace qor_editor
