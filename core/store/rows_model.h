#pragma once

// Store rows: the model shown in the preview. One plain struct per table, its fields the columns in
// column order; tableOf gives each its table.

#include <cstdint>
#include <string>

#include "core/store/sql/table.h"

namespace qor_editor {

// The previewed model with its pose and bounds (id 1).
struct ModelRow {
    std::int32_t id = 1;
    std::string name;
    std::string state;
    std::string message;
    std::int64_t revision = 0;
    std::int32_t bone_count = 0;
    std::string animation;
    std::int32_t frame_count = 0;
    std::int32_t frame_rate = 0;
    sql::Blob pose;
    sql::Blob visible;
    double min_x = 0.0;
    double min_y = 0.0;
    double min_z = 0.0;
    double max_x = 0.0;
    double max_y = 0.0;
    double max_z = 0.0;
};
const sql::Table<ModelRow>& tableOf(sql::RowTag<ModelRow>);

// A mesh part of the previewed model.
struct ModelPartRow {
    std::int64_t id = 0;
    std::string mesh;
    std::string texture;
    std::int32_t bone = 0;
    bool skinned = false;
    bool two_sided = false;
    bool hidden = false;
    std::int32_t blend = 0;
    std::int32_t house_color = 0;
    sql::Blob vertices;
    sql::Blob indices;
};
const sql::Table<ModelPartRow>& tableOf(sql::RowTag<ModelPartRow>);

// A bone of the previewed model.
struct ModelBoneRow {
    std::int64_t id = 0;
    std::int32_t idx = 0;
    std::string name;
    std::int32_t parent = 0;
};
const sql::Table<ModelBoneRow>& tableOf(sql::RowTag<ModelBoneRow>);

// A texture of the previewed model.
struct ModelTextureRow {
    std::int64_t id = 0;
    std::string name;
    std::int32_t width = 0;
    std::int32_t height = 0;
    sql::Blob rgba;
};
const sql::Table<ModelTextureRow>& tableOf(sql::RowTag<ModelTextureRow>);

// An animation the previewed model can play.
struct ModelAnimationRow {
    std::int64_t id = 0;
    std::string name;
    std::int32_t frame_count = 0;
    std::int32_t frame_rate = 0;
};
const sql::Table<ModelAnimationRow>& tableOf(sql::RowTag<ModelAnimationRow>);

}  // namespace qor_editor
