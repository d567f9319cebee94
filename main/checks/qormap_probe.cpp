/*
 * Answers questions about a file on disk by opening it afresh for each call and closing it before
 * returning. The two SQL readers pass a callback to eachRow, which checks the path, opens,
 * prepares, binds and steps. They ignore its bool, so a failed open and a query without rows give
 * the same answer. firstBytes leaves SQLite out and reads a plain binary stream.
 */
#include "main/checks/qormap_probe.h"

#include <sqlite3.h>

#include <fstream>
#include <memory>
#include <system_error>

namespace qor_app::checks {

namespace {

struct CloseDatabase {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

bool isRegularFile(const std::filesystem::path& file) {
    // With the error_code overload a missing path or a refused folder gives false instead of
    // throwing.
    std::error_code error;
    return std::filesystem::is_regular_file(file, error) && !error;
}

bool bind(sqlite3_stmt* statement, int index, const SqlValue& value) {
    if (const auto* number = std::get_if<std::int64_t>(&value)) {
        return sqlite3_bind_int64(statement, index, *number) == SQLITE_OK;
    }
    if (const auto* text = std::get_if<std::string>(&value)) {
        // SQLITE_TRANSIENT makes SQLite take its own copy, so the value need not outlive this
        // call.
        return sqlite3_bind_text(statement, index, text->data(), static_cast<int>(text->size()),
                                 SQLITE_TRANSIENT) == SQLITE_OK;
    }
    const std::string& bytes = std::get<SqlBlob>(value).bytes;
    return sqlite3_bind_blob(statement, index, bytes.data(), static_cast<int>(bytes.size()),
                             SQLITE_TRANSIENT) == SQLITE_OK;
}

}  // namespace

namespace {

// Runs the statement on the file opened read-only and hands every row to the
// callback; false when the file is not a regular file, cannot be opened, the
// statement does not prepare or a value does not bind.
template <typename Row>
bool eachRow(const std::filesystem::path& file, const std::string& sql, const std::vector<SqlValue>& binds,
             Row&& row) {
    // A missing path would otherwise be an error only by luck of the flags; a
    // folder or a device is never opened.
    if (!isRegularFile(file)) {
        return false;
    }
    sqlite3* raw = nullptr;
    int opened = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    // Owned before the result is looked at, because a failed open can still leave a handle that
    // has to be closed.
    std::unique_ptr<sqlite3, CloseDatabase> db(raw);
    if (opened != SQLITE_OK) {
        return false;
    }
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v2(db.get(), sql.c_str(), static_cast<int>(sql.size()), &prepared, nullptr) !=
        SQLITE_OK) {
        return false;
    }
    // Declared after db and so destroyed before it; sqlite3_close refuses a connection that still
    // has unfinalized statements.
    std::unique_ptr<sqlite3_stmt, FinalizeStatement> statement(prepared);
    for (std::size_t i = 0; i < binds.size(); ++i) {
        // SQLite counts parameters from 1, so binds[0] goes to ?1.
        if (!bind(statement.get(), static_cast<int>(i + 1), binds[i])) {
            return false;
        }
    }
    while (sqlite3_step(statement.get()) == SQLITE_ROW) {
        row(statement.get());
    }
    return true;
}

}  // namespace

std::int64_t qorMapValue(const std::filesystem::path& file, const std::string& sql,
                         const std::vector<SqlValue>& binds) {
    std::int64_t last = 0;
    eachRow(file, sql, binds, [&](sqlite3_stmt* statement) { last = sqlite3_column_int64(statement, 0); });
    return last;
}

std::vector<std::string> qorMapTexts(const std::filesystem::path& file, const std::string& sql,
                                     const std::vector<SqlValue>& binds) {
    std::vector<std::string> texts;
    eachRow(file, sql, binds, [&](sqlite3_stmt* statement) {
        // The pointer holds only until the next step, so the bytes are copied at once; it is null
        // for NULL and for an empty blob.
        const void* bytes = sqlite3_column_blob(statement, 0);
        int size = sqlite3_column_bytes(statement, 0);
        texts.emplace_back(bytes && size > 0 ? std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(size))
                                             : std::string());
    });
    return texts;
}

std::string firstBytes(const std::filesystem::path& file, std::size_t count) {
    if (!isRegularFile(file)) {
        return {};
    }
    std::ifstream in(file, std::ios::binary);
    std::string bytes(count, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(count));
    // A short file sets the stream's fail state, and gcount() then tells what arrived: asking 16
    // bytes of a 10-byte file gives 10.
    bytes.resize(in ? count : static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return bytes;
}

}  // namespace qor_app::checks
