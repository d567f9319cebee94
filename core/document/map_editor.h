#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/document/map_edit.h"
#include "core/document/open_step.h"
#include "core/document/polygon_trigger_editor.h"
#include "core/document/texture_editor.h"
#include "core/document/water_editor.h"
#include "core/mapfile/data_chunk.h"
#include "core/mapfile/map_file.h"
#include "core/mapfile/script_import.h"
#include "core/terrain/height_brush.h"
#include "core/terrain/passability_command.h"
#include "core/terrain/texture_command.h"
#include "core/terrain/texture_palette.h"
#include "core/terrain/tool_states.h"

namespace qor_editor {

class MapDocument;

// The interactive editing state over the open map: the tool and placement
// settings, the selection, the gesture in progress, the tool settings of the
// terrain tools and the note. One lives as long as the core; each opened map
// (or none) is attached with open. Every map edit command goes through run,
// which never throws for ordinary input: a refusal is a false result and a
// note.
class MapEditor {
public:
    enum class RoadKind : int32_t { none = 0, road = 1, bridge = 2 };

    // What the editor asks of the loaded game. roadKind and defaultRoad must
    // be set before a road tool is chosen (calling an empty one throws
    // std::bad_function_call); an empty clock means strokes get no times.
    struct Game {
        std::function<RoadKind(const std::string&)> roadKind;
        std::function<std::string(bool bridge)> defaultRoad;
        std::function<int64_t()> now;
    };

    // What a note tells beyond its text, for the words that follow it.
    enum class NoteWord {
        plain,
        strokeEnd,       // where the store ended a stroke
        editsDiscarded,  // an open or a game dropped a map's unsaved edits
    };

    // What the store publishes. The store writer compares it with the copy
    // it wrote last, so every member takes part in the equality.
    struct State {
        std::string tool = "object";
        std::string templateName;
        std::string roadType;
        std::string team;
        double angle = 0;  // degrees
        bool picker = false;
        std::optional<PolygonPoint> pending;
        std::optional<PolygonPoint> roadStart;
        std::string gesture;
        PolygonPoint drag;
        std::string note;
        std::string noteKind;  // "info", "error" or "" with an empty note
        int64_t noteSerial = 0;
        NoteWord noteWord = NoteWord::plain;
        std::vector<int64_t> selection;  // in selection order
        int64_t selectionRevision = 0;
        uint64_t clipboardCount = 0;
        PolygonTriggerState polygons;
        WaterToolState water;
        HeightToolState heights;
        TextureToolState texture;
        PassabilityToolState passability;
        std::optional<PolygonPoint> rampFrom;
        PolygonPoint rampTo;

        bool operator==(const State&) const = default;

        bool polygonTriggersVisible() const;
        bool waterAreasVisible() const;
        bool passabilityVisible() const;
        bool heightTool() const;
        bool textureTool() const;
    };

    // One copied object; the offset is from the centre of the copied set, so
    // a paste can put the set anywhere. The clipboard outlives maps.
    struct Clip {
        MapObject object;
        PolygonPoint offset;
    };

    explicit MapEditor(Game game);
    MapEditor(const MapEditor&) = delete;
    MapEditor& operator=(const MapEditor&) = delete;

    // What a run of commands changes in the editor besides the map, kept so
    // that a run the store could not record is taken back with the map. A
    // stroke open before the run stays while the map keeps its open step,
    // and ends, saying so, where the map ends that step; one begun in the
    // run goes with the step the map abandons.
    struct Memory {
        State state;
        std::vector<Clip> clipboard;
        std::vector<std::string> teams;
        std::optional<PolygonPoint> pressPoint;
        std::vector<int64_t> pressedIds;
        bool leftNote = false;
        bool toolHint = false;
        bool strokeOpen = false;
        std::string strokeEndNote;  // what to say if the map ends the stroke there
    };
    Memory remember() const;
    // `step`: what the map made of the step of the stroke open before the run.
    void restore(Memory memory, OpenStepTakenBack step);

    const State& state() const { return state_; }
    MapDocument* document() const { return document_; }
    const std::vector<std::string>& teams() const { return teams_; }
    PolygonPoint viewCentre() const { return viewCentre_; }
    const std::vector<Clip>& clipboard() const { return clipboard_; }
    // The clock time for pacing brush steps; none without a clock.
    std::optional<int64_t> clockTime() const;

    // Attaches a map (or none) and resets the interaction; the tool, its
    // settings, the placement settings, the clipboard and a tool's hint carry
    // over. Any other note told of the map before and goes when a map opens.
    void open(MapDocument* document, std::vector<std::string> teams, const std::string& defaultOwner,
              float centreX, float centreY);
    // After the map's sides changed.
    void setTeams(std::vector<std::string> teams, const std::string& defaultOwner);
    // The game's texture classes; the texture to paint with is only taken
    // while none is chosen.
    void setTexturePalette(TexturePalette palette, const std::string& texture);
    const TexturePalette& texturePalette() const { return palette_; }

