#pragma once

#include <string>
#include <vector>

#include "core/store/rows.h"
#include "core/store/sql/database.h"

namespace qor_editor {

using StoreError = sql::Error;

// The state store: the one SQLite file the core writes and the app and the
// agent server read. The core makes it once and keeps it for its life.
class Storage : public sql::Database {
public:
    using Database::Database;
};

// The store's indexes and then its 64 tables, in the order they are created
// and brought up to date.
const sql::Schema& storeSchema();

// Builds the storage on a path; opens nothing and runs no statement.
Storage makeStorage(std::string path, sql::ConnectionSettings settings = {});

// The writer's opening steps: keep one connection for the storage's life,
// switch to WAL with synchronous NORMAL so that readers read while the core
// writes, and bring the file's schema up to date. Every failure throws a
// StoreError that names the file.
std::vector<sql::SyncEntry> openStore(Storage& storage);

}  // namespace qor_editor
