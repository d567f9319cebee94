/*
 * Turns the bytes of an SQLite map file into a MapContent or a single ReadError. The raw header is
 * tested first; then the bytes are laid under an in-memory connection and checked in a fixed
 * order: SQLite's own check, the header fields again, the schema, storage types, flag values and
 * row counts. The order matters, because later queries name tables and columns that the schema
 * check has confirmed. The expected schema is taken once per process from a small file the writer
 * produces. The content rules run last, on the loaded rows, after the database is closed.
 */
#include "core/mapfile/qormap/qor_map_reader.h"

#include <sqlite3.h>

#include <charconv>
#include <cstring>
#include <mutex>
#include <stdexcept>

#include "core/mapfile/qormap/qor_map_writer.h"
#include "core/store/sql/database.h"

namespace qor_map {

namespace sql = qor_editor::sql;

namespace {

constexpr std::size_t kPageSize = 4096;
constexpr int kTooBig = 18;  // SQLITE_TOOBIG

template <class T>
std::string decimal(T value) {
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return std::string(digits, end);
}

// The caller has to make sure four bytes exist at this offset. The bytes 00 00 10 00 give 4096;
// the unsigned cast keeps a byte from 0x80 up from spreading its sign over the higher bits.
std::uint32_t bigEndian32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    }
    return value;
}

ReadError failure(ReadErrorKind kind, std::string message) {
    return ReadError{kind, std::move(message)};
}

sql::Database makeReadingStorage() {
    sql::ConnectionSettings settings;
    settings.mode = sql::OpenMode::Memory;
    sql::Database db("", settings);
    db.openForever();
    return db;
}

// Configures the fresh connection before it sees the bytes, then lays the
// image over the caller's buffer read-only: SQLite neither copies, frees nor
// grows it, so the buffer must outlive the database.
std::optional<ReadError> openDeserializedDatabase(sql::Database& db, std::string& bytes,
                                                  std::int32_t maxValueBytes) {
    sql::Database::Lease connection(db);
    sqlite3* handle = connection->handle();
    bool configured = true;
    const int switches[][2] = {
        {SQLITE_DBCONFIG_DEFENSIVE, 1},
        {SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0},
        {SQLITE_DBCONFIG_ENABLE_TRIGGER, 0},
        {SQLITE_DBCONFIG_ENABLE_VIEW, 0},
    };
    for (const auto& s : switches) {
        // SQLite writes the resulting setting here; starting at -1 means an untouched value
        // matches neither 0 nor 1 and counts as refused.
        int state = -1;
        if (sqlite3_db_config(handle, s[0], s[1], &state) != SQLITE_OK || state != s[1]) {
            configured = false;
        }
    }
    const auto size = static_cast<sqlite3_int64>(bytes.size());
    const int rc = sqlite3_deserialize(handle, "main", reinterpret_cast<unsigned char*>(bytes.data()), size,
                                       size, SQLITE_DESERIALIZE_READONLY);
    if (!configured) {
        return failure(sqliteFailure, "SQLite refused the defensive configuration");
    }
    if (rc != SQLITE_OK) {
        return failure(sqliteFailure, std::string("SQLite cannot open the bytes: ") + sqlite3_errstr(rc));
    }
    // A negative value passed to sqlite3_limit only asks for the current limit and changes
    // nothing, so a negative maxValueBytes is turned into 0 instead of leaving SQLite's default in
    // force.
    const int limits[][2] = {
        {SQLITE_LIMIT_LENGTH, maxValueBytes < 0 ? 0 : maxValueBytes},
        {SQLITE_LIMIT_SQL_LENGTH, 100000},
        {SQLITE_LIMIT_COLUMN, 64},
        {SQLITE_LIMIT_EXPR_DEPTH, 64},
        {SQLITE_LIMIT_COMPOUND_SELECT, 4},
        {SQLITE_LIMIT_VDBE_OP, 100000},
        {SQLITE_LIMIT_FUNCTION_ARG, 8},
        {SQLITE_LIMIT_ATTACHED, 0},
        {SQLITE_LIMIT_LIKE_PATTERN_LENGTH, 64},
        {SQLITE_LIMIT_VARIABLE_NUMBER, 64},
        {SQLITE_LIMIT_TRIGGER_DEPTH, 1},
        {SQLITE_LIMIT_WORKER_THREADS, 0},
    };
    for (const auto& l : limits) {
        sqlite3_limit(handle, l[0], l[1]);
    }
    return std::nullopt;
}

