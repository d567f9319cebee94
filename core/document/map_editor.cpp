/*
 * Carries out edit records against the open map and the tool state, and reports back through a
 * note. A record enters run, which refuses it when it needs a map and none is open, then
 * dispatches to the apply overload for its type. Whatever happened, finishRun then brings note,
 * selection and polygon draft in line with the tool and the map. The map is borrowed through
 * document_, which is null while none is open, and its revision before and after tells whether the
 * command changed it. The returned bool says whether the command took effect; the wording for the
 * user travels in state_.note.
 */
#include "core/document/map_editor.h"

#include <algorithm>
#include <initializer_list>
#include <numbers>
#include <stdexcept>
#include <utility>
#include <variant>

#include "core/document/document_error.h"
#include "core/document/height_editor.h"
#include "core/document/map_document.h"
#include "core/document/start_position_editor.h"

namespace qor_editor {

namespace {

// Compares text, not pointers: std::string against const char* goes by content, so case and
// spelling must match exactly.
bool isOneOf(const std::string& word, std::initializer_list<const char*> words) {
    for (const char* candidate : words) {
        if (word == candidate) {
            return true;
        }
    }
    return false;
}

// The open map as the script importer sees it.
class DocumentScripts final : public ScriptsImportTarget {
public:
    explicit DocumentScripts(MapDocument& document) : document_(document) {}

