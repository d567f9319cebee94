#include <sqlite3.h>

#include <optional>
#include <set>

#include "core/store/sql/database.h"

namespace qor_editor::sql {
namespace {

struct FileColumn {
    std::string name;
    bool notNull;
    bool hasDefault;
    std::int64_t pk;
    bool hidden;
};

std::vector<FileColumn> fileColumns(Connection& c, const std::string& table) {
    StatementUse stmt(c.cached(
        "SELECT \"name\", \"notnull\", \"dflt_value\" IS NOT NULL, \"pk\", \"hidden\" FROM pragma_table_xinfo(?)"));
    stmt->bind(1, std::string_view(table));
    std::vector<FileColumn> columns;
    while (stmt->step()) {
        columns.push_back(FileColumn{stmt->columnText(0), stmt->columnInt64(1) != 0, stmt->columnInt64(2) != 0,
                                     stmt->columnInt64(3), stmt->columnInt64(4) != 0});
    }
    return columns;
}

std::optional<std::string> storedIndexSql(Connection& c, const std::string& name) {
    StatementUse stmt(
        c.cached("SELECT \"sql\" FROM \"sqlite_master\" WHERE \"type\" = 'index' AND \"name\" = ? COLLATE NOCASE"));
    stmt->bind(1, std::string_view(name));
    if (!stmt->step()) {
        return std::nullopt;
    }
    return stmt->columnText(0);
}

bool equal(const FileColumn& file, const ColumnSchema& schema) {
    return file.notNull && !file.hasDefault && file.pk == (schema.key ? 1 : 0) && !file.hidden;
}

void recreate(Connection& c, const TableSchema& table) {
    c.execute("DROP TABLE " + quoteIdentifier(table.name()));
    c.execute(table.createSql());
}

}  // namespace

// Names are looked up as SQLite compares them, without regard to ASCII case:
// a table "Status" would make CREATE TABLE "status" fail.
bool Database::tableExists(Connection& c, const std::string& name) {
    StatementUse stmt(
        c.cached("SELECT 1 FROM \"sqlite_master\" WHERE \"type\" = 'table' AND \"name\" = ? COLLATE NOCASE"));
    stmt->bind(1, std::string_view(name));
    return stmt->step();
}

SyncResult Database::syncTable(Connection& c, const TableSchema& table) {
    if (!tableExists(c, table.name())) {
        c.execute(table.createSql());
        return SyncResult::NewTableCreated;
    }
    std::vector<FileColumn> file = fileColumns(c, table.name());
    std::set<std::string> known;
    for (const auto& column : table.columns()) {
        known.insert(column.name);
        const FileColumn* found = nullptr;
        for (const auto& f : file) {
            if (f.name == column.name) {
                found = &f;
                break;
            }
        }
        // Every column is NOT NULL without a default, so a missing one
        // cannot be added to rows that exist.
        if (found == nullptr || !equal(*found, column)) {
            recreate(c, table);
            return SyncResult::DroppedAndRecreated;
        }
    }
    bool dropped = false;
    for (const auto& f : file) {
        if (known.count(f.name) != 0) {
            continue;
        }
        try {
            c.execute("ALTER TABLE " + quoteIdentifier(table.name()) + " DROP COLUMN " + quoteIdentifier(f.name));
            dropped = true;
        } catch (const Error& e) {
            // SQLite refuses to drop a key, unique or indexed column (or
            // one a view or trigger uses). The table's rows are not worth
            // a store that can never start again.
            if (e.code() != SQLITE_ERROR) {
                throw;
            }
            recreate(c, table);
            return SyncResult::DroppedAndRecreated;
        }
    }
    return dropped ? SyncResult::OldColumnsRemoved : SyncResult::AlreadyInSync;
}

std::vector<SyncEntry> Database::syncSchema() {
    Lease c(*this);
    // One transaction: a sync that fails leaves the file as it found it.
    Transaction tx(*this);
    std::vector<SyncEntry> results;
    // An index of ours whose SQL changed may sit on a column that is about
    // to be dropped, which would make DROP COLUMN fail: it goes first.
    std::set<std::string> changedIndexes;
    for (const auto& index : schema_.indexes) {
        auto stored = storedIndexSql(*c, index.name);
        if (stored && *stored != index.createSql()) {
            c->execute("DROP INDEX " + quoteIdentifier(index.name));
            changedIndexes.insert(index.name);
        }
    }
    for (const TableSchema* table : schema_.tables) {
        results.push_back(SyncEntry{table->name(), syncTable(*c, *table)});
    }
    for (const auto& index : schema_.indexes) {
        std::string sql = index.createSql();
        auto stored = storedIndexSql(*c, index.name);
        SyncResult result = SyncResult::AlreadyInSync;
        if (!stored) {
            c->execute(sql);
            result = changedIndexes.count(index.name) != 0 ? SyncResult::IndexRecreated : SyncResult::NewIndexCreated;
        } else if (*stored != sql) {
            c->execute("DROP INDEX " + quoteIdentifier(index.name));
            c->execute(sql);
            result = SyncResult::IndexRecreated;
        }
        results.push_back(SyncEntry{index.name, result});
    }
    tx.commit();
    return results;
}

}  // namespace qor_editor::sql