std::vector<SchemaObject> schemaObjects(sql::Database& db) {
    auto rows = db.select<std::string, std::string, std::string, std::int64_t, std::optional<std::string>>(
        "sqlite_master", {"type", "name", "tbl_name", "rootpage", "sql"},
        sql::Query().orderBy("type").orderBy("name"));
    std::vector<SchemaObject> objects;
    objects.reserve(rows.size());
    for (auto& [type, name, table, rootpage, text] : rows) {
        objects.push_back(
            SchemaObject{std::move(type), std::move(name), std::move(table), rootpage, std::move(text)});
    }
    return objects;
}

// The table name comes from the writer's own schema, never from the file.
std::vector<SchemaColumn> tableColumns(sql::Database& db, const std::string& table) {
    sql::Database::Lease connection(db);
    sql::StatementUse stmt(connection->cached("PRAGMA table_xinfo(" + sql::quoteIdentifier(table) + ")"));
    std::vector<SchemaColumn> columns;
    while (stmt->step()) {
        columns.push_back(SchemaColumn{stmt->column<std::int64_t>(0), stmt->column<std::string>(1),
                                       stmt->column<std::string>(2), stmt->column<std::int64_t>(3),
                                       stmt->column<std::optional<std::string>>(4),
                                       stmt->column<std::int64_t>(5), stmt->column<std::int64_t>(6)});
    }
    return columns;
}

// Learns the schema by writing a nearly empty map and opening it through the same path as a real
// file, so the schema check follows a change of the writer's tables by itself. The logic_error
// thrown on failure reaches QorMapReader::read, which reports it as sqliteFailure.
SchemaDescription describeWriterSchema() {
    MapContent probe;
    probe.info = MapInfoRow{1, 1, 1, 0};
    auto written = QorMapWriter().write(probe);
    if (auto* error = std::get_if<WriteError>(&written)) {
        throw std::logic_error("the QOR map writer failed: " + error->message);
    }
    auto& bytes = std::get<std::string>(written);
    auto db = makeReadingStorage();
    if (auto refusal = openDeserializedDatabase(db, bytes, 33554432)) {
        throw std::logic_error("the QOR map writer's file does not open: " + refusal->message);
    }
    SchemaDescription description;
    description.objects = schemaObjects(db);
    for (const auto& object : description.objects) {
        // An entry is added for each object, empty for one that is not a table, so columns[i]
        // belongs to objects[i]; schemaProblem indexes them that way.
        description.columns.push_back(object.type == "table" ? tableColumns(db, object.name)
                                                             : std::vector<SchemaColumn>{});
    }
    return description;
}

// Built on the first read of the process; a failure leaves it unbuilt so
// the next read tries again.
const SchemaDescription& writerSchema() {
    static std::once_flag once;
    static SchemaDescription description;
    std::call_once(once, [] { description = describeWriterSchema(); });
    return description;
}

// Root page numbers shift with the amount of data, so only zero against non-zero is compared: 5
// matches 9, but 0, as a view or trigger has, does not match 5.
bool sameObject(const SchemaObject& a, const SchemaObject& b) {
    return a.type == b.type && a.name == b.name && a.tableName == b.tableName &&
           (a.rootpage == 0) == (b.rootpage == 0);
}

std::optional<ReadError> schemaProblem(sql::Database& db) {
    const auto& writer = writerSchema();
    const auto file = schemaObjects(db);
    for (const auto& object : file) {
        bool known = false;
        for (const auto& w : writer.objects) {
            known = known || sameObject(object, w);
        }
        if (!known) {
            return failure(schemaMismatch, "the file has the " + object.type + " " + object.name +
                                               ", which the format does not define");
        }
    }
    for (std::size_t i = 0; i < writer.objects.size(); ++i) {
        const auto& w = writer.objects[i];
        bool present = false;
        for (const auto& object : file) {
            present = present || sameObject(object, w);
        }
        if (!present) {
            return failure(schemaMismatch, "the file has no " + w.type + " " + w.name);
        }
        if (w.type == "table" && tableColumns(db, w.name) != writer.columns[i]) {
            return failure(schemaMismatch, "the columns of the table " + w.name + " are not the format's");
        }
    }
    // Two equal entries in the file would both match one of the writer's and pass the loops above;
    // the count catches them.
    if (file.size() != writer.objects.size()) {
        return failure(schemaMismatch, "the file's schema objects are not the format's");
    }
    return std::nullopt;
}