    uint16_t sidesListVersion() const override { return document_.sidesListVersion; }
    // The view points into the document's own body, so it must not be read again once
    // changeSidesList has put in a new one.
    std::string_view sidesListBody() const override { return document_.sidesList; }
    const std::map<uint32_t, std::string>& nameTable() const override { return document_.names.names(); }
    const std::vector<MapSide>& sides() const override { return document_.file.sides; }
    const std::vector<std::vector<DictValue>>& teams() const override { return document_.file.teams; }
    uint32_t sidesListNameId(const std::string& name) override { return document_.sidesListNameId(name); }
    std::string encodeSidesListDict(const std::vector<DictValue>& dict) override {
        return document_.encodeSidesListDict(dict);
    }
    void changeSidesList(std::string body) override { document_.changeSidesList(std::move(body)); }

private:
    // Borrowed: the adapter lives on the stack of one import and must not outlive the document.
    MapDocument& document_;
};

}  // namespace

// --- State -----------------------------------------------------------------

bool MapEditor::State::polygonTriggersVisible() const {
    // The tool shows the areas without touching polygons.shown, so leaving the tool brings back
    // what the user had chosen.
    return polygons.shown || tool == "polygon";
}

bool MapEditor::State::waterAreasVisible() const {
    return polygons.shown || tool == "polygon" || tool == "water";
}

bool MapEditor::State::passabilityVisible() const {
    return passability.overlay || tool == "passability";
}

bool MapEditor::State::heightTool() const {
    // These words must stay the same as the table in useHeightTool, which is what writes them into
    // state_.tool.
    return isOneOf(tool, {"raise", "lower", "plateau", "smooth", "ramp"});
}

bool MapEditor::State::textureTool() const {
    // The same five words as the choices in useTextureTool; a word added to only one of the two
    // would not count as a texture tool here.
    return isOneOf(tool, {"paint", "fill", "eyedropper", "blend", "cliff_texture"});
}

// --- life cycle --------------------------------------------------------------

MapEditor::MapEditor(Game game) : game_(std::move(game)) {}

// A null document means that no map is open any more. Everything that refers to objects or points
// of the old map is dropped; the chosen tool, its settings and the clipboard stay.
void MapEditor::open(MapDocument* document, std::vector<std::string> teams, const std::string& defaultOwner,
                     float centreX, float centreY) {
    document_ = document;
    viewCentre_ = PolygonPoint{centreX, centreY};
    // The selection revision moves only when there was something to clear, so opening a map with
    // nothing selected does not look like a change.
    if (!state_.selection.empty()) {
        state_.selection.clear();
        ++state_.selectionRevision;
    }
    state_.pending.reset();
    state_.roadStart.reset();
    state_.rampFrom.reset();
    state_.picker = false;
    state_.gesture.clear();
    state_.drag = PolygonPoint{};
    state_.polygons.selected.reset();
    // -1 means that no point of a polygon is selected; 0 would be its first point.
    state_.polygons.point = -1;
    state_.polygons.draft.clear();
    pressedIds_.clear();
    pressPoint_.reset();
    // A stroke's open step belongs to the map it was made on, which may be
    // gone by now; the stroke is only forgotten.
    heightStroke_.reset();
    textureStroke_.reset();
    passabilityStroke_.reset();
    // Whatever was said of the map before (a road begun on it, an undo, a
    // save, a refusal) is not news of the map now open; only the chosen
    // tool's hint still fits it.
    if (document != nullptr && !toolHint_ && !state_.note.empty()) {
        setNote("", "info");
    }
    setTeams(std::move(teams), defaultOwner);
}

MapEditor::Memory MapEditor::remember() const {
    // The strokes themselves are not copied, only whether one was open and the note that would
    // explain its end. restore can therefore keep or drop a running stroke, but never bring one
    // back.
    return Memory{state_,    clipboard_, teams_,       pressPoint_,    pressedIds_,
                  leftNote_, toolHint_,  strokeOpen(), strokeEndNote()};
}

// Puts back the editor's side only; the document is not touched here. The step argument decides
// what becomes of a brush stroke that was open when the memory was taken.
void MapEditor::restore(Memory memory, OpenStepTakenBack step) {
    state_ = std::move(memory.state);
    clipboard_ = std::move(memory.clipboard);
    teams_ = std::move(memory.teams);
    pressPoint_ = memory.pressPoint;
    pressedIds_ = std::move(memory.pressedIds);
    leftNote_ = memory.leftNote;
    toolHint_ = memory.toolHint;
    // Both conditions count: a stroke begun after the memory was taken is dropped even under kept,
    // because the restored state knows nothing of it.
    if (step == OpenStepTakenBack::kept && memory.strokeOpen) {
        return;
    }
    heightStroke_.reset();
    textureStroke_.reset();
    passabilityStroke_.reset();
    if (step == OpenStepTakenBack::ended && memory.strokeOpen) {
        // The drags the store took were answered as done and stay; the
        // stroke takes no more, so what the user sees is what it holds.
        state_.gesture.clear();
        // Has to come after the members are restored: setNote writes the note, leftNote_ and
        // toolHint_, and the remembered values would otherwise overwrite them.
        setNote(memory.strokeEndNote, "error", NoteWord::strokeEnd);
    }
}

void MapEditor::setTeams(std::vector<std::string> teams, const std::string& defaultOwner) {
    // The list is replaced before hasTeam reads it. A placement owner that also exists in the new
    // list is kept; otherwise the default is taken, without being checked against the list.
    teams_ = std::move(teams);
    if (!hasTeam(state_.team)) {
        state_.team = defaultOwner;
    }
}

void MapEditor::setTexturePalette(TexturePalette palette, const std::string& texture) {
    palette_ = std::move(palette);
    // Only an empty choice is filled in. A texture picked earlier stays, even if the new palette
    // does not hold it.
    if (state_.texture.texture.empty()) {
        state_.texture.texture = texture;
    }
}

bool MapEditor::hasTeam(const std::string& name) const {
    return std::find(teams_.begin(), teams_.end(), name) != teams_.end();
}

// --- notes -------------------------------------------------------------------

void MapEditor::setNote(const std::string& text, const std::string& level, NoteWord word) {
    state_.note = text;
    // An empty text also empties the kind, so setNote("", "info") leaves no trace of a level.
    state_.noteKind = text.empty() ? std::string() : level;
    // Rises on each call, even for the same text, so a refusal repeated word for word still counts
    // as a new note.
    ++state_.noteSerial;
    state_.noteWord = word;
    // Tells finishRun that the running command spoke for itself, so its note is not cleared as
    // outdated. Clearing a note counts as well.
    leftNote_ = true;
    toolHint_ = false;
}

void MapEditor::setToolHint(const std::string& text) {
    setNote(text, "info");
    // Must follow setNote, which resets the flag. The mark lets the hint survive open, where other
    // notes are cleared.
    toolHint_ = true;
}

bool MapEditor::notedAsTexture(bool ok, const std::string& text, bool error) {
    // Without text the earlier note stays, even on an error. The result is passed through so that
    // callers can return it directly.
    if (!text.empty()) {
        setNote(text, error ? "error" : "info");
    }
    return ok;
}

bool MapEditor::notedAsPolygon(bool ok, const std::string& text, bool error) {
    // Differs from notedAsTexture in one case: an error without text still reaches setNote, which
    // then wipes the earlier note and its kind.
    if (!text.empty() || error) {
        setNote(text, error || text.empty() ? "error" : "info");
    }
    return ok;
}

bool MapEditor::polygonCommandDone(bool polygonSelectedBefore, bool ok, const std::string& text, bool error) {
    notedAsPolygon(ok, text, error);
    // Keeps objects and a polygon from being selected together. The objects give way after a
    // success, or when the command selected a polygon where none was before. A failed command on a
    // polygon that was selected already leaves them alone.
    if (state_.polygons.selected && (ok || !polygonSelectedBefore)) {
        select({});
    }
    return ok;
}

bool MapEditor::startPositionDone(bool ok, const std::string& text, bool error, int64_t objectId) {
    notedAsPolygon(ok, text, error);
    // An id of 0 means that there is no object to select.
    if (ok && objectId != 0) {
        select({objectId});
    }
    return ok;
}

std::optional<int64_t> MapEditor::clockTime() const {
    // The game may come without a clock; the caller then gets no time at all instead of a made-up
    // 0.
    if (!game_.now) {
        return std::nullopt;
    }
    return game_.now();
}

// --- run ---------------------------------------------------------------------

bool MapEditor::run(const MapEdit& command) {
    // The visit picks the apply overload by the static type of the alternative, so a record added
    // to MapEdit does not compile until it has one.
    return run(commands::needsMap(command),
               [&] { return std::visit([this](const auto& edit) { return apply(edit); }, command); });
}

bool MapEditor::run(bool needsMap, const std::function<bool()>& effect) {
    // Cleared before the effect runs, since any setNote inside it raises the flag again for
    // finishRun to read.
    leftNote_ = false;
    const std::string toolBefore = state_.tool;
    bool result = false;
    bool revisionChanged = false;
    if (document_ == nullptr && needsMap) {
        setNote("No map is open", "error");
    } else {
        const uint64_t revisionBefore = document_ != nullptr ? document_->revision : 0;
        try {
            // Only DocumentError becomes a note. Other exceptions, such as the out_of_range of a
            // bad tool index, leave run and skip finishRun.
            result = effect();
        } catch (const DocumentError& error) {
            // The document left itself as it was; what it could not store is
            // the user's to know.
            setNote(error.what(), "error");
            result = false;
        }
        // Tests for a difference, not an increase, and also after a caught error, so the state
        // below follows whatever revision the document now has.
        revisionChanged = document_ != nullptr && document_->revision != revisionBefore;
    }
    finishRun(toolBefore, revisionChanged);
    return result;
}

void MapEditor::finishRun(const std::string& toolBefore, bool revisionChanged) {
    const bool toolChanged = state_.tool != toolBefore;
    // A tool change or a map change clears a note that no longer fits,
    // unless this very command left one.
    if (toolChanged && !leftNote_ && !state_.note.empty()) {
        setNote("", "info");
    }
    if (revisionChanged) {
        prune();
        // Example: a successful moveObject says nothing, so an older note disappears here, while
        // setWorldInfo leaves its own text and keeps it.
        if (!leftNote_ && !state_.note.empty()) {
            setNote("", "info");
        }
    } else if (document_ != nullptr && strokeOpen()) {
        // Inside a stroke's open step the map changes without a new
        // revision (a delete while the brush is down joins the stroke's
        // step), so the selection is kept live here too.
        prune();
    }
    // Only these two tools collect points one by one. Water mode 1 traces an area from a single
    // click and has no draft.
    const bool drawing = state_.tool == "polygon" || (state_.tool == "water" && state_.water.mode == 0);
    // The tool change is tested on its own because polygon and water mode 0 both draw: points
    // begun for a trigger must not end up in a water area.
    if (!drawing || toolChanged) {
        state_.polygons.draft.clear();
    }
    // On leaving an area tool with the triggers hidden, a polygon the new tool would not show is
    // deselected. From water to polygon it stays; from polygon to water it stays only if it is
    // water.
    if (toolChanged && (toolBefore == "water" || toolBefore == "polygon") && state_.polygons.selected &&
        !state_.polygons.shown) {
        bool keep = state_.tool == "polygon";
        if (!keep && state_.tool == "water" && document_ != nullptr) {
            const MapPolygon* polygon = document_->findPolygon(*state_.polygons.selected);
            // A selected polygon that the map no longer holds comes back as null and is let go
            // like a plain trigger.
            keep = polygon != nullptr && polygon->water;
        }
        if (!keep) {
            state_.polygons.selected.reset();
            state_.polygons.point = -1;
        }
    }
    if (state_.tool == "water") {
        // Copied after each command, so a new water height reaches a draft in progress; with other
        // tools the draft has no height.
        state_.polygons.draftHeight = state_.water.height;
    } else {
        state_.polygons.draftHeight.reset();
    }
    state_.clipboardCount = clipboard_.size();
}

// --- the edit records -----------------------------------------------------------

bool MapEditor::apply(const commands::PlaceObject& command) {
    return placeObject(command.templateName, command.x, command.y, command.angle, command.owner);
}

bool MapEditor::apply(const commands::MoveObject& command) {
    return moveObject(command.id, command.x, command.y);
}

bool MapEditor::apply(const commands::RotateObject& command) {
    return rotateObject(command.id, command.angle);
}

bool MapEditor::apply(const commands::DeleteObject& command) {
    return deleteObject(command.id);
}

bool MapEditor::apply(const commands::UseObjectTool&) {
    useObjectTool();
    return true;
}

bool MapEditor::apply(const commands::ChooseTemplate& command) {
    // placementReset is not called here because it would also drop the pending point, which is
    // still needed below.
    state_.tool = "object";
    state_.templateName = command.templateName;
    state_.picker = false;
    state_.roadStart.reset();
    // A right-click with no template chosen left its point waiting for one.
    if (state_.pending && document_ != nullptr) {
        // Copied and cleared before placing, so that the same right-click cannot be placed a
        // second time by the next choice of template.
        const PolygonPoint point = *state_.pending;
        state_.pending.reset();
        placeAt(point);
    }
    // Choosing the template has succeeded, whatever becomes of the waiting placement.
    return true;
}

bool MapEditor::apply(const commands::UseWaypointTool&) {
    useWaypointTool();
    return true;
}

bool MapEditor::apply(const commands::UseRoadTool& command) {
    useRoadTool(command.bridge, command.type);
    return true;
}

bool MapEditor::apply(const commands::SetPlacementOwner& command) {
    // Without a map there are no teams to check against, so any name is kept.
    if (document_ != nullptr && !hasTeam(command.owner)) {
        setNote(noTeamNote(command.owner), "error");
        return false;
    }
    state_.team = command.owner;
    return true;
}

bool MapEditor::apply(const commands::SetPlacementAngle& command) {
    setPlacementAngle(command.angle);
    return true;
}

bool MapEditor::apply(const commands::ShowPicker&) {
    showPicker();
    return true;
}

bool MapEditor::apply(const commands::CancelPlacement&) {
    cancelPlacement();
    return true;
}

bool MapEditor::apply(const commands::ClearNote&) {
    clearNote();
    return true;
}

bool MapEditor::apply(const SetWorldInfo& command) {
    return setWorldInfo(command.value);
}

bool MapEditor::apply(const UnsetWorldInfo& command) {
    return unsetWorldInfo(command.key);
}

bool MapEditor::apply(const ImportScripts& command) {
    // document_ is not null when the record comes through run: ImportScripts keeps the default
    // kNeedsMap of true.
    DocumentScripts target(*document_);
    try {
        const ScriptsImportResult result = scriptsImporter_.run(command.path, command.player, target);
        return notedImport(result.changed, result.isError, result.message);
    } catch (const ChunkError& error) {
        // The spliced SidesList did not read back; the document kept the old one.
        return notedImport(false, true, std::string("scripts.import: ") + error.what());
    }
}

bool MapEditor::notedImport(bool changed, bool isError, const std::string& message) {
    setNote(message, isError ? "error" : "info");
    // Returns changed rather than the absence of an error: an import that went well but altered
    // nothing gives false.
    return changed;
}

// Repeats the check and wording of run, so the object and WorldInfo methods below hold even when
// they are run as an effect that was not marked as needing a map.
bool MapEditor::requireMap() {
    if (document_ == nullptr) {
        setNote("No map is open", "error");
        return false;
    }
    return true;
}

// --- tool and placement settings ---------------------------------------------

void MapEditor::placementReset() {
    // Drops half-finished placements: a waiting point or a road's first end would otherwise be
    // completed under a tool it was not meant for.
    state_.picker = false;
    state_.pending.reset();
    state_.roadStart.reset();
}

void MapEditor::useObjectTool() {
    state_.tool = "object";
    placementReset();
}

void MapEditor::useWaypointTool() {
    state_.tool = "waypoint";
    placementReset();
}

void MapEditor::useRoadTool(bool bridge, const std::string& type) {
    state_.tool = bridge ? "bridge" : "road";
    if (!type.empty()) {
        // A named type is taken as given, without a check that it fits the bridge flag.
        state_.roadType = type;
    } else {
        const RoadKind wanted = bridge ? RoadKind::bridge : RoadKind::road;
        // Example: with a road type chosen, asking for the bridge tool replaces it by the default
        // bridge. Going back then gives the default road, as the earlier type is not remembered.
        if (game_.roadKind(state_.roadType) != wanted) {
            state_.roadType = game_.defaultRoad(bridge);
        }
    }
    placementReset();
}

void MapEditor::setPlacementAngle(double degrees) {
    // Stored in degrees as given; nothing here wraps it into one full turn.
    state_.angle = degrees;
}

void MapEditor::showPicker() {
    state_.picker = true;
}

void MapEditor::useHeightTool(int32_t index) {
    // The order is the numbering of HeightEdit's tool value, which apply casts to this index.
    // Reordering the words would switch on the wrong tool.
    static const char* const tools[] = {"raise", "lower", "plateau", "smooth", "ramp"};
    if (index < 0 || index > 4) {
        throw std::out_of_range("height tool index out of range");
    }
    state_.tool = tools[index];
    placementReset();
    // The hint also marks the command as having left a note, without which finishRun would clear
    // the text because the tool changed.
    setToolHint(index == 4 ? "Press at one end of the ramp and release at the other"
                           : "Press and drag on the ground; the whole stroke is one undo step");
}

void MapEditor::useTextureTool(int32_t index) {
    struct Choice {
        const char* tool;
        const char* note;
    };
    static const Choice choices[] = {
        {"paint",
         "Press and drag on the ground to paint; the edges are blended when you release (one undo step)"},
        {"fill", "Click a region of one texture: it takes the texture to paint with"},
        {"eyedropper", "Click the ground: its texture becomes the one to paint with"},
        {"blend", "Click a region of one texture: its edges are blended outward"},
        {"cliff_texture",
         "Click a cliff: its texture is stretched along the slope over the steep cells of that texture"},
    };
    // The limit is the last index of the five choices and has to grow with the table, or a new
    // entry could not be reached.
    if (index < 0 || index > 4) {
        throw std::out_of_range("texture tool index out of range");
    }
    state_.tool = choices[index].tool;
    placementReset();
    setToolHint(choices[index].note);
}

void MapEditor::usePassabilityTool() {
    state_.tool = "passability";
    placementReset();
    // The wording follows the mode in force at the moment the tool is chosen.
    const char* becomes = state_.passability.mode == PassabilityMode::passable ? "passable" : "impassable";
    setToolHint(std::string("Press and drag on the ground: the cells under the brush become ") + becomes +
                " (one undo step); red cells are impassable");
}

void MapEditor::usePolygonTriggerTool() {
    state_.tool = "polygon";
    placementReset();
    setToolHint(
        "Right-click the polygon trigger's points on the ground; right-click the first one (or Close) to "
        "make it");
}

void MapEditor::showPolygonTriggers(bool shown) {
    state_.polygons.shown = shown;
}

void MapEditor::useWaterTool() {
    state_.tool = "water";
    placementReset();
    setToolHint(state_.water.mode == 1
                    ? "Right-click the ground under the water: the water area is traced where "
                      "its height meets the ground"
                    : "Right-click the water area's points on the ground; right-click the "
                      "first one (or Close) to make it");
}

void MapEditor::chooseWaterToolMode(int32_t mode) {
    state_.water.mode = mode;
    // Points set for one way of making water do not carry over. Choosing mode 0 again clears them
    // too, which finishRun would not do while the tool stays the same.
    state_.polygons.draft.clear();
}

// --- area and terrain tools ---------------------------------------------------

bool MapEditor::apply(const PolygonTriggerEdit& command) {
    // The two words that work with no map open are answered first; everything after them
    // dereferences document_.
    if (std::holds_alternative<UsePolygonTriggerTool>(command)) {
        usePolygonTriggerTool();
        return true;
    }
    if (const auto* show = std::get_if<ShowPolygonTriggers>(&command)) {
        showPolygonTriggers(show->shown);
        return true;
    }
    // Has to be read before the editor runs, because the editor is handed state_.polygons and may
    // change the selection in it.
    const bool selectedBefore = state_.polygons.selected.has_value();
    const PolygonTriggerOutcome outcome = polygonTriggerEditor_.run(command, *document_, state_.polygons);
    return polygonCommandDone(selectedBefore, outcome.changed, outcome.note, outcome.error);
}

bool MapEditor::apply(const WaterEdit& command) {
    // These three only change tool settings and must return before the document is used, as they
    // are allowed without a map.
    if (const auto* height = std::get_if<SetWaterToolHeight>(&command)) {
        state_.water.height = WaterEditor::wholeHeight(height->height);
        return true;
    }
    if (const auto* mode = std::get_if<ChooseWaterToolMode>(&command)) {
        chooseWaterToolMode(mode->mode);
        return true;
    }
    if (std::holds_alternative<UseWaterTool>(command)) {
        useWaterTool();
        return true;
    }
    const bool selectedBefore = state_.polygons.selected.has_value();
    const PolygonTriggerOutcome outcome = waterEditor_.run(command, *document_, state_.polygons);
    return polygonCommandDone(selectedBefore, outcome.changed, outcome.note, outcome.error);
}

bool MapEditor::apply(const StartPositionEdit& command) {
    const StartPositionOutcome outcome = StartPositionEditor::run(command, *document_);
    return startPositionDone(outcome.changed, outcome.note, outcome.error, outcome.waypoint);
}

bool MapEditor::apply(const HeightEdit& command) {
    if (const auto* use = std::get_if<UseHeightTool>(&command)) {
        useHeightTool(static_cast<int32_t>(use->tool));
        return true;
    }
    // Brush settings are taken here, ahead of the stroke check, so they can change while a stroke
    // is open and while no map is.
    if (HeightEditor::configure(command, state_.heights)) {
        return true;
    }
    // An open stroke still holds its undo step, so a separate height edit is refused rather than
    // mixed into it.
    if (strokeOpen()) {
        setNote("Finish the stroke first", "error");
        return false;
    }
    const HeightOutcome outcome = HeightEditor::run(command, *document_, state_.heights);
    return notedAsTexture(outcome.changed, outcome.note, outcome.error);
}

// --- single-object and WorldInfo edits ----------------------------------------

bool MapEditor::placeObject(const std::string& templateName, float x, float y, float angle,
                            const std::string& owner) {
    if (!requireMap()) {
        return false;
    }
    if (refusedPlace(&owner, x, y)) {
        return false;
    }
    const int64_t id = document_->place(templateName, x, y, angle, owner, 0, 0.0f, nullptr);
    // An id of 0 means that nothing was placed, so the selection stays as it was.
    if (id == 0) {
        return false;
    }
    select({id});
    return true;
}

bool MapEditor::moveObject(int64_t id, float x, float y) {
    if (!requireMap()) {
        return false;
    }
    // No owner goes along, as a move changes only the position.
    if (refusedPlace(nullptr, x, y)) {
        return false;
    }
    if (!document_->move(id, x, y)) {
        setNote("No such object", "error");
        return false;
    }
    return true;
}

bool MapEditor::rotateObject(int64_t id, float angle) {
    if (!requireMap()) {
        return false;
    }
    // The angle is in radians here, unlike the degrees of setPlacementAngle.
    if (!document_->rotate(id, angle)) {
        setNote("No such object", "error");
        return false;
    }
    return true;
}

bool MapEditor::deleteObject(int64_t id) {
    if (!requireMap()) {
        return false;
    }
    // The selection is not touched here; finishRun prunes the deleted id afterwards.
    if (!document_->remove(id)) {
        setNote("No such object", "error");
        return false;
    }
    return true;
}

bool MapEditor::setWorldInfo(const DictValue& value) {
    if (!requireMap()) {
        return false;
    }
    if (!document_->hasWorldInfoChunk()) {
        setNote("This map file has no WorldInfo chunk", "error");
        return false;
    }
    // mapName is the one key whose value is checked here; other keys go to the document as they
    // are.
    if (value.name == "mapName") {
        const AsciiText* label = std::get_if<AsciiText>(&value.value);
        if (label == nullptr) {
            setNote("mapName is a string (an ASCII label such as MAP:MyMap)", "error");
            return false;
        }
        for (unsigned char byte : label->text) {
            // Allows 32 (space) to 126 (tilde). A tab (9), a line break (10) or a byte of a
            // multi-byte UTF-8 letter, such as 195, is refused. An empty label passes, since the
            // loop has nothing to check.
            if (byte < 32 || byte > 126) {
                setNote("mapName is a label of plain ASCII letters on one line, such as MAP:MyMap", "error");
                return false;
            }
        }
    }
    const std::string text = value.toString();
    if (document_->setWorldInfo(value)) {
        setNote("WorldInfo: " + value.name + " = " + text, "info");
        return true;
    }
    // Setting the value it already has is no error, but it returns false because the map did not
    // change.
    setNote("WorldInfo's " + value.name + " is " + text + " already", "info");
    return false;
}

bool MapEditor::unsetWorldInfo(const std::string& name) {
    if (!requireMap()) {
        return false;
    }
    if (document_->removeWorldInfo(name)) {
        setNote("WorldInfo: " + name + " removed", "info");
        return true;
    }
    // Removing an absent key is reported as an error, unlike setting a value that is already
    // there.
    setNote("WorldInfo has no " + name, "error");
    return false;
}

}  // namespace qor_editor
