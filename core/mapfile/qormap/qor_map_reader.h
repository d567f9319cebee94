#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/mapfile/qormap/map_content.h"

namespace qor_map {

struct ReadLimits {
    std::uint64_t maxFileBytes = 67108864;
    // Also SQLite's length limit for the whole read.
    std::int32_t maxValueBytes = 33554432;
};

enum ReadErrorKind {
    fileTooLarge = 0,
    badHeader = 1,
    foreignFile = 2,
    unsupportedVersion = 3,
    sqliteFailure = 4,
    schemaMismatch = 5,
    valueTooLarge = 6,
    badContent = 7,
};

struct ReadError {
    ReadErrorKind kind;
    std::string message;
};

// The raw header, tested before SQLite sees a byte of the file.
class FileHeaderChecker {
public:
    std::optional<ReadError> check(std::string_view bytes, const ReadLimits& limits) const;
};

// Reads a .qormap that may come from anywhere: header, a defensive read-only
// connection with tight limits, SQLite's own check, the whole schema against
// the writer's, the storage type of every value and the content rules. The
// file's own SQL (triggers, views) is never run.
class QorMapReader {
public:
    // The bytes are taken over: the database reads them in place.
    std::variant<MapContent, ReadError> read(std::string bytes, const ReadLimits& limits) const;
};

struct SchemaObject {
    std::string type;
    std::string name;
    std::string tableName;
    std::int64_t rootpage = 0;
    std::optional<std::string> sql;
};

struct SchemaColumn {
    std::int64_t cid = 0;
    std::string name;
    std::string type;
    std::int64_t notnull = 0;
    std::optional<std::string> defaultValue;
    std::int64_t pk = 0;
    std::int64_t hidden = 0;
    bool operator==(const SchemaColumn&) const = default;
};

// The writer's schema as this build writes it: objects sorted by type and
// name, and for each the table's columns (none for an index).
struct SchemaDescription {
    std::vector<SchemaObject> objects;
    std::vector<std::vector<SchemaColumn>> columns;
};

}  // namespace qor_map