bool holdsOnly(sql::Database& db, const char* table, const char* column, const char* type) {
    // TYPEOF names the storage type of the value itself and gives the word null for NULL, so a
    // NULL counts as a wrong type. An empty table passes.
    sql::Condition other("TYPEOF(" + sql::quoteIdentifier(column) + ") <> ?", {sql::Value(type)});
    return db.count(table, other) == 0;
}

bool storageTypesHold(sql::Database& db) {
    struct Expected {
        const char* table;
        const char* column;
        const char* type;
    };
    // In an ordinary SQLite table the declared column type does not bind what is stored: a TEXT
    // column can hold a blob. So the values are checked as well as the schema. A column added to
    // the schema has to be added here to be covered.
    static const Expected expected[] = {
        {"map_info", "format_version", "integer"},
        {"map_info", "game", "integer"},
        {"map_info", "converter_version", "integer"},
        {"map_chunks", "bytes", "blob"},
        {"map_ini", "name", "text"},
        {"map_ini", "text", "blob"},
        {"map_strings", "label", "text"},
        {"map_strings", "text", "text"},
        {"map_files", "name", "text"},
        {"map_files", "bytes", "blob"},
        {"trigger_categories", "name", "text"},
        {"trigger_variables", "name", "text"},
        {"trigger_variables", "type", "text"},
        {"trigger_variables", "initial_value", "text"},
        {"triggers", "name", "text"},
        {"triggers", "category", "text"},
        {"triggers", "enabled", "integer"},
        {"triggers", "initially_on", "integer"},
        {"triggers", "text", "text"},
        {"predefined_initials", "variable", "text"},
        {"predefined_initials", "value", "text"},
    };
    for (const auto& e : expected) {
        if (!holdsOnly(db, e.table, e.column, e.type)) {
            return false;
        }
    }
    return true;
}

// All rows are counted, not just the first, because quick_check gives a row for each problem it
// reports and a single ok row otherwise; the caller tests both the count and the text.
std::string firstRowText(sql::Database& db, const char* pragmaSql, std::size_t& rowCount) {
    sql::Database::Lease connection(db);
    sql::StatementUse stmt(connection->cached(pragmaSql));
    std::string first;
    rowCount = 0;
    while (stmt->step()) {
        if (rowCount == 0) {
            first = stmt->column<std::string>(0);
        }
        ++rowCount;
    }
    return first;
}

std::int64_t pragmaNumber(sql::Database& db, const char* pragmaSql) {
    sql::Database::Lease connection(db);
    sql::StatementUse stmt(connection->cached(pragmaSql));
    return stmt->step() ? stmt->column<std::int64_t>(0) : -1;
}

MapContent readContent(sql::Database& db) {
    MapContent content;
    // at(0) throws on an empty table; readDatabase calls this only after it has counted one row in
    // each of these two tables.
    content.info = db.getAll<MapInfoRow>().at(0);
    content.chunks = db.getAll<MapChunksRow>().at(0);
    auto byPosition = sql::Query().orderBy("position");
    content.mapIni = db.getAll<MapIniRow>(byPosition);
    content.mapStrings = db.getAll<MapStringRow>(byPosition);
    content.mapFiles = db.getAll<MapFileRow>(sql::Query().orderBy("name"));
    content.triggerCategories = db.getAll<TriggerCategoryRow>(byPosition);
    content.triggerVariables = db.getAll<TriggerVariableRow>(byPosition);
    content.triggers = db.getAll<TriggerRow>(byPosition);
    content.predefinedInitials = db.getAll<PredefinedInitialRow>(byPosition);
    return content;
}

