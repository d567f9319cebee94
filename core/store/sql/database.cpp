#include "core/store/sql/database.h"

#include <sqlite3.h>

#include <limits>

namespace qor_editor::sql {

Database::Database(std::string path, ConnectionSettings settings, Schema schema)
    : path_(std::move(path)), settings_(std::move(settings)), schema_(std::move(schema)) {}

Database::Database(Database&&) noexcept = default;
Database& Database::operator=(Database&&) noexcept = default;
Database::~Database() = default;

Database::Lease::Lease(Database& db) : db_(db), opened_(db.conn_ == nullptr) {
    if (opened_) {
        db_.conn_ = std::make_unique<Connection>(db_.path_, db_.settings_);
        // A private in-memory database is gone with its connection.
        if (db_.settings_.mode == OpenMode::Memory) {
            db_.forever_ = true;
        }
    }
}

Database::Lease::~Lease() {
    if (opened_) {
        db_.closeIfIdle();
    }
}

void Database::closeIfIdle() {
    if (!forever_ && conn_ != nullptr && !conn_->inTransaction()) {
        conn_.reset();
    }
}

void Database::openForever() {
    if (conn_ == nullptr) {
        conn_ = std::make_unique<Connection>(path_, settings_);
    }
    forever_ = true;
}

bool Database::inTransaction() const {
    return conn_ != nullptr && conn_->inTransaction();
}

std::int64_t Database::totalChanges() {
    Lease c(*this);
    return sqlite3_total_changes64(c->handle());
}

void Database::bindValues(Statement& stmt, const std::vector<const Value*>& values, int first) {
    // Bindings outlive a use (reset keeps them), so a placeholder left
    // unbound would read the bytes of an earlier call.
    if (static_cast<std::size_t>(stmt.parameterCount()) !=
        values.size() + static_cast<std::size_t>(first - 1)) {
        throw Error(kMisuse, "one value per placeholder", std::string(stmt.sql()));
    }
    int index = first;
    for (const Value* v : values) {
        stmt.bind(index++, *v);
    }
}

void Database::execute(std::string_view sql) {
    Lease c(*this);
    c->execute(sql);
}

std::string Database::pragma(std::string_view name, std::string_view value) {
    std::string sql = "PRAGMA ";
    sql += name;
    sql += " = ";
    sql += value;
    Lease c(*this);
    Statement stmt(c->handle(), sql, false);
    std::string answer;
    if (stmt.step() && stmt.columnCount() > 0) {
        answer = stmt.columnText(0);
    }
    while (stmt.step()) {
    }
    return answer;
}

std::int64_t Database::update(std::string_view table, const std::vector<Assignment>& set,
                              const Condition& where) {
    if (set.empty()) {
        throw Error(kMisuse, "an update sets at least one column", std::string(table));
    }
    std::string sql = "UPDATE " + quoteIdentifier(table) + " SET ";
    std::vector<const Value*> values;
    for (std::size_t i = 0; i < set.size(); ++i) {
        sql += (i == 0 ? "" : ", ") + quoteIdentifier(set[i].column) + " = ?";
        values.push_back(&set[i].value);
    }
    if (!where.empty()) {
        sql += " WHERE " + where.sql();
        for (const auto& v : where.values()) {
            values.push_back(&v);
        }
    }
    Lease c(*this);
    StatementUse stmt(c->cached(sql));
    bindValues(*stmt, values);
    stmt->run();
    return c->changes();
}

bool Database::overwriteBlob(std::string_view table, std::string_view column, std::int64_t key,
                             std::span<const std::uint8_t> bytes, const std::vector<BlobRange>& ranges) {
    for (const BlobRange& range : ranges) {
        if (range.offset > bytes.size() || range.length > bytes.size() - range.offset ||
            range.length > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
            throw Error(kMisuse, "a blob range past the bytes given", std::string(table));
        }
    }
    Lease c(*this);
    const std::string tableName(table);
    const std::string columnName(column);
    const std::string context = "blob " + tableName + "." + columnName;
    sqlite3_blob* blob = nullptr;
    if (int rc = sqlite3_blob_open(c->handle(), "main", tableName.c_str(), columnName.c_str(), key, 1, &blob);
        rc != SQLITE_OK) {
        const std::string message = sqlite3_errmsg(c->handle());
        sqlite3_blob_close(blob);
        // No row of that key, or a value that is no blob: nothing to write over.
        if (rc == SQLITE_ERROR &&
            (message.starts_with("no such rowid") || message.starts_with("cannot open value"))) {
            return false;
        }
        throw Error(rc, message, context, sqlite3_system_errno(c->handle()));
    }
    if (static_cast<std::size_t>(sqlite3_blob_bytes(blob)) != bytes.size()) {
        sqlite3_blob_close(blob);
        return false;
    }
    for (const BlobRange& range : ranges) {
        if (range.length == 0) {
            continue;
        }
        if (int rc = sqlite3_blob_write(blob, bytes.data() + range.offset, static_cast<int>(range.length),
                                        static_cast<int>(range.offset));
            rc != SQLITE_OK) {
            const std::string message = sqlite3_errmsg(c->handle());
            const int systemErrno = sqlite3_system_errno(c->handle());
            sqlite3_blob_close(blob);
            throw Error(rc, message, context, systemErrno);
        }
    }
    if (int rc = sqlite3_blob_close(blob); rc != SQLITE_OK) {
        throw Error(rc, sqlite3_errmsg(c->handle()), context, sqlite3_system_errno(c->handle()));
    }
    return true;
}

void Database::removeAll(std::string_view table, const Condition& where) {
    Query query(where);
    Lease c(*this);
    if (query.tailSql().empty()) {
        // Emptying an empty table still writes its root page to the log:
        // on a full disk the rows of a refused write go only with room for
        // the pages of the tables that hold some.
        StatementUse any(c->cached("SELECT 1 FROM " + quoteIdentifier(table) + " LIMIT 1"));
        if (!any->step()) {
            return;
        }
    }
    std::string sql = "DELETE FROM " + quoteIdentifier(table) + query.tailSql();
    StatementUse stmt(c->cached(sql));
    bindValues(*stmt, query.values());
    stmt->run();
}

std::int64_t Database::count(std::string_view table, const Condition& where) {
    Query query(where);
    std::string sql = "SELECT COUNT(*) FROM " + quoteIdentifier(table) + query.tailSql();
    Lease c(*this);
    StatementUse stmt(c->cached(sql));
    bindValues(*stmt, query.values());
    return stmt->step() ? stmt->columnInt64(0) : 0;
}

Blob Database::serialize() {
    Lease c(*this);
    return c->serialize();
}

void Database::deserialize(const Blob& image) {
    openForever();
    conn_->deserialize(image);
}

Transaction::Transaction(Database& db) : db_(db) {
    lease_.emplace(db_);
    changesAtBegin_ = sqlite3_total_changes64((*lease_)->handle());
    const bool readAhead = db_.readAhead_;
    db_.readAhead_ = false;
    std::shared_ptr<CommitHandover> handover = std::move(db_.handover_);
    if (readAhead && (*lease_)->inTransaction()) {
        handover_ = std::move(handover);
        open_ = true;
        return;
    }
    // SQLite refuses a BEGIN inside a transaction with its own error.
    (*lease_)->begin();
    open_ = true;
}

Transaction::~Transaction() {
    if (open_) {
        try {
            rollback();
        } catch (...) {
            // Nothing to do: SQLite rolls an unfinished transaction back
            // when the connection closes.
        }
    }
}

void Transaction::commit() {
    if (!open_) {
        throw Error(kMisuse, "the transaction is over");
    }
    if (handover_ && handover_->last) {
        try {
            handover_->last();
        } catch (...) {
            // a read that failed tells the reader nothing; the writes still count
        }
    }
    (*lease_)->commit();
    if (sqlite3_total_changes64((*lease_)->handle()) != changesAtBegin_) {
        ++db_.writeCommits_;
    }
    if (handover_) {
        handover_->committed = true;
    }
    finish();
}

void Transaction::rollback() {
    if (!open_) {
        return;
    }
    // Some errors (a full disk, an I/O error) end the transaction inside SQLite.
    if ((*lease_)->inTransaction()) {
        (*lease_)->rollback();
    }
    finish();
}

void Transaction::finish() {
    open_ = false;
    lease_.reset();
    handover_.reset();
}

ReadAhead::ReadAhead(Database& db) : db_(db) {
    if (db_.inTransaction()) {
        return;
    }
    lease_.emplace(db_);
    (*lease_)->begin();
    db_.readAhead_ = true;
}

void ReadAhead::beforeCommit(std::function<void()> last) {
    // inside a transaction already open there is nothing to take over
    if (!lease_ || !db_.readAhead_) {
        return;
    }
    handover_ = std::make_shared<CommitHandover>();
    handover_->last = std::move(last);
    db_.handover_ = handover_;
}

void ReadAhead::finish() {
    if (!lease_) {
        return;
    }
    const bool ours = db_.readAhead_;
    db_.readAhead_ = false;
    db_.handover_.reset();
    // a Transaction that took it over has ended it (or holds it still)
    if (ours && (*lease_)->inTransaction()) {
        try {
            (*lease_)->commit();
        } catch (...) {
            try {
                if ((*lease_)->inTransaction()) {
                    (*lease_)->rollback();
                }
            } catch (...) {
                // the commit's error is the one that travels on
            }
            lease_.reset();
            throw;
        }
    }
    lease_.reset();
}

ReadAhead::~ReadAhead() {
    try {
        finish();
    } catch (...) {
        // Nothing to do: the transaction is rolled back.
    }
}

}  // namespace qor_editor::sql
