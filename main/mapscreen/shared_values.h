#pragma once

// What the selection inspector shows for a selection of one or more placed
// objects: the values they have in common, the texts of the single-object
// rows and the owner picker's items. Widget-free, so the rules are tested
// without a display.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "main/shell/store/map_scene.h"

namespace qor_app {

// Locale-free "%.<decimals>f".
std::string fixedDecimals(double value, int decimals);
// A typed number as the core reads it: every "," made a ".", nothing else changed.
std::string withDecimalPoints(std::string text);

struct PickerItem {
    std::string label;
    std::string value;

    bool operator==(const PickerItem&) const = default;
};

struct ObjectFlag {
    const char* key;
    const char* title;
};
const std::array<ObjectFlag, 6>& objectFlags();
const std::array<const char*, 5>& propertyTypes();

// The objects of the selection in selection order, each the first scene object
// with the id; ids the scene does not hold are skipped.
std::vector<MapObjectItem> gatherSelection(const std::vector<std::int64_t>& ids,
                                           const std::vector<MapObjectItem>& sceneObjects);

class SharedValues {
public:
    // lists[i] are the properties of objects[i]; missing lists count as empty.
    SharedValues(std::vector<MapObjectItem> objects, std::vector<std::vector<MapObjectProperty>> lists);

    const std::vector<MapObjectItem>& objects() const { return objects_; }
    bool empty() const { return objects_.empty(); }
    // The first object's properties: the only ones section two lists.
    const std::vector<MapObjectProperty>& properties() const;

    // The first object's property of the key when every other object has one
    // equal to it in key, type and value.
    std::optional<MapObjectProperty> shared(std::string_view key) const;
    std::string sharedValue(std::string_view key) const;
    bool flagOn(std::string_view key) const;
    // Every selected object is a waypoint: the game names those by their
    // waypointName, and angle, height, owner, script, health and the object
    // flags mean nothing to them.
    bool waypoints() const;
    // The property the Name field shows and sets.
    std::string nameKey() const;
    // The type a committed name is sent with.
    std::string nameType() const;

    // "%.1f" of the common value; empty when the objects differ.
    std::string angleText() const;
    std::string heightText() const;
    // Empty when the owners differ.
    std::string owner() const;
    bool ownersDiffer() const;
    std::vector<PickerItem> ownerItems(const std::vector<MapPlayer>& players) const;

    std::string header() const;
    std::string propertiesHeader() const;
    bool linkable() const;

    // Rows shown only for one object; they describe the first.
    std::string kindText() const;
    std::string positionText() const;
    std::optional<std::string> modelText(const std::vector<MapModelData>& models) const;
    std::string flagsText() const;
    std::string startTooltip() const;

private:
    std::vector<MapObjectItem> objects_;
    std::vector<std::vector<MapObjectProperty>> lists_;
};

}  // namespace qor_app