// Everything between the header check and the content rules; the database
// is closed when this returns.
std::variant<MapContent, ReadError> readDatabase(std::string& bytes, const ReadLimits& limits) {
    // db is local and bytes belongs to the caller, so the database is gone before its buffer, on
    // every return and on an exception too.
    auto db = makeReadingStorage();
    if (auto refusal = openDeserializedDatabase(db, bytes, limits.maxValueBytes)) {
        return *refusal;
    }
    std::size_t rows = 0;
    std::string check = firstRowText(db, "PRAGMA quick_check", rows);
    if (rows != 1 || check != "ok") {
        return failure(sqliteFailure, "SQLite quick_check: " + check);
    }
    // The same fields FileHeaderChecker took from offsets 68 and 60, now as SQLite reports them,
    // so both views of the header have to agree.
    if (pragmaNumber(db, "PRAGMA application_id") != kApplicationId ||
        pragmaNumber(db, "PRAGMA user_version") != kFormatVersion) {
        return failure(sqliteFailure, "the header changed while it was read");
    }
    if (auto problem = schemaProblem(db)) {
        return *problem;
    }
    if (!storageTypesHold(db)) {
        return failure(badContent, "a value of the wrong type");
    }
    // This must follow the type check: for a NULL flag, NOT IN yields NULL, the row would not be
    // counted, and the flag would pass here.
    if (db.count("triggers",
                 sql::Condition(R"("enabled" NOT IN (0, 1) OR "initially_on" NOT IN (0, 1))", {})) != 0) {
        return failure(badContent, "triggers: a flag that is neither 0 nor 1");
    }
    if (db.count("map_info") != 1 || db.count("map_chunks") != 1) {
        return failure(badContent, "map_info and map_chunks need exactly one row each");
    }
    return readContent(db);
}

}  // namespace

std::optional<ReadError> FileHeaderChecker::check(std::string_view bytes, const ReadLimits& limits) const {
    const std::uint64_t size = bytes.size();
    if (size > limits.maxFileBytes) {
        return failure(fileTooLarge,
                       "the file is " + decimal(size) + " bytes, more than " + decimal(limits.maxFileBytes));
    }
    static constexpr char kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                        'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    // The SQLite header is 100 bytes long; this test covers the fixed offsets read below, the last
    // being byte 71.
    if (size < 100 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        return failure(badHeader, "not an SQLite database");
    }
    // Stored big-endian: 0x10 0x00 gives 16 * 256 = 4096. SQLite writes 65536 as the value 1,
    // which is refused here as page size 1.
    const unsigned pageSize = (static_cast<unsigned>(static_cast<std::uint8_t>(bytes[16])) << 8) |
                              static_cast<std::uint8_t>(bytes[17]);
    if (pageSize != kPageSize) {
        return failure(badHeader, "page size " + decimal(pageSize) + ", not 4096");
    }
    if (size % kPageSize != 0) {
        return failure(badHeader, "the file is not a whole number of pages");
    }
    if (bytes[18] != 1 || bytes[19] != 1) {
        return failure(badHeader, "not a rollback journal database (WAL or unknown)");
    }
    // Tested before the version, so another program's file with application id 0 and version 7 is
    // reported as foreign, not as an unsupported map version.
    const std::uint32_t applicationId = bigEndian32(bytes, 68);
    if (applicationId != kApplicationId) {
        return failure(foreignFile, "not an QOR map (application id " + decimal(applicationId) + ")");
    }
    const std::uint32_t userVersion = bigEndian32(bytes, 60);
    if (userVersion != kFormatVersion) {
        return failure(unsupportedVersion,
                       "QOR map format version " + decimal(userVersion) + ", this build reads 1");
    }
    return std::nullopt;
}

std::variant<MapContent, ReadError> QorMapReader::read(std::string bytes, const ReadLimits& limits) const {
    if (auto refusal = FileHeaderChecker().check(bytes, limits)) {
        return *refusal;
    }
    std::variant<MapContent, ReadError> result;
    try {
        result = readDatabase(bytes, limits);
    } catch (const sql::Error& e) {
        // SQLite raises this when a value passes the length limit set from maxValueBytes; it gets
        // its own kind so a caller can tell a large value from other SQLite failures.
        if (e.code() == kTooBig) {
            return failure(valueTooLarge, std::string("a value is too large: ") + e.what());
        }
        return failure(sqliteFailure, std::string("SQLite: ") + e.what());
    } catch (const std::exception& e) {
        return failure(sqliteFailure, std::string("cannot read the file: ") + e.what());
    }
    // When readDatabase refused the file there is no content here, and its ReadError goes out
    // unchanged. Otherwise the loaded rows face the same ContentChecker the writer runs before it
    // writes.
    if (auto* content = std::get_if<MapContent>(&result)) {
        if (auto problem = ContentChecker().check(*content)) {
            return failure(badContent, *problem);
        }
    }
    return result;
}

}  // namespace qor_map
