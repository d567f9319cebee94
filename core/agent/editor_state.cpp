#include "core/agent/editor_state.h"
#include "core/agent/json_fields.h"
#include "core/agent/json_writer.h"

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


// The same field lists written straight to text, as to_json would give it.
#define QOR_STREAM(key, member) w.field(key, part.member);

void writeJson(JsonWriter& w, const EditorState& v) {
    w.beginObject();
    if (v.status) {
        const auto& part = *v.status;
        w.key("status");
        w.beginObject();
        QOR_STATUS_FIELDS(QOR_STREAM)
        w.endObject();
    }
    if (v.map) {
        const auto& part = *v.map;
        w.key("map");
        w.beginObject();
        QOR_MAP_FIELDS(QOR_STREAM)
        w.endObject();
    }
    if (v.editor) {
        const auto& part = *v.editor;
        w.key("editor");
        w.beginObject();
        QOR_EDITOR_FIELDS_BEFORE_POLYGON(QOR_STREAM)
        w.field("polygon", part.polygon);
        QOR_EDITOR_FIELDS_AFTER_POLYGON(QOR_STREAM)
        w.endObject();
    }
    if (v.model) {
        const auto& part = *v.model;
        w.key("model");
        w.beginObject();
        QOR_MODEL_FIELDS(QOR_STREAM)
        w.endObject();
    }
    if (v.play) {
        const auto& part = *v.play;
        w.key("play");
        w.beginObject();
        QOR_PLAY_FIELDS(QOR_STREAM)
        w.endObject();
    }
    w.field("pending_jobs", v.pending_jobs);
    w.endObject();
}

namespace {

// Each part is one fixed statement over the columns it shows, kept prepared
// on the store's connection; the column names are the members' names.
#define QOR_COLUMN(key, member) #member,

std::string selectText(const char* table, std::initializer_list<const char*> columns) {
    std::string sql = "SELECT ";
    for (const char* column : columns) {
        if (sql.size() > 7) {
            sql += ", ";
        }
        sql += sql::quoteIdentifier(column);
    }
    sql += " FROM ";
    sql += sql::quoteIdentifier(table);
    sql += " WHERE \"id\" = 1";
    return sql;
}

// Column i to the member, with the store's reading of NULL (empty, 0).
#define QOR_TAKE(key, member) \
    out.member = stmt->column<std::decay_t<decltype(out.member)>>(column++);

template <class Part, class Fill>
std::optional<Part> readPart(sql::Connection& c, const std::string& sql, Fill fill) {
    sql::StatementUse stmt(c.cachedStable(sql));
    if (!stmt->step()) {
        return std::nullopt;
    }
    Part out;
    fill(stmt, out);
    return out;
}

// One read snapshot over the five reads: the store's locks are taken once
// instead of once per statement. Inside a transaction of the caller's the
// reads simply join it.
class ReadSnapshot {
public:
    explicit ReadSnapshot(sql::Connection& c) : c_(c), began_(!c.inTransaction()) {
        if (began_) {
            c_.begin();
        }
    }
    ~ReadSnapshot() {
        if (!began_) {
            return;
        }
        try {
            c_.commit();
        } catch (const std::exception&) {
            // a read-only transaction that cannot commit still must not stay open
            try {
                c_.rollback();
            } catch (const std::exception&) {
            }
        }
    }
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

private:
    sql::Connection& c_;
    bool began_;
};

}  // namespace

CommandBaseline StateReader::commandBaseline() const {
    const EditorState state = editorState();
    CommandBaseline b;
    if (state.editor) {
        b.note_serial = state.editor->note_serial;
    }
    if (state.map) {
        b.object_revision = state.map->object_revision;
        b.polygon_revision = state.map->polygon_revision;
    }
    return b;
}

EditorState StoreStateReader::editorState() const {
    static const std::string statusSql = selectText("status", {QOR_STATUS_FIELDS(QOR_COLUMN)});
    // only the shown columns: the map row also holds the heights and lighting blobs
    static const std::string mapSql = selectText("map", {QOR_MAP_FIELDS(QOR_COLUMN)});
    static const std::string editorSql =
        selectText("map_editor", {QOR_EDITOR_FIELDS_BEFORE_POLYGON(QOR_COLUMN)
                                      QOR_EDITOR_FIELDS_AFTER_POLYGON(QOR_COLUMN) "polygon_selected", "polygon"});
    static const std::string modelSql = selectText("model", {QOR_MODEL_FIELDS(QOR_COLUMN)});
    static const std::string playSql = selectText("play", {QOR_PLAY_FIELDS(QOR_COLUMN)});

    sql::Database::Lease c(storage_);
    ReadSnapshot snapshot(*c);
    EditorState state;
    state.status = readPart<StatusState>(*c, statusSql, [](sql::StatementUse& stmt, StatusState& out) {
        int column = 0;
        QOR_STATUS_FIELDS(QOR_TAKE)
    });
    state.map = readPart<MapState>(*c, mapSql, [](sql::StatementUse& stmt, MapState& out) {
        int column = 0;
        QOR_MAP_FIELDS(QOR_TAKE)
    });
    state.editor = readPart<MapEditorState>(*c, editorSql, [](sql::StatementUse& stmt, MapEditorState& out) {
        int column = 0;
        QOR_EDITOR_FIELDS_BEFORE_POLYGON(QOR_TAKE)
        QOR_EDITOR_FIELDS_AFTER_POLYGON(QOR_TAKE)
        const bool selected = stmt->column<bool>(column++);
        const auto polygon = stmt->column<std::int64_t>(column++);
        if (selected) {
            out.polygon = polygon;
        }
    });
    state.model = readPart<ModelState>(*c, modelSql, [](sql::StatementUse& stmt, ModelState& out) {
        int column = 0;
        QOR_MODEL_FIELDS(QOR_TAKE)
    });
    state.play = readPart<PlayState>(*c, playSql, [](sql::StatementUse& stmt, PlayState& out) {
        int column = 0;
        QOR_PLAY_FIELDS(QOR_TAKE)
    });
    return state;
}

CommandBaseline StoreStateReader::commandBaseline() const {
    static const std::string editorSql = selectText("map_editor", {"note_serial"});
    static const std::string mapSql = selectText("map", {"object_revision", "polygon_revision"});
    sql::Database::Lease c(storage_);
    ReadSnapshot snapshot(*c);
    CommandBaseline baseline;
    {
        sql::StatementUse stmt(c->cachedStable(editorSql));
        if (stmt->step()) {
            baseline.note_serial = stmt->column<std::int64_t>(0);
        }
    }
    {
        sql::StatementUse stmt(c->cachedStable(mapSql));
        if (stmt->step()) {
            baseline.object_revision = stmt->column<std::int64_t>(0);
            baseline.polygon_revision = stmt->column<std::int64_t>(1);
        }
    }
    return baseline;
}

}  // namespace qor_editor::agent