    // Every call counts as a new note, the same text again included, so a
    // repeated refusal still reads as new. An empty text has no level.
    void setNote(const std::string& text, const std::string& level, NoteWord word = NoteWord::plain);
    void clearNote() { setNote("", "info"); }
    // A note shown again as it was: a tool's hint stays one.
    void putBackNote(const std::string& text, const std::string& level, bool toolHint) {
        setNote(text, level);
        toolHint_ = toolHint;
    }

    // The two ways a tool's outcome (ok, text, error) becomes the note; both
    // return the ok flag. Brushes and textures leave the note alone without a
    // text; polygon, water and start-position tools also show a bare error,
    // which clears the note.
    bool notedAsTexture(bool ok, const std::string& text, bool error);
    bool notedAsPolygon(bool ok, const std::string& text, bool error);
    // After a polygon-trigger or water command: its outcome is noted, and a
    // polygon trigger it left selected takes the place of the object
    // selection when the command succeeded or none was selected before.
    bool polygonCommandDone(bool polygonSelectedBefore, bool ok, const std::string& text, bool error);
    // After a start-position command: the waypoint it placed or moved (0
    // for none) becomes the selection when it succeeded.
    bool startPositionDone(bool ok, const std::string& text, bool error, int64_t objectId);

    // Every edit record has an apply overload; whether it needs a map is
    // commands::needsMap.
    bool run(const MapEdit& command);
    // The frame of every command: refuses with "No map is open" when the
    // command needs a map and none is attached, else runs the effect; then
    // clears a note the change made stale, prunes the selection after a map
    // change and keeps the polygon draft and its water height in step with
    // the tool. Returns the effect's result.
    bool run(bool needsMap, const std::function<bool()>& effect);

    // --- selection ---------------------------------------------------------
    // Keeps the live objects among ids, once each, in the given order.
    void select(const std::vector<int64_t>& ids);
    bool selected(int64_t id) const;
    // Drops what no longer names a live object.
    void prune();
    // The mean position of the live objects among ids; the view centre when
    // none is live.
    PolygonPoint middle(const std::vector<int64_t>& ids) const;
    // Places the chosen template at a point with the placement angle and
    // owner and selects it alone.
    bool placeAt(PolygonPoint point);

    // --- clipboard and group edits ------------------------------------------
    // These and the gesture steps below work on the attached document; run
    // refuses the commands that reach them while none is attached.
    // The objects among ids in map order, each road with both its ends;
    // waypoints are only counted. Offsets are from the centre of the copies.
    std::vector<Clip> copy(const std::vector<int64_t>& ids, std::size_t& waypoints) const;
    // One undo step placing every clip around (x, y); the copies become the
    // selection and the note is verb and count.
    bool paste(const std::vector<Clip>& clips, const char* verb, float x, float y);
    // Where a duplicate of the selection goes: beside it, down and right.
    PolygonPoint duplicateAt() const;
    // The refusal of the first clip that would land off the map around (x, y).
    std::string landingRefusal(const std::vector<Clip>& clips, PolygonPoint at) const;
    // A non-empty refusal becomes the error note: true when there is one.
    bool refusedWith(const std::string& refusal);
    // One undo step running change on every selected object; true when any
    // change did something.
    bool forSelection(const char* verb, const std::function<bool(int64_t)>& change);
    bool undoOrRedo(bool undo);

    // --- gestures -----------------------------------------------------------
    bool pressTextureTool(std::optional<PolygonPoint> point);
    bool releaseHeightTool(const std::string& gesture);
    bool releaseTextureTool();
    bool releasePassabilityTool();
    // A terrain stroke in progress keeps the map-changing tool commands out.
    bool strokeOpen() const;
    // What a stroke open now that a take-back ends says of itself.
    std::string strokeEndNote() const;
    // Whether a note is what a stroke's end says (of any tool).

    // --- tool and placement settings ---------------------------------------
    // Forgets a half-made placement: the picker, the pending point and the
    // first click of a road.
    void placementReset();
    void cancelPlacement() { placementReset(); }
    void useObjectTool();
    void useWaypointTool();
    void useRoadTool(bool bridge, const std::string& type);
    void setPlacementAngle(double degrees);
    void showPicker();
    // Tool indexes 0 to 4; throws std::out_of_range above that.
    void useHeightTool(int32_t index);
    void useTextureTool(int32_t index);
    void usePassabilityTool();
    void usePolygonTriggerTool();
    void showPolygonTriggers(bool shown);
    void useWaterTool();
    void chooseWaterToolMode(int32_t mode);

