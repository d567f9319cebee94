#pragma once

// Store rows: the open map's scripts as the scripts screen reads them. One plain struct per table, its
// fields the columns in column order; tableOf gives each its table.

#include <cstdint>
#include <string>

#include "core/store/sql/table.h"

namespace qor_editor {

// A player whose scripts the map holds.
struct MapScriptPlayerRow {
    std::int64_t id = 0;
    std::int32_t side = 0;
    std::string name;
    std::string label;
    std::string display_name;
    std::string faction;
    std::string faction_side;
    bool human = false;
    std::int32_t group_count = 0;
    std::int32_t script_count = 0;
    std::int32_t problem_count = 0;
    std::string role;
    std::string hint;
    std::string hint_source;
};
const sql::Table<MapScriptPlayerRow>& tableOf(sql::RowTag<MapScriptPlayerRow>);

// A script or script group.
struct MapScriptRow {
    std::int64_t id = 0;
    std::int64_t player_id = 0;
    std::int64_t group_id = 0;
    std::string kind;
    std::int32_t position = 0;
    std::string name;
    std::string label;
    std::string comment;
    std::string condition_comment;
    std::string action_comment;
    bool active = false;
    bool one_shot = false;
    bool easy = false;
    bool normal = false;
    bool hard = false;
    bool subroutine = false;
    std::int32_t delay_seconds = 0;
    std::int32_t condition_count = 0;
    std::int32_t or_count = 0;
    std::int32_t action_count = 0;
    std::int32_t false_action_count = 0;
    std::int32_t script_count = 0;
    std::int32_t problem_count = 0;
    std::string problem;
    std::string search_text;
};
const sql::Table<MapScriptRow>& tableOf(sql::RowTag<MapScriptRow>);

// A condition or action of a script.
struct MapScriptLineRow {
    std::int64_t id = 0;
    std::int64_t script_id = 0;
    std::string section;
    std::int32_t clause = 0;
    std::int32_t position = 0;
    std::int32_t type = 0;
    std::string internal_name;
    std::string template_name;
    std::string status;
    std::string note;
    std::string text;
};
const sql::Table<MapScriptLineRow>& tableOf(sql::RowTag<MapScriptLineRow>);

// A piece of a script line as shown.
struct MapScriptPartRow {
    std::int64_t id = 0;
    std::int64_t line_id = 0;
    std::int32_t position = 0;
    bool value = false;
    std::string text;
    std::string parameter_type;
    std::string raw;
};
const sql::Table<MapScriptPartRow>& tableOf(sql::RowTag<MapScriptPartRow>);

// A hint on a script, a group or the whole map.
struct MapScriptHintRow {
    std::int64_t id = 0;
    std::int64_t player_id = 0;
    std::int64_t script_id = 0;
    std::string topic;
    std::string text;
    std::string source;
};
const sql::Table<MapScriptHintRow>& tableOf(sql::RowTag<MapScriptHintRow>);

}  // namespace qor_editor
