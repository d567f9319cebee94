#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/agent/editor_control.h"
#include "core/agent/json_text.h"

namespace qor_editor {
class Storage;
}

namespace qor_editor::agent {

struct StatusState {
    std::string state;
    std::string message;
    std::string game_dir;
    std::int64_t object_count = 0;
    std::int64_t revision = 0;
};

struct MapState {
    std::string path;
    std::string name;
    std::string state;
    std::string message;
    double progress = 0.0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t object_count = 0;
    std::int32_t model_count = 0;
    std::int32_t models_loaded = 0;
    std::int64_t object_revision = 0;
    std::int32_t undo_count = 0;
    std::int32_t redo_count = 0;
    bool edited = false;
    std::int64_t last_object = 0;
    std::string edit_message;
    std::string saved_path;
    std::string save_conflict;
    std::int64_t polygon_revision = 0;
    std::int32_t polygon_count = 0;
    std::int64_t last_polygon = 0;
};

// The agent's view of the map editor row; distinct from the app's type of the same name.
struct MapEditorState {
    std::string tool;
    std::string template_name;
    std::string road_type;
    std::string team;
    double angle = 0.0;
    bool picker = false;
    bool pending = false;
    std::string note;
    std::string note_kind;
    std::int64_t note_serial = 0;
    std::int32_t selection_count = 0;
    std::int32_t clipboard_count = 0;
    bool polygons_shown = false;
    bool polygons_visible = false;
    std::optional<std::int64_t> polygon;  // only while a polygon trigger is selected
    std::int32_t polygon_point = -1;
    std::int32_t draft_count = 0;
    bool water_areas_visible = false;
    std::string water_mode;
    std::int32_t water_height = 0;
    std::string brush_shape;
    double brush_width = 0.0;
    double brush_feather = 0.0;
    double height_strength = 0.0;
    double height_target = 0.0;
    std::int32_t smooth_rate = 0;
    std::int32_t smooth_radius = 0;
    double ramp_width = 0.0;
    std::string texture;
    std::string passability_mode;
    bool passability_shown = false;
    bool passability_visible = false;
};

struct ModelState {
    std::string name;
    std::string state;
    std::string message;
    std::string animation;
};

struct PlayState {
    std::string state;
    std::string message;
    std::string map_path;
    std::int32_t exit_code = 0;
    std::int64_t runs = 0;
};

// The core's visible state; a part whose store row is missing stays absent.
struct EditorState {
    std::optional<StatusState> status;
    std::optional<MapState> map;
    std::optional<MapEditorState> editor;
    std::optional<ModelState> model;
    std::optional<PlayState> play;
    std::int64_t pending_jobs = 0;
};

void to_json(json& j, const StatusState& v);
void from_json(const json& j, StatusState& v);
void to_json(json& j, const MapState& v);
void from_json(const json& j, MapState& v);
void to_json(json& j, const MapEditorState& v);
void from_json(const json& j, MapEditorState& v);
void to_json(json& j, const ModelState& v);
void from_json(const json& j, ModelState& v);
void to_json(json& j, const PlayState& v);
void from_json(const json& j, PlayState& v);
void to_json(json& j, const EditorState& v);
void from_json(const json& j, EditorState& v);

// What the store showed just before a command ran: the map editor's note
// serial and the map's object and polygon revisions, each 0 when its row is missing.
struct CommandBaseline {
    std::int64_t note_serial = 0;
    std::int64_t object_revision = 0;
    std::int64_t polygon_revision = 0;
};

// The record as text, byte for byte what jsonText(json(state)) gives.
class JsonWriter;
void writeJson(JsonWriter& w, const EditorState& v);

// The numbers and texts of a state that a command's answer compares with
// its baseline; each stays empty or 0 when its part is absent.
struct StateFacts {
    bool editor = false;
    std::string note;
    std::string note_kind;
    std::int64_t note_serial = 0;
    bool map = false;
    std::int64_t object_revision = 0;
    std::int64_t last_object = 0;
    std::int64_t polygon_revision = 0;
    std::int64_t last_polygon = 0;
};

// The state a taken command leaves, read inside the command's own
// transaction just before its commit: its members as text (without
// "pending_jobs", which is the core's, not the store's), its facts, and the
// store's change count then. An answer decided while nothing has written the
// store since shows exactly these bytes, as a fresh read would.
struct StateAfterCommand {
    bool read = false;  // the read ran and its commit went through
    std::string members;
    StateFacts facts;
    std::int64_t changes = 0;
    std::optional<EditState> edit;  // the core's, as it was then
};

class StateReader {
public:
    virtual ~StateReader() = default;
    // pending_jobs is 0; the router fills it in.
    virtual EditorState editorState() const = 0;
    // The three numbers of the state a command is measured against; a reader
    // may read them alone, more cheaply than the whole state.
    virtual CommandBaseline commandBaseline() const;
    // The baseline, then `run` (the command): a store reader lets the
    // command's first write continue the transaction its baseline was read in.
    virtual CommandBaseline baselineAround(const std::function<void()>& run) const;
    // The same; a store reader also reads into `after` the state that the
    // command's first transaction commits, when that transaction took the
    // baseline's over (the reader fills nothing otherwise).
    virtual CommandBaseline baselineAround(const std::function<void()>& run, StateAfterCommand& after) const;
    // The state as writeJson writes it, with pending_jobs as given, and its
    // facts when asked; a reader may write it straight from what it reads.
    virtual void writeEditorState(JsonWriter& w, std::int64_t pendingJobs, StateFacts* facts) const;
    // Writes the state from `after`, as writeEditorState would now, when
    // the store provably holds what it was read from; false, and nothing
    // written, when it may not.
    virtual bool writeStateAfterCommand(JsonWriter& w, std::int64_t pendingJobs, const StateAfterCommand& after,
                                        StateFacts* facts) const;
};

class EditorControl;
struct KeptMap;

// Reads the five single-row tables afresh on every call; keeps nothing.
class StoreStateReader : public StateReader {
public:
    // `core`, when given, is asked for an open that failed where the store
    // could not take its error row: the map then reads as that error, not as
    // the "loading" row left behind.
    explicit StoreStateReader(Storage& storage, const EditorControl* core = nullptr)
        : storage_(storage), core_(core) {}
    EditorState editorState() const override;
    CommandBaseline commandBaseline() const override;
    CommandBaseline baselineAround(const std::function<void()>& run) const override;
    CommandBaseline baselineAround(const std::function<void()>& run, StateAfterCommand& after) const override;
    void writeEditorState(JsonWriter& w, std::int64_t pendingJobs, StateFacts* facts) const override;
    bool writeStateAfterCommand(JsonWriter& w, std::int64_t pendingJobs, const StateAfterCommand& after,
                                StateFacts* facts) const override;

private:
    // The five parts as members of the object the caller has begun.
    void writeMembers(JsonWriter& w, StateFacts* facts) const;
    std::string unstoredOpenFailure() const;
    std::optional<KeptMap> keptMap() const;
    std::optional<EditState> editState() const;
    // The note in place of the stored one, whose serial is given, as the
    // core says it (the window reads the same through the C interface).
    std::optional<ShownNote> shownNote(std::int64_t storedSerial) const;

    Storage& storage_;
    const EditorControl* core_ = nullptr;
};

}  // namespace qor_editor::agent
