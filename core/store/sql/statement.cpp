/*
 * Wraps one SQLite prepared statement from compilation to finalize and turns result codes into
 * Error. A use binds every parameter, steps through the rows, reads columns while a row is
 * current, and then resets. Parameters count from 1 and columns from 0. The database handle is
 * only borrowed, for error details, so the connection must outlive the statement.
 */
#include "core/store/sql/statement.h"

#include <sqlite3.h>

#include <climits>

#include "core/store/sql/error.h"

namespace qor_editor::sql {

Statement::Statement(sqlite3* db, std::string_view sql, bool persistent) : db_(db) {
    // SQLite takes the length as an int, so a longer text must be refused before the cast below.
    if (sql.size() > static_cast<std::size_t>(INT_MAX)) {
        throw Error(SQLITE_TOOBIG, "statement text too long");
    }
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()),
                                persistent ? SQLITE_PREPARE_PERSISTENT : 0, &stmt_, &tail);
    if (rc != SQLITE_OK) {
        // The destructor does not run when a constructor throws, so each throwing path here must
        // leave no statement behind. Finalizing null does nothing.
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        throw Error(sqlite3_extended_errcode(db), sqlite3_errmsg(db), std::string(sql));
    }
    // SQLite reports success with a null statement when the text holds only blanks or comments.
    if (stmt_ == nullptr) {
        throw Error(SQLITE_MISUSE, "empty statement", std::string(sql));
    }
    // A second statement after the first would be silently ignored.
    if (tail != nullptr && tail != sql.data() + sql.size()) {
        std::string_view rest(tail, static_cast<std::size_t>(sql.data() + sql.size() - tail));
        // "SELECT 1; " passes, since blanks and semicolons may trail. Anything else is refused,
        // even a comment after the semicolon.
        if (rest.find_first_not_of(" \t\r\n;") != std::string_view::npos) {
            sqlite3_finalize(stmt_);
            stmt_ = nullptr;
            throw Error(SQLITE_MISUSE, "more than one statement", std::string(sql));
        }
    }
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

// The message and errno come from the connection's latest failure, so this must run before another
// SQLite call on db_ replaces them.
void Statement::fail(int rc) const {
    throw Error(rc, sqlite3_errmsg(db_), std::string(sql()), sqlite3_system_errno(db_));
}

void Statement::bindNull(int index) {
    if (int rc = sqlite3_bind_null(stmt_, index); rc != SQLITE_OK) {
        fail(rc);
    }
}

void Statement::bind(int index, std::int64_t v) {
    if (int rc = sqlite3_bind_int64(stmt_, index, v); rc != SQLITE_OK) {
        fail(rc);
    }
}

void Statement::bind(int index, double v) {
    if (int rc = sqlite3_bind_double(stmt_, index, v); rc != SQLITE_OK) {
        fail(rc);
    }
}

void Statement::bind(int index, std::string_view v) {
    // data() of an empty view may be null, which SQLite would store as NULL.
    const char* bytes = v.empty() ? "" : v.data();
    if (int rc = sqlite3_bind_text64(stmt_, index, bytes, v.size(), SQLITE_STATIC, SQLITE_UTF8);
        rc != SQLITE_OK) {
        fail(rc);
    }
}

void Statement::bind(int index, const Blob& v) {
    // The explicit span selects the overload below; passing v itself would call this function
    // again without end.
    bind(index, std::span<const std::uint8_t>(v));
}

void Statement::bind(int index, std::span<const std::uint8_t> v) {
    // An empty vector has no data pointer; a null pointer would bind NULL.
    int rc = v.empty() ? sqlite3_bind_zeroblob(stmt_, index, 0)
                       : sqlite3_bind_blob64(stmt_, index, v.data(), v.size(), SQLITE_STATIC);
    if (rc != SQLITE_OK) {
        fail(rc);
    }
}

// The case numbers are the positions of the alternatives in Value's variant, so a change to their
// order must be made here too. Texts and blobs are borrowed from v, which must outlive the
// stepping.
void Statement::bind(int index, const Value& v) {
    const auto& s = v.get();
    switch (s.index()) {
    case 0:
        bindNull(index);
        break;
    case 1:
        bind(index, std::get<1>(s));
        break;
    case 2:
        bind(index, std::get<2>(s));
        break;
    case 3:
        bind(index, std::string_view(std::get<3>(s)));
        break;
    case 4:
        bind(index, std::get<4>(s));
        break;
    case 5:
        bind(index, std::get<5>(s).bytes);
        break;
    default:
        // This alternative carries only a length: SQLite makes a blob of that many zero bytes, and
        // no buffer is needed.
        if (int rc = sqlite3_bind_zeroblob64(stmt_, index, std::get<6>(s).bytes); rc != SQLITE_OK) {
            fail(rc);
        }
        break;
    }
}

bool Statement::step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    fail(rc);
}

// A write does its work inside step(), so even a statement without rows needs this one call.
// Errors leave through step().
void Statement::run() {
    while (step()) {
    }
}

void Statement::reset() noexcept {
    // Bindings stay: every use binds every parameter before it steps, and
    // clearing them costs the per-row paths time they do not need to spend.
    sqlite3_reset(stmt_);
}

int Statement::parameterCount() const { return sqlite3_bind_parameter_count(stmt_); }

int Statement::columnCount() const { return sqlite3_column_count(stmt_); }

// Ask this before reading the column: a read may convert the value, and SQLite leaves the type
// undefined after a conversion.
bool Statement::isNull(int index) const { return sqlite3_column_type(stmt_, index) == SQLITE_NULL; }

std::int64_t Statement::columnInt64(int index) const { return sqlite3_column_int64(stmt_, index); }

double Statement::columnDouble(int index) const { return sqlite3_column_double(stmt_, index); }

std::string_view Statement::columnView(int index) const {
    // The text call comes first because it may convert the value to UTF-8; the byte count then
    // belongs to that form. Using the count also keeps text after an embedded NUL.
    const unsigned char* text = sqlite3_column_text(stmt_, index);
    int size = sqlite3_column_bytes(stmt_, index);
    if (text == nullptr || size <= 0) {
        return {};
    }
    return {reinterpret_cast<const char*>(text), static_cast<std::size_t>(size)};
}

std::string Statement::columnText(int index) const {
    const unsigned char* text = sqlite3_column_text(stmt_, index);
    int size = sqlite3_column_bytes(stmt_, index);
    if (text == nullptr || size <= 0) {
        return {};
    }
    return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size));
}

Blob Statement::columnBlob(int index) const {
    const void* bytes = sqlite3_column_blob(stmt_, index);
    int size = sqlite3_column_bytes(stmt_, index);
    // SQLite gives a null pointer for a zero-length blob as well as for NULL, so both read as
    // empty.
    if (bytes == nullptr || size <= 0) {
        return {};
    }
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    return Blob(p, p + size);
}

// The view points into memory the statement owns and ends with it.
std::string_view Statement::sql() const {
    const char* text = stmt_ != nullptr ? sqlite3_sql(stmt_) : nullptr;
    return text != nullptr ? std::string_view(text) : std::string_view();
}

}  // namespace qor_editor::sql
