/*
 * Decides whether an edit would put something off the map or give it to an unknown team, and words
 * the refusal. Each check returns text, and an empty string means there is no objection.
 * placeRefusal for a MapEdit looks at which command the edit holds and passes it on: presses and
 * drags to the pointerRefusal overloads, single points to the coordinate overload, polygon and
 * water edits to their own editors. The checks are const and change nothing; refusedWith is the
 * step that turns a text into an error note.
 */
#include "core/document/map_place_check.h"

#include <charconv>
#include <string>

#include "core/document/height_editor.h"
#include "core/document/map_document.h"
#include "core/document/map_editor.h"
#include "core/document/passability_editor.h"
#include "core/document/texture_editor.h"

namespace qor_editor {

namespace {

// The number as it was given: the shortest fixed text that reads back as it.
std::string pointNumber(float value) {
    // In fixed form the largest floats need 39 digits and a sign, and the tiniest stay under 60
    // characters, so 64 holds them. to_chars writes no terminator, so the returned end sets the
    // length: 12.5f gives "12.5", 1000000.0f gives "1000000".
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, result.ec == std::errc() ? result.ptr : buffer);
}

}  // namespace

std::string offTheMapNote(const MapTerrain& terrain, float x, float y) {
    if (onTheMap(terrain.width, terrain.height, terrain.border, x, y)) {
        return {};
    }
    return "The point " + pointNumber(x) + ", " + pointNumber(y) + " is outside the map";
}

std::string offTheMapNote(const MapTerrain& terrain, const std::vector<PolygonPoint>& points) {
    // Stops at the first point off the map, so the note names one point however many are outside.
    // An empty list gives no note.
    for (const PolygonPoint& point : points) {
        if (std::string note = offTheMapNote(terrain, point.x, point.y); !note.empty()) {
            return note;
        }
    }
    return {};
}

std::string MapEditor::noTeamNote(const std::string& team) {
    return "This map has no team " + team;
}

// A null owner means the edit names none, and an empty one passes too. The team is tested before
// the point, so an edit wrong in both is refused for its team.
std::string MapEditor::placeRefusal(const std::string* owner, float x, float y) const {
    if (document_ == nullptr) {
        return {};
    }
    // Only the map's own teams can own an object, as the window offers them.
    if (owner != nullptr && !owner->empty() && !hasTeam(*owner)) {
        return noTeamNote(*owner);
    }
    return offTheMapNote(document_->file.terrain, x, y);
}

bool MapEditor::refusedPlace(const std::string* owner, float x, float y) {
    return refusedWith(placeRefusal(owner, x, y));
}

// True means refused, with the note already set, so a caller can simply return false. An empty
// refusal leaves the current note alone.
bool MapEditor::refusedWith(const std::string& refusal) {
    if (refusal.empty()) {
        return false;
    }
    setNote(refusal, "error");
    return true;
}

// The check and the duplicate command both take their target from here, so they judge and use the
// same spot. A selection centred on (100, 100) gives (120, 80); when no selected object resolves,
// middle falls back to the view centre, which is then shifted alike.
PolygonPoint MapEditor::duplicateAt() const {
    const PolygonPoint centre = middle(state_.selection);
    return PolygonPoint{centre.x + 20, centre.y - 20};
}

// One copy off the map refuses the whole set. With at = (120, 80), a clip offset of (-15, 5) is
// tested at (105, 85).
std::string MapEditor::landingRefusal(const std::vector<Clip>& clips, PolygonPoint at) const {
    if (document_ == nullptr) {
        return {};
    }
    // Where paste puts each copy, in the same float sums.
    for (const Clip& clip : clips) {
        if (std::string note = offTheMapNote(document_->file.terrain, at.x + clip.offset.x, at.y + clip.offset.y);
            !note.empty()) {
            return note;
        }
    }
    return {};
}

// Reads document_ without a test, so callers must have ruled out null first. The point is looked
// at only when the brush reaches nothing, and it then supplies the numbers in the note.
std::string MapEditor::brushRefusal(bool reaches, PolygonPoint point) const {
    // A brush reaches the map from every point on it, so one that does not
    // lies off it.
    return reaches ? std::string() : offTheMapNote(document_->file.terrain, point.x, point.y);
}

