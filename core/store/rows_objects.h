#pragma once

// Store rows: placed objects, their properties and models, and the lines between them. One plain
// struct per table, its fields the columns in column order; tableOf gives each its table.

#include <cstdint>
#include <string>

#include "core/store/sql/table.h"

namespace qor_editor {

// A placed object, keyed by its id in the map document.
struct MapObjectRow {
    std::int64_t id = 0;
    std::string template_name;
    std::string kind;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double height = 0.0;
    double angle = 0.0;
    std::int32_t flags = 0;
    std::int64_t model_id = 0;
    std::string owner;
    std::int32_t color = 0;
    std::int32_t start = 0;
    double scale = 0.0;
    double tint_r = 0.0;
    double tint_g = 0.0;
    double tint_b = 0.0;
};
const sql::Table<MapObjectRow>& tableOf(sql::RowTag<MapObjectRow>);

// A property of a placed object.
struct MapPropertyRow {
    std::int64_t id = 0;
    std::int64_t object_id = 0;
    std::string key;
    std::string type;
    std::string value;
};
const sql::Table<MapPropertyRow>& tableOf(sql::RowTag<MapPropertyRow>);

// A model the placed objects need, keyed by its id.
struct MapModelRow {
    std::int64_t id = 0;
    std::string name;
    std::string state;
    std::string message;
    double min_x = 0.0;
    double min_y = 0.0;
    double min_z = 0.0;
    double max_x = 0.0;
    double max_y = 0.0;
    double max_z = 0.0;
};
const sql::Table<MapModelRow>& tableOf(sql::RowTag<MapModelRow>);

// A mesh part of a map model.
struct MapModelPartRow {
    std::int64_t id = 0;
    std::int64_t model_id = 0;
    std::string texture;
    std::int32_t blend = 0;
    std::int32_t house_color = 0;
    bool two_sided = false;
    sql::Blob vertices;
    sql::Blob indices;
};
const sql::Table<MapModelPartRow>& tableOf(sql::RowTag<MapModelPartRow>);

// A texture of the map models.
struct MapModelTextureRow {
    std::int64_t id = 0;
    std::string name;
    std::int32_t width = 0;
    std::int32_t height = 0;
    sql::Blob rgba;
};
const sql::Table<MapModelTextureRow>& tableOf(sql::RowTag<MapModelTextureRow>);

// A line the map view draws between two objects.
struct MapLinkRow {
    std::int64_t id = 0;
    std::string kind;
    std::int64_t from_id = 0;
    std::int64_t to_id = 0;
};
const sql::Table<MapLinkRow>& tableOf(sql::RowTag<MapLinkRow>);

}  // namespace qor_editor
