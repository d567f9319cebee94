#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "core/store/sql/statement.h"
#include "core/store/sql/value.h"

namespace qor_editor::sql {

enum class ColumnType { Int32, Int64, Bool, Real, Text, Blob };

// How a column is declared. Every column is NOT NULL without a default; the
// key column is the table's INTEGER PRIMARY KEY (the rowid).
struct ColumnSchema {
    std::string name;
    ColumnType type;
    bool key = false;
    bool autoincrement = false;
};

// A table as the schema knows it, without its row type.
class TableSchema {
public:
    TableSchema(std::string name, std::vector<ColumnSchema> columns);
    virtual ~TableSchema() = default;

    const std::string& name() const { return name_; }
    const std::vector<ColumnSchema>& columns() const { return columns_; }
    // The key column's position, or -1 for a table without one.
    int keyIndex() const { return keyIndex_; }
    std::string createSql() const;

protected:
    std::string name_;
    std::vector<ColumnSchema> columns_;
    int keyIndex_ = -1;
};

// A plain index on columns of one table, ascending, without collation. Its
// SQL text is compared with the file's on every start, so it must not vary.
struct IndexSchema {
    std::string name;
    std::string table;
    std::vector<std::string> columns;
    std::string createSql() const;
};

struct Schema {
    std::vector<IndexSchema> indexes;
    std::vector<const TableSchema*> tables;
};

template <class Row>
using Member = std::variant<std::int32_t Row::*, std::int64_t Row::*, bool Row::*, double Row::*,
                            std::string Row::*, Blob Row::*>;

template <class Row>
struct Column {
    ColumnSchema schema;
    Member<Row> member;
};

template <class T>
constexpr ColumnType columnTypeOf() {
    if constexpr (std::is_same_v<T, std::int32_t>) {
        return ColumnType::Int32;
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        return ColumnType::Int64;
    } else if constexpr (std::is_same_v<T, bool>) {
        return ColumnType::Bool;
    } else if constexpr (std::is_same_v<T, double>) {
        return ColumnType::Real;
    } else if constexpr (std::is_same_v<T, std::string>) {
        return ColumnType::Text;
    } else if constexpr (std::is_same_v<T, Blob>) {
        return ColumnType::Blob;
    } else {
        static_assert(!sizeof(T), "a column is int32_t, int64_t, bool, double, std::string or Blob");
    }
}

template <class Row, class T>
Column<Row> column(std::string name, T Row::*member) {
    return Column<Row>{ColumnSchema{std::move(name), columnTypeOf<T>(), false, false}, member};
}

// The key of a single-row or keyed table: the writer chooses the id.
template <class Row, class T>
Column<Row> primaryKey(std::string name, T Row::*member) {
    static_assert(std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::int64_t>);
    return Column<Row>{ColumnSchema{std::move(name), columnTypeOf<T>(), true, false}, member};
}

// The key of a list table: left out of inserts, assigned by SQLite, never
// reused (AUTOINCREMENT keeps rising after the table is emptied).
template <class Row>
Column<Row> autoincrementKey(std::string name, std::int64_t Row::*member) {
    return Column<Row>{ColumnSchema{std::move(name), ColumnType::Int64, true, true}, member};
}

// A table with its row type: the statement texts of the per-row paths are
// built once here and prepared once per connection.
template <class Row>
class Table : public TableSchema {
public:
    Table(std::string name, std::vector<Column<Row>> columns);

    const std::string& insertSql() const { return insertSql_; }
    const std::string& replaceSql() const { return replaceSql_; }
    const std::string& selectSql() const { return selectSql_; }
    const std::string& updateByKeySql() const { return updateByKeySql_; }
    const std::string& selectByKeySql() const { return selectByKeySql_; }
    const std::string& removeByKeySql() const { return removeByKeySql_; }
    // The insert of `rows` rows in one statement, 1 to kInsertRowsAtOnce;
    // the text lives as long as the table.
    const std::string& insertRowsSql(std::size_t rows) const;

    // Binds the row's columns from parameter `first` on; the insert leaves
    // out the autoincrement key, the update by key binds the key last.
    // Returns the parameter after the last one bound.
    int bindInsert(Statement& stmt, const Row& row, int first = 1) const;
    void bindReplace(Statement& stmt, const Row& row) const;
    void bindUpdateByKey(Statement& stmt, const Row& row) const;
    Row read(const Statement& stmt) const;

    // The members in column order.
    const std::vector<Member<Row>>& members() const { return members_; }
    std::int64_t keyOf(const Row& row) const;

private:
    static void bindOne(Statement& stmt, int index, const Member<Row>& member, const Row& row);
    static void readOne(const Statement& stmt, int index, const Member<Row>& member, Row& row);
    static std::vector<ColumnSchema> schemas(const std::vector<Column<Row>>& columns);