std::string MapEditor::pointerRefusal(const commands::Press& press) const {
    // A press without a point has nothing to test, and one with alt or cmd held is passed without
    // a check. Tools not named below also end in no refusal.
    if (document_ == nullptr || !press.point || press.modifiers.alt || press.modifiers.cmd) {
        return {};
    }
    const PolygonPoint point = *press.point;
    if (state_.tool == "ramp") {
        // The ramp takes the ground's height at its ends: there is none off the map.
        return offTheMapNote(document_->file.terrain, point.x, point.y);
    }
    if (state_.heightTool()) {
        return brushRefusal(
            HeightEditor::brushReaches(*document_, state_.heights, heightToolNamed(state_.tool), point),
            point);
    }
    if (state_.tool == "paint") {
        return brushRefusal(TextureEditor::brushReaches(*document_, state_.heights, point), point);
    }
    if (state_.tool == "passability") {
        return brushRefusal(PassabilityEditor::brushReaches(*document_, state_.heights, point), point);
    }
    return {};
}

std::string MapEditor::pointerRefusal(const commands::Drag& drag) const {
    if (document_ == nullptr || !drag.point) {
        return {};
    }
    const PolygonPoint point = *drag.point;
    // A drag is judged by the gesture in progress, not by the current tool. The stroke is tested
    // before it is dereferenced, so a brush gesture without its stroke is let through here.
    const std::string& gesture = state_.gesture;
    if (gesture == "ramp") {
        return offTheMapNote(document_->file.terrain, point.x, point.y);
    }
    // A brush that sweeps from the last point is refused only when none of
    // its way reaches the map: a drag that ends off it still paints up to
    // the edge.
    if (gesture == "brush" && heightStroke_) {
        return brushRefusal(HeightEditor::dragReaches(*document_, state_.heights, *heightStroke_, point),
                            point);
    }
    if (gesture == "paint" && textureStroke_) {
        return brushRefusal(TextureEditor::dragReaches(*document_, state_.heights, *textureStroke_, point),
                            point);
    }
    if (gesture == "passability" && passabilityStroke_) {
        return brushRefusal(
            PassabilityEditor::dragReaches(*document_, state_.heights, *passabilityStroke_, point), point);
    }
    return {};
}

std::string MapEditor::placeRefusal(const MapEdit& edit) const {
    if (document_ == nullptr) {
        return {};
    }
    if (const auto* press = std::get_if<commands::Press>(&edit)) {
        return pointerRefusal(*press);
    }
    if (const auto* drag = std::get_if<commands::Drag>(&edit)) {
        return pointerRefusal(*drag);
    }
    if (const auto* place = std::get_if<commands::PlaceObject>(&edit)) {
        return placeRefusal(&place->owner, place->x, place->y);
    }
    // A move names no owner, so null skips the team test.
    if (const auto* move = std::get_if<commands::MoveObject>(&edit)) {
        return placeRefusal(nullptr, move->x, move->y);
    }
    // A paste without a point is not refused here; the paste command then uses the view centre.
    if (const auto* paste = std::get_if<commands::Paste>(&edit); paste && paste->point) {
        return placeRefusal(nullptr, paste->point->x, paste->point->y);
    }
    if (const auto* click = std::get_if<commands::RightClick>(&edit); click && click->point) {
        return placeRefusal(nullptr, click->point->x, click->point->y);
    }
    if (std::holds_alternative<commands::Duplicate>(edit)) {
        // copy needs somewhere to count waypoints, but the count plays no part in the refusal.
        // Clips and target come from the same calls that the duplicate command makes.
        std::size_t waypoints = 0;
        return landingRefusal(copy(state_.selection, waypoints), duplicateAt());
    }
    if (const auto* polygon = std::get_if<PolygonTriggerEdit>(&edit)) {
        return polygonTriggerEditor_.offTheMap(*polygon, *document_);
    }
    if (const auto* water = std::get_if<WaterEdit>(&edit)) {
        return waterEditor_.offTheMap(*water, *document_);
    }
    return {};
}

}  // namespace qor_editor
