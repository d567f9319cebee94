#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "core/store/sql/connection.h"
#include "core/store/sql/error.h"
#include "core/store/sql/query.h"
#include "core/store/sql/table.h"

namespace qor_editor::sql {

enum class SyncResult {
    AlreadyInSync,
    NewTableCreated,
    OldColumnsRemoved,
    DroppedAndRecreated,
    NewIndexCreated,
    IndexRecreated,
};

struct SyncEntry {
    std::string name;  // table or index
    SyncResult result;
};

// What a ReadAhead hands to the Transaction that takes it over: a read to
// run just before that transaction's COMMIT, and whether the commit then
// went through.
struct CommitHandover {
    std::function<void()> last;
    bool committed = false;
};

// Bytes of a blob: where they begin and how many.
struct BlobRange {
    std::size_t offset = 0;
    std::size_t length = 0;
};

// One named column set to one bound value by an update.
struct Assignment {
    std::string column;
    Value value;
};

// A database file (or an in-memory database) with its schema and the typed
// operations on its rows:
//
//   db.insert(WarningRow{0, "text"});                       // id assigned
//   db.replace(row);                                        // by key
//   db.update<MapRow>({{"edited", true}}, sql::eq("id", 1));
//   db.getAll<MapScriptLineRow>(sql::Query(sql::eq("script_id", id)).orderBy("position"));
//   db.removeAll<ObjectRow>(sql::eq("name", name));
//
// Writers never begin a transaction of their own; the job or command that
// runs them holds one (sql::Transaction) or uses joinTransaction.
//
// Until openForever() every operation opens a connection for its own
// duration (a transaction keeps it until it ends); afterwards one connection
// serves everything. Row types reach their table through
// tableOf(RowTag<Row>), declared beside each row.
class Database {
public:
    Database(std::string path, ConnectionSettings settings, Schema schema = {});
    Database(Database&&) noexcept;
    Database& operator=(Database&&) noexcept;
    ~Database();

    const std::string& path() const { return path_; }
    const ConnectionSettings& settings() const { return settings_; }
    const Schema& schema() const { return schema_; }

    void openForever();
    bool isOpenForever() const { return forever_; }
    bool inTransaction() const;
    // Rows inserted, updated or deleted through the connection since it was
    // opened, rolled-back ones included: unchanged means nothing was written.
    std::int64_t totalChanges();
    // Transactions committed with at least one row changed: a rise means the
    // store took a write (a full disk refuses them, not empty ones).
    std::uint64_t writeCommits() const { return writeCommits_; }

    // Creates missing tables and indexes and brings changed ones to the
    // schema: an extra column is dropped (the rows stay); a missing or
    // different column, or a column SQLite refuses to drop, drops the table
    // and creates it empty; an index whose SQL differs is dropped and made again.
    std::vector<SyncEntry> syncSchema();

    // Constant SQL only (pragmas, DDL): nothing from outside goes in here.
    void execute(std::string_view sql);
    // PRAGMA name = value for a constant name and value, returning the first
    // column of the first row it answers (empty when none).
    std::string pragma(std::string_view name, std::string_view value);

    template <class Row>
    std::int64_t insert(const Row& row);
    // Inserts the rows in their order, up to kInsertRowsAtOnce to a
    // statement, all in one transaction (the caller's, or one of its own);
    // SQLite assigns their ids in that order, as one insert each would. For
    // lists of many rows: each statement costs the sequence table's read and
    // write once.
    template <class Row>
    void insertAll(const std::vector<Row>& rows);
    template <class Row>
    void replace(const Row& row);
    // Every column of the row with the row's key.
    template <class Row>
    void update(const Row& row);
    template <class Row>
    std::int64_t update(const std::vector<Assignment>& set, const Condition& where);
    std::int64_t update(std::string_view table, const std::vector<Assignment>& set, const Condition& where);

    // Makes the blob in that column of the row with that key equal to
    // `bytes`, which differ from it only in the ranges given, by writing
    // those ranges in place: the rest of the blob is neither read nor
    // written, so a small change to a big blob costs what it changes. False,
    // writing nothing, when there is no such row or its blob is not as long
    // as `bytes`.
    bool overwriteBlob(std::string_view table, std::string_view column, std::int64_t key,
                       std::span<const std::uint8_t> bytes, const std::vector<BlobRange>& ranges);

    template <class Row>
    void removeAll(const Condition& where = {});
    void removeAll(std::string_view table, const Condition& where = {});
    template <class Row>
    void remove(std::int64_t key);

    template <class Row>
    std::optional<Row> get(std::int64_t key);
    template <class Row>
    std::vector<Row> getAll(const Query& query = {});

