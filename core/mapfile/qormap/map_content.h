#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/store/sql/table.h"

namespace qor_map {

using Bytes = qor_editor::sql::Blob;

// One record per table of a .qormap file; fields are the columns in order.
struct MapInfoRow {
    std::int64_t id = 1;
    std::int64_t format_version = 0;
    std::int64_t game = 0;
    std::int64_t converter_version = 0;
    bool operator==(const MapInfoRow&) const = default;
};

// The whole game .map file, unchanged.
struct MapChunksRow {
    std::int64_t id = 1;
    Bytes bytes;
    bool operator==(const MapChunksRow&) const = default;
};

struct MapIniRow {
    std::int64_t position = 0;
    std::string name;
    Bytes text;
    bool operator==(const MapIniRow&) const = default;
};

struct MapStringRow {
    std::int64_t position = 0;
    std::string label;
    std::string text;
    bool operator==(const MapStringRow&) const = default;
};

struct MapFileRow {
    std::string name;
    Bytes bytes;
    bool operator==(const MapFileRow&) const = default;
};

struct TriggerCategoryRow {
    std::int64_t position = 0;
    std::string name;
    bool operator==(const TriggerCategoryRow&) const = default;
};

struct TriggerVariableRow {
    std::int64_t position = 0;
    std::string name;
    std::string type;
    std::string initial_value;
    bool operator==(const TriggerVariableRow&) const = default;
};

struct TriggerRow {
    std::int64_t position = 0;
    std::string name;
    std::string category;
    bool enabled = false;
    bool initially_on = false;
    std::string text;
    bool operator==(const TriggerRow&) const = default;
};

struct PredefinedInitialRow {
    std::int64_t position = 0;
    std::string variable;
    std::string value;
    bool operator==(const PredefinedInitialRow&) const = default;
};

// The rows of one .qormap file; it owns all its bytes.
struct MapContent {
    MapInfoRow info;
    MapChunksRow chunks;
    std::vector<MapIniRow> mapIni;
    std::vector<MapStringRow> mapStrings;
    std::vector<MapFileRow> mapFiles;
    std::vector<TriggerCategoryRow> triggerCategories;
    std::vector<TriggerVariableRow> triggerVariables;
    std::vector<TriggerRow> triggers;
    std::vector<PredefinedInitialRow> predefinedInitials;
    bool operator==(const MapContent&) const = default;
};

// "QORM" as a big-endian number, and the one format version.
inline constexpr std::int64_t kApplicationId = 1364152909;
inline constexpr std::int64_t kFormatVersion = 1;

// The rules every file meets, checked by the writer before writing and by
// the reader after reading; the message of the first broken rule.
class ContentChecker {
public:
    std::optional<std::string> check(const MapContent& content) const;
};

// The table layer's definitions, found by argument-dependent lookup.
const qor_editor::sql::Table<MapInfoRow>& tableOf(qor_editor::sql::RowTag<MapInfoRow>);
const qor_editor::sql::Table<MapChunksRow>& tableOf(qor_editor::sql::RowTag<MapChunksRow>);
const qor_editor::sql::Table<MapIniRow>& tableOf(qor_editor::sql::RowTag<MapIniRow>);
const qor_editor::sql::Table<MapStringRow>& tableOf(qor_editor::sql::RowTag<MapStringRow>);
// map_files is keyed by its TEXT name, which the layer cannot declare: its
// key lives only in the table's create statement (schemaTables).
const qor_editor::sql::Table<MapFileRow>& tableOf(qor_editor::sql::RowTag<MapFileRow>);
const qor_editor::sql::Table<TriggerCategoryRow>& tableOf(qor_editor::sql::RowTag<TriggerCategoryRow>);
const qor_editor::sql::Table<TriggerVariableRow>& tableOf(qor_editor::sql::RowTag<TriggerVariableRow>);
const qor_editor::sql::Table<TriggerRow>& tableOf(qor_editor::sql::RowTag<TriggerRow>);
const qor_editor::sql::Table<PredefinedInitialRow>& tableOf(qor_editor::sql::RowTag<PredefinedInitialRow>);

struct SchemaTable {
    std::string name;
    std::string createSql;
};

// The nine tables in the order they are created; the one source of the
// schema for the writer and, through it, for the reader's comparison.
const std::vector<SchemaTable>& schemaTables();

}  // namespace qor_map
