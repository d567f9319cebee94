/*
 * Turns a press, its drags and its release into one result, with state_.gesture as the thread
 * between the calls: the press names the gesture, the first drag turns a "press_" name into its
 * moving form, and the release reads the name, clears it and acts on it. Brush, paint and
 * passability strokes open a document step at the press and hold it in an optional stroke until
 * the release commits it, so begin and commit must pair on each way out. Ramps and object moves
 * only gather points while dragging and edit the map at the release. Right-clicks stand outside
 * this cycle and branch on the current tool.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/document/height_editor.h"
#include "core/document/map_document.h"
#include "core/document/map_editor.h"
#include "core/document/passability_editor.h"
#include "core/document/polygon_trigger_mouse.h"
#include "core/document/texture_editor.h"

// The four pointer commands of the map view: press, drag, release and
// right-click. The view picks (the world point and the objects under the
// pointer); the editor turns that into strokes, clicks, grabs, selection,
// moves and placement.

namespace qor_editor {

namespace {

// Searching backwards from position 0 can only match at the very start, so the rest of the text is
// not scanned.
bool startsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

}  // namespace

// Asks the stroke objects, not the gesture name, because a release clears the name before it
// closes the stroke. A ramp being drawn has no stroke object and does not count.
bool MapEditor::strokeOpen() const {
    return heightStroke_.has_value() || textureStroke_.has_value() || passabilityStroke_.has_value();
}

namespace {
// Starts with a colon because a tool name goes in front. As a string_view it has to be turned into
// a std::string before it can be joined with +.
constexpr std::string_view kRest =
    ": the rest of the stroke was not made, as the store could not record it; the stroke ends at its last "
    "drag the store took";
}  // namespace

// Must be called while the stroke still exists, since the tool and texture names come from it. A
// paint stroke with texture "Sand" gives "Paint Sand: the rest of the stroke was not made, ..."
// with the words on its edges at the end. Empty without a stroke.
std::string MapEditor::strokeEndNote() const {
    if (heightStroke_) {
        return std::string(heightToolName(heightStroke_->tool)) + std::string(kRest);
    }
    if (textureStroke_) {
        return "Paint " + textureStroke_->texture + std::string(kRest) + ", its edges not blended";
    }
    if (passabilityStroke_) {
        return "Passability brush" + std::string(kRest);
    }
    return {};
}

void MapEditor::endOpenStroke() {
    // A press that arrives while a stroke is open (its release was lost on
    // the way) ends that stroke first, so its undo step is closed and the
    // history stays usable.
    if (heightStroke_) {
        // Any text but "ramp" takes the stroke branch. The release functions are used instead of a
        // plain reset because they also commit the step; they may replace the note as well.
        releaseHeightTool("brush");
    }
    if (textureStroke_) {
        releaseTextureTool();
    }
    if (passabilityStroke_) {
        releasePassabilityTool();
    }
}

// --- press ---------------------------------------------------------------------------

bool MapEditor::apply(const commands::Press& command) {
    // Refused before the open stroke ends, so the map and its history stay
    // as they were.
    if (refusedWith(pointerRefusal(command))) {
        // The gesture, the press point and the pressed ids keep their earlier values too.
        return false;
    }
    endOpenStroke();
    // Empty when the pointer is not over the ground. A later move then gets no offset and its
    // release changes nothing.
    pressPoint_ = command.point;
    pressedIds_.clear();
    for (int64_t id : command.ids) {
        // Keeps only objects that still exist, in the order the view picked them; the release
        // treats the first one as the object clicked.
        if (document_->find(id) != nullptr) {
            pressedIds_.push_back(id);
        }
    }
    // The release applies this offset, so one left over from an earlier gesture would shift the
    // next move.
    state_.drag = PolygonPoint{};
    const bool shift = command.modifiers.shift;
    const bool alt = command.modifiers.alt;
    const bool cmd = command.modifiers.cmd;

    // Alt and cmd skip the terrain tools so that a press can still reach the orbit gesture below.
    // Shift is not tested here, so a shifted press still uses the brush.
    if (state_.heightTool() && !alt && !cmd) {
        return pressHeightTool(command.point);
    }
    if (state_.textureTool() && !alt && !cmd) {
        return pressTextureTool(command.point);
    }
    if (state_.tool == "passability" && !alt && !cmd) {
        return pressPassabilityTool(command.point);
    }
    if (command.point && !alt) {
        PolygonTriggerGrab grab = PolygonTriggerGrab::none;
        if (!shift && !cmd && pressedIds_.empty()) {
            // With no object under the pointer, the grab works on the live polygon state, so
            // whatever it changes there stays, even if nothing is grabbed.
            grab = PolygonTriggerMouse::grab(*document_, state_.polygons, *command.point, command.pickRadius);
        } else if (!shift && !cmd && state_.polygons.selected) {
            // An object under the pointer wins unless a point of the
            // selected polygon trigger is grabbed.
            PolygonTriggerState trial = state_.polygons;
            // The grab runs on a copy, which replaces the live state only when a point was hit. On
            // any other result the copy is dropped and the press goes on to the object with the
            // polygon state unchanged.
            if (PolygonTriggerMouse::grab(*document_, trial, *command.point, command.pickRadius) ==
                PolygonTriggerGrab::point) {
                state_.polygons = std::move(trial);
                grab = PolygonTriggerGrab::point;
            }
        }
        // A grab ends the press here. The last word of the gesture name matters: the release reads
        // it back to find the kind of grab.
        switch (grab) {
            case PolygonTriggerGrab::move:
                state_.gesture = "press_polygon_move";
                return true;
            case PolygonTriggerGrab::insert:
                state_.gesture = "press_polygon_insert";
                return true;
            case PolygonTriggerGrab::point:
                state_.gesture = "press_polygon_point";
                return true;
            case PolygonTriggerGrab::none:
                break;
        }
    }
    // Shift is tested first, so shift together with alt or cmd gives a band, not an orbit.
    if (shift) {
        state_.gesture = "press_band";
    } else if (alt || cmd) {
        state_.gesture = "press_orbit";
    } else {
        // One selected object anywhere under the pointer is enough to make this a move of the
        // whole selection, even if the topmost picked object is not selected.
        bool onSelection = false;
        for (int64_t id : pressedIds_) {
            onSelection = onSelection || selected(id);
        }
        state_.gesture = onSelection ? "press_move" : "press_pan";
    }
    return true;
}

bool MapEditor::pressHeightTool(std::optional<PolygonPoint> point) {
    // A ramp opens no undo step here, as nothing is edited before the release. Without a ground
    // point the start stays empty and the first drag that has one supplies it.
    if (state_.tool == "ramp") {
        state_.gesture = "ramp";
        state_.rampFrom = point;
        state_.rampTo = point.value_or(PolygonPoint{});
        return true;
    }
    const HeightTool kind = heightToolNamed(state_.tool);
    state_.gesture = "brush";
    // The step stays open until the release, so the whole stroke undoes as one.
    document_->begin();
    // The stroke has to exist before beginStroke, which is handed a reference to it.
    heightStroke_.emplace();
    try {
        HeightEditor::beginStroke(*document_, kind, *heightStroke_);
        if (point) {
            HeightEditor::applyBrush(*document_, state_.heights, *heightStroke_, *point, clockTime());
        }
    } catch (...) {
        // Dropping the stroke and the gesture means that a later drag or release finds nothing to
        // act on, so the step committed here is not committed a second time.
        heightStroke_.reset();
        state_.gesture.clear();
        document_->commit();
        throw;
    }
    return true;
}

HeightTool MapEditor::heightToolNamed(const std::string& tool) {
    if (tool == "lower") {
        return HeightTool::lower;
    }
    if (tool == "plateau") {
        return HeightTool::plateau;
    }
    if (tool == "smooth") {
        return HeightTool::smooth;
    }
    return HeightTool::raise;
}

bool MapEditor::pressTextureTool(std::optional<PolygonPoint> point) {
    // Paint is the only texture tool that makes a stroke; the others do their whole work at the
    // press.
    if (state_.tool == "paint") {
        document_->begin();
        textureStroke_.emplace();
        try {
            const TextureOutcome outcome =
                TextureEditor::beginStroke(*document_, state_.texture, palette_, *textureStroke_);
            // The gesture ends up empty, so the drags and the release that follow this press do
            // nothing.
            if (outcome.error) {
                // Nothing to paint with: the step opened here closes empty.
                textureStroke_.reset();
                state_.gesture.clear();
                document_->commit();
                return notedAsTexture(outcome.changed, outcome.note, outcome.error);
            }
            state_.gesture = "paint";
            if (point) {
                TextureEditor::applyBrush(*document_, state_.heights, *textureStroke_, *point);
            }
        } catch (...) {
            textureStroke_.reset();
            state_.gesture.clear();
            document_->commit();
            throw;
        }
        return true;
    }
    // Set even when the click then fails: drag and release both return false on this name, so one
    // press acts at most once.
    state_.gesture = "texture";
    if (!point) {
        setNote("Click on the map's ground", "error");
        return false;
    }
    if (state_.tool == "eyedropper") {
        const std::optional<std::string> name = TextureEditor::textureAt(*document_, *point);
        if (!name) {
            setNote("No texture class there", "error");
            return false;
        }
        // Changes only the tool setting, not the map, so no undo step is needed.
        state_.texture.texture = *name;
        setNote("Paint and Fill use " + *name + " now", "info");
        return true;
    }
    TextureOutcome outcome;
    if (state_.tool == "fill") {
        outcome = TextureEditor::fill(*document_, *point, state_.texture.texture, false, palette_);
    } else if (state_.tool == "cliff_texture") {
        outcome = TextureEditor::cliffTexture(*document_, *point);
    } else {
        outcome = TextureEditor::blend(*document_, *point, palette_);
    }
    return notedAsTexture(outcome.changed, outcome.note, outcome.error);
}

bool MapEditor::pressPassabilityTool(std::optional<PolygonPoint> point) {
    state_.gesture = "passability";
    document_->begin();
    passabilityStroke_.emplace();
    try {
        // The passability settings are handed over only here; the later brush steps get the stroke
        // and state_.heights, the same brush settings that the height and paint strokes use.
        PassabilityEditor::beginStroke(state_.passability, *passabilityStroke_);
        if (point) {
            PassabilityEditor::applyBrush(*document_, state_.heights, *passabilityStroke_, *point);
        }
    } catch (...) {
        passabilityStroke_.reset();
        state_.gesture.clear();
        document_->commit();
        throw;
    }
    return true;
}

// --- drag ------------------------------------------------------------------------------

bool MapEditor::apply(const commands::Drag& command) {
    // A reference, so the assignments below change the published state directly.
    std::string& gesture = state_.gesture;
    // Nothing was pressed, or the press was refused: there is nothing to drag.
    if (gesture.empty()) {
        return false;
    }
    if (refusedWith(pointerRefusal(command))) {
        return false;
    }
    if (gesture == "brush") {
        // A drag off the ground is skipped but leaves the stroke open, so brushing goes on once
        // the pointer is back over the ground.
        if (!command.point || !heightStroke_) {
            return false;
        }
        return HeightEditor::applyBrush(*document_, state_.heights, *heightStroke_, *command.point,
                                        clockTime());
    }
    if (gesture == "passability") {
        if (!command.point || !passabilityStroke_) {
            return false;
        }
        return PassabilityEditor::applyBrush(*document_, state_.heights, *passabilityStroke_, *command.point);
    }
    if (gesture == "paint") {
        if (!command.point || !textureStroke_) {
            return false;
        }
        return TextureEditor::applyBrush(*document_, state_.heights, *textureStroke_, *command.point);
    }
    if (gesture == "texture") {
        return false;
    }
    if (gesture == "ramp") {
        if (command.point) {
            // Fills in the start when the press had no ground point; after that only the end
            // follows the pointer.
            if (!state_.rampFrom) {
                state_.rampFrom = command.point;
            }
            state_.rampTo = *command.point;
        }
        return true;
    }
    // The first drag turns a press into its moving form, which is how the release tells a click
    // from a drag. Later drags match none of these names and pass through.
    if (gesture == "press_orbit") {
        gesture = "orbit";
    } else if (gesture == "press_band") {
        gesture = "band";
    } else if (gesture == "press_pan") {
        gesture = "pan";
    } else if (gesture == "press_move") {
        gesture = "move";
    } else if (startsWith(gesture, "press_polygon_")) {
        // Cuts the six characters of "press_", so "press_polygon_move" becomes "polygon_move".
        gesture = gesture.substr(6);
    }
    // The offset is measured from the press point, not from the last drag, so it is always the
    // total. Pressed at (10, 10), a drag to (15, 12) gives (5, 2) and a further one to (20, 10)
    // gives (10, 0).
    if ((gesture == "move" || startsWith(gesture, "polygon_")) && command.point && pressPoint_) {
        state_.drag = PolygonPoint{command.point->x - pressPoint_->x, command.point->y - pressPoint_->y};
    }
    return true;
}

// --- release ---------------------------------------------------------------------------

bool MapEditor::apply(const commands::Release& command) {
    // The gesture and offset are copied and cleared before any work, so an early return or an
    // exception below leaves no gesture active.
    const std::string gesture = state_.gesture;
    state_.gesture.clear();
    const PolygonPoint offset = state_.drag;
    state_.drag = PolygonPoint{};

    if (gesture == "brush" || gesture == "ramp") {
        return releaseHeightTool(gesture);
    }
    if (gesture == "paint") {
        return releaseTextureTool();
    }
    if (gesture == "passability") {
        return releasePassabilityTool();
    }
    if (gesture == "texture") {
        return false;
    }
    if (startsWith(gesture, "press_polygon_") || startsWith(gesture, "polygon_")) {
        // Takes the word after the last underscore, so "press_polygon_insert" and "polygon_insert"
        // both give "insert". Without a drag the offset is zero and the release is still passed
        // on, as a click.
        const std::string kind = gesture.substr(gesture.rfind('_') + 1);
        const PolygonTriggerGrab grab = kind == "point"    ? PolygonTriggerGrab::point
                                        : kind == "insert" ? PolygonTriggerGrab::insert
                                                           : PolygonTriggerGrab::move;
        const PolygonTriggerOutcome outcome =
            PolygonTriggerMouse::release(polygonTriggerEditor_, *document_, state_.polygons, grab, offset);
        return notedAsPolygon(outcome.changed, outcome.note, outcome.error);
    }
    // Still carrying the "press_" name means no drag was taken, so this is a click. It selects the
    // first object under the pointer alone, even if several were selected before.
    if (gesture == "press_pan" || gesture == "press_move") {
        if (!pressedIds_.empty()) {
            select({pressedIds_.front()});
            return true;
        }
        // A click on empty ground clears both the object and the polygon selection first; a
        // polygon is then looked for at the press point, and only while water areas are shown.
        select({});
        state_.polygons.selected.reset();
        state_.polygons.point = -1;
        if (state_.waterAreasVisible() && pressPoint_) {
            state_.polygons.selected =
                PolygonTriggerMouse::polygonAt(*document_, *pressPoint_, !state_.polygonTriggersVisible());
        }
        return true;
    }
    // A shifted click toggles one object: with 3 and 7 selected, clicking 7 leaves 3, and clicking
    // 9 gives 3, 7, 9. With nothing under the pointer the selection stays.
    if (gesture == "press_band") {
        std::vector<int64_t> ids = state_.selection;
        if (!pressedIds_.empty()) {
            const int64_t id = pressedIds_.front();
            const auto at = std::find(ids.begin(), ids.end(), id);
            if (at != ids.end()) {
                ids.erase(at);
            } else {
                ids.push_back(id);
            }
        }
        select(ids);
        return true;
    }
    if (gesture == "band") {
        std::vector<int64_t> ids = state_.selection;
        // The band adds to the selection. Objects already selected may come up again here; select
        // keeps each id once, at its first place.
        ids.insert(ids.end(), command.ids.begin(), command.ids.end());
        select(ids);
        return true;
    }
    if (gesture == "move") {
        // A drag that returned exactly to its start would otherwise leave an undo step that
        // changes nothing.
        if ((offset.x == 0 && offset.y == 0) || state_.selection.empty()) {
            return false;
        }
        const std::vector<int64_t> ids = state_.selection;
        // All the moves share one undo step. Each object's own position gets the same offset, so
        // the group keeps its shape: with an offset of (5, -3), an object at (100, 40) goes to
        // (105, 37).
        inOneStep([&] {
            for (int64_t id : ids) {
                if (const MapDocument::Object* record = document_->find(id)) {
                    document_->move(id, record->object.x + offset.x, record->object.y + offset.y);
                }
            }
        });
        return true;
    }
    // Pans, orbits and a release without a gesture end here, with no edit made.
    return false;
}

bool MapEditor::releaseHeightTool(const std::string& gesture) {
    if (gesture == "ramp") {
        const std::optional<PolygonPoint> from = state_.rampFrom;
        // Cleared before the ramp is made, so the start does not linger whatever the outcome. An
        // empty start means the pointer never met the ground.
        state_.rampFrom.reset();
        if (!from) {
            return false;
        }
        const HeightOutcome outcome = HeightEditor::ramp(*document_, state_.heights, *from, state_.rampTo);
        setNote(outcome.note, outcome.error ? "error" : "info");
        return outcome.changed;
    }
    if (!heightStroke_) {
        return false;
    }
    // The stroke is dropped and its step closed whatever endStroke does.
    HeightStroke stroke = std::move(*heightStroke_);
    // Moving the value out leaves the optional engaged, so without the reset strokeOpen would
    // still report a stroke.
    heightStroke_.reset();
    HeightOutcome outcome;
    try {
        outcome = HeightEditor::endStroke(*document_, stroke);
    } catch (...) {
        document_->commit();
        throw;
    }
    // Committed only after endStroke, so whatever that changes in the map undoes together with the
    // stroke.
    document_->commit();
    return notedAsTexture(outcome.changed, outcome.note, outcome.error);
}

bool MapEditor::releaseTextureTool() {
    if (!textureStroke_) {
        return false;
    }
    const TextureStroke stroke = std::move(*textureStroke_);
    textureStroke_.reset();
    TextureOutcome outcome;
    try {
        // Runs inside the step opened at the press, so its edits belong to the same undo step as
        // the paint. The catch closes that step if it throws.
        outcome = TextureEditor::endStroke(*document_, stroke, palette_);
    } catch (...) {
        document_->commit();
        throw;
    }
    document_->commit();
    return notedAsTexture(outcome.changed, outcome.note, outcome.error);
}

// --- the texture tools' commands -------------------------------------------------------------

bool MapEditor::apply(const TextureCommand& command) {
    // The cast relies on the enum's values being the tool indexes that useTextureTool accepts.
    if (const auto* use = std::get_if<UseTextureTool>(&command)) {
        useTextureTool(static_cast<int32_t>(use->tool));
        return true;
    }
    // Settings are taken even during a stroke. What is left edits the map and is refused then,
    // because its edits would fall between the stroke's begin and commit.
    if (TextureEditor::configure(command, state_.texture)) {
        return true;
    }
    if (strokeOpen()) {
        setNote("Finish the stroke first", "error");
        return false;
    }
    const TextureOutcome outcome = TextureEditor::run(command, *document_, state_.texture, palette_);
    return notedAsTexture(outcome.changed, outcome.note, outcome.error);
}

bool MapEditor::releasePassabilityTool() {
    if (!passabilityStroke_) {
        return false;
    }
    const PassabilityStroke stroke = std::move(*passabilityStroke_);
    passabilityStroke_.reset();
    // Here the commit can come before endStroke, which gets only the stroke and not the document.
    // The step is therefore already closed if endStroke throws, and no catch is needed.
    document_->commit();
    const PassabilityOutcome outcome = PassabilityEditor::endStroke(stroke);
    // Always noted: the brush names its mode even when no cell changed.
    setNote(outcome.note, outcome.error ? "error" : "info");
    return outcome.changed;
}

// --- the passability tool's commands ------------------------------------------------------

bool MapEditor::apply(const PassabilityCommand& command) {
    if (std::holds_alternative<UsePassabilityTool>(command)) {
        usePassabilityTool();
        return true;
    }
    // The same order as for texture commands: tool choice, then settings, then map edits, of which
    // only the last have to wait for an open stroke.
    if (PassabilityEditor::configure(command, state_.passability)) {
        return true;
    }
    if (strokeOpen()) {
        setNote("Finish the stroke first", "error");
        return false;
    }
    const PassabilityOutcome outcome = PassabilityEditor::run(command, *document_, state_.passability);
    return notedAsTexture(outcome.changed, outcome.note, outcome.error);
}

// --- right-click -----------------------------------------------------------------------

bool MapEditor::apply(const commands::RightClick& command) {
    if (!command.point) {
        setNote("Right-click on the map's ground to place", "error");
        return false;
    }
    const PolygonPoint point = *command.point;
    // There is no owner to check for a bare click, so only the point can be refused.
    if (refusedPlace(nullptr, point.x, point.y)) {
        return false;
    }
    const std::string& tool = state_.tool;

    if (tool == "water" || tool == "polygon") {
        // Remembered so that the object selection gives way only when the click selects a
        // different polygon; going on with the one already selected leaves it alone.
        const std::optional<int32_t> before = state_.polygons.selected;
        const PolygonTriggerOutcome outcome =
            tool == "water" && state_.water.mode == 1
                ? waterEditor_.fillAt(*document_, state_.polygons, state_.water, point)
                : PolygonTriggerMouse::addDraftPoint(polygonTriggerEditor_, *document_, state_.polygons,
                                                     point, command.pickRadius);
        notedAsPolygon(outcome.changed, outcome.note, outcome.error);
        if (state_.polygons.selected && state_.polygons.selected != before) {
            select({});
        }
        return outcome.changed;
    }
    if (tool == "object") {
        if (!state_.templateName.empty()) {
            return placeAt(point);
        }
        // Without a template the point waits in the state while the picker is open; nothing is
        // placed yet.
        state_.pending = point;
        state_.picker = true;
        setNote("Choose the object to place there", "info");
        return true;
    }
    if (tool == "waypoint") {
        return rightClickWaypoint(point, command.ids);
    }
    return rightClickRoad(point);
}

bool MapEditor::rightClickWaypoint(PolygonPoint point, const std::vector<int64_t>& ids) {
    // Zero stands for no waypoint, here and in waypointId. The first waypoint among the picked
    // objects wins, and other objects are passed over.
    int64_t picked = 0;
    for (int64_t id : ids) {
        if (document_->waypointId(id) != 0) {
            picked = id;
            break;
        }
    }
    // The waypoint a path goes on from: set only when the selection is exactly one object and that
    // is a waypoint.
    int64_t single = 0;
    if (state_.selection.size() == 1 && document_->waypointId(state_.selection.front()) != 0) {
        single = state_.selection.front();
    }
    if (picked != 0 && single != 0 && picked != single) {
        const WaypointLink link{document_->waypointId(single), document_->waypointId(picked)};
        // Has to be read before toggleLink, which changes the list; afterwards the note could not
        // tell a new link from a removed one.
        const bool linkedBefore =
            std::find(document_->links.begin(), document_->links.end(), link) != document_->links.end();
        // Two waypoints sharing one waypoint id cannot be linked; that is no
        // link made, so only the hint follows.
        if (document_->toggleLink(single, picked)) {
            // Selecting the target lets a path be built click by click: with A selected, clicking
            // B links A to B, and clicking C then links B to C.
            select({picked});
            setNote(linkedBefore ? "Link removed" : "Linked", "info");
            return true;
        }
    }
    if (picked == 0) {
        int64_t placed = 0;
        // Placing the waypoint and linking it share one step, so a single undo takes back both.
        inOneStep([&] {
            placed = document_->placeWaypoint(point.x, point.y);
            if (placed != 0 && single != 0) {
                document_->toggleLink(single, placed);
            }
        });
        if (placed == 0) {
            return false;
        }
        select({placed});
        return true;
    }
    // Reached when a waypoint was clicked but no link changed: no single waypoint was selected, it
    // was the clicked one itself, or the toggle was refused.
    select({picked});
    setNote("Right-click the ground for the next waypoint of the path, or a waypoint to link it", "info");
    return true;
}

bool MapEditor::rightClickRoad(PolygonPoint point) {
    const bool bridge = state_.tool == "bridge";
    if (state_.roadType.empty()) {
        setNote(bridge ? "Choose a bridge type" : "Choose a road type", "error");
        return false;
    }
    if (!state_.roadStart) {
        // The first click only stores the start; the map changes at the second.
        state_.roadStart = point;
        setNote(bridge ? "Right-click where the bridge ends" : "Right-click where the road ends", "info");
        return true;
    }
    const PolygonPoint start = *state_.roadStart;
    // Ends closer than 1 are refused: from (10, 10), a click at (10.5, 10.5) is about 0.71 away
    // and fails, while (11, 10) is exactly 1 and passes. The start is kept, so another end can be
    // clicked.
    if (std::hypot(static_cast<double>(point.x) - start.x, static_cast<double>(point.y) - start.y) < 1) {
        setNote("The end is where the start is: right-click somewhere else", "error");
        return false;
    }
    // Dropped before placing, so the next click begins a new road even if this one fails.
    state_.roadStart.reset();
    const int64_t first =
        document_->placeRoad(state_.roadType, bridge, start.x, start.y, point.x, point.y, 0);
    if (first == 0) {
        return false;
    }
    // Relies on the two ends getting consecutive ids: if placeRoad returns 41, objects 41 and 42
    // are selected.
    select({first, first + 1});
    return true;
}

}  // namespace qor_editor
