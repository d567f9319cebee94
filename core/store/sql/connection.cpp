/*
 * Opens one SQLite handle and owns the statements prepared on it, from open to close. Statement
 * texts go through a map keyed by their content, with a second map from string address to the same
 * statements as a shortcut. BEGIN, COMMIT and ROLLBACK live in their own members, so emptying the
 * maps never touches them. Closing the connection or loading a new image drops the statements
 * first, because they belong to the handle and its old contents.
 */
#include "core/store/sql/connection.h"

#include <sqlite3.h>

#include <cstring>

#include "core/store/sql/error.h"

namespace qor_editor::sql {
namespace {

// Ad-hoc query shapes (searches, fuzzed names) must not grow the cache
// without bound; past this many texts it starts again.
constexpr std::size_t kCacheLimit = 512;

int openFlags(OpenMode mode) {
    switch (mode) {
    case OpenMode::ReadWriteCreate:
        return SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    case OpenMode::ReadWrite:
        return SQLITE_OPEN_READWRITE;
    case OpenMode::ReadOnly:
        return SQLITE_OPEN_READONLY;
    case OpenMode::Memory:
        return SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY;
    }
    return SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
}

}  // namespace

Connection::Connection(const std::string& path, const ConnectionSettings& settings)
    : writable_(settings.mode != OpenMode::ReadOnly) {
    bool memory = settings.mode == OpenMode::Memory;
    const char* name = memory ? ":memory:" : path.c_str();
    // SQLite would take an empty path as a temporary database and ":memory:" as an in-memory one,
    // and c_str() would cut the name at an embedded NUL, so these are refused instead of opening
    // something other than the file asked for.
    if (!memory && (path.empty() || path == ":memory:" || path.find('\0') != std::string::npos)) {
        throw Error(SQLITE_CANTOPEN, "not a file path", "cannot open '" + path + "'");
    }
    int flags = openFlags(settings.mode) | SQLITE_OPEN_EXRESCODE | (settings.oneThreadAtATime ? SQLITE_OPEN_NOMUTEX : 0);
    const char* vfs = settings.vfs.empty() || memory ? nullptr : settings.vfs.c_str();
    int rc = sqlite3_open_v2(name, &db_, flags, vfs);
    if (rc != SQLITE_OK) {
        // A failed open usually still leaves a handle that holds the error, so the details are
        // read before the close. The close must happen here, since a constructor that throws never
        // reaches the destructor.
        std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        int code = db_ != nullptr ? sqlite3_extended_errcode(db_) : rc;
        int systemErrno = db_ != nullptr ? sqlite3_system_errno(db_) : 0;
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw Error(code, std::move(message), "cannot open '" + path + "'", systemErrno);
    }
    sqlite3_extended_result_codes(db_, 1);
    if (settings.busyTimeoutMs > 0) {
        sqlite3_busy_timeout(db_, settings.busyTimeoutMs);
    }
}

Connection::~Connection() {
    begin_.reset();
    commit_.reset();
    rollback_.reset();
    // The address map holds plain pointers to statements that cache_ owns, so the two are emptied
    // together.
    stable_.clear();
    cache_.clear();
    sqlite3_close_v2(db_);
}

Statement& Connection::cached(std::string_view sql) {
    if (auto it = cache_.find(sql); it != cache_.end()) {
        return *it->second;
    }
    // Prepared before the cache is emptied, so a text that throws here costs no kept statement.
    // With 512 texts stored, a new one clears both maps and is then the only entry; references
    // returned earlier end there.
    auto stmt = std::make_unique<Statement>(db_, sql, true);
    if (cache_.size() >= kCacheLimit) {
        stable_.clear();
        cache_.clear();
    }
    auto [it, inserted] = cache_.emplace(std::string(sql), std::move(stmt));
    return *it->second;
}

Statement& Connection::cachedStable(const std::string& sql) {
    // The text is compared as well, in case another string now sits at a remembered address.
    if (auto it = stable_.find(&sql); it != stable_.end() && it->second->sql() == sql) {
        return *it->second;
    }
    Statement& stmt = cached(sql);
    // Stored only after cached() returns, because that call may have emptied this map.
    stable_[&sql] = &stmt;
    return stmt;
}

void Connection::execute(std::string_view sql) {
    Statement stmt(db_, sql, false);
    stmt.run();
}

void Connection::begin() { runKept(begin_, writable_ ? "BEGIN IMMEDIATE" : "BEGIN"); }

void Connection::commit() { runKept(commit_, "COMMIT"); }

void Connection::rollback() { runKept(rollback_, "ROLLBACK"); }

void Connection::runKept(std::unique_ptr<Statement>& kept, std::string_view sql) {
    if (!kept) {
        kept = std::make_unique<Statement>(db_, sql, true);
    }
    StatementUse(*kept)->run();
}

std::int64_t Connection::lastInsertRowid() const { return sqlite3_last_insert_rowid(db_); }

std::int64_t Connection::changes() const { return sqlite3_changes64(db_); }

// Autocommit also comes back on when SQLite itself ends a transaction after an error, which
// Transaction::rollback relies on to skip its ROLLBACK.
bool Connection::inTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

Blob Connection::serialize() const {
    sqlite3_int64 size = 0;
    unsigned char* bytes = sqlite3_serialize(db_, "main", &size, 0);
    if (bytes == nullptr) {
        // An empty database serializes to nothing; anything else is a failure.
        if (size == 0 && sqlite3_errcode(db_) == SQLITE_OK) {
            return {};
        }
        throw Error(SQLITE_NOMEM, "cannot serialize the database");
    }
    Blob image(bytes, bytes + size);
    sqlite3_free(bytes);
    return image;
}

void Connection::deserialize(const Blob& image) {
    if (inTransaction()) {
        throw Error(SQLITE_MISUSE, "cannot replace the database inside a transaction");
    }
    begin_.reset();
    commit_.reset();
    rollback_.reset();
    stable_.clear();
    cache_.clear();
    auto size = static_cast<sqlite3_int64>(image.size());
    // SQLite returns null for a request of zero bytes, which would look like running out of
    // memory, so an empty image asks for one.
    auto* bytes = static_cast<unsigned char*>(sqlite3_malloc64(image.empty() ? 1 : image.size()));
    if (bytes == nullptr) {
        throw Error(SQLITE_NOMEM, "out of memory");
    }
    if (!image.empty()) {
        std::memcpy(bytes, image.data(), image.size());
    }
    int rc = sqlite3_deserialize(db_, "main", bytes, size, size,
                                 SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE);
    if (rc != SQLITE_OK) {
        // SQLite has freed the buffer already (FREEONCLOSE applies on failure too).
        throw Error(rc, sqlite3_errmsg(db_), "cannot load the database image");
    }
}

}  // namespace qor_editor::sql
