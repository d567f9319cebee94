/*
 * Declares the agent's records of map objects, players, polygon triggers, properties and strings,
 * and the interface that reads them. Callers can work against MapReader alone; StoreMapReader
 * implements it on top of a Storage that it refers to but does not own. The results are returned
 * by value, so a caller may keep them after the store has changed, but they do not follow such
 * changes.
 */
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/agent/json_text.h"
#include "core/agent/layer_records.h"

namespace qor_editor {
// Forward declarations are enough here, since the header names these types only in references.
// This keeps the store's header out of every file that includes this one.
class Storage;
struct MapObjectRow;
struct MapPolygonRow;
}  // namespace qor_editor

namespace qor_editor::agent {

struct MapObject {
    std::int64_t id = 0;
    std::string template_name;
    std::string kind;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double height = 0.0;
    double angle = 0.0;
    std::string owner;
    std::int32_t flags = 0;
    std::int32_t start = 0;
};

// The agent's record of a free object property; distinct from the app's type of the same name.
struct MapObjectProperty {
    std::string key;
    std::string type;
    std::string value;
};

// In JSON the object's keys and properties share one level.
struct MapObjectDetail {
    MapObject object;
    std::vector<MapObjectProperty> properties;
};

struct Player {
    std::string name;
    std::string display_name;
    std::string team;
    bool neutral = false;
    std::int32_t start = 0;
};

struct PolygonTrigger {
    std::int64_t id = 0;  // the trigger's id in the map, not the store row's
    std::string name;
    std::string kind;
    bool water = false;
    bool river = false;
    std::int32_t river_start = 0;
    std::string layer;
    bool added = false;
    bool changed = false;
    // Each point is x, y, z, in the order of the outline.
    std::vector<std::array<std::int32_t, 3>> points;
};

struct WorldInfoValue {
    std::string key;
    std::string type;
    std::string value;
};

// StoreMapReader fills this by position, so the order of the members matters.
struct MapProperties {
    std::string map_name;
    std::string list_name;
    std::string list_name_source;
    std::int32_t start_positions = 0;
    bool purple = false;
    std::vector<WorldInfoValue> world_info;
};

struct MapString {
    std::string label;
    std::string text;
    bool game_label = false;
    std::string used_by;
};

void to_json(json& j, const MapObject& v);
void from_json(const json& j, MapObject& v);
void to_json(json& j, const MapObjectProperty& v);
void from_json(const json& j, MapObjectProperty& v);
void to_json(json& j, const MapObjectDetail& v);
void from_json(const json& j, MapObjectDetail& v);
void to_json(json& j, const Player& v);
void from_json(const json& j, Player& v);
void to_json(json& j, const PolygonTrigger& v);
void from_json(const json& j, PolygonTrigger& v);
void to_json(json& j, const WorldInfoValue& v);
void from_json(const json& j, WorldInfoValue& v);
void to_json(json& j, const MapProperties& v);
void from_json(const json& j, MapProperties& v);
void to_json(json& j, const MapString& v);
void from_json(const json& j, MapString& v);

// Reads of the open map's objects, players, object layer, polygon triggers,
// properties and strings.
class MapReader {
public:
    // Virtual, so that a reader can be destroyed through a MapReader pointer.
    virtual ~MapReader() = default;
    // StoreMapReader takes the filter as an exact template name, and an empty one as no filter.
    virtual std::vector<MapObject> mapObjects(std::string_view filter) const = 0;
    // Gives nullopt when no object has this id.
    virtual std::optional<MapObjectDetail> mapObjectDetail(std::int64_t id) const = 0;
    virtual std::vector<std::int64_t> selection() const = 0;
    virtual std::vector<Player> players() const = 0;
    virtual Layer layer() const = 0;
    // StoreMapReader looks for the text anywhere in the name, ignoring ASCII case. An empty text
    // gives all triggers.
    virtual std::vector<PolygonTrigger> polygonTriggers(std::string_view search) const = 0;
    // Takes the id the map gives the trigger, as found in PolygonTrigger::id.
    virtual std::optional<PolygonTrigger> polygonTrigger(std::int64_t id) const = 0;
    // Gives nullopt when the store holds no properties row.
    virtual std::optional<MapProperties> mapProperties() const = 0;
    virtual std::vector<MapString> mapStrings() const = 0;
};

class StoreMapReader : public MapReader {
public:
    // Keeps only a reference, so the storage must outlive the reader.
    explicit StoreMapReader(Storage& storage) : storage_(storage) {}
    std::vector<MapObject> mapObjects(std::string_view filter) const override;
    std::optional<MapObjectDetail> mapObjectDetail(std::int64_t id) const override;
    std::vector<std::int64_t> selection() const override;
    std::vector<Player> players() const override;
    Layer layer() const override;
    std::vector<PolygonTrigger> polygonTriggers(std::string_view search) const override;
    std::optional<PolygonTrigger> polygonTrigger(std::int64_t id) const override;
    std::optional<MapProperties> mapProperties() const override;
    std::vector<MapString> mapStrings() const override;

private:
    // Queries the store for the points as well, so it costs one read per trigger.
    PolygonTrigger polygonTriggerOf(const MapPolygonRow& row) const;

    // The const of the methods does not reach through a reference, so they can call non-const
    // members of the storage.
    Storage& storage_;
};

}  // namespace qor_editor::agent
