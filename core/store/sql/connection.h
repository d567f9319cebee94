#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/store/sql/statement.h"
#include "core/store/sql/value.h"

struct sqlite3;

namespace qor_editor::sql {

enum class OpenMode {
    ReadWriteCreate,  // the writer's default
    ReadWrite,        // the file must exist
    ReadOnly,         // readers of a WAL store
    Memory,           // a private in-memory database; the path is ignored
};

struct ConnectionSettings {
    OpenMode mode = OpenMode::ReadWriteCreate;
    std::string vfs = "unix";
    int busyTimeoutMs = 0;
    // Only one thread at a time uses the connection (the core's, driven from
    // a serial queue), so SQLite need not take its lock on every call.
    bool oneThreadAtATime = false;
};

// One SQLite connection and its prepared statements, one per statement text.
class Connection {
public:
    Connection(const std::string& path, const ConnectionSettings& settings);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* handle() const { return db_; }

    // The statement prepared once for this text and kept; reset after each
    // use (hold it through a StatementUse).
    Statement& cached(std::string_view sql);
    // The same for a text that lives, unchanged, as long as the connection
    // (a table's own statements): found by its address, no hashing.
    Statement& cachedStable(const std::string& sql);
    // Runs one statement of constant text; values never go here.
    void execute(std::string_view sql);
    // BEGIN, COMMIT and ROLLBACK, prepared once and kept apart from the
    // cache (which may start again at any insertion): every command runs
    // them, and preparing costs more than running. A writable connection
    // begins IMMEDIATE: a transaction that reads before it writes would
    // otherwise fail "database is locked" at its first write whenever the
    // log was started again meanwhile (the checkpointer's cut), without
    // waiting; this way it waits for the cut at its BEGIN instead.
    void begin();
    void commit();
    void rollback();

    std::int64_t lastInsertRowid() const;
    std::int64_t changes() const;
    bool inTransaction() const;

    // The main database as bytes, and the way back: an in-memory image that
    // SQLite owns and may grow.
    Blob serialize() const;
    void deserialize(const Blob& image);

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };

    void runKept(std::unique_ptr<Statement>& kept, std::string_view sql);

    sqlite3* db_ = nullptr;
    bool writable_ = true;
    std::unique_ptr<Statement> begin_;
    std::unique_ptr<Statement> commit_;
    std::unique_ptr<Statement> rollback_;
    std::unordered_map<std::string, std::unique_ptr<Statement>, Hash, std::equal_to<>> cache_;
    std::unordered_map<const std::string*, Statement*> stable_;
};

}  // namespace qor_editor::sql
