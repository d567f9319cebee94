#include "core/agent/editor_state.h"
#include "core/agent/editor_control.h"
#include "core/agent/json_fields.h"
#include "core/agent/json_writer.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <type_traits>

#include "core/store/storage.h"

namespace qor_editor::agent {

// Room for the state's text (about 1.2 KB with a map open), so it is not
// regrown on the way.
constexpr std::size_t kStateReserve = 2048;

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
#define QOR_STREAM(key, member) \
    w.literalKey("\"" key "\":");    \
    w.value(part.member);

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

// The whole state is one statement over the five single-row tables, each
// joined by its key to one constant row, so a missing row leaves its part
// absent and the others are still read. One statement is one read of the
// store: no transaction of its own, and the store's locks are taken once.
// The column names are the members' names.
#define QOR_COLUMN(key, member) #member,
#define QOR_COUNT(key, member) +1

struct JoinedPart {
    const char* table;
    std::initializer_list<const char*> columns;
};

// SELECT p0."id" IS NOT NULL, p0."a", ..., p1."id" IS NOT NULL, ...
// FROM (SELECT 1) LEFT JOIN "t0" AS p0 ON p0."id" = 1 LEFT JOIN ...
std::string joinedSelect(std::initializer_list<JoinedPart> parts, bool presence) {
    std::string columns;
    std::string joins;
    int index = 0;
    for (const JoinedPart& part : parts) {
        const std::string alias = "p" + std::to_string(index++);
        const auto add = [&](const std::string& column) {
            columns += columns.empty() ? "SELECT " : ", ";
            columns += column;
        };
        if (presence) {
            add(alias + ".\"id\" IS NOT NULL");
        }
        for (const char* column : part.columns) {
            add(alias + "." + sql::quoteIdentifier(column));
        }
        joins += " LEFT JOIN " + sql::quoteIdentifier(part.table) + " AS " + alias + " ON " + alias +
                 ".\"id\" = 1";
    }
    return columns + " FROM (SELECT 1)" + joins;
}

// Column i to the member, with the store's reading of NULL (empty, 0).
#define QOR_TAKE(key, member) \
    out.member = stmt->column<std::decay_t<decltype(out.member)>>(column++);

// The part whose presence flag is at `column`, read from the columns after
// it; `column` ends past the part either way.
template <class Part, class Fill>
std::optional<Part> readPart(sql::StatementUse& stmt, int& column, int count, Fill fill) {
    if (!stmt->column<bool>(column++)) {
        column += count;
        return std::nullopt;
    }
    Part out;
    fill(out);
    return out;
}

// only the shown columns: the map row also holds the heights and lighting blobs
const std::string& stateSql() {
    static const std::string sql = joinedSelect(
        {
            {"status", {QOR_STATUS_FIELDS(QOR_COLUMN)}},
            {"map", {QOR_MAP_FIELDS(QOR_COLUMN)}},
            {"map_editor", {QOR_EDITOR_FIELDS_BEFORE_POLYGON(QOR_COLUMN) QOR_EDITOR_FIELDS_AFTER_POLYGON(
                               QOR_COLUMN) "polygon_selected", "polygon"}},
            {"model", {QOR_MODEL_FIELDS(QOR_COLUMN)}},
            {"play", {QOR_PLAY_FIELDS(QOR_COLUMN)}},
        },
        true);
    return sql;
}

// Column i written as the member's type writes it; texts go from the row
// into the answer without a copy of their own.
template <class T>
void streamColumn(JsonWriter& w, sql::Statement& stmt, int column) {
    if constexpr (std::is_same_v<T, std::string>) {
        w.value(stmt.columnView(column));
    } else {
        w.value(stmt.column<T>(column));
    }
}

#define QOR_STREAM_COLUMN(key, member) \
    w.literalKey("\"" key "\":");       \
    streamColumn<decltype(Part::member)>(w, *stmt, column++);

// A map column, or what the core knows in its place: the open failed though
// the row still says "loading", or the core holds a map the store does not
// show yet.
#define QOR_STREAM_MAP_COLUMN(key, member)                                   \
    w.literalKey("\"" key "\":");                                            \
    if (!openFailure.empty() && std::string_view(key) == "state") {          \
        w.value(std::string_view("error"));                                  \
    } else if (!openFailure.empty() && std::string_view(key) == "message") { \
        w.value(openFailure);                                                \
    } else if (fromCore(key)) {                                              \
        w.value(core->member);                                               \
    } else {                                                                 \
        streamColumn<decltype(Part::member)>(w, *stmt, column);              \
    }                                                                        \
    ++column;

// An editor column, or the note shown in its place while the store refuses
// writes.
#define QOR_STREAM_EDITOR_COLUMN(key, member)                    \
    w.literalKey("\"" key "\":");                                \
    if (note && std::string_view(key) == "note") {               \
        w.value(note->note);                                     \
    } else if (note && std::string_view(key) == "note_kind") {   \
        w.value(note->kind);                                     \
    } else if (note && std::string_view(key) == "note_serial") { \
        w.value(note->serial);                                   \
    } else {                                                     \
        streamColumn<decltype(Part::member)>(w, *stmt, column);  \
    }                                                            \
    ++column;

// The keys of the map part that a kept map takes from the core, each with
// what it takes; the revisions and the rest stay the store's.
struct KeptKey {
    std::string_view key;
    void (*take)(MapState& map, const KeptMap& kept);
};
constexpr KeptKey kKeptKeys[] = {
    {"path", [](MapState& m, const KeptMap& k) { m.path = k.path; }},
    {"name", [](MapState& m, const KeptMap& k) { m.name = k.name; }},
    {"state", [](MapState& m, const KeptMap&) { m.state = "ready"; }},
    {"message", [](MapState& m, const KeptMap& k) { m.message = k.message; }},
    {"progress", [](MapState& m, const KeptMap&) { m.progress = 1.0; }},
    {"width", [](MapState& m, const KeptMap& k) { m.width = k.width; }},
    {"height", [](MapState& m, const KeptMap& k) { m.height = k.height; }},
    {"object_count", [](MapState& m, const KeptMap& k) { m.object_count = k.objectCount; }},
    {"model_count", [](MapState& m, const KeptMap& k) { m.model_count = k.modelCount; }},
    {"models_loaded", [](MapState& m, const KeptMap& k) { m.models_loaded = k.modelsLoaded; }},
    {"polygon_count", [](MapState& m, const KeptMap& k) { m.polygon_count = k.polygonCount; }},
    {"saved_path", [](MapState& m, const KeptMap& k) { m.saved_path = k.savedPath; }},
    {"last_object", [](MapState& m, const KeptMap& k) { m.last_object = k.lastObject; }},
};

bool fromKeptMap(std::string_view key) {
    return std::any_of(std::begin(kKeptKeys), std::end(kKeptKeys),
                       [key](const KeptKey& kept) { return kept.key == key; });
}

void applyKeptMap(MapState& map, const KeptMap& kept) {
    for (const KeptKey& each : kKeptKeys) {
        each.take(map, kept);
    }
}

// The keys of the map part that follow the edits the core holds, kept or
// not: the store's row may lag them while it refuses writes.
bool fromEditState(std::string_view key) {
    return key == "undo_count" || key == "redo_count" || key == "edited";
}

void applyEditState(MapState& map, const EditState& edit) {
    map.undo_count = edit.undoCount;
    map.redo_count = edit.redoCount;
    map.edited = edit.edited;
}

// The part whose presence flag is at `column` as the object under `key`;
// `column` ends past the part either way.
template <class Fill>
bool streamPart(JsonWriter& w, sql::StatementUse& stmt, int& column, int count, std::string_view key,
                Fill fill) {
    if (!stmt->column<bool>(column++)) {
        column += count;
        return false;
    }
    w.key(key);
    w.beginObject();
    fill();
    w.endObject();
    return true;
}

// Where a member's column lies within its part.
#define QOR_NAME(key, member) #member,
int positionOf(std::initializer_list<std::string_view> names, std::string_view name) {
    int position = 0;
    for (std::string_view n : names) {
        if (n == name) {
            return position;
        }
        ++position;
    }
    throw std::logic_error("no state column " + std::string(name));
}

StateFacts factsOf(const EditorState& state) {
    StateFacts facts;
    if (state.editor) {
        facts.editor = true;
        facts.note = state.editor->note;
        facts.note_kind = state.editor->note_kind;
        facts.note_serial = state.editor->note_serial;
    }
    if (state.map) {
        facts.map = true;
        facts.object_revision = state.map->object_revision;
        facts.last_object = state.map->last_object;
        facts.polygon_revision = state.map->polygon_revision;
        facts.last_polygon = state.map->last_polygon;
    }
    return facts;
}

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

CommandBaseline StateReader::baselineAround(const std::function<void()>& run) const {
    const CommandBaseline baseline = commandBaseline();
    run();
    return baseline;
}

void StateReader::writeEditorState(JsonWriter& w, std::int64_t pendingJobs, StateFacts* facts) const {
    EditorState state = editorState();
    state.pending_jobs = pendingJobs;
    writeJson(w, state);
    if (facts != nullptr) {
        *facts = factsOf(state);
    }
}

CommandBaseline StateReader::baselineAround(const std::function<void()>& run, StateAfterCommand&) const {
    return baselineAround(run);
}

bool StateReader::writeStateAfterCommand(JsonWriter&, std::int64_t, const StateAfterCommand&, StateFacts*) const {
    return false;
}

void StoreStateReader::writeEditorState(JsonWriter& w, std::int64_t pendingJobs, StateFacts* facts) const {
    w.beginObject();
    writeMembers(w, facts);
    w.field("pending_jobs", pendingJobs);
    w.endObject();
}

bool StoreStateReader::writeStateAfterCommand(JsonWriter& w, std::int64_t pendingJobs,
                                              const StateAfterCommand& after, StateFacts* facts) const {
    // Only the core's own connection writes the store, so an unchanged count
    // of its changes means the rows are what the read saw.
    // An open that failed after the read may have left the rows as they were.
    // The core's edit state may move with no write the store took (a stroke
    // refused part way keeps what the store took before).
    if (!after.read || storage_.totalChanges() != after.changes || !unstoredOpenFailure().empty() ||
        keptMap() || editState() != after.edit || (core_ != nullptr && core_->saysNoteOverStore())) {
        return false;
    }
    w.beginObject();
    if (!after.members.empty()) {
        w.written(after.members);
    }
    w.field("pending_jobs", pendingJobs);
    w.endObject();
    if (facts != nullptr) {
        *facts = after.facts;
    }
    return true;
}

void StoreStateReader::writeMembers(JsonWriter& w, StateFacts* facts) const {
#define QOR_MAP_POSITION(name) positionOf({QOR_MAP_FIELDS(QOR_NAME)}, name)
#define QOR_EDITOR_POSITION(name) positionOf({QOR_EDITOR_FIELDS_BEFORE_POLYGON(QOR_NAME)}, name)
    static const int objectRevision = QOR_MAP_POSITION("object_revision");
    static const int lastObject = QOR_MAP_POSITION("last_object");
    static const int polygonRevision = QOR_MAP_POSITION("polygon_revision");
    static const int lastPolygon = QOR_MAP_POSITION("last_polygon");
    static const int noteText = QOR_EDITOR_POSITION("note");
    static const int noteKind = QOR_EDITOR_POSITION("note_kind");
    static const int noteSerial = QOR_EDITOR_POSITION("note_serial");

    sql::Database::Lease c(storage_);
    sql::StatementUse stmt(c->cachedStable(stateSql()));
    if (stmt->step()) {  // the constant row always comes back
        int column = 0;
        streamPart(w, stmt, column, 0 QOR_STATUS_FIELDS(QOR_COUNT), "status", [&] {
            using Part = StatusState;
            QOR_STATUS_FIELDS(QOR_STREAM_COLUMN)
        });
        const int mapFirst = column + 1;
        // The store still holds what the failed open left: its "loading"
        // row, or the map a failed game open took with it.
        std::string openFailure;
        // The keys the core knows better than the row, in `core`.
        std::optional<MapState> core;
        bool kept = false;
        std::optional<EditState> edit;
        if (stmt->column<bool>(column)) {
            openFailure = unstoredOpenFailure();
            if (openFailure.empty()) {
                std::optional<KeptMap> held = keptMap();
                edit = editState();
                if (held || edit) {
                    core.emplace();
                }
                if (held) {
                    kept = true;
                    applyKeptMap(*core, *held);
                }
                if (edit) {
                    applyEditState(*core, *edit);
                }
            }
        }
        auto fromCore = [&](std::string_view key) {
            return (kept && fromKeptMap(key)) || (edit && fromEditState(key));
        };
        const bool map = streamPart(w, stmt, column, 0 QOR_MAP_FIELDS(QOR_COUNT), "map", [&] {
            using Part = MapState;
            QOR_MAP_FIELDS(QOR_STREAM_MAP_COLUMN)
        });
        const int editorFirst = column + 1;
        const std::optional<ShownNote> note = stmt->column<bool>(column)
                                                  ? shownNote(stmt->columnInt64(editorFirst + noteSerial))
                                                  : std::nullopt;
        const bool editor = streamPart(
            w, stmt, column,
            0 QOR_EDITOR_FIELDS_BEFORE_POLYGON(QOR_COUNT) QOR_EDITOR_FIELDS_AFTER_POLYGON(QOR_COUNT) + 2, "editor",
            [&] {
                using Part = MapEditorState;
                // polygon_selected and polygon follow the shown columns
                const int selected =
                    column + 0 QOR_EDITOR_FIELDS_BEFORE_POLYGON(QOR_COUNT) QOR_EDITOR_FIELDS_AFTER_POLYGON(QOR_COUNT);
                QOR_EDITOR_FIELDS_BEFORE_POLYGON(QOR_STREAM_EDITOR_COLUMN)
                w.key("polygon");
                if (stmt->column<bool>(selected)) {
                    w.value(stmt->column<std::int64_t>(selected + 1));
                } else {
                    w.null();
                }
                QOR_EDITOR_FIELDS_AFTER_POLYGON(QOR_STREAM_COLUMN)
                column += 2;
            });
        streamPart(w, stmt, column, 0 QOR_MODEL_FIELDS(QOR_COUNT), "model", [&] {
            using Part = ModelState;
            QOR_MODEL_FIELDS(QOR_STREAM_COLUMN)
        });
        streamPart(w, stmt, column, 0 QOR_PLAY_FIELDS(QOR_COUNT), "play", [&] {
            using Part = PlayState;
            QOR_PLAY_FIELDS(QOR_STREAM_COLUMN)
        });
        if (facts != nullptr) {
            *facts = StateFacts{};
            if (editor) {
                facts->editor = true;
                facts->note = note ? note->note : stmt->columnText(editorFirst + noteText);
                facts->note_kind = note ? note->kind : stmt->columnText(editorFirst + noteKind);
                facts->note_serial = note ? note->serial : stmt->columnInt64(editorFirst + noteSerial);
            }
            if (map) {
                facts->map = true;
                facts->object_revision = stmt->columnInt64(mapFirst + objectRevision);
                facts->last_object = stmt->columnInt64(mapFirst + lastObject);
                facts->polygon_revision = stmt->columnInt64(mapFirst + polygonRevision);
                facts->last_polygon = stmt->columnInt64(mapFirst + lastPolygon);
            }
        }
    } else if (facts != nullptr) {
        *facts = StateFacts{};
    }
}

std::optional<KeptMap> StoreStateReader::keptMap() const {
    return core_ != nullptr ? core_->keptMap() : std::nullopt;
}

std::optional<EditState> StoreStateReader::editState() const {
    return core_ != nullptr ? core_->editState() : std::nullopt;
}

std::optional<ShownNote> StoreStateReader::shownNote(std::int64_t storedSerial) const {
    return core_ != nullptr ? core_->noteOverStore(storedSerial) : std::nullopt;
}

std::string StoreStateReader::unstoredOpenFailure() const {
    if (core_ == nullptr) {
        return {};
    }
    std::string failure = core_->unstoredOpenFailure();
    // as the window shows it, and as the error row says once it is written
    return failure.empty() ? failure : "error: " + failure;
}

EditorState StoreStateReader::editorState() const {
    sql::Database::Lease c(storage_);
    sql::StatementUse stmt(c->cachedStable(stateSql()));
    EditorState state;
    if (!stmt->step()) {
        return state;  // the constant row always comes back
    }
    int column = 0;
    state.status = readPart<StatusState>(stmt, column, 0 QOR_STATUS_FIELDS(QOR_COUNT), [&](StatusState& out) {
        QOR_STATUS_FIELDS(QOR_TAKE)
    });
    state.map = readPart<MapState>(stmt, column, 0 QOR_MAP_FIELDS(QOR_COUNT), [&](MapState& out) {
        QOR_MAP_FIELDS(QOR_TAKE)
    });
    if (state.map) {
        if (std::string failure = unstoredOpenFailure(); !failure.empty()) {
            state.map->state = "error";
            state.map->message = std::move(failure);
        } else {
            if (std::optional<KeptMap> kept = keptMap()) {
                applyKeptMap(*state.map, *kept);
            }
            if (std::optional<EditState> edit = editState()) {
                applyEditState(*state.map, *edit);
            }
        }
    }
    state.editor = readPart<MapEditorState>(
        stmt, column,
        0 QOR_EDITOR_FIELDS_BEFORE_POLYGON(QOR_COUNT) QOR_EDITOR_FIELDS_AFTER_POLYGON(QOR_COUNT) + 2,
        [&](MapEditorState& out) {
            QOR_EDITOR_FIELDS_BEFORE_POLYGON(QOR_TAKE)
            QOR_EDITOR_FIELDS_AFTER_POLYGON(QOR_TAKE)
            const bool selected = stmt->column<bool>(column++);
            const auto polygon = stmt->column<std::int64_t>(column++);
            if (selected) {
                out.polygon = polygon;
            }
            if (std::optional<ShownNote> note = shownNote(out.note_serial)) {
                out.note = std::move(note->note);
                out.note_kind = std::move(note->kind);
                out.note_serial = note->serial;
            }
        });
    state.model = readPart<ModelState>(stmt, column, 0 QOR_MODEL_FIELDS(QOR_COUNT), [&](ModelState& out) {
        QOR_MODEL_FIELDS(QOR_TAKE)
    });
    state.play = readPart<PlayState>(stmt, column, 0 QOR_PLAY_FIELDS(QOR_COUNT), [&](PlayState& out) {
        QOR_PLAY_FIELDS(QOR_TAKE)
    });
    return state;
}

CommandBaseline StoreStateReader::commandBaseline() const {
    // an absent row reads as NULL, that is 0: the baseline of a fresh store
    static const std::string baselineSql = joinedSelect(
        {{"map_editor", {"note_serial"}}, {"map", {"object_revision", "polygon_revision"}}}, false);
    sql::Database::Lease c(storage_);
    sql::StatementUse stmt(c->cachedStable(baselineSql));
    CommandBaseline baseline;
    if (stmt->step()) {
        baseline.note_serial = stmt->column<std::int64_t>(0);
        baseline.object_revision = stmt->column<std::int64_t>(1);
        baseline.polygon_revision = stmt->column<std::int64_t>(2);
    }
    return baseline;
}

CommandBaseline StoreStateReader::baselineAround(const std::function<void()>& run) const {
    // Only this thread writes the store, so nothing comes between the
    // baseline and the command's write: one transaction serves both.
    sql::ReadAhead ahead(storage_);
    const CommandBaseline baseline = commandBaseline();
    run();
    ahead.finish();
    return baseline;
}

CommandBaseline StoreStateReader::baselineAround(const std::function<void()>& run,
                                                 StateAfterCommand& after) const {
    sql::ReadAhead ahead(storage_);
    const CommandBaseline baseline = commandBaseline();
    after = StateAfterCommand{};
    bool ran = false;
    // What the command's first write commits, read at its commit: an answer
    // decided before anything else writes needs no transaction of its own.
    ahead.beforeCommit([&] {
        std::string members;
        members.reserve(kStateReserve);
        StateFacts facts;
        {
            JsonWriter w(members);
            writeMembers(w, &facts);
        }
        after.members = std::move(members);
        after.facts = std::move(facts);
        after.changes = storage_.totalChanges();
        after.edit = editState();
        ran = true;
    });
    run();
    after.read = ran && ahead.committed();
    ahead.finish();
    return baseline;
}

}  // namespace qor_editor::agent
