/*
 * Checks table declarations and generates the SQL text for them: the CREATE statements that the
 * schema sync runs, and the insert, replace, select, update and delete texts that a Table keeps.
 * The texts list columns in declaration order, and Table's bind and read methods count parameters
 * and columns in that same order without looking at names. A change to the order or to what is
 * left out must therefore be made on both sides.
 */
#include "core/store/sql/table.h"

#include <sqlite3.h>

#include "core/store/sql/error.h"
#include "core/store/sql/query.h"

namespace qor_editor::sql {
namespace {

const char* declaredType(ColumnType type) {
    switch (type) {
    case ColumnType::Int32:
    case ColumnType::Int64:
    case ColumnType::Bool:
        return "INTEGER";
    case ColumnType::Real:
        return "REAL";
    case ColumnType::Text:
        return "TEXT";
    case ColumnType::Blob:
        return "BLOB";
    }
    // Reached only by a value outside the enumerators.
    return "BLOB";
}

std::string placeholders(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        s += i == 0 ? "?" : ", ?";
    }
    return s;
}

}  // namespace

TableSchema::TableSchema(std::string name, std::vector<ColumnSchema> columns)
    : name_(std::move(name)), columns_(std::move(columns)) {
    if (columns_.empty()) {
        throw Error(SQLITE_MISUSE, "a table needs columns", name_);
    }
    // Finds the key column, if there is one; without it keyIndex_ stays -1. A second key or a key
    // that is not an integer throws.
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const auto& c = columns_[i];
        if (!c.key) {
            continue;
        }
        if (keyIndex_ >= 0) {
            throw Error(SQLITE_MISUSE, "a table has one key column", name_);
        }
        if (c.type != ColumnType::Int32 && c.type != ColumnType::Int64) {
            throw Error(SQLITE_MISUSE, "a key column is an integer", name_);
        }
        keyIndex_ = static_cast<int>(i);
    }
}

std::string TableSchema::createSql() const {
    std::string sql = "CREATE TABLE " + quoteIdentifier(name_) + " (";
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const auto& c = columns_[i];
        if (i > 0) {
            sql += ", ";
        }
        sql += quoteIdentifier(c.name);
        sql += ' ';
        sql += declaredType(c.type);
        // SQLite makes a column the rowid only when its type is exactly INTEGER, and accepts
        // AUTOINCREMENT only there. An autoincrement key gives "id" INTEGER PRIMARY KEY
        // AUTOINCREMENT NOT NULL.
        if (c.key) {
            sql += " PRIMARY KEY";
            if (c.autoincrement) {
                sql += " AUTOINCREMENT";
            }
        }
        sql += " NOT NULL";
    }
    sql += ')';
    return sql;
}

// Even a change of spacing here would make syncSchema drop and rebuild the indexes already in a
// file.
std::string IndexSchema::createSql() const {
    std::string sql = "CREATE INDEX " + quoteIdentifier(name) + " ON " + quoteIdentifier(table) + " (";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0) {
            sql += ", ";
        }
        sql += quoteIdentifier(columns[i]);
    }
    sql += ')';
    return sql;
}

namespace detail {

TableSql buildTableSql(const TableSchema& table) {
    const auto& columns = table.columns();
    std::string name = quoteIdentifier(table.name());
    std::string all, inserted, assignments;
    std::size_t insertedCount = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        std::string q = quoteIdentifier(columns[i].name);
        all += (i == 0 ? "" : ", ") + q;
        // SQLite assigns this key, so the insert omits it, as bindInsert does. The replace names
        // every column and writes the row's own key.
        if (!columns[i].autoincrement) {
            inserted += (insertedCount == 0 ? "" : ", ") + q;
            ++insertedCount;
        }
        // The key is left out of SET and becomes the last parameter, in WHERE, where
        // bindUpdateByKey binds it.
        if (static_cast<int>(i) != table.keyIndex()) {
            assignments += (assignments.empty() ? "" : ", ") + q + " = ?";
        }
    }
    TableSql sql;
    sql.insert = "INSERT INTO " + name + " (" + inserted + ") VALUES (" + placeholders(insertedCount) + ")";
    sql.replace = "REPLACE INTO " + name + " (" + all + ") VALUES (" + placeholders(columns.size()) + ")";
    sql.select = "SELECT " + all + " FROM " + name;
    if (table.keyIndex() >= 0) {
        std::string key = quoteIdentifier(columns[static_cast<std::size_t>(table.keyIndex())].name);
        // A table with nothing but its key has no columns to set, so its update text stays empty.
        if (!assignments.empty()) {
            sql.updateByKey = "UPDATE " + name + " SET " + assignments + " WHERE " + key + " = ?";
        }
        sql.selectByKey = sql.select + " WHERE " + key + " = ?";
        sql.removeByKey = "DELETE FROM " + name + " WHERE " + key + " = ?";
    }
    return sql;
}

// A statement that writes several rows and may stop halfway would copy every
// page it touches into a statement journal first, to undo only itself; OR
// FAIL stops without undoing, and the caller's transaction undoes it all.
std::vector<std::string> buildInsertRowsSql(const TableSchema& table) {
    const std::string one = buildTableSql(table).insert;
    // The last " (" opens the VALUES group, since placeholders hold no parentheses; a column name
    // containing " (" comes earlier. Two columns give " (?, ?)", and two rows then end in VALUES
    // (?, ?), (?, ?).
    const std::string values = one.substr(one.rfind(" ("));
    const std::string several = "INSERT OR FAIL" + one.substr(std::string_view("INSERT").size());
    std::vector<std::string> sql;
    sql.reserve(kInsertRowsAtOnce);
    sql.push_back(one);
    sql.push_back(several + "," + values);
    // Each text extends the one before by a group, so the text for 3 rows lands at [2], where
    // insertRowsSql looks for it.
    for (std::size_t rows = 3; rows <= kInsertRowsAtOnce; ++rows) {
        sql.push_back(sql.back() + "," + values);
    }
    return sql;
}

}  // namespace detail
}  // namespace qor_editor::sql