    // Chosen columns of a table, one tuple per row; std::optional<T> reads NULL.
    template <class... T>
    std::vector<std::tuple<T...>> select(std::string_view table, const std::vector<std::string>& columns,
                                         const Query& query = {});
    template <class T>
    std::vector<T> selectColumn(std::string_view table, std::string_view column, const Query& query = {});
    // SUM is NULL over no rows.
    template <class T>
    std::optional<T> sum(std::string_view table, std::string_view column, const Condition& where = {});
    std::int64_t count(std::string_view table, const Condition& where = {});

    // The file as bytes, and loading bytes in its place (in-memory databases).
    Blob serialize();
    void deserialize(const Blob& image);

    // Runs fn in a new transaction: commits when it returns true, rolls back
    // when it returns false or throws (the exception goes on). Throws when a
    // transaction is already open: transactions do not nest.
    template <class F>
    bool transaction(F&& fn);
    // Runs fn inside the caller's open transaction, or in one of its own
    // when none is open, so a writer never cares which.
    template <class F>
    void joinTransaction(F&& fn);

    // The connection, opened for the lifetime of the returned lease.
    class Lease {
    public:
        explicit Lease(Database& db);
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Connection* operator->() const { return db_.conn_.get(); }
        Connection& operator*() const { return *db_.conn_; }

    private:
        Database& db_;
        bool opened_;
    };

private:
    friend class Transaction;
    friend class ReadAhead;

    void bindValues(Statement& stmt, const std::vector<const Value*>& values, int first = 1);
    void closeIfIdle();
    bool tableExists(Connection& c, const std::string& name);
    SyncResult syncTable(Connection& c, const TableSchema& table);

    std::string path_;
    ConnectionSettings settings_;
    Schema schema_;
    std::unique_ptr<Connection> conn_;
    bool forever_ = false;
    // The open transaction holds only what a ReadAhead read; the next
    // Transaction takes it over instead of beginning its own.
    bool readAhead_ = false;
    std::shared_ptr<CommitHandover> handover_;
    std::uint64_t writeCommits_ = 0;
};

// Reads that a write may follow at once: the reads made while it lives share
// one transaction, and the first Transaction made meanwhile takes that
// transaction over (its commit or rollback ends it), so the reads and the
// write cost the store one transaction instead of two. Not a nesting: the
// transaction taken over holds no write yet. Inside a transaction already
// open it does nothing.
class ReadAhead {
public:
    explicit ReadAhead(Database& db);
    // `last` runs inside the Transaction that takes this one over, after its
    // writes and right before its COMMIT, so what it reads is what that
    // commit makes visible. An exception from it is dropped: the commit goes on.
    void beforeCommit(std::function<void()> last);
    // Whether a Transaction took this one over, ran `last` and committed.
    bool committed() const { return handover_ && handover_->committed; }
    // Ends the transaction unless a Transaction took it over; throws when the
    // store refuses to end it.
    void finish();
    // A ReadAhead left without finish() ends its transaction all the same.
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

private:
    Database& db_;
    std::optional<Database::Lease> lease_;
    std::shared_ptr<CommitHandover> handover_;
};

// A transaction on a database: BEGIN when made, ROLLBACK when it goes
// without commit(). A second one while one is open throws.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    void rollback();
    bool isOpen() const { return open_; }

private:
    void finish();

    Database& db_;
    std::optional<Database::Lease> lease_;
    bool open_ = false;
    std::shared_ptr<CommitHandover> handover_;  // of the ReadAhead taken over
    std::int64_t changesAtBegin_ = 0;
};

// ---- templates ----

template <class Row>
std::int64_t Database::insert(const Row& row) {
    const auto& table = tableFor<Row>();
    Lease c(*this);
    StatementUse stmt(c->cachedStable(table.insertSql()));
    table.bindInsert(*stmt, row);
    stmt->run();
    return c->lastInsertRowid();
}

template <class Row>
void Database::insertAll(const std::vector<Row>& rows) {
    if (rows.empty()) {
        return;
    }
    const auto& table = tableFor<Row>();
    // All or none: a statement of several rows does not undo its own rows
    // when it fails (see insertRowsSql), the transaction does.
    joinTransaction([&] {
        Lease c(*this);
        for (std::size_t from = 0; from < rows.size(); from += kInsertRowsAtOnce) {
            const std::size_t count = std::min(kInsertRowsAtOnce, rows.size() - from);
            StatementUse stmt(c->cachedStable(table.insertRowsSql(count)));
            int parameter = 1;
            for (std::size_t i = from; i < from + count; ++i) {
                parameter = table.bindInsert(*stmt, rows[i], parameter);
            }
            stmt->run();
        }
    });
}

