/*
 * Carries out the commands that act on a set of objects. The selection is a list of ids in
 * state_.selection, and select is the gate that filters it and counts its revisions. Group edits
 * copy that list and change each object inside inOneStep, so the set is handled as one step. copy
 * turns objects into clips placed relative to their common centre, and paste adds those offsets to
 * a target point, for the clipboard and for duplicates alike. Undo and redo then select what they
 * changed.
 */
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <unordered_set>
#include <utility>

#include "core/document/map_document.h"
#include "core/document/map_editor.h"
#include "core/document/polygon_trigger_mouse.h"

// The editor's work on placed objects as a set: the selection, the
// clipboard, group edits of the selection, waypoint links, and undo and redo.

namespace qor_editor {

namespace {

std::string decimal(std::size_t value) {
    return std::to_string(value);
}

// "1 object", "3 objects".
std::string objectCount(std::size_t n) {
    return decimal(n) + (n == 1 ? " object" : " objects");
}

}  // namespace

// --- selection -----------------------------------------------------------------

void MapEditor::select(const std::vector<int64_t>& ids) {
    // Keeps the order of first appearance and drops repeats and ids the document cannot find: {5,
    // 5, 9} with no object 9 becomes {5}. Without a document the result is empty.
    std::vector<int64_t> kept;
    if (document_ != nullptr) {
        // A set, not a search of kept: "select all" on a big map stays linear.
        std::unordered_set<int64_t> seen;
        for (int64_t id : ids) {
            if (document_->find(id) != nullptr && seen.insert(id).second) {
                kept.push_back(id);
            }
        }
    }
    // An unchanged list returns before the revision moves, so the revision tells of real changes
    // only. Order counts: {1, 2} and {2, 1} differ.
    if (kept == state_.selection) {
        return;
    }
    // Objects and a polygon trigger are never selected together.
    if (!kept.empty()) {
        state_.polygons.selected.reset();
        state_.polygons.point = -1;
    }
    state_.selection = std::move(kept);
    ++state_.selectionRevision;
}

bool MapEditor::selected(int64_t id) const {
    return std::find(state_.selection.begin(), state_.selection.end(), id) != state_.selection.end();
}

// Passing the current selection through select again drops ids whose objects are gone, and raises
// the revision only if one was dropped.
void MapEditor::prune() {
    const std::vector<int64_t> current = state_.selection;
    select(current);
}

// The mean position of the ids that still resolve; the others do not count in n, so they cannot
// pull the result towards zero. Objects at (0, 0) and (10, 20) give (5, 10). Sums are kept in
// double so that many large coordinates lose little precision before the result is narrowed to
// float.
PolygonPoint MapEditor::middle(const std::vector<int64_t>& ids) const {
    double x = 0;
    double y = 0;
    std::size_t n = 0;
    if (document_ != nullptr) {
        for (int64_t id : ids) {
            if (const MapDocument::Object* record = document_->find(id)) {
                x += record->object.x;
                y += record->object.y;
                ++n;
            }
        }
    }
    if (n == 0) {
        return viewCentre_;
    }
    return PolygonPoint{static_cast<float>(x / static_cast<double>(n)),
                        static_cast<float>(y / static_cast<double>(n))};
}

// state_.angle is in degrees and the document takes radians, so 90 is passed as about 1.5708. An
// id of 0 means nothing was placed, and the old selection then stays. The document must be set.
bool MapEditor::placeAt(PolygonPoint point) {
    const auto angle = static_cast<float>(state_.angle * std::numbers::pi / 180.0);
    const int64_t id =
        document_->place(state_.templateName, point.x, point.y, angle, state_.team, 0, 0.0f, nullptr);
    if (id == 0) {
        return false;
    }
    select({id});
    return true;
}

bool MapEditor::apply(const commands::SetSelection& command) {
    select(command.ids);
    return true;
}

bool MapEditor::apply(const commands::SelectAll&) {
    std::vector<int64_t> ids;
    // Records with id 0 or marked deleted are still in the list, so they are skipped here.
    for (const MapDocument::Object& record : document_->objects) {
        if (!record.deleted && record.id != 0) {
            ids.push_back(record.id);
        }
    }
    select(ids);
    return true;
}

bool MapEditor::apply(const commands::Cancel&) {
    const std::string& gesture = state_.gesture;
    // rfind with position 0 is a prefix test. Only a move and the polygon gestures are ended here;
    // another gesture, such as a brush stroke, keeps its state.
    if (gesture == "move" || gesture.rfind("polygon_", 0) == 0 || gesture.rfind("press_polygon_", 0) == 0) {
        state_.gesture.clear();
        state_.drag = PolygonPoint{};
    }
    // This part runs whatever the gesture was, so one cancel also drops a half-placed road or
    // bridge and the whole polygon draft.
    state_.picker = false;
    state_.pending.reset();
    state_.roadStart.reset();
    state_.polygons.draft.clear();
    return true;
}

// --- group edits -------------------------------------------------------------------

bool MapEditor::apply(const commands::DeleteSelection&) {
    if (state_.roadStart) {
        state_.roadStart.reset();
        setNote(state_.tool == "bridge" ? "Bridge cancelled" : "Road cancelled", "info");
        return true;
    }
    if (!state_.polygons.draft.empty()) {
        state_.polygons.draft.pop_back();
        setNote("Removed the last point of the polygon trigger being drawn", "info");
        return true;
    }
    if (state_.polygons.selected) {
        const PolygonTriggerOutcome outcome =
            PolygonTriggerMouse::deleteSelected(polygonTriggerEditor_, *document_, state_.polygons);
        return notedAsPolygon(outcome.changed, outcome.note, outcome.error);
    }
    if (state_.selection.empty()) {
        setNote("Nothing selected to delete", "info");
        return false;
    }
    // The loop runs over its own copy of the ids, so a change to the selection during the removals
    // cannot disturb it.
    const std::vector<int64_t> ids = state_.selection;
    inOneStep([&] {
        for (int64_t id : ids) {
            // A road end removes its partner, which may be selected too.
            document_->remove(id);
        }
    });
    return true;
}

bool MapEditor::apply(const commands::RotateSelection& command) {
    if (state_.selection.empty()) {
        setNote("Nothing selected to turn", "info");
        return false;
    }
    const auto a = static_cast<float>(command.angle * std::numbers::pi / 180.0);
    const float c = std::cos(a);
    const float s = std::sin(a);
    // The centre is taken once, before anything moves. Taken inside the loop it would drift as
    // objects moved, and the group would lose its shape.
    const PolygonPoint centre = middle(state_.selection);
    const std::vector<int64_t> ids = state_.selection;
    inOneStep([&] {
        for (int64_t id : ids) {
            const MapDocument::Object* record = document_->find(id);
            if (record == nullptr) {
                continue;
            }
            // A copy, because move changes the object's position and the angle below must be built
            // on the state before the edit.
            const MapObject before = record->object;
            // A single object is its own centre, so it turns in place and needs no move. For a
            // group turned by 90 degrees about (10, 10), an object at (14, 10) has dx 4 and dy 0
            // and goes to (10, 14).
            if (ids.size() > 1) {
                const float dx = before.x - centre.x;
                const float dy = before.y - centre.y;
                document_->move(id, centre.x + c * dx - s * dy, centre.y + s * dx + c * dy);
            }
            // rotate takes the final angle, not a difference, so the turn is added to the old one.
            document_->rotate(id, before.angle + a);
        }
    });
    return true;
}

// Runs one change over the whole selection and returns true if at least one object accepted it.
// The verb completes the note for an empty selection, as in "Nothing selected to turn".
bool MapEditor::forSelection(const char* verb, const std::function<bool(int64_t)>& change) {
    if (state_.selection.empty()) {
        setNote(std::string("Nothing selected to ") + verb, "error");
        return false;
    }
    const std::vector<int64_t> ids = state_.selection;
    bool any = false;
    inOneStep([&] {
        for (int64_t id : ids) {
            // Every object gets its change, whatever the ones before did.
            any = change(id) || any;
        }
    });
    return any;
}

bool MapEditor::apply(const commands::SetOwner& command) {
    // The team is tested before the selection, so an unknown team is reported even when nothing is
    // selected.
    if (!hasTeam(command.owner)) {
        setNote(noTeamNote(command.owner), "error");
        return false;
    }
    // Ownership is an ordinary property of the object, so it takes the same path as other property
    // changes.
    const DictValue owner{"originalOwner", AsciiText{command.owner}};
    return forSelection("give an owner", [&](int64_t id) { return document_->setProperty(id, owner); });
}

bool MapEditor::apply(const commands::SetHeight& command) {
    const bool changed =
        forSelection("raise", [&](int64_t id) { return document_->setHeight(id, command.height); });
    // With an empty selection forSelection has already set its own note; this test keeps that note
    // from being replaced. The message appears only when every selected object refused the height.
    if (!changed && !state_.selection.empty()) {
        setNote("The game drops objects that far from the ground", "error");
    }
    return changed;
}

bool MapEditor::apply(const commands::SetAngle& command) {
    // Each object gets this same angle, unlike RotateSelection, which adds to the angle each one
    // has.
    const auto angle = static_cast<float>(command.angle * std::numbers::pi / 180.0);
    return forSelection("turn", [&](int64_t id) { return document_->rotate(id, angle); });
}

bool MapEditor::apply(const commands::SetProperty& command) {
    return forSelection("change", [&](int64_t id) { return document_->setProperty(id, command.value); });
}

bool MapEditor::apply(const commands::UnsetProperty& command) {
    return forSelection("change", [&](int64_t id) { return document_->removeProperty(id, command.key); });
}

// The tests run from left to right, so toggleLink is reached only with exactly two objects that
// both have a waypoint id; 0 means the object is no waypoint. Every failure ends in the same note.
bool MapEditor::apply(const commands::LinkWaypoints&) {
    const std::vector<int64_t>& ids = state_.selection;
    // Two waypoints with one waypoint id cannot be linked either: the file
    // would hold a link from a waypoint to itself.
    if (ids.size() == 2 && document_->waypointId(ids[0]) != 0 && document_->waypointId(ids[1]) != 0 &&
        document_->toggleLink(ids[0], ids[1])) {
        return true;
    }
    setNote("Select two waypoints to link", "error");
    return false;
}

// --- clipboard -----------------------------------------------------------------------

std::vector<MapEditor::Clip> MapEditor::copy(const std::vector<int64_t>& ids, std::size_t& waypoints) const {
    waypoints = 0;
    std::vector<Clip> clips;
    if (document_ == nullptr) {
        return clips;
    }
    const std::unordered_set<int64_t> chosen(ids.begin(), ids.end());
    auto wanted = [&](int64_t id) { return chosen.count(id) != 0; };
    for (const MapDocument::Object& record : document_->objects) {
        if (record.id == 0 || record.deleted) {
            continue;
        }
        // Half a road is no road: the other end comes along.
        const int64_t partner = document_->roadPartner(record.id);
        if (!wanted(record.id) && (partner == 0 || !wanted(partner))) {
            continue;
        }
        if (document_->waypointId(record.id) != 0) {
            ++waypoints;
            continue;
        }
        clips.push_back(Clip{record.object, PolygonPoint{}});
    }
    // The centre is that of the clips themselves, so skipped waypoints do not shift it. Objects at
    // x 10 and 30 have centre 20 and offsets -10 and 10; pasted at x 100 they land at 90 and 110.
    PolygonPoint centre = viewCentre_;
    if (!clips.empty()) {
        double x = 0;
        double y = 0;
        for (const Clip& clip : clips) {
            x += clip.object.x;
            y += clip.object.y;
        }
        const auto n = static_cast<double>(clips.size());
        centre = PolygonPoint{static_cast<float>(x / n), static_cast<float>(y / n)};
    }
    for (Clip& clip : clips) {
        clip.offset = PolygonPoint{clip.object.x - centre.x, clip.object.y - centre.y};
    }
    return clips;
}

// Places each clip at the target plus its offset and selects the new objects. A clip whose place
// returns 0 is left out of both the selection and the count in the note. If none is placed, the
// selection ends up empty and the result is false.
bool MapEditor::paste(const std::vector<Clip>& clips, const char* verb, float x, float y) {
    if (clips.empty()) {
        setNote("Nothing to paste: copy objects first", "info");
        return false;
    }
    std::vector<int64_t> placed;
    inOneStep([&] {
        for (const Clip& clip : clips) {
            const MapObject& object = clip.object;
            // The owner travels in the copied properties.
            const int64_t id = document_->place(object.templateName, x + clip.offset.x, y + clip.offset.y,
                                                object.angle, "", object.flags, object.z, &object.properties);
            if (id != 0) {
                placed.push_back(id);
            }
        }
    });
    select(placed);
    setNote(std::string(verb) + " " + objectCount(placed.size()), "info");
    return !placed.empty();
}

bool MapEditor::apply(const commands::Copy&) {
    std::size_t waypoints = 0;
    std::vector<Clip> clips = copy(state_.selection, waypoints);
    // Returning here leaves the earlier clipboard as it was, so a copy that finds nothing does not
    // lose it.
    if (clips.empty()) {
        setNote(waypoints > 0 ? "Waypoints are not copied" : "Nothing selected to copy", "error");
        return false;
    }
    clipboard_ = std::move(clips);
    setNote("Copied " + objectCount(clipboard_.size()) + (waypoints > 0 ? " (waypoints are not copied)" : ""),
            "info");
    return true;
}

bool MapEditor::apply(const commands::Paste& command) {
    // Only a point given with the command is tested; without one the paste goes to the view
    // centre.
    if (command.point && refusedPlace(nullptr, command.point->x, command.point->y)) {
        return false;
    }
    const PolygonPoint at = command.point.value_or(viewCentre_);
    return paste(clipboard_, "Pasted", at.x, at.y);
}

// Works from a local list of clips, so the clipboard keeps what the user copied before. The
// landing test comes before the first placement, so a refusal leaves the document unchanged.
bool MapEditor::apply(const commands::Duplicate&) {
    std::size_t waypoints = 0;
    const std::vector<Clip> clips = copy(state_.selection, waypoints);
    if (clips.empty()) {
        setNote(waypoints > 0 ? "Waypoints are not duplicated" : "Nothing selected to duplicate", "error");
        return false;
    }
    const PolygonPoint at = duplicateAt();
    if (refusedWith(landingRefusal(clips, at))) {
        return false;
    }
    // Saved before paste, which replaces the selection with the new copies; the search for
    // waypoints left behind needs the old one.
    const std::vector<int64_t> chosen = state_.selection;
    const bool placed = paste(clips, "Duplicated", at.x, at.y);
    if (waypoints > 0) {
        // Said by name: on a band selection of many the user cannot tell
        // which of them stayed behind.
        std::vector<std::string> names;
        for (const MapDocument::Object& record : document_->objects) {
            if (record.id == 0 || record.deleted || document_->waypointId(record.id) == 0 ||
                std::find(chosen.begin(), chosen.end(), record.id) == chosen.end()) {
                continue;
            }
            const DictValue* name = findDictValue(record.object.properties, "waypointName");
            names.push_back(name != nullptr ? "'" + std::string(name->text()) + "'" : std::string("(no name)"));
        }
        std::string left = "; left out " + decimal(waypoints) + (waypoints == 1 ? " waypoint" : " waypoints");
        if (!names.empty()) {
            // At most 8 names are listed: with 10, the first 8 are followed by ", ...", while the
            // count before them still says 10.
            const std::size_t listed = std::min<std::size_t>(names.size(), 8);
            left += " (";
            for (std::size_t i = 0; i < listed; ++i) {
                left += (i > 0 ? ", " : "") + names[i];
            }
            left += names.size() > listed ? ", ...)" : ")";
        }
        left += ": waypoints are not duplicated, a waypoint's name must stay its own";
        // paste has just set its own note, so this text is added to it and its kind is kept,
        // giving one message such as "Duplicated 2 objects; left out 1 waypoint".
        setNote(state_.note + left, state_.noteKind);
    }
    return placed;
}

// --- undo and redo --------------------------------------------------------------------

bool MapEditor::undoOrRedo(bool undo) {
    if (!(undo ? document_->undo() : document_->redo())) {
        setNote(undo ? "Nothing to undo" : "Nothing to redo", "info");
        return false;
    }
    // A step may have removed some of the objects it lists, so only those that can still be found
    // are selected.
    std::vector<int64_t> live;
    for (int64_t id : document_->changedObjects) {
        if (document_->find(id) != nullptr) {
            live.push_back(id);
        }
    }
    if (!live.empty()) {
        select(live);
    } else {
        // With no changed object left to show, the old selection is kept minus the objects that
        // are gone. A changed polygon trigger is then selected as a whole, with -1 for no single
        // point.
        prune();
        if (document_->polygonsChanged && document_->changedPolygon != 0) {
            state_.polygons.selected = document_->changedPolygon;
            state_.polygons.point = -1;
        }
    }
    // Comes last so that it also checks the trigger selected just above, which the step may have
    // removed.
    PolygonTriggerMouse::prune(*document_, state_.polygons);
    return true;
}

bool MapEditor::apply(const commands::Undo&) {
    return undoOrRedo(true);
}

bool MapEditor::apply(const commands::Redo&) {
    return undoOrRedo(false);
}

}  // namespace qor_editor
