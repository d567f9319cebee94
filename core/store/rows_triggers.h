#pragma once

// Store rows: the open map's trigger set, its errors and the result of the last trigger edit. One
// plain struct per table, its fields the columns in column order; tableOf gives each its table.

#include <cstdint>
#include <string>

#include "core/store/sql/table.h"

namespace qor_editor {

// A trigger category.
struct MapTriggerCategoryRow {
    std::int64_t id = 0;
    std::int32_t position = 0;
    std::string name;
    std::int32_t trigger_count = 0;
    bool purple = false;
};
const sql::Table<MapTriggerCategoryRow>& tableOf(sql::RowTag<MapTriggerCategoryRow>);

// A trigger of the map's trigger set.
struct MapTriggerRow {
    std::int64_t id = 0;
    std::int32_t position = 0;
    std::string name;
    std::string category;
    bool enabled = false;
    bool initially_on = false;
    std::string comment;
    std::string text;
    std::int32_t error_count = 0;
    bool failed = false;
    bool purple = false;
    std::int32_t event_count = 0;
    std::int32_t condition_count = 0;
    std::int32_t action_count = 0;
};
const sql::Table<MapTriggerRow>& tableOf(sql::RowTag<MapTriggerRow>);

// A line of a trigger.
struct MapTriggerLineRow {
    std::int64_t id = 0;
    std::int64_t trigger_id = 0;
    std::int32_t position = 0;
    std::string section;
    std::string kind;
    std::string path;
    std::string drop_path;
    std::string add_path;
    std::int32_t depth = 0;
    bool enabled = false;
    std::string text;
    std::string phrase;
    std::string error;
    std::string run_error;
    std::string help;
};
const sql::Table<MapTriggerLineRow>& tableOf(sql::RowTag<MapTriggerLineRow>);

// A piece of a trigger line.
struct MapTriggerPartRow {
    std::int64_t id = 0;
    std::int64_t line_id = 0;
    std::int32_t position = 0;
    std::string text;
    std::string path;
    std::string value_type;
    std::string slot;
    std::string text_form;
    std::int32_t depth = 0;
    std::string help;
};
const sql::Table<MapTriggerPartRow>& tableOf(sql::RowTag<MapTriggerPartRow>);

// An error the checker found in a trigger.
struct MapTriggerErrorRow {
    std::int64_t id = 0;
    std::int64_t trigger_id = 0;
    std::string subject;
    std::string line_path;
    std::int32_t line = 0;
    std::int32_t column = 0;
    std::int32_t length = 0;
    std::string message;
};
const sql::Table<MapTriggerErrorRow>& tableOf(sql::RowTag<MapTriggerErrorRow>);

// A trigger error a test play reported in the game's log.
struct MapTriggerRunErrorRow {
    std::int64_t id = 0;
    std::int64_t trigger_id = 0;
    std::int64_t line_id = 0;
    std::string trigger_name;
    std::string subject;
    std::string line_path;
    std::int32_t line = 0;
    std::int32_t column = 0;
    std::int32_t length = 0;
    std::int64_t frame = 0;
    std::string kind;
    std::string message;
};
const sql::Table<MapTriggerRunErrorRow>& tableOf(sql::RowTag<MapTriggerRunErrorRow>);

// A variable of the trigger set.
struct MapTriggerVariableRow {
    std::int64_t id = 0;
    std::int32_t position = 0;
    std::string name;
    std::string type;
    std::string initial_value;
    std::string error;
    bool purple = false;
};
const sql::Table<MapTriggerVariableRow>& tableOf(sql::RowTag<MapTriggerVariableRow>);

// A predefined variable of the game with the map's value.
struct MapPredefinedVariableRow {
    std::int64_t id = 0;
    std::string name;
    std::string display_name;
    std::string reference;
    std::string label;
    std::string value_type;
    std::string default_value;
    std::string initial_value;
    std::string error;
    bool purple = false;
};
const sql::Table<MapPredefinedVariableRow>& tableOf(sql::RowTag<MapPredefinedVariableRow>);

// A ready-made argument value for a value type.
struct MapTriggerPresetRow {
    std::int64_t id = 0;
    std::string value_type;
    std::string label;
    std::string text_form;
};
const sql::Table<MapTriggerPresetRow>& tableOf(sql::RowTag<MapTriggerPresetRow>);

// The result of the last trigger edit (id 1).
struct MapTriggerApplyRow {
    std::int64_t id = 1;
    std::int64_t serial = 0;
    std::string trigger_name;
    bool ok = false;
    std::int32_t line = 0;
    std::int32_t column = 0;
    std::int32_t length = 0;
    std::string message;
};
const sql::Table<MapTriggerApplyRow>& tableOf(sql::RowTag<MapTriggerApplyRow>);

}  // namespace qor_editor
