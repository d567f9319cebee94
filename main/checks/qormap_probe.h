#pragma once

// What the main scenario reads straight from a saved .qormap file, without
// the editor: single numbers from SQL run on the file opened read-only, and
// its first bytes. Qt-free.

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace qor_app::checks {

// A value bound to a statement's parameter ?1, ?2, ... in order.
struct SqlBlob {
    std::string bytes;
};
using SqlValue = std::variant<std::int64_t, std::string, SqlBlob>;

// Column 0 of the last row the statement gives, as a 64-bit integer (NULL
// reads 0); 0 when the file is not a regular file, cannot be opened
// read-only, the statement does not prepare or gives no row. Never creates
// or changes the file.
std::int64_t qorMapValue(const std::filesystem::path& file, const std::string& sql,
                         const std::vector<SqlValue>& binds = {});

// Column 0 of every row, text or blob alike as its bytes (NULL reads empty);
// no rows on the same failures as above.
std::vector<std::string> qorMapTexts(const std::filesystem::path& file, const std::string& sql,
                                     const std::vector<SqlValue>& binds = {});

// Up to `count` bytes from the start of a regular file; empty when it cannot be read.
std::string firstBytes(const std::filesystem::path& file, std::size_t count);

}  // namespace qor_app::checks