template <class Row>
void Database::replace(const Row& row) {
    const auto& table = tableFor<Row>();
    Lease c(*this);
    StatementUse stmt(c->cachedStable(table.replaceSql()));
    table.bindReplace(*stmt, row);
    stmt->run();
}

template <class Row>
void Database::update(const Row& row) {
    const auto& table = tableFor<Row>();
    if (table.updateByKeySql().empty()) {
        throw Error(kMisuse, "the table has no key or no other column", table.name());
    }
    Lease c(*this);
    StatementUse stmt(c->cachedStable(table.updateByKeySql()));
    table.bindUpdateByKey(*stmt, row);
    stmt->run();
}

template <class Row>
std::int64_t Database::update(const std::vector<Assignment>& set, const Condition& where) {
    return update(tableFor<Row>().name(), set, where);
}

template <class Row>
void Database::removeAll(const Condition& where) {
    removeAll(tableFor<Row>().name(), where);
}

template <class Row>
void Database::remove(std::int64_t key) {
    const auto& table = tableFor<Row>();
    if (table.removeByKeySql().empty()) {
        throw Error(kMisuse, "the table has no key", table.name());
    }
    Lease c(*this);
    StatementUse stmt(c->cachedStable(table.removeByKeySql()));
    stmt->bind(1, key);
    stmt->run();
}

template <class Row>
std::optional<Row> Database::get(std::int64_t key) {
    const auto& table = tableFor<Row>();
    if (table.selectByKeySql().empty()) {
        throw Error(kMisuse, "the table has no key", table.name());
    }
    Lease c(*this);
    StatementUse stmt(c->cachedStable(table.selectByKeySql()));
    stmt->bind(1, key);
    if (!stmt->step()) {
        return std::nullopt;
    }
    return table.read(*stmt);
}

template <class Row>
std::vector<Row> Database::getAll(const Query& query) {
    const auto& table = tableFor<Row>();
    Lease c(*this);
    StatementUse stmt(c->cached(table.selectSql() + query.tailSql()));
    bindValues(*stmt, query.values());
    std::vector<Row> rows;
    while (stmt->step()) {
        rows.push_back(table.read(*stmt));
    }
    return rows;
}

template <class... T>
std::vector<std::tuple<T...>> Database::select(std::string_view table, const std::vector<std::string>& columns,
                                               const Query& query) {
    if (columns.size() != sizeof...(T)) {
        throw Error(kMisuse, "one type per selected column", std::string(table));
    }
    std::string sql = "SELECT ";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        sql += (i == 0 ? "" : ", ") + quoteIdentifier(columns[i]);
    }
    sql += " FROM " + quoteIdentifier(table) + query.tailSql();
    Lease c(*this);
    StatementUse stmt(c->cached(sql));
    bindValues(*stmt, query.values());
    std::vector<std::tuple<T...>> rows;
    while (stmt->step()) {
        rows.push_back([&]<std::size_t... I>(std::index_sequence<I...>) {
            return std::tuple<T...>(stmt->template column<T>(static_cast<int>(I))...);
        }(std::index_sequence_for<T...>{}));
    }
    return rows;
}

template <class T>
std::vector<T> Database::selectColumn(std::string_view table, std::string_view column, const Query& query) {
    std::string sql = "SELECT " + quoteIdentifier(column) + " FROM " + quoteIdentifier(table) + query.tailSql();
    Lease c(*this);
    StatementUse stmt(c->cached(sql));
    bindValues(*stmt, query.values());
    std::vector<T> values;
    while (stmt->step()) {
        values.push_back(stmt->template column<T>(0));
    }
    return values;
}

template <class T>
std::optional<T> Database::sum(std::string_view table, std::string_view column, const Condition& where) {
    std::string sql = "SELECT SUM(" + quoteIdentifier(column) + ") FROM " + quoteIdentifier(table);
    Query query(where);
    sql += query.tailSql();
    Lease c(*this);
    StatementUse stmt(c->cached(sql));
    bindValues(*stmt, query.values());
    if (!stmt->step()) {
        return std::nullopt;
    }
    return stmt->template column<std::optional<T>>(0);
}

template <class F>
bool Database::transaction(F&& fn) {
    Transaction tx(*this);
    if (!fn()) {
        tx.rollback();
        return false;
    }
    tx.commit();
    return true;
}

template <class F>
void Database::joinTransaction(F&& fn) {
    // a transaction of reads only is taken over, so a throw still undoes fn's writes
    if (inTransaction() && !readAhead_) {
        fn();
        return;
    }
    transaction([&] {
        fn();
        return true;
    });
}

}  // namespace qor_editor::sql
