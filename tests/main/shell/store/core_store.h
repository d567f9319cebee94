#pragma once

// The real editor core over a small game folder and the sample map (the core
// tests' fixture), with the app's read-only reader on the store it writes, for tests that read what the
// core publishes. Rows a case needs beyond that are written with SQL through
// a connection of the test's own.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "main/shell/store/store_reader.h"
#include "tests/core/editor/opened_map_core.h"

namespace store_test {

class CoreStore : public editor_test::OpenedMapCore {
protected:
    void SetUp() override;
    void TearDown() override;

    // Sends one line and runs the core's jobs; the reply must be empty.
    void run(const std::string& line);
    void openGame();
    void openMap(const std::string& path);

    // Writes the store with SQL (values bound, ?1 ...), as the core would.
    void exec(const std::string& sql);
    void execBlob(const std::string& sql, const void* data, int size);
    // Inserts one row naming only the columns a case cares about (values as
    // SQL literals); the key is numbered by SQLite and every other column gets
    // 0, '' or an empty blob by its declared type, since the store's columns
    // have no defaults.
    void insertRow(const std::string& table, const std::vector<std::pair<std::string, std::string>>& values);
    std::string queryText(const std::string& sql);
    std::int64_t queryInt(const std::string& sql);

    std::unique_ptr<qor_app::StoreReader> reader;
    sqlite3* writer = nullptr;
};

}  // namespace store_test
