#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/sql/value.h"

namespace qor_editor::sql {

// "name" with inner quotes doubled. Throws Error for a name holding a NUL
// byte, which SQLite would take as the end of the statement.
std::string quoteIdentifier(std::string_view name);

// A WHERE condition: SQL text with "?" placeholders and the values for them,
// in order. Column names are quoted; values are always bound.
class Condition {
public:
    Condition() = default;
    Condition(std::string sql, std::vector<Value> values) : sql_(std::move(sql)), values_(std::move(values)) {}

    bool empty() const { return sql_.empty(); }
    const std::string& sql() const { return sql_; }
    const std::vector<Value>& values() const { return values_; }

private:
    std::string sql_;
    std::vector<Value> values_;
};

Condition eq(std::string_view column, Value v);
Condition ne(std::string_view column, Value v);
Condition lt(std::string_view column, Value v);
Condition le(std::string_view column, Value v);
Condition gt(std::string_view column, Value v);
Condition ge(std::string_view column, Value v);
// column <> '' (a text column that holds something).
Condition notEmpty(std::string_view column);
// column LIKE pattern, SQLite's rules: % and _ are wildcards, ASCII letters
// match either case. With an escape character the pattern may quote them.
Condition like(std::string_view column, std::string pattern);
Condition like(std::string_view column, std::string pattern, char escape);
// A pattern that matches text containing `text` literally, for like(..., '\\').
std::string containsPattern(std::string_view text);

// Either side may be empty, which leaves the other.
Condition operator&&(Condition a, Condition b);
Condition operator||(Condition a, Condition b);

enum class Order { Asc, Desc };

// WHERE, ORDER BY and LIMIT of a select.
class Query {
public:
    Query() = default;
    Query(Condition where) : where_(std::move(where)) {}

    Query& orderBy(std::string_view column, Order order = Order::Asc);
    Query& limit(std::int64_t count);

    const Condition& where() const { return where_; }
    // " WHERE ... ORDER BY ... LIMIT ?" (empty parts left out).
    std::string tailSql() const;
    // The values for tailSql's placeholders, in order.
    std::vector<const Value*> values() const;

private:
    Condition where_;
    std::string order_;
    std::optional<Value> limit_;
};

}  // namespace qor_editor::sql
