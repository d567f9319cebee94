#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "core/store/sql/value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace qor_editor::sql {

// One prepared statement. Texts and blobs are bound without a copy: the bytes
// must stay alive until the statement is reset, which every caller in the
// layer guarantees by binding from objects that outlive the step loop and
// by binding every parameter on every use.
class Statement {
public:
    Statement(sqlite3* db, std::string_view sql, bool persistent);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bindNull(int index);
    void bind(int index, std::int64_t v);
    void bind(int index, double v);
    void bind(int index, std::string_view v);
    void bind(int index, const Blob& v);
    void bind(int index, std::span<const std::uint8_t> v);
    void bind(int index, const Value& v);

    // Advances; true while a row is available. Throws on any SQLite error.
    bool step();
    // Runs to completion, discarding rows.
    void run();
    // Back to the start; never throws. Bindings are left in place, so every
    // use must bind every parameter again.
    void reset() noexcept;

    int parameterCount() const;
    int columnCount() const;
    bool isNull(int index) const;
    std::int64_t columnInt64(int index) const;
    double columnDouble(int index) const;
    // NULL reads as empty.
    std::string columnText(int index) const;
    // The same bytes without a copy, valid until the next step or reset.
    std::string_view columnView(int index) const;
    Blob columnBlob(int index) const;

    template <class T>
    T column(int index) const;

    std::string_view sql() const;
    sqlite3_stmt* handle() const { return stmt_; }

private:
    [[noreturn]] void fail(int rc) const;

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
T Statement::column(int index) const {
    if constexpr (IsOptional<T>::value) {
        if (isNull(index)) {
            return std::nullopt;
        }
        return column<typename T::value_type>(index);
    } else if constexpr (std::is_same_v<T, bool>) {
        return columnInt64(index) != 0;
    } else if constexpr (std::is_integral_v<T>) {
        return static_cast<T>(columnInt64(index));
    } else if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(columnDouble(index));
    } else if constexpr (std::is_same_v<T, std::string>) {
        return columnText(index);
    } else if constexpr (std::is_same_v<T, Blob>) {
        return columnBlob(index);
    } else {
        static_assert(!sizeof(T), "unsupported column type");
    }
}

// Resets a statement when the scope ends, so a throw mid-step never leaves it
// holding a read lock or borrowed bytes.
class StatementUse {
public:
    explicit StatementUse(Statement& s) : s_(s) {}
    ~StatementUse() { s_.reset(); }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;
    Statement* operator->() { return &s_; }
    Statement& operator*() { return s_; }

private:
    Statement& s_;
};

}  // namespace qor_editor::sql
