#pragma once

// The baseline of the app's store benchmarks: every row of the given
// statements read with bare SQLite calls, each value copied out once, as a
// reader that keeps what it reads would have to.

#include <sqlite3.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace qor_bench {

inline std::size_t copyAllRows(sqlite3* db, const std::vector<std::string>& statements,
                               std::vector<unsigned char>& sink) {
    std::size_t bytes = 0;
    for (const std::string& sql : statements) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            continue;
        }
        const int columns = sqlite3_column_count(statement);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                const void* data = sqlite3_column_blob(statement, c);
                const int size = sqlite3_column_bytes(statement, c);
                if (data != nullptr && size > 0) {
                    sink.resize(static_cast<std::size_t>(size));
                    std::memcpy(sink.data(), data, sink.size());
                    bytes += sink.size();
                }
            }
        }
        sqlite3_finalize(statement);
    }
    return bytes;
}

}  // namespace qor_bench
