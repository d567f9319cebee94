/*
 * Turns column names and values into the SQL text that follows a select, with each value kept
 * beside its placeholder instead of in the text. Conditions start as single comparisons, are
 * combined by join, and end up in a Query that adds ordering and a limit. tailSql() and values()
 * must be used together: the nth "?" in the text takes the nth value.
 */
#include "core/store/sql/query.h"

#include <sqlite3.h>

#include "core/store/sql/error.h"

namespace qor_editor::sql {
namespace {

// A null value makes the comparison yield NULL in SQL, even for = and <>, so it does not find rows
// that hold NULL.
Condition compare(std::string_view column, const char* op, Value v) {
    std::string sql = quoteIdentifier(column);
    sql += op;
    sql += '?';
    std::vector<Value> values;
    values.push_back(std::move(v));
    return Condition(std::move(sql), std::move(values));
}

Condition join(Condition a, Condition b, const char* op) {
    if (a.empty()) {
        return b;
    }
    if (b.empty()) {
        return a;
    }
    // The parentheses keep each side whole under SQL precedence: a and (b or c) gives ("a" = ?)
    // AND (("b" = ?) OR ("c" = ?)). The values of a go before those of b, as their placeholders
    // do.
    std::string sql = "(" + a.sql() + ")" + op + "(" + b.sql() + ")";
    std::vector<Value> values = a.values();
    values.insert(values.end(), b.values().begin(), b.values().end());
    return Condition(std::move(sql), std::move(values));
}

}  // namespace

std::string quoteIdentifier(std::string_view name) {
    std::string quoted;
    quoted.reserve(name.size() + 2);
    quoted += '"';
    for (char c : name) {
        if (c == '\0') {
            throw Error(SQLITE_MISUSE, "identifier holds a NUL byte");
        }
        if (c == '"') {
            quoted += '"';
        }
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

Condition eq(std::string_view column, Value v) { return compare(column, " = ", std::move(v)); }
Condition ne(std::string_view column, Value v) { return compare(column, " <> ", std::move(v)); }
Condition lt(std::string_view column, Value v) { return compare(column, " < ", std::move(v)); }
Condition le(std::string_view column, Value v) { return compare(column, " <= ", std::move(v)); }
Condition gt(std::string_view column, Value v) { return compare(column, " > ", std::move(v)); }
Condition ge(std::string_view column, Value v) { return compare(column, " >= ", std::move(v)); }

Condition notEmpty(std::string_view column) { return Condition(quoteIdentifier(column) + " <> ''", {}); }

Condition like(std::string_view column, std::string pattern) {
    return compare(column, " LIKE ", Value(std::move(pattern)));
}

Condition like(std::string_view column, std::string pattern, char escape) {
    std::vector<Value> values;
    values.emplace_back(std::move(pattern));
    values.emplace_back(std::string(1, escape));
    return Condition(quoteIdentifier(column) + " LIKE ? ESCAPE ?", std::move(values));
}

// Escapes the wildcards and the escape character itself, then lets anything stand on both sides:
// 50%_a becomes %50\%\_a%.
std::string containsPattern(std::string_view text) {
    std::string pattern = "%";
    for (char c : text) {
        if (c == '%' || c == '_' || c == '\\') {
            pattern += '\\';
        }
        pattern += c;
    }
    pattern += '%';
    return pattern;
}

Condition operator&&(Condition a, Condition b) { return join(std::move(a), std::move(b), " AND "); }
Condition operator||(Condition a, Condition b) { return join(std::move(a), std::move(b), " OR "); }

Query& Query::orderBy(std::string_view column, Order order) {
    // The first call opens the clause and later ones append, so the first column sorts first.
    order_ += order_.empty() ? " ORDER BY " : ", ";
    order_ += quoteIdentifier(column);
    order_ += order == Order::Asc ? " ASC" : " DESC";
    return *this;
}

Query& Query::limit(std::int64_t count) {
    limit_ = Value(count);
    return *this;
}

std::string Query::tailSql() const {
    std::string sql;
    if (!where_.empty()) {
        sql += " WHERE ";
        sql += where_.sql();
    }
    sql += order_;
    if (limit_) {
        sql += " LIMIT ?";
    }
    return sql;
}

// The pointers lead into this Query, which must stay alive and unchanged while they are used. The
// limit goes last because tailSql() writes LIMIT after the condition, and the ordering between
// them has no placeholders.
std::vector<const Value*> Query::values() const {
    std::vector<const Value*> values;
    values.reserve(where_.values().size() + 1);
    for (const auto& v : where_.values()) {
        values.push_back(&v);
    }
    if (limit_) {
        values.push_back(&*limit_);
    }
    return values;
}

}  // namespace qor_editor::sql