    std::vector<Member<Row>> members_;
    std::string insertSql_, replaceSql_, selectSql_, updateByKeySql_, selectByKeySql_, removeByKeySql_;
    // Made at the first insert of several rows: most tables never need them.
    mutable std::once_flag insertRowsMade_;
    mutable std::vector<std::string> insertRowsSql_;
};

// Found by argument-dependent lookup: each row type's namespace declares
// `const sql::Table<R>& tableOf(sql::RowTag<R>)`.
template <class Row>
struct RowTag {};

template <class Row>
const Table<Row>& tableFor() {
    return tableOf(RowTag<Row>{});
}

// The most rows one insert statement takes. AUTOINCREMENT reads and writes
// the sequence table once per statement, which is as dear as the row's own
// insert; past 16 rows a statement saves little more.
inline constexpr std::size_t kInsertRowsAtOnce = 16;

namespace detail {
struct TableSql {
    std::string insert, replace, select, updateByKey, selectByKey, removeByKey;
};
TableSql buildTableSql(const TableSchema& table);
// The inserts of 1 to kInsertRowsAtOnce rows, each at [rows - 1].
std::vector<std::string> buildInsertRowsSql(const TableSchema& table);
}  // namespace detail

template <class Row>
std::vector<ColumnSchema> Table<Row>::schemas(const std::vector<Column<Row>>& columns) {
    std::vector<ColumnSchema> out;
    out.reserve(columns.size());
    for (const auto& c : columns) {
        out.push_back(c.schema);
    }
    return out;
}

template <class Row>
Table<Row>::Table(std::string name, std::vector<Column<Row>> columns)
    : TableSchema(std::move(name), schemas(columns)) {
    members_.reserve(columns.size());
    for (auto& c : columns) {
        members_.push_back(c.member);
    }
    auto sql = detail::buildTableSql(*this);
    insertSql_ = std::move(sql.insert);
    replaceSql_ = std::move(sql.replace);
    selectSql_ = std::move(sql.select);
    updateByKeySql_ = std::move(sql.updateByKey);
    selectByKeySql_ = std::move(sql.selectByKey);
    removeByKeySql_ = std::move(sql.removeByKey);
}

template <class Row>
void Table<Row>::bindOne(Statement& stmt, int index, const Member<Row>& member, const Row& row) {
    switch (member.index()) {
    case 0:
        stmt.bind(index, static_cast<std::int64_t>(row.*std::get<0>(member)));
        break;
    case 1:
        stmt.bind(index, row.*std::get<1>(member));
        break;
    case 2:
        stmt.bind(index, static_cast<std::int64_t>(row.*std::get<2>(member) ? 1 : 0));
        break;
    case 3:
        stmt.bind(index, row.*std::get<3>(member));
        break;
    case 4:
        stmt.bind(index, std::string_view(row.*std::get<4>(member)));
        break;
    default:
        stmt.bind(index, row.*std::get<5>(member));
        break;
    }
}

template <class Row>
void Table<Row>::readOne(const Statement& stmt, int index, const Member<Row>& member, Row& row) {
    switch (member.index()) {
    case 0:
        row.*std::get<0>(member) = stmt.column<std::int32_t>(index);
        break;
    case 1:
        row.*std::get<1>(member) = stmt.column<std::int64_t>(index);
        break;
    case 2:
        row.*std::get<2>(member) = stmt.column<bool>(index);
        break;
    case 3:
        row.*std::get<3>(member) = stmt.column<double>(index);
        break;
    case 4:
        row.*std::get<4>(member) = stmt.column<std::string>(index);
        break;
    default:
        row.*std::get<5>(member) = stmt.column<Blob>(index);
        break;
    }
}

template <class Row>
const std::string& Table<Row>::insertRowsSql(std::size_t rows) const {
    std::call_once(insertRowsMade_, [this] { insertRowsSql_ = detail::buildInsertRowsSql(*this); });
    return insertRowsSql_.at(rows - 1);
}

template <class Row>
int Table<Row>::bindInsert(Statement& stmt, const Row& row, int first) const {
    int p = first;
    for (std::size_t i = 0; i < members_.size(); ++i) {
        if (!columns_[i].autoincrement) {
            bindOne(stmt, p++, members_[i], row);
        }
    }
    return p;
}

template <class Row>
void Table<Row>::bindReplace(Statement& stmt, const Row& row) const {
    for (std::size_t i = 0; i < members_.size(); ++i) {
        bindOne(stmt, static_cast<int>(i) + 1, members_[i], row);
    }
}

template <class Row>
void Table<Row>::bindUpdateByKey(Statement& stmt, const Row& row) const {
    int p = 1;
    for (std::size_t i = 0; i < members_.size(); ++i) {
        if (static_cast<int>(i) != keyIndex_) {
            bindOne(stmt, p++, members_[i], row);
        }
    }
    bindOne(stmt, p, members_[static_cast<std::size_t>(keyIndex_)], row);
}

template <class Row>
Row Table<Row>::read(const Statement& stmt) const {
    Row row{};
    for (std::size_t i = 0; i < members_.size(); ++i) {
        readOne(stmt, static_cast<int>(i), members_[i], row);
    }
    return row;
}

template <class Row>
std::int64_t Table<Row>::keyOf(const Row& row) const {
    const auto& m = members_[static_cast<std::size_t>(keyIndex_)];
    return m.index() == 0 ? row.*std::get<0>(m) : row.*std::get<1>(m);
}

}  // namespace qor_editor::sql
