// The map editor's state in the store: the map_editor row, the selection
// rows and the polygon draft, written only when something changed; and the
// note every reader says, which the store's row may not hold.

#include <vector>

#include "core/editor/editor_core.h"

namespace qor_editor {

namespace {

// Maps the state to a row without touching the store. Optional parts are written as a flag plus
// values, and the values mean something only when the flag is true. The revision is left to
// publishEditor.
MapEditorRow editorRow(const MapEditor::State& state) {
    MapEditorRow row;
    // The table holds a single row under this id: publishEditor replaces it and shownNote selects
    // it.
    row.id = 1;
    row.tool = state.tool;
    row.template_name = state.templateName;
    row.road_type = state.roadType;
    row.team = state.team;
    row.angle = state.angle;
    row.picker = state.picker;
    row.pending = state.pending.has_value();
    if (state.pending) {
        row.pending_x = state.pending->x;
        row.pending_y = state.pending->y;
    }
    row.road_start = state.roadStart.has_value();
    if (state.roadStart) {
        row.road_x = state.roadStart->x;
        row.road_y = state.roadStart->y;
    }
    row.gesture = state.gesture;
    row.drag_dx = state.drag.x;
    row.drag_dy = state.drag.y;
    row.note = state.note;
    // An empty note gets no kind, so a reader never sees a kind left over from an earlier note.
    row.note_kind = state.note.empty() ? std::string() : state.noteKind;
    row.note_serial = state.noteSerial;
    row.selection_revision = state.selectionRevision;
    row.selection_count = static_cast<int32_t>(state.selection.size());
    row.clipboard_count = static_cast<int32_t>(state.clipboardCount);
    row.polygons_shown = state.polygons.shown;
    row.polygons_visible = state.polygonTriggersVisible();
    row.polygon_selected = state.polygons.selected.has_value();
    // 0 stands in when nothing is selected; polygon_selected is what tells that from a polygon
    // whose id is 0.
    row.polygon = state.polygons.selected.value_or(0);
    row.polygon_point = state.polygons.point;
    row.polygon_press_x = state.polygons.press.x;
    row.polygon_press_y = state.polygons.press.y;
    row.draft_count = static_cast<int32_t>(state.polygons.draft.size());
    row.water_areas_visible = state.waterAreasVisible();
    row.water_mode = state.water.mode == 1 ? "fill" : "area";
    row.water_height = state.water.height;
    row.brush_shape = state.heights.shape == BrushShape::square ? "square" : "round";
    // Kept in cells and height steps; published in world units.
    row.brush_width = state.heights.width * 10.0;
    row.brush_feather = state.heights.feather * 10.0;
    row.height_strength = state.heights.strength * 0.625;
    row.height_target = state.heights.target * 0.625;
    row.smooth_rate = state.heights.smoothRate;
    row.smooth_radius = state.heights.smoothRadius;
    row.ramp_width = state.heights.rampWidth;
    row.ramp_active = state.rampFrom.has_value();
    // rampTo is not optional, so its value counts only while rampFrom is set.
    if (state.rampFrom) {
        row.ramp_x0 = state.rampFrom->x;
        row.ramp_y0 = state.rampFrom->y;
        row.ramp_x1 = state.rampTo.x;
        row.ramp_y1 = state.rampTo.y;
    }
    row.texture = state.texture.texture;
    row.passability_mode = state.passability.mode == PassabilityMode::passable ? "passable" : "impassable";
    row.passability_shown = state.passability.overlay;
    row.passability_visible = state.passabilityVisible();
    return row;
}

}  // namespace

void EditorCore::publishEditor() {
    const MapEditor::State& state = editor.state();
    if (publishedState && state == *publishedState && state.selectionRevision == publishedSelection) {
        return;
    }
    // The selection rows follow their own revision, so a change of tool or note rewrites the
    // editor row and leaves them alone. publishedSelection moves on only after the insert; if that
    // throws, the next call writes the selection again.
    if (state.selectionRevision != publishedSelection) {
        store.removeAll<MapSelectionRow>();
        std::vector<MapSelectionRow> selection;
        selection.reserve(state.selection.size());
        for (int64_t id : state.selection) {
            selection.push_back(MapSelectionRow{0, id});
        }
        store.insertAll(selection);
        publishedSelection = state.selectionRevision;
    }
    MapEditorRow row = editorRow(state);
    publishPolygonDraft();
    // Taken only once a write is certain, so calls that find nothing changed use up no revision.
    row.revision = storeState.takeRevision();
    store.replace(row);
    publishedState = state;
}

// The store's word holds while the note serial is the one it was stamped with. Stamped at 7, it
// ends as soon as the editor's note reaches 8.
bool EditorCore::storeWordStands() const {
    return storeWord_ && storeWord_->noteSerial == editor.state().noteSerial;
}

bool EditorCore::saysNoteOverStore() const {
    return storeWordStands() || !unshownStoreFailure().empty();
}

std::optional<agent::ShownNote> EditorCore::noteOverStore(int64_t storedSerial) const {
    const MapEditor::State& state = editor.state();
    if (storeWordStands()) {
        // No note came since: the serial stays the store's.
        return agent::ShownNote{"error: " + storeWord_->reason, "error", storedSerial};
    }
    // Equal serials mean the store's row already holds the latest note, so there is nothing to put
    // over it.
    if (unshownStoreFailure().empty() || state.noteSerial == storedSerial) {
        return std::nullopt;
    }
    // A note of the core's own that the store could not take.
    return agent::ShownNote{state.note, state.noteKind, state.noteSerial};
}

agent::ShownNote EditorCore::shownNote() {
    const MapEditor::State& state = editor.state();
    // Starts as the core's own note, which remains the answer when the row is missing or cannot be
    // read.
    agent::ShownNote stored{state.note, state.noteKind, state.noteSerial};
    try {
        const auto rows = store.select<std::string, std::string, int64_t>(
            "map_editor", {"note", "note_kind", "note_serial"}, sql::Query(sql::eq("id", sql::Value(1))));
        if (!rows.empty()) {
            stored = agent::ShownNote{std::get<0>(rows[0]), std::get<1>(rows[0]), std::get<2>(rows[0])};
        }
    } catch (const std::exception&) {
        // A store that cannot be read shows nothing: the core's own note is the word.
    }
    // With serial 5 in the store and 6 in the core, the core's note is shown if a store failure is
    // still unshown; otherwise the store's note stands, unless a standing refusal replaces the
    // text.
    std::optional<agent::ShownNote> over = noteOverStore(stored.serial);
    return over ? std::move(*over) : std::move(stored);
}

void EditorCore::sayStoreRefusal() {
    if (storeRefusal_) {
        // Stamped with the current note's serial, which is what makes storeWordStands true until
        // another note arrives.
        storeWord_ = StoreWord{storeRefusal_->reason, editor.state().noteSerial};
    }
}

void EditorCore::lineTakenSince(uint64_t writeCommits) {
    if (storeWord_ && !storeWordStands()) {
        storeWord_.reset();  // a later note took its place
    }
    // writeCommits is the count from before the line ran. A different count with no refusal
    // pending means the store has taken a write since, so the old complaint no longer applies.
    if (store.writeCommits() != writeCommits && !storeRefusal_) {
        storeWord_.reset();
    }
}

// Rewrites all the points when any differs. Until a draft has been published even an empty one
// goes through, which clears rows already in the table.
void EditorCore::publishPolygonDraft() {
    const std::vector<PolygonPoint>& draft = editor.state().polygons.draft;
    if (publishedDraft && draft == *publishedDraft) {
        return;
    }
    store.removeAll<MapPolygonDraftRow>();
    std::vector<MapPolygonDraftRow> points;
    points.reserve(draft.size());
    for (const PolygonPoint& point : draft) {
        points.push_back(MapPolygonDraftRow{0, point.x, point.y});
    }
    store.insertAll(points);
    publishedDraft = draft;
}

}  // namespace qor_editor
