/*
 * Drives the core with tab-separated command lines and looks at the result through the store's
 * SQLite file. Commands go through run, which sends, lets the jobs finish and checks that none is
 * left, so a query made after it sees settled rows; openGame and openMap add a check of the stored
 * state. Planted rows go through the writer connection and queries through the reader. The ASSERT
 * macros here return from the helper alone, so a test that calls a failed helper still goes on to
 * its next line.
 */
#include "core_store.h"

namespace store_test {

void CoreStore::SetUp() {
    OpenedMapCore::SetUp();
    reader = qor_app::StoreReader::open(storePath);
    ASSERT_NE(reader, nullptr);
    ASSERT_EQ(sqlite3_open_v2(storePath.c_str(), &writer, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
}

void CoreStore::TearDown() {
    // Both connections to the store are closed before the core is destroyed. sqlite3_close accepts
    // null, so this also holds when SetUp stopped before the writer was opened.
    sqlite3_close(writer);
    reader.reset();
    core.reset();
}

void CoreStore::run(const std::string& line) {
    ASSERT_EQ(core->send(line), "") << line;
    settle();
    ASSERT_EQ(core->pendingJobCount(), 0u);
}

void CoreStore::openGame() {
    run("game.open\t" + (dir / "Game").string());
    ASSERT_EQ(queryText("SELECT state FROM status"), "ready") << queryText("SELECT message FROM status");
}

void CoreStore::openMap(const std::string& path) {
    run("map.open\t" + path);
    ASSERT_EQ(queryText("SELECT state FROM map"), "ready") << queryText("SELECT message FROM map");
}

void CoreStore::exec(const std::string& sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(writer, sql.c_str(), nullptr, nullptr, &error);
    ASSERT_EQ(rc, SQLITE_OK) << sql << ": " << (error ? error : "");
    sqlite3_free(error);
}

void CoreStore::execBlob(const std::string& sql, const void* data, int size) {
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(writer, sql.c_str(), -1, &statement, nullptr), SQLITE_OK)
        << sql << ": " << sqlite3_errmsg(writer);
    // SQLITE_TRANSIENT makes SQLite take its own copy, so the caller's buffer need not outlive the
    // call. The SQL must hold the blob as its first parameter.
    sqlite3_bind_blob(statement, 1, data, size, SQLITE_TRANSIENT);
    // EXPECT rather than ASSERT, so that the statement is still finalized after a failed step.
    EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE) << sql << ": " << sqlite3_errmsg(writer);
    sqlite3_finalize(statement);
}

void CoreStore::insertRow(const std::string& table,
                          const std::vector<std::pair<std::string, std::string>>& values) {
    std::string columns;
    std::string literals;
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(writer, "SELECT name, type, pk FROM pragma_table_info(?1)", -1, &statement,
                                 nullptr),
              SQLITE_OK);
    sqlite3_bind_text(statement, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    std::size_t used = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
        const bool key = sqlite3_column_int(statement, 2) != 0;
        // The type is compared exactly as declared, and whatever is neither TEXT nor BLOB gets 0.
        // A value given for a key column replaces the NULL, as {"id", "1"} does.
        std::string literal = key ? "NULL" : type == "TEXT" ? "''" : type == "BLOB" ? "x''" : "0";
        for (const auto& [column, value] : values) {
            if (column == name) {
                literal = value;
                ++used;
            }
        }
        columns += (columns.empty() ? "\"" : ", \"") + name + "\"";
        literals += (literals.empty() ? "" : ", ") + literal;
    }
    sqlite3_finalize(statement);
    // A misspelled column matches no name and leaves the count short, for example 1 used of 2
    // given. An unknown table yields no columns and fails here too if values were given.
    ASSERT_EQ(used, values.size()) << "a column named for " << table << " does not exist";
    exec("INSERT INTO \"" + table + "\" (" + columns + ") VALUES (" + literals + ")");
}

std::string CoreStore::queryText(const std::string& sql) {
    std::string out = "<none>";
    // The marker stays when the query yields no row, which keeps that apart from a row holding
    // empty text.
    reader->rows(sql.c_str(), [&](sqlite3_stmt* s) { out = qor_app::StoreReader::text(s, 0); });
    return out;
}

std::int64_t CoreStore::queryInt(const std::string& sql) {
    std::int64_t out = -999;
    reader->rows(sql.c_str(), [&](sqlite3_stmt* s) { out = qor_app::StoreReader::integer64(s, 0); });
    return out;
}

}  // namespace store_test
