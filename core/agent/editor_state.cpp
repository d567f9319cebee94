#include "core/agent/editor_state.h"
#include "core/agent/json_fields.h"

#include "core/store/storage.h"

namespace qor_editor::agent {

// One field list per record drives the JSON writer, its reader and the copy
// from the store row, so the three cannot drift.

#define QOR_STATUS_FIELDS(F)        \
    F("state", state)               \
    F("message", message)           \
    F("game_dir", game_dir)         \
    F("object_count", object_count) \
    F("revision", revision)

#define QOR_MAP_FIELDS(F)                   \
    F("path", path)                         \
    F("name", name)                         \
    F("state", state)                       \
    F("message", message)                   \
    F("progress", progress)                 \
    F("width", width)                       \
    F("height", height)                     \
    F("object_count", object_count)         \
    F("model_count", model_count)           \
    F("models_loaded", models_loaded)       \
    F("object_revision", object_revision)   \
    F("undo_count", undo_count)             \
    F("redo_count", redo_count)             \
    F("edited", edited)                     \
    F("last_object", last_object)           \
    F("edit_message", edit_message)         \
    F("saved_path", saved_path)             \
    F("save_conflict", save_conflict)       \
    F("polygon_revision", polygon_revision) \
    F("polygon_count", polygon_count)       \
    F("last_polygon", last_polygon)

#define QOR_EDITOR_FIELDS_BEFORE_POLYGON(F) \
    F("tool", tool)                         \
    F("template", template_name)            \
    F("road_type", road_type)               \
    F("team", team)                         \
    F("angle", angle)                       \
    F("picker", picker)                     \
    F("pending", pending)                   \
    F("note", note)                         \
    F("note_kind", note_kind)               \
    F("note_serial", note_serial)           \
    F("selection_count", selection_count)   \
    F("clipboard_count", clipboard_count)   \
    F("polygons_shown", polygons_shown)     \
    F("polygons_visible", polygons_visible)

#define QOR_EDITOR_FIELDS_AFTER_POLYGON(F)        \
    F("polygon_point", polygon_point)             \
    F("draft_count", draft_count)                 \
    F("water_areas_visible", water_areas_visible) \
    F("water_mode", water_mode)                   \
    F("water_height", water_height)               \
    F("brush_shape", brush_shape)                 \
    F("brush_width", brush_width)                 \
    F("brush_feather", brush_feather)             \
    F("height_strength", height_strength)         \
    F("height_target", height_target)             \
    F("smooth_rate", smooth_rate)                 \
    F("smooth_radius", smooth_radius)             \
    F("ramp_width", ramp_width)                   \
    F("texture", texture)                         \
    F("passability_mode", passability_mode)       \
    F("passability_shown", passability_shown)     \
    F("passability_visible", passability_visible)

#define QOR_MODEL_FIELDS(F) \
    F("name", name)         \
    F("state", state)       \
    F("message", message)   \
    F("animation", animation)

#define QOR_PLAY_FIELDS(F)    \
    F("state", state)         \
    F("message", message)     \
    F("map_path", map_path)   \
    F("exit_code", exit_code) \
    F("runs", runs)


void to_json(json& j, const StatusState& v) {
    j = json::object();
    QOR_STATUS_FIELDS(QOR_WRITE)
}
void from_json(const json& j, StatusState& v) {
    QOR_STATUS_FIELDS(QOR_READ)
}

void to_json(json& j, const MapState& v) {
    j = json::object();
    QOR_MAP_FIELDS(QOR_WRITE)
}
void from_json(const json& j, MapState& v) {
    QOR_MAP_FIELDS(QOR_READ)
}

void to_json(json& j, const MapEditorState& v) {
    j = json::object();
    QOR_EDITOR_FIELDS_BEFORE_POLYGON(QOR_WRITE)
    j["polygon"] = v.polygon ? json(*v.polygon) : json(nullptr);
    QOR_EDITOR_FIELDS_AFTER_POLYGON(QOR_WRITE)
}
void from_json(const json& j, MapEditorState& v) {
    QOR_EDITOR_FIELDS_BEFORE_POLYGON(QOR_READ)
    const auto& polygon = j.at("polygon");
    v.polygon = polygon.is_null() ? std::nullopt : std::optional<std::int64_t>(polygon.get<std::int64_t>());
    QOR_EDITOR_FIELDS_AFTER_POLYGON(QOR_READ)
}

void to_json(json& j, const ModelState& v) {
    j = json::object();
    QOR_MODEL_FIELDS(QOR_WRITE)
}
void from_json(const json& j, ModelState& v) {
    QOR_MODEL_FIELDS(QOR_READ)
}

void to_json(json& j, const PlayState& v) {
    j = json::object();
    QOR_PLAY_FIELDS(QOR_WRITE)
}
void from_json(const json& j, PlayState& v) {
    QOR_PLAY_FIELDS(QOR_READ)
}

void to_json(json& j, const EditorState& v) {
    j = json::object();
    if (v.status) {
        j["status"] = *v.status;
    }
    if (v.map) {
        j["map"] = *v.map;
    }
    if (v.editor) {
        j["editor"] = *v.editor;
    }
    if (v.model) {
        j["model"] = *v.model;
    }
    if (v.play) {
        j["play"] = *v.play;
    }
    j["pending_jobs"] = v.pending_jobs;
}

namespace {
template <class T>
void readPart(const json& j, const char* key, std::optional<T>& part) {
    part.reset();
    if (j.contains(key)) {
        part = j.at(key).get<T>();
    }
}
}  // namespace

void from_json(const json& j, EditorState& v) {
    readPart(j, "status", v.status);
    readPart(j, "map", v.map);
    readPart(j, "editor", v.editor);
    readPart(j, "model", v.model);
    readPart(j, "play", v.play);
    v.pending_jobs = j.at("pending_jobs").get<std::int64_t>();
}


// Store row -> record, member by member, using the same field lists.
#define QOR_COPY(key, member) out.member = row->member;

EditorState StoreStateReader::editorState() const {
    EditorState state;
    if (auto row = storage_.get<StatusRow>(1)) {
        StatusState out;
        QOR_STATUS_FIELDS(QOR_COPY)
        state.status = std::move(out);
    }
    {
        // only the shown columns: the map row also holds the heights and lighting blobs
        auto rows = storage_.select<std::string, std::string, std::string, std::string, double, std::int32_t,
                                    std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int64_t,
                                    std::int32_t, std::int32_t, bool, std::int64_t, std::string, std::string,
                                    std::string, std::int64_t, std::int32_t, std::int64_t>(
            "map",
            {"path",
             "name",
             "state",
             "message",
             "progress",
             "width",
             "height",
             "object_count",
             "model_count",
             "models_loaded",
             "object_revision",
             "undo_count",
             "redo_count",
             "edited",
             "last_object",
             "edit_message",
             "saved_path",
             "save_conflict",
             "polygon_revision",
             "polygon_count",
             "last_polygon"},
            sql::Query(sql::eq("id", 1)).limit(1));
        if (!rows.empty()) {
            auto& t = rows.front();
            MapState m;
            std::tie(m.path, m.name, m.state, m.message, m.progress, m.width, m.height, m.object_count,
                     m.model_count, m.models_loaded, m.object_revision, m.undo_count, m.redo_count, m.edited,
                     m.last_object, m.edit_message, m.saved_path, m.save_conflict, m.polygon_revision,
                     m.polygon_count, m.last_polygon) = std::move(t);
            state.map = std::move(m);
        }
    }
    if (auto row = storage_.get<MapEditorRow>(1)) {
        MapEditorState out;
        QOR_EDITOR_FIELDS_BEFORE_POLYGON(QOR_COPY)
        QOR_EDITOR_FIELDS_AFTER_POLYGON(QOR_COPY)
        if (row->polygon_selected) {
            out.polygon = row->polygon;
        }
        state.editor = std::move(out);
    }
    {
        auto rows = storage_.select<std::string, std::string, std::string, std::string>(
            "model", {"name", "state", "message", "animation"}, sql::Query(sql::eq("id", 1)).limit(1));
        if (!rows.empty()) {
            auto& [name, st, message, animation] = rows.front();
            state.model =
                ModelState{std::move(name), std::move(st), std::move(message), std::move(animation)};
        }
    }
    if (auto row = storage_.get<PlayRow>(1)) {
        PlayState out;
        QOR_PLAY_FIELDS(QOR_COPY)
        state.play = std::move(out);
    }
    return state;
}

}  // namespace qor_editor::agent
