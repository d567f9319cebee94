#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/store/rows.h"
#include "core/store/sql/database.h"
#include "core/store/store_checkpointer.h"

namespace qor_editor {

using StoreError = sql::Error;

// The state store: the one SQLite file the core writes and the app and the
// agent server read. The core makes it once and keeps it for its life.
class Storage : public sql::Database {
public:
    using Database::Database;
    Storage(Storage&&) noexcept;
    Storage& operator=(Storage&&) noexcept;
    // Copies what the log still holds into the file before the connection
    // closes, so the file is whole even while a reader keeps it open.
    ~Storage();

    // The thread that copies the log back into the file, from openStore on;
    // none for an in-memory or read-only store.
    StoreCheckpointer* checkpointer() const { return checkpointer_.get(); }

private:
    friend std::vector<sql::SyncEntry> openStore(Storage& storage);
    void finishLog();

    std::unique_ptr<StoreCheckpointer> checkpointer_;
};

// The store's indexes and then its 64 tables, in the order they are created
// and brought up to date.
const sql::Schema& storeSchema();

// Builds the storage on a path; opens nothing and runs no statement.
Storage makeStorage(std::string path, sql::ConnectionSettings settings = {});

// The writer's opening steps: keep one connection for the storage's life,
// switch to WAL with synchronous NORMAL so that readers read while the core
// writes, hand the log's checkpoints to a thread of their own, and bring the
// file's schema up to date. Every failure throws a StoreError that names the
// file.
std::vector<sql::SyncEntry> openStore(Storage& storage);

}  // namespace qor_editor
