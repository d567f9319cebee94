/*
 * Works out what a selection of objects has in common and turns it into display text.
 * gatherSelection picks the selected objects out of the scene, and a SharedValues is built from
 * them and their property lists; it is not changed afterwards, and each method computes its answer
 * from those two vectors on demand. Nearly all property questions go through shared, which
 * compares the first object's property with the other lists. Where objects disagree, the text
 * methods give an empty string. The methods for single-object rows read the first object without a
 * check and need a selection that is not empty.
 */
#include "main/mapscreen/shared_values.h"

#include <algorithm>
#include <charconv>
#include <numbers>
#include <unordered_map>

#include "main/shell/editor_command.h"

namespace qor_app {

// to_chars ignores the locale, so the separator is a point everywhere. It writes no terminating
// zero, hence the string is cut at result.ptr. The callers here ask for one decimal, which makes
// at most 312 characters with sign and point.
std::string fixedDecimals(double value, int decimals) {
    // A fixed double needs at most 309 integer digits.
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

std::string withDecimalPoints(std::string text) {
    std::replace(text.begin(), text.end(), ',', '.');
    return text;
}

const std::array<ObjectFlag, 6>& objectFlags() {
    static const std::array<ObjectFlag, 6> flags = {{
        {"objectEnabled", "Enabled"},
        {"objectIndestructible", "Indestructible"},
        {"objectUnsellable", "Unsellable"},
        {"objectPowered", "Powered"},
        {"objectTargetable", "Targetable"},
        {"objectRecruitableAI", "Recruitable by AI"},
    }};
    return flags;
}

const std::array<const char*, 5>& propertyTypes() {
    static const std::array<const char*, 5> types = {"string", "int", "real", "bool", "unicode"};
    return types;
}

// Looks each id up in an index of the scene built once. An id listed twice gives the object twice:
// ids 7, 9, 7 in a scene without 9 give two copies of 7.
std::vector<MapObjectItem> gatherSelection(const std::vector<std::int64_t>& ids,
                                           const std::vector<MapObjectItem>& sceneObjects) {
    // A large selection must not cost a scan of the scene per id.
    std::unordered_map<std::int64_t, std::size_t> first;
    first.reserve(sceneObjects.size());
    for (std::size_t i = 0; i < sceneObjects.size(); ++i) {
        // try_emplace leaves an existing entry alone, which is what makes the first scene object
        // win when an id occurs twice.
        first.try_emplace(sceneObjects[i].id, i);
    }
    std::vector<MapObjectItem> result;
    result.reserve(ids.size());
    for (std::int64_t id : ids) {
        auto found = first.find(id);
        if (found != first.end()) {
            result.push_back(sceneObjects[found->second]);
        }
    }
    return result;
}

SharedValues::SharedValues(std::vector<MapObjectItem> objects,
                           std::vector<std::vector<MapObjectProperty>> lists)
    : objects_(std::move(objects)), lists_(std::move(lists)) {
    // Uses the member, since the parameter has been moved from. Afterwards there is one list per
    // object: missing ones are added empty and surplus ones dropped, so a loop over lists_ covers
    // the whole selection.
    lists_.resize(objects_.size());
}

const std::vector<MapObjectProperty>& SharedValues::properties() const {
    // Static because a reference is returned; it has to outlive the call when there is no list to
    // refer to.
    static const std::vector<MapObjectProperty> none;
    return lists_.empty() ? none : lists_.front();
}

std::optional<MapObjectProperty> SharedValues::shared(std::string_view key) const {
    const std::vector<MapObjectProperty>& own = properties();
    auto found =
        std::find_if(own.begin(), own.end(), [&](const MapObjectProperty& p) { return p.key == key; });
    if (found == own.end()) {
        return std::nullopt;
    }
    // Starts at 1, as the first list supplied the candidate; a single object therefore shares all
    // its properties. The whole property is compared: "int" 50 in one object and "string" 50 in
    // another are not shared.
    for (std::size_t i = 1; i < lists_.size(); ++i) {
        if (std::find(lists_[i].begin(), lists_[i].end(), *found) == lists_[i].end()) {
            return std::nullopt;
        }
    }
    return *found;
}

// An empty result can mean that the property is absent, that the objects differ, or that the
// shared value is itself empty.
std::string SharedValues::sharedValue(std::string_view key) const {
    auto property = shared(key);
    return property ? property->value : std::string();
}

// Only the exact text "true" counts. A flag that is missing, or on in some objects and off in
// others, reads as off.
bool SharedValues::flagOn(std::string_view key) const {
    auto property = shared(key);
    return property && property->value == "true";
}

bool SharedValues::waypoints() const {
    // all_of is true for an empty range, so the first test keeps an empty selection from passing
    // as waypoints.
    return !objects_.empty() && std::all_of(objects_.begin(), objects_.end(), [](const MapObjectItem& object) {
        return object.kind == "waypoint";
    });
}

std::string SharedValues::nameKey() const {
    return waypoints() ? "waypointName" : "objectName";
}

// Stays "unicode" only if all objects share the same unicode name; with no shared name the answer
// is "string".
std::string SharedValues::nameType() const {
    auto property = shared(nameKey());
    return property && property->type == "unicode" ? "unicode" : "string";
}

namespace {

// The value every object has alike, compared exactly; none when they differ.
std::optional<float> common(const std::vector<MapObjectItem>& objects, float MapObjectItem::*field) {
    if (objects.empty()) {
        return std::nullopt;
    }
    const float first = objects.front().*field;
    for (const MapObjectItem& object : objects) {
        // Exact, not by the rounded text: heights 1.01 and 1.02 would both print as 1.0 but count
        // as different. A NaN is unequal even to itself, so it gives no common value.
        if (object.*field != first) {
            return std::nullopt;
        }
    }
    return first;
}

}  // namespace

// The stored angle is in radians: about 1.5708 becomes "90.0".
std::string SharedValues::angleText() const {
    auto angle = common(objects_, &MapObjectItem::angle);
    // Degrees in single precision, as the map keeps the angle.
    return angle ? fixedDecimals(*angle * 180.0f / std::numbers::pi_v<float>, 1) : std::string();
}

std::string SharedValues::heightText() const {
    auto height = common(objects_, &MapObjectItem::height);
    return height ? fixedDecimals(*height, 1) : std::string();
}

// For an empty selection any_of never calls the predicate, so front() is not reached and the
// result is false.
bool SharedValues::ownersDiffer() const {
    return std::any_of(objects_.begin(), objects_.end(),
                       [&](const MapObjectItem& object) { return object.owner != objects_.front().owner; });
}

std::string SharedValues::owner() const {
    return objects_.empty() || ownersDiffer() ? std::string() : objects_.front().owner;
}

// The order of items matters to the picker: "Several" comes first with an empty value, which is
// also what owner() returns when owners differ, so that item gets selected.
std::vector<PickerItem> SharedValues::ownerItems(const std::vector<MapPlayer>& players) const {
    std::vector<PickerItem> items;
    if (ownersDiffer()) {
        items.push_back({"Several", ""});
    }
    for (const MapPlayer& player : players) {
        items.push_back({player.label(), player.team});
    }
    if (!objects_.empty()) {
        const std::string& first = objects_.front().owner;
        bool known = std::any_of(players.begin(), players.end(),
                                 [&](const MapPlayer& player) { return player.team == first; });
        // An owner that no player's team matches is added under its own name; otherwise the picker
        // could not show the object's present owner.
        if (!first.empty() && !known) {
            items.push_back({first, first});
        }
    }
    return items;
}

std::string SharedValues::header() const {
    if (objects_.size() == 1) {
        return objects_.front().templateName;
    }
    return commandInteger(static_cast<long long>(objects_.size())) + " objects";
}

// With several objects the section still lists only the first one's properties, so the title names
// that object's template.
std::string SharedValues::propertiesHeader() const {
    if (objects_.size() == 1) {
        return "Properties";
    }
    return "Properties of " + (objects_.empty() ? std::string() : objects_.front().templateName);
}

bool SharedValues::linkable() const {
    return objects_.size() == 2 && objects_[0].kind == "waypoint" && objects_[1].kind == "waypoint";
}

std::string SharedValues::kindText() const {
    const MapObjectItem& object = objects_.front();
    if (object.start >= 1) {
        return "waypoint, Start " + commandInteger(object.start);
    }
    return object.kind;
}

std::string SharedValues::positionText() const {
    const MapObjectItem& object = objects_.front();
    return fixedDecimals(object.position[0], 1) + ", " + fixedDecimals(object.position[1], 1) +
           " (ground + " + fixedDecimals(object.height, 1) + ")";
}

// No result when no model has the object's id, which hides the row. A model that is not ready
// shows its message after the name, as in "name (message)".
std::optional<std::string> SharedValues::modelText(const std::vector<MapModelData>& models) const {
    const MapObjectItem& object = objects_.front();
    for (const MapModelData& model : models) {
        if (model.id == object.modelId) {
            return model.ready ? model.name : model.name + " (" + model.message + ")";
        }
    }
    return std::nullopt;
}

// Goes through unsigned so that no minus sign can appear. to_chars writes lower-case digits
// without a prefix: flags of 26 come out as "1a" and are returned as "0x1A".
std::string SharedValues::flagsText() const {
    char buffer[16];
    auto result =
        std::to_chars(buffer, buffer + sizeof buffer, static_cast<unsigned>(objects_.front().flags), 16);
    std::string digits(buffer, result.ptr);
    std::transform(digits.begin(), digits.end(), digits.begin(),
                   [](char c) { return c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c; });
    return "0x" + digits;
}

std::string SharedValues::startTooltip() const {
    const std::string n = commandInteger(objects_.front().start);
    return "Player_" + n + "_Start: whoever starts at start position " + n + " begins here " +
           "and owns the objects of Start " + n;
}

}  // namespace qor_app
