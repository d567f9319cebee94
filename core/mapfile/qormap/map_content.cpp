/*
 * Binds the row types of a .qormap file to SQL tables and checks a file's content before it is
 * written or after it is read. Each tableOf overload describes one table, and schemaTables turns
 * these descriptions into the create statements, with map_files written by hand. ContentChecker
 * works on the rows in memory, without a database, and stops at the first broken rule it reports.
 */
#include "core/mapfile/qormap/map_content.h"

#include <charconv>
#include <string_view>

#include "core/mapfile/qormap/utf8.h"

namespace qor_map {

namespace sql = qor_editor::sql;

// The tag argument carries no data; its type alone selects the overload. Like the other overloads,
// this one builds its table on the first call and returns a reference that stays valid until the
// program ends.
const sql::Table<MapInfoRow>& tableOf(sql::RowTag<MapInfoRow>) {
    using R = MapInfoRow;
    // The names and order given here flow into the create statement through schemaTables, so
    // changing them changes the file's schema.
    static const sql::Table<R> table{"map_info",
                                     {
                                         sql::primaryKey("id", &R::id),
                                         sql::column("format_version", &R::format_version),
                                         sql::column("game", &R::game),
                                         sql::column("converter_version", &R::converter_version),
                                     }};
    return table;
}

const sql::Table<MapChunksRow>& tableOf(sql::RowTag<MapChunksRow>) {
    using R = MapChunksRow;
    // The table is meant for a single row: MapContent holds one record, and the checker wants its
    // id to be 1.
    static const sql::Table<R> table{"map_chunks",
                                     {
                                         sql::primaryKey("id", &R::id),
                                         sql::column("bytes", &R::bytes),
                                     }};
    return table;
}

const sql::Table<MapIniRow>& tableOf(sql::RowTag<MapIniRow>) {
    using R = MapIniRow;
    // The position is the key and gives the row order. The name is an ordinary column, so it is
    // the checker, not the database, that refuses a repeated file name.
    static const sql::Table<R> table{"map_ini",
                                     {
                                         sql::primaryKey("position", &R::position),
                                         sql::column("name", &R::name),
                                         sql::column("text", &R::text),
                                     }};
    return table;
}

const sql::Table<MapStringRow>& tableOf(sql::RowTag<MapStringRow>) {
    using R = MapStringRow;
    // Labels are not a key, and the checker lets the same label appear twice.
    static const sql::Table<R> table{"map_strings",
                                     {
                                         sql::primaryKey("position", &R::position),
                                         sql::column("label", &R::label),
                                         sql::column("text", &R::text),
                                     }};
    return table;
}

const sql::Table<MapFileRow>& tableOf(sql::RowTag<MapFileRow>) {
    using R = MapFileRow;
    // No column is marked as the key here. A column added or renamed in this list must also be
    // changed in the create statement written out in schemaTables.
    static const sql::Table<R> table{"map_files",
                                     {
                                         sql::column("name", &R::name),
                                         sql::column("bytes", &R::bytes),
                                     }};
    return table;
}

const sql::Table<TriggerCategoryRow>& tableOf(sql::RowTag<TriggerCategoryRow>) {
    using R = TriggerCategoryRow;
    static const sql::Table<R> table{"trigger_categories",
                                     {
                                         sql::primaryKey("position", &R::position),
                                         sql::column("name", &R::name),
                                     }};
    return table;
}

const sql::Table<TriggerVariableRow>& tableOf(sql::RowTag<TriggerVariableRow>) {
    using R = TriggerVariableRow;
    // The type and the initial value are plain text; the checker tests their encoding, not their
    // meaning.
    static const sql::Table<R> table{"trigger_variables",
                                     {
                                         sql::primaryKey("position", &R::position),
                                         sql::column("name", &R::name),
                                         sql::column("type", &R::type),
                                         sql::column("initial_value", &R::initial_value),
                                     }};
    return table;
}

const sql::Table<TriggerRow>& tableOf(sql::RowTag<TriggerRow>) {
    using R = TriggerRow;
    // The category is stored as text, not as the position of a trigger_categories row, and the
    // checker does not look for a matching category.
    static const sql::Table<R> table{"triggers",
                                     {
                                         sql::primaryKey("position", &R::position),
                                         sql::column("name", &R::name),
                                         sql::column("category", &R::category),
                                         sql::column("enabled", &R::enabled),
                                         sql::column("initially_on", &R::initially_on),
                                         sql::column("text", &R::text),
                                     }};
    return table;
}

const sql::Table<PredefinedInitialRow>& tableOf(sql::RowTag<PredefinedInitialRow>) {
    using R = PredefinedInitialRow;
    // The variable is likewise plain text that is not matched against another table.
    static const sql::Table<R> table{"predefined_initials",
                                     {
                                         sql::primaryKey("position", &R::position),
                                         sql::column("variable", &R::variable),
                                         sql::column("value", &R::value),
                                     }};
    return table;
}

const std::vector<SchemaTable>& schemaTables() {
    static const std::vector<SchemaTable> tables = [] {
        // Copies the name and statement out of the table description, so the entries do not depend
        // on the description objects.
        auto entry = [](const sql::TableSchema& t) { return SchemaTable{t.name(), t.createSql()}; };
        std::vector<SchemaTable> out;
        out.push_back(entry(sql::tableFor<MapInfoRow>()));
        out.push_back(entry(sql::tableFor<MapChunksRow>()));
        out.push_back(entry(sql::tableFor<MapIniRow>()));
        out.push_back(entry(sql::tableFor<MapStringRow>()));
        // The two literals join into one line of SQL, including the space after the comma. The
        // reader's comparison rests on this list, so even a change of spacing here matters.
        out.push_back({"map_files", R"(CREATE TABLE "map_files" ("name" TEXT PRIMARY KEY NOT NULL, )"
                                    R"("bytes" BLOB NOT NULL))"});
        out.push_back(entry(sql::tableFor<TriggerCategoryRow>()));
        out.push_back(entry(sql::tableFor<TriggerVariableRow>()));
        out.push_back(entry(sql::tableFor<TriggerRow>()));
        out.push_back(entry(sql::tableFor<PredefinedInitialRow>()));
        return out;
    }();
    return tables;
}

namespace {

// The longest 64-bit value, -9223372036854775808, has 20 characters, so 24 are enough and to_chars
// cannot run out of room. It writes no closing zero, hence the string is built from the two
// pointers.
std::string decimal(std::int64_t value) {
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return std::string(digits, end);
}

// Starting from -1 makes 0 the lowest position allowed. Gaps are fine: 0, 2, 5 passes, while 0, 2,
// 2 is reported as "2 after 2". An empty table passes.
template <class Row>
std::optional<std::string> positionProblem(std::string_view table, const std::vector<Row>& rows) {
    std::int64_t previous = -1;
    for (const auto& row : rows) {
        if (row.position <= previous) {
            return std::string(table) + ": positions not strictly increasing from 0 (" +
                   decimal(row.position) + " after " + decimal(previous) + ")";
        }
        previous = row.position;
    }
    return std::nullopt;
}

// The message names the table and column but not the value, which may not be printable text.
std::optional<std::string> textProblem(std::string_view table, std::string_view column,
                                       std::string_view value) {
    if (isValidUtf8WithoutZero(value)) {
        return std::nullopt;
    }
    return std::string(table) + "." + std::string(column) + ": not UTF-8 text without zero bytes";
}

}  // namespace

// Returns nothing when all rules hold, so a caller must treat a value as failure. The single-row
// tables come first, then positions, file names and text encoding; content with several faults
// reports the earliest in that order.
std::optional<std::string> ContentChecker::check(const MapContent& content) const {
    const auto& info = content.info;
    if (info.id != 1) {
        return "map_info: the row's id is not 1";
    }
    // The expected number is spelled out in the message, so it has to be changed together with
    // kFormatVersion.
    if (info.format_version != kFormatVersion) {
        return "map_info: format_version " + decimal(info.format_version) + ", not 1";
    }
    if (info.game != 1 && info.game != 2) {
        return "map_info: unknown game " + decimal(info.game);
    }
    // Zero, the default of the field, is accepted.
    if (info.converter_version < 0) {
        return "map_info: negative converter_version";
    }
    if (content.chunks.id != 1) {
        return "map_chunks: the row's id is not 1";
    }

    // Every table is walked; the first in this order that failed is told.
    std::optional<std::string> positions[] = {
        positionProblem("map_ini", content.mapIni),
        positionProblem("map_strings", content.mapStrings),
        positionProblem("trigger_categories", content.triggerCategories),
        positionProblem("trigger_variables", content.triggerVariables),
        positionProblem("triggers", content.triggers),
        positionProblem("predefined_initials", content.predefinedInitials),
    };
    for (auto& problem : positions) {
        if (problem) {
            return problem;
        }
    }

    bool seenMapIni = false;
    bool seenSoloIni = false;
    for (const auto& row : content.mapIni) {
        // The name selects the flag to test. An unknown name gives null and a second row finds its
        // flag already set, so both end in the same message. The match is exact, so "Map.ini" is
        // unknown. Either file may be missing, and their order is free.
        bool* seen = row.name == "map.ini" ? &seenMapIni : row.name == "solo.ini" ? &seenSoloIni : nullptr;
        if (seen == nullptr || *seen) {
            return "map_ini: unknown or repeated file name";
        }
        *seen = true;
    }

    // Points into the rows instead of copying names; this holds because content is const and its
    // vector does not change during the loop.
    const std::string* previousName = nullptr;
    for (const auto& row : content.mapFiles) {
        if (row.name != "readme.txt" && row.name != "preview.tga" && row.name != "assetusage.txt") {
            return "map_files: unknown file name";
        }
        // Strict order also rules out duplicates, so at most three rows pass: assetusage.txt,
        // preview.tga, readme.txt, in that order. This table has no position column, so the name
        // alone fixes the order.
        if (previousName != nullptr && !(*previousName < row.name)) {
            return "map_files: names not strictly increasing";
        }
        previousName = &row.name;
    }

    // From here on text columns are tested for encoding. The ini texts and the attached files are
    // blobs and are left out, so they may hold any bytes.
    for (const auto& row : content.mapStrings) {
        // Only labels must not be empty; names in the trigger tables have no such rule here.
        if (row.label.empty()) {
            return "map_strings: an empty label";
        }
        if (auto p = textProblem("map_strings", "label", row.label)) {
            return p;
        }
        if (auto p = textProblem("map_strings", "text", row.text)) {
            return p;
        }
    }
    for (const auto& row : content.triggerCategories) {
        if (auto p = textProblem("trigger_categories", "name", row.name)) {
            return p;
        }
    }
    for (const auto& row : content.triggerVariables) {
        if (auto p = textProblem("trigger_variables", "name", row.name)) {
            return p;
        }
        if (auto p = textProblem("trigger_variables", "type", row.type)) {
            return p;
        }
        if (auto p = textProblem("trigger_variables", "initial_value", row.initial_value)) {
            return p;
        }
    }
    // enabled and initially_on are not tested, since both values of a bool are allowed in any
    // combination.
    for (const auto& row : content.triggers) {
        if (auto p = textProblem("triggers", "name", row.name)) {
            return p;
        }
        if (auto p = textProblem("triggers", "category", row.category)) {
            return p;
        }
        if (auto p = textProblem("triggers", "text", row.text)) {
            return p;
        }
    }
    for (const auto& row : content.predefinedInitials) {
        if (auto p = textProblem("predefined_initials", "variable", row.variable)) {
            return p;
        }
        if (auto p = textProblem("predefined_initials", "value", row.value)) {
            return p;
        }
    }
    return std::nullopt;
}

}  // namespace qor_map