    // --- single-object and WorldInfo edits ----------------------------------
    // Refused with "No map is open" without a document.
    bool placeObject(const std::string& templateName, float x, float y, float angle,
                     const std::string& owner);
    bool moveObject(int64_t id, float x, float y);
    // Why a place (with its owner) or a move to a point cannot be made on the
    // open map: an owner that names none of its teams (empty is no owner), a
    // point off the map. Empty when it can, or when no map is open.
    std::string placeRefusal(const std::string* owner, float x, float y) const;
    // The same, said as the note: true when there is a reason.
    bool refusedPlace(const std::string* owner, float x, float y);
    // Why the edit cannot be made for a point it puts on the open map: an
    // owner or point of a place, a point of a move, paste or right click,
    // the copies of a duplicate, the points of a polygon trigger or water
    // area (moved by an offset: where they land). Empty when it can, or when
    // no map is open.
    std::string placeRefusal(const MapEdit& edit) const;
    // Why a press or drag cannot go to the stroke it would start or go on:
    // a brush (height, paint, passability) that reaches no cell of the map,
    // or a ramp end off it. Empty when it can, or when no map is open.
    std::string pointerRefusal(const commands::Press& press) const;
    std::string pointerRefusal(const commands::Drag& drag) const;
    bool rotateObject(int64_t id, float angle);
    bool deleteObject(int64_t id);
    bool setWorldInfo(const DictValue& value);
    bool unsetWorldInfo(const std::string& name);

private:
    // The usage hint of the tool just chosen: unlike every other note it
    // still holds when another map opens.
    void setToolHint(const std::string& text);
    bool apply(const commands::PlaceObject& command);
    bool apply(const commands::MoveObject& command);
    bool apply(const commands::RotateObject& command);
    bool apply(const commands::DeleteObject& command);
    bool apply(const commands::Undo& command);
    bool apply(const commands::Redo& command);
    bool apply(const commands::Press& command);
    bool apply(const commands::Drag& command);
    bool apply(const commands::Release& command);
    bool apply(const commands::RightClick& command);
    bool apply(const commands::DeleteSelection& command);
    bool apply(const commands::RotateSelection& command);
    bool apply(const commands::Copy& command);
    bool apply(const commands::Paste& command);
    bool apply(const commands::Duplicate& command);
    bool apply(const commands::Cancel& command);
    bool apply(const commands::SelectAll& command);
    bool apply(const commands::UseObjectTool& command);
    bool apply(const commands::ChooseTemplate& command);
    bool apply(const commands::UseWaypointTool& command);
    bool apply(const commands::UseRoadTool& command);
    bool apply(const commands::SetPlacementOwner& command);
    bool apply(const commands::SetPlacementAngle& command);
    bool apply(const commands::ShowPicker& command);
    bool apply(const commands::CancelPlacement& command);
    bool apply(const commands::ClearNote& command);
    bool apply(const commands::SetSelection& command);
    bool apply(const commands::SetOwner& command);
    bool apply(const commands::SetHeight& command);
    bool apply(const commands::SetAngle& command);
    bool apply(const commands::SetProperty& command);
    bool apply(const commands::UnsetProperty& command);
    bool apply(const commands::LinkWaypoints& command);
    bool apply(const SetWorldInfo& command);
    bool apply(const UnsetWorldInfo& command);
    bool apply(const ImportScripts& command);
    bool apply(const PolygonTriggerEdit& command);
    bool apply(const WaterEdit& command);
    bool apply(const StartPositionEdit& command);
    bool apply(const HeightEdit& command);
    bool apply(const PassabilityCommand& command);
    bool apply(const TextureCommand& command);
    bool pressHeightTool(std::optional<PolygonPoint> point);
    // The brush of a height tool's name ("raise" for any but the other three).
    static HeightTool heightToolNamed(const std::string& tool);
    // The point-off-the-map note when `reaches` is false.
    std::string brushRefusal(bool reaches, PolygonPoint point) const;
    bool pressPassabilityTool(std::optional<PolygonPoint> point);
    // Ends a stroke whose release never came, closing its undo step.
    void endOpenStroke();
    bool rightClickWaypoint(PolygonPoint point, const std::vector<int64_t>& ids);
    bool rightClickRoad(PolygonPoint point);
    // Runs body as one undo step of the document; the step is closed on
    // every way out, so the history stays balanced.
    template <class Body>
    void inOneStep(Body&& body);
    // The importer's outcome always replaces the note; an empty message
    // clears it.
    bool notedImport(bool changed, bool isError, const std::string& message);
    bool requireMap();

    // What run does around every command: note upkeep, selection pruning and
    // the polygon draft rules.
    void finishRun(const std::string& toolBefore, bool revisionChanged);
    bool hasTeam(const std::string& name) const;
    static std::string noTeamNote(const std::string& team);

    Game game_;
    PolygonTriggerEditor polygonTriggerEditor_;
    WaterEditor waterEditor_;
    ScriptsImporter scriptsImporter_;
    std::optional<HeightStroke> heightStroke_;
    TexturePalette palette_;
    std::optional<TextureStroke> textureStroke_;
    std::optional<PassabilityStroke> passabilityStroke_;
    MapDocument* document_ = nullptr;
    std::vector<std::string> teams_;
    PolygonPoint viewCentre_;
    State state_;
    std::vector<Clip> clipboard_;
    std::optional<PolygonPoint> pressPoint_;
    std::vector<int64_t> pressedIds_;
    bool leftNote_ = false;
    // The note is the chosen tool's usage hint, which holds on any map.
    bool toolHint_ = false;
};

template <class Body>
void MapEditor::inOneStep(Body&& body) {
    document_->begin();
    try {
        body();
    } catch (...) {
        document_->commit();
        throw;
    }
    document_->commit();
}

}  // namespace qor_editor
