/*
 * Carries out polygon trigger commands on a MapDocument and words the note for each result. run
 * picks the handler by the record's type; a handler checks its input first, edits a copy of the
 * polygon and hands it back through setPolygon, so a refusal leaves the document as it was.
 * Coordinates are rounded to whole units by whole, and heights come from the ground or, for water,
 * from the area's own level. PolygonTriggerState holds the selected polygon and point and the
 * outline being drawn, and handlers that add, remove or shift points keep the selection in step.
 */
#include "core/document/polygon_trigger_editor.h"

#include <cmath>
#include <type_traits>
#include <utility>
#include <variant>

#include "core/document/map_document.h"
#include "core/document/map_place_check.h"
#include "core/mapfile/map_terrain_codec.h"

namespace qor_editor {
namespace {

constexpr std::string_view kThreePoints =
    "A polygon trigger needs three points or more: with fewer it has no inside, so nothing is ever in it";

// The three helpers here fix the meaning of an outcome: refused is an error without a change, done
// is a success, and unchanged is a valid command that had nothing to do. ClosePolygonTrigger
// relies on the error flag to decide whether to give the draft back.
PolygonTriggerOutcome refused(std::string note) { return PolygonTriggerOutcome{false, std::move(note), true}; }

PolygonTriggerOutcome done(std::string note) { return PolygonTriggerOutcome{true, std::move(note), false}; }

PolygonTriggerOutcome unchanged(std::string note) { return PolygonTriggerOutcome{false, std::move(note), false}; }

PolygonTriggerOutcome noSuchPolygon(int32_t id) {
    return refused("This map has no polygon trigger " + std::to_string(id));
}

PolygonTriggerOutcome noSuchPoint(const MapPolygon& polygon, int32_t index) {
    return refused("Polygon trigger " + quoted(polygon.name) + " has no point " + std::to_string(index));
}

std::string nameInUse(std::string_view name) {
    return "The name " + quoted(name) +
           " is in use: another polygon trigger or a waypoint has it (the game finds an area by its name and takes "
           "the first one)";
}

// The sign is tested first, because the cast would turn a negative index into a huge one.
bool hasPoint(const MapPolygon& polygon, int32_t index) {
    return index >= 0 && static_cast<std::size_t>(index) < polygon.points.size();
}

// The ground where the point is stored (in whole units), so a steep slope
// cannot leave the stored point above or below its ground.
int32_t groundAt(const MapDocument& document, const PolygonPoint& point) {
    // The point is rounded, the ground is read there, and that height is rounded too: x = 12.5 is
    // stored as 13, so the ground is taken at 13.
    const auto x = static_cast<float>(PolygonTriggerEditor::whole(point.x));
    const auto y = static_cast<float>(PolygonTriggerEditor::whole(point.y));
    return PolygonTriggerEditor::whole(groundHeight(document.file.terrain, x, y));
}

MapPolygonPoint stored(const std::array<int32_t, 3>& xyz) { return MapPolygonPoint{xyz[0], xyz[1], xyz[2]}; }

// Wide sums: an offset near the 32-bit ends must not wrap a point to the far
// side of the map.
int32_t movedBy(int32_t coordinate, int32_t offset) {
    // The sum is made in 64 bits, and whole then holds it at the end of the range: 2147483000 +
    // 1000 gives 2147483647.
    return PolygonTriggerEditor::whole(static_cast<double>(int64_t{coordinate} + offset));
}

std::string offTheMap(const MapDocument& document, const PolygonPoint& point) {
    return offTheMapNote(document.file.terrain, point.x, point.y);
}

std::string offTheMap(const MapDocument& document, const std::vector<PolygonPoint>& points) {
    return offTheMapNote(document.file.terrain, points);
}

// Tries the move without making it, with the same rounding and the same movedBy as the real one,
// so the points tested are the points that would be stored.
std::string offTheMap(const MapDocument& document, const MovePolygonTrigger& record) {
    const MapPolygon* found = document.findPolygon(record.id);
    const int32_t dx = PolygonTriggerEditor::whole(record.dx);
    const int32_t dy = PolygonTriggerEditor::whole(record.dy);
    // An unknown id and a move by nothing give no note here; the handler has its own answers for
    // them.
    if (found == nullptr || (dx == 0 && dy == 0)) {
        return {};
    }
    for (const MapPolygonPoint& point : found->points) {
        const auto x = static_cast<float>(movedBy(point.x, dx));
        const auto y = static_cast<float>(movedBy(point.y, dy));
        // The first point that would leave the map gives the note, and the rest are not looked at.
        if (std::string note = offTheMapNote(document.file.terrain, x, y); !note.empty()) {
            return note;
        }
    }
    return {};
}

}  // namespace

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// Rounds to the nearest whole number, halves upward: 2.5 gives 3 and -2.5 gives -2. NaN becomes 0,
// and values beyond 32 bits, infinities too, are held at the ends.
int32_t PolygonTriggerEditor::whole(double value) {
    const double rounded = std::floor(value + 0.5);
    if (std::isnan(rounded)) {
        return 0;
    }
    // Both limits are tested before the cast, since converting a double outside the range of
    // int32_t is undefined.
    if (rounded <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    if (rounded >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(rounded);
}

// Turns a world point into stored coordinates. An ordinary area follows the ground point by point
// and ignores the height. A water area has one level: the given height, else that of its first
// point, else the ground when it has no points yet.
std::array<int32_t, 3> PolygonTriggerEditor::pointAt(const MapDocument& document, const MapPolygon& polygon,
                                                     const PolygonPoint& point, std::optional<int32_t> height) const {
    int32_t z = 0;
    if (!polygon.water) {
        z = groundAt(document, point);
    } else if (height) {
        z = *height;
    } else if (!polygon.points.empty()) {
        // Keeps the surface level: a point added to a water area at height 20 also gets 20,
        // whatever the ground below it.
        z = polygon.points.front().z;
    } else {
        z = groundAt(document, point);
    }
    return {whole(point.x), whole(point.y), z};
}

// Polygons and waypoints share one set of names here. exceptId leaves out the polygon being
// renamed, so that it does not clash with itself.
bool PolygonTriggerEditor::nameTaken(const MapDocument& document, std::string_view name, int32_t exceptId) const {
    for (const MapPolygon& polygon : document.file.polygons) {
        if (polygon.id != exceptId && polygon.name == name) {
            return true;
        }
    }
    for (const MapDocument::Object& record : document.objects) {
        // A deleted record can still be in the list, so it is passed over and its waypoint name is
        // free again.
        if (record.id == 0 || record.deleted) {
            continue;
        }
        const DictValue* waypoint = findDictValue(record.object.properties, "waypointName");
        // The type index is tested before text() is called, so a waypointName that holds another
        // kind of value is not read as text.
        if (waypoint != nullptr && waypoint->value.index() >= 3 && waypoint->text() == name) {
            return true;
        }
    }
    return false;
}

std::string PolygonTriggerEditor::defaultName(const MapDocument& document, bool water) const {
    const std::string prefix = water ? "Water Area " : "Area ";
    // Starts at the next polygon id and counts up until a name is free: with next id 7 and Area 7
    // in use the result is Area 8. The number in the name can thus differ from the id the polygon
    // gets.
    int64_t number = document.nextPolygonId;
    while (nameTaken(document, prefix + std::to_string(number), kNoId)) {
        ++number;
    }
    return prefix + std::to_string(number);
}

// Gives, for example, polygon trigger 'Area 7' (id 7, 4 points). Handlers call it on the edited
// copy, so the count is the one after the change.
std::string PolygonTriggerEditor::describe(const MapPolygon& polygon) const {
    return "polygon trigger " + quoted(polygon.name) + " (id " + std::to_string(polygon.id) + ", " +
           std::to_string(polygon.points.size()) + " points)";
}

// Lets a caller ask for the off-the-map note without running the command. The branch is chosen at
// compile time from the record's type, and records that carry no position give an empty note.
std::string PolygonTriggerEditor::offTheMap(const PolygonTriggerCommand& command, const MapDocument& document) const {
    return std::visit(
        [&](const auto& record) -> std::string {
            using Record = std::decay_t<decltype(record)>;
            if constexpr (std::is_same_v<Record, CreatePolygonTrigger> ||
                          std::is_same_v<Record, SetPolygonTriggerPoints>) {
                // The namespace is spelled out because the member function of the same name hides
                // the free overloads inside this class.
                return qor_editor::offTheMap(document, record.points);
            } else if constexpr (std::is_same_v<Record, MovePolygonTriggerPoint> ||
                                 std::is_same_v<Record, InsertPolygonTriggerPoint>) {
                return qor_editor::offTheMap(document, record.point);
            } else if constexpr (std::is_same_v<Record, MovePolygonTrigger>) {
                return qor_editor::offTheMap(document, record);
            } else {
                return {};
            }
        },
        command);
}

// Shared by the create command and by closing a drawn outline. The optional height does two jobs:
// its presence makes the area water, and its value is the level of the points. All the checks come
// before addPolygon, so a refusal changes neither the document nor the selection.
PolygonTriggerOutcome PolygonTriggerEditor::create(MapDocument& document, PolygonTriggerState& state,
                                                   const std::string& name, const std::vector<PolygonPoint>& points,
                                                   std::optional<int32_t> height) const {
    if (std::string note = qor_editor::offTheMap(document, points); !note.empty()) {
        return refused(std::move(note));
    }
    if (points.size() < 3) {
        return refused(std::string(kThreePoints));
    }
    // An empty name is no clash; it asks for a default name, which is chosen below and is free by
    // construction.
    if (!name.empty() && nameTaken(document, name, kNoId)) {
        return refused(nameInUse(name));
    }
    MapPolygon polygon;
    polygon.name = name.empty() ? defaultName(document, height.has_value()) : name;
    // Must be set before the loop, because pointAt reads it to choose between the ground and the
    // water level.
    polygon.water = height.has_value();
    for (const PolygonPoint& point : points) {
        polygon.points.push_back(stored(pointAt(document, polygon, point, height)));
    }
    const int32_t id = document.addPolygon(polygon);
    // The id is known only after adding; it is copied into the local polygon so that the note
    // below shows it.
    polygon.id = id;
    state.selected = id;
    // -1 means that no single point is selected.
    state.point = -1;
    if (height) {
        return done("Created a water area, " + describe(polygon) + ", at height " + std::to_string(*height));
    }
    return done("Created " + describe(polygon));
}

PolygonTriggerOutcome PolygonTriggerEditor::run(const PolygonTriggerCommand& command, MapDocument& document,
                                                PolygonTriggerState& state) const {
    return std::visit(
        [&](const auto& record) -> PolygonTriggerOutcome {
            using Record = std::decay_t<decltype(record)>;
            if constexpr (std::is_same_v<Record, CreatePolygonTrigger>) {
                // Created without a height, so this command makes ordinary areas only; water areas
                // come from closing a draft that has a height.
                return create(document, state, record.name, record.points, std::nullopt);
            } else if constexpr (std::is_same_v<Record, ShowPolygonTriggers> ||
                                 std::is_same_v<Record, UsePolygonTriggerTool>) {
                // Showing the triggers and choosing the tool touch neither the document nor the
                // state here, so they get a default outcome.
                return PolygonTriggerOutcome{};
            } else {
                // Overload resolution finds the handler, so a new record type without an apply
                // overload fails to compile instead of being ignored.
                return apply(record, document, state);
            }
        },
        command);
}

PolygonTriggerOutcome PolygonTriggerEditor::apply(const SetPolygonTriggerPoints& record, MapDocument& document,
                                                  PolygonTriggerState&) const {
    if (std::string note = qor_editor::offTheMap(document, record.points); !note.empty()) {
        return refused(std::move(note));
    }
    const MapPolygon* found = document.findPolygon(record.id);
    if (found == nullptr) {
        return noSuchPolygon(record.id);
    }
    if (record.points.size() < 3) {
        return refused(std::string(kThreePoints));
    }
    MapPolygon polygon = *found;
    std::vector<MapPolygonPoint> points;
    points.reserve(record.points.size());
    for (const PolygonPoint& point : record.points) {
        // Measured against the polygon as it still is in the document, so a water area gives its
        // present level to the new points.
        points.push_back(stored(pointAt(document, *found, point, std::nullopt)));
    }
    polygon.points = std::move(points);
    // setPolygon answers false when the polygon equals the stored one, which is reported as
    // unchanged and not as an error.
    if (!document.setPolygon(record.id, polygon)) {
        return unchanged("The points are as they were");
    }
    return done("Set the points of " + describe(polygon));
}

PolygonTriggerOutcome PolygonTriggerEditor::apply(const MovePolygonTriggerPoint& record, MapDocument& document,
                                                  PolygonTriggerState&) const {
    if (std::string note = qor_editor::offTheMap(document, record.point); !note.empty()) {
        return refused(std::move(note));
    }
    const MapPolygon* found = document.findPolygon(record.id);
    if (found == nullptr) {
        return noSuchPolygon(record.id);
    }
    if (!hasPoint(*found, record.index)) {
        return noSuchPoint(*found, record.index);
    }
    MapPolygon polygon = *found;
    // Refers into the copy, so the document sees the new position only through setPolygon.
    MapPolygonPoint& point = polygon.points[static_cast<std::size_t>(record.index)];
    point.x = whole(record.point.x);
    point.y = whole(record.point.y);
    // An ordinary area's point drops to the ground at its new place; a water area's point keeps
    // its height, or the surface would tilt.
    if (!polygon.water) {
        point.z = groundAt(document, record.point);
    }
    if (!document.setPolygon(record.id, polygon)) {
        return unchanged("The point is there already");
    }
    return done("Moved point " + std::to_string(record.index) + " of " + describe(polygon));
}

PolygonTriggerOutcome PolygonTriggerEditor::apply(const InsertPolygonTriggerPoint& record, MapDocument& document,
                                                  PolygonTriggerState& state) const {
    if (std::string note = qor_editor::offTheMap(document, record.point); !note.empty()) {
        return refused(std::move(note));
    }
    const MapPolygon* found = document.findPolygon(record.id);
    if (found == nullptr) {
        return noSuchPolygon(record.id);
    }
    const std::size_t count = found->points.size();
    // One more index is allowed than for an existing point, since the number of points means
    // appending: with 4 points, 0 to 4 are valid.
    if (record.index < 0 || static_cast<std::size_t>(record.index) > count) {
        return refused("Polygon trigger " + quoted(found->name) + " has " + std::to_string(count) +
                       " points: a new one goes at 0 to " + std::to_string(count));
    }
    MapPolygon polygon = *found;
    polygon.points.insert(polygon.points.begin() + record.index,
                          stored(pointAt(document, *found, record.point, std::nullopt)));
    document.setPolygon(record.id, polygon);
    // The new point becomes the selected one, but only in the polygon that is selected already;
    // inserting elsewhere leaves the selection alone.
    if (state.selected == record.id) {
        state.point = record.index;
    }
    return done("Added point " + std::to_string(record.index) + " to " + describe(polygon));
}

PolygonTriggerOutcome PolygonTriggerEditor::apply(const DeletePolygonTriggerPoint& record, MapDocument& document,
                                                  PolygonTriggerState& state) const {
    const MapPolygon* found = document.findPolygon(record.id);
    if (found == nullptr) {
        return noSuchPolygon(record.id);
    }
    if (!hasPoint(*found, record.index)) {
        return noSuchPoint(*found, record.index);
    }
    // Tested after the index, so a wrong index is reported as such even on a triangle.
    if (found->points.size() <= 3) {
        return refused(std::string(kThreePoints));
    }
    MapPolygon polygon = *found;
    polygon.points.erase(polygon.points.begin() + record.index);
    document.setPolygon(record.id, polygon);
    // The points after the removed one move down by one, so a kept index could name another point
    // or lie past the end; the point selection is dropped and the polygon stays selected.
    if (state.selected == record.id) {
        state.point = -1;
    }
    return done("Removed point " + std::to_string(record.index) + " of " + describe(polygon));
}

PolygonTriggerOutcome PolygonTriggerEditor::apply(const MovePolygonTrigger& record, MapDocument& document,
                                                  PolygonTriggerState&) const {
    const MapPolygon* found = document.findPolygon(record.id);
    if (found == nullptr) {
        return noSuchPolygon(record.id);
    }
    // The offset is rounded once and then added to every point, so the outline keeps its shape. An
    // offset of 0.4 rounds to 0 and moves nothing.
    const int32_t dx = whole(record.dx);
    const int32_t dy = whole(record.dy);
    if (dx == 0 && dy == 0) {
        return unchanged("Moved by nothing");
    }
    // Comes after the two tests above because the check gives an empty note for an unknown id or a
    // zero offset. One point off the map refuses the whole move.
    if (std::string note = qor_editor::offTheMap(document, record); !note.empty()) {
        return refused(std::move(note));
    }
    MapPolygon polygon = *found;
    // Only x and y are shifted; each point keeps its z.
    for (MapPolygonPoint& point : polygon.points) {
        point.x = movedBy(point.x, dx);
        point.y = movedBy(point.y, dy);
    }
    if (!document.setPolygon(record.id, polygon)) {
        return unchanged("Moved by nothing");
    }
    return done("Moved " + describe(polygon));
}

PolygonTriggerOutcome PolygonTriggerEditor::apply(const RenamePolygonTrigger& record, MapDocument& document,
                                                  PolygonTriggerState&) const {
    const MapPolygon* found = document.findPolygon(record.id);
    if (found == nullptr) {
        return noSuchPolygon(record.id);
    }
    if (record.name.empty()) {
        return refused("A polygon trigger needs a name: scripts and triggers find it by its name");
    }
    // Comes before the test for names in use, so repeating the present name is a harmless
    // no-change and not an error.
    if (record.name == found->name) {
        return unchanged("The name is " + quoted(record.name) + " already");
    }
    // The polygon's own id is left out of the search, so only other polygons and waypoints can
    // block the name.
    if (nameTaken(document, record.name, record.id)) {
        return refused(nameInUse(record.name));
    }
    MapPolygon polygon = *found;
    // Copied before the name is overwritten, because the note shows both.
    const std::string oldName = polygon.name;
    polygon.name = record.name;
    document.setPolygon(record.id, polygon);
    return done("Renamed polygon trigger " + quoted(oldName) + " to " + quoted(record.name));
}

PolygonTriggerOutcome PolygonTriggerEditor::apply(const DeletePolygonTrigger& record, MapDocument& document,
                                                  PolygonTriggerState& state) const {
    const MapPolygon* found = document.findPolygon(record.id);
    if (found == nullptr) {
        return noSuchPolygon(record.id);
    }
    // Worded before the removal, while the found polygon is still there to be read.
    const std::string description = describe(*found);
    document.removePolygon(record.id);
    // The selection must not go on naming an id that no longer exists; a selection of another
    // polygon stays.
    if (state.selected == record.id) {
        state.selected.reset();
        state.point = -1;
    }
    return done("Deleted " + description);
}

// Changes only the state, never the document. No id clears the selection, and point -1 selects the
// polygon without any one of its points.
PolygonTriggerOutcome PolygonTriggerEditor::apply(const SelectPolygonTrigger& record, MapDocument& document,
                                                  PolygonTriggerState& state) const {
    if (!record.id) {
        state.selected.reset();
        state.point = -1;
        return done("");
    }
    const MapPolygon* found = document.findPolygon(*record.id);
    if (found == nullptr) {
        return noSuchPolygon(*record.id);
    }
    // A bad point is refused before the state is touched, so the earlier selection stays whole.
    if (record.point != -1 && !hasPoint(*found, record.point)) {
        return noSuchPoint(*found, record.point);
    }
    state.selected = *record.id;
    state.point = record.point;
    return done("");
}

// Turns the drawn outline into a polygon with a default name. The draft leaves the state while
// create runs, and comes back if create refuses or throws, so it is used up only by success.
PolygonTriggerOutcome PolygonTriggerEditor::apply(const ClosePolygonTrigger&, MapDocument& document,
                                                  PolygonTriggerState& state) const {
    if (state.draft.size() < 3) {
        return refused("Right-click three points or more first: a polygon trigger needs an inside");
    }
    std::vector<PolygonPoint> draft = std::move(state.draft);
    // A moved-from vector has an unspecified content, so the clear is what makes the draft surely
    // empty after success.
    state.draft.clear();
    try {
        // draftHeight decides the kind: with a value the result is a water area at that height,
        // without one an ordinary area on the ground.
        PolygonTriggerOutcome outcome = create(document, state, "", draft, state.draftHeight);
        // A refusal, such as a point off the map, puts the outline back so that the user can go on
        // with it.
        if (outcome.error) {
            state.draft = std::move(draft);
        }
        return outcome;
    } catch (...) {
        // A failed add keeps what was drawn.
        state.draft = std::move(draft);
        // Passed on after the draft is restored, so the caller still learns of the failure.
        throw;
    }
}

}  // namespace qor_editor
