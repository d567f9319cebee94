/*
 * Answers reads of the open map by querying the store and copying the rows into the agent's own
 * records, and converts those records to and from JSON. Each read runs its queries at the time of
 * the call and keeps nothing for the next one. Lists come back sorted by a column of their table,
 * so the same store content gives the same order. A single record that is not there gives nullopt,
 * while a list without rows is just empty.
 */
#include "core/agent/map_reader.h"
#include "core/agent/json_fields.h"

#include "core/store/storage.h"

namespace qor_editor::agent {

// The type is written under the key "template", which is a reserved word in C++, so the member is
// called template_name.
#define QOR_OBJECT_FIELDS(F)                                                                       \
    F("id", id)                                                                                    \
    F("template", template_name) F("kind", kind) F("x", x) F("y", y) F("z", z) F("height", height) \
        F("angle", angle) F("owner", owner) F("flags", flags) F("start", start)
// Used for both MapObjectProperty and WorldInfoValue, so a key changed here changes in the JSON of
// both.
#define QOR_PROPERTY_FIELDS(F) F("key", key) F("type", type) F("value", value)
#define QOR_PLAYER_FIELDS(F) \
    F("name", name) F("display_name", display_name) F("team", team) F("neutral", neutral) F("start", start)
// Leaves out the points, which the hand-written pair for PolygonTrigger adds after these keys.
#define QOR_POLYGON_FIELDS(F)                                                                         \
    F("id", id)                                                                                       \
    F("name", name) F("kind", kind) F("water", water) F("river", river) F("river_start", river_start) \
        F("layer", layer) F("added", added) F("changed", changed)
#define QOR_PROPERTIES_FIELDS(F)                                                                            \
    F("map_name", map_name)                                                                                 \
    F("list_name", list_name) F("list_name_source", list_name_source) F("start_positions", start_positions) \
        F("purple", purple) F("world_info", world_info)
#define QOR_STRING_FIELDS(F) \
    F("label", label) F("text", text) F("game_label", game_label) F("used_by", used_by)


QOR_JSON_PAIR(MapObject, QOR_OBJECT_FIELDS)
QOR_JSON_PAIR(MapObjectProperty, QOR_PROPERTY_FIELDS)
QOR_JSON_PAIR(Player, QOR_PLAYER_FIELDS)
QOR_JSON_PAIR(WorldInfoValue, QOR_PROPERTY_FIELDS)
QOR_JSON_PAIR(MapProperties, QOR_PROPERTIES_FIELDS)
QOR_JSON_PAIR(MapString, QOR_STRING_FIELDS)

void to_json(json& j, const MapObjectDetail& v) {
    // The object's keys come first and properties is added beside them, so a detail reads as a map
    // object with one more key, not as an object within an object.
    to_json(j, v.object);
    j["properties"] = v.properties;
}
void from_json(const json& j, MapObjectDetail& v) {
    from_json(j, v.object);
    j.at("properties").get_to(v.properties);
}

void to_json(json& j, const PolygonTrigger& v) {
    j = json::object();
    QOR_POLYGON_FIELDS(QOR_WRITE)
    // counted from the points written, whatever the store's count column says
    j["point_count"] = v.points.size();
    j["points"] = v.points;
}
// Ignores point_count, because the number follows from the points that are read.
void from_json(const json& j, PolygonTrigger& v) {
    QOR_POLYGON_FIELDS(QOR_READ)
    j.at("points").get_to(v.points);
}


namespace {

// Shared by the list and the detail read, so both show an object with the same values.
MapObject mapObjectOf(const MapObjectRow& row) {
    MapObject o;
    o.id = row.id;
    o.template_name = row.template_name;
    o.kind = row.kind;
    o.x = row.x;
    o.y = row.y;
    o.z = row.z;
    o.height = row.height;
    o.angle = row.angle;
    o.owner = row.owner;
    o.flags = row.flags;
    o.start = row.start;
    return o;
}

// Changes only the letters A to Z, for example 'A' (65) to 'a' (97). The bytes of other UTF-8
// characters lie above that range and stay as they are, so a search still tells their upper and
// lower case apart.
std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c + 32);
        }
    }
    return out;
}

}  // namespace

// The filter has to equal the whole template name, case included, unlike the search in
// polygonTriggers. An empty filter gives all objects.
std::vector<MapObject> StoreMapReader::mapObjects(std::string_view filter) const {
    sql::Query query =
        filter.empty() ? sql::Query() : sql::Query(sql::eq("template_name", std::string(filter)));
    query.orderBy("id");
    std::vector<MapObject> out;
    for (const auto& row : storage_.getAll<MapObjectRow>(query)) {
        out.push_back(mapObjectOf(row));
    }
    return out;
}

std::optional<MapObjectDetail> StoreMapReader::mapObjectDetail(std::int64_t id) const {
    auto row = storage_.get<MapObjectRow>(id);
    if (!row) {
        return std::nullopt;
    }
    MapObjectDetail detail;
    detail.object = mapObjectOf(*row);
    // Runs only once the object is known to exist. An object without properties gives a detail
    // with an empty list, not nullopt.
    for (auto& p : storage_.getAll<MapPropertyRow>(sql::Query(sql::eq("object_id", id)).orderBy("id"))) {
        detail.properties.push_back({std::move(p.key), std::move(p.type), std::move(p.value)});
    }
    return detail;
}

std::vector<std::int64_t> StoreMapReader::selection() const {
    // The order is that of the selection's own rows, not of the object ids in them.
    return storage_.selectColumn<std::int64_t>("map_selection", "object_id", sql::Query().orderBy("id"));
}

std::vector<Player> StoreMapReader::players() const {
    std::vector<Player> out;
    for (auto& row : storage_.getAll<MapPlayerRow>(sql::Query().orderBy("id"))) {
        out.push_back(
            {std::move(row.name), std::move(row.display_name), std::move(row.team), row.neutral, row.start});
    }
    return out;
}

// Runs two more queries for each object of the layer, one for its weapons and one for its buttons,
// so the cost grows with the number of objects.
Layer StoreMapReader::layer() const {
    Layer layer;
    // Without this row the summary stays empty, and the objects and notes are read all the same.
    for (const auto& row : storage_.getAll<LayerRow>(sql::Query(sql::eq("id", 1)))) {
        // Matched to the members of LayerSummary by position. The three counts are alike in type,
        // so swapping two of them would still compile.
        layer.summary = LayerSummary{row.object_count, row.error_count, row.warning_count, row.edited,
                                     row.message,      row.ini_text,    row.strings_text};
    }
    // Objects whose layer column is empty are left out here.
    for (auto& row : storage_.getAll<ObjectRow>(sql::Query(sql::notEmpty("layer")).orderBy("name"))) {
        LayerObject o;
        // The name and the command set are copied, not moved, because the weapon and button
        // queries below still need them from the row.
        o.name = row.name;
        o.layer = std::move(row.layer);
        o.parent = std::move(row.parent);
        o.display_text = std::move(row.display_text);
        o.model = std::move(row.model);
        o.command_set = row.command_set;
        o.build_cost = row.build_cost;
        o.build_time = row.build_time;
        o.scale = row.scale;
        o.tint = {row.tint_r, row.tint_g, row.tint_b};
        o.max_health = row.max_health;
        o.armor = std::move(row.armor);
        o.map_changed = std::move(row.map_changed);
        o.changed_slots = std::move(row.changed_slots);
        for (auto& w :
             storage_.getAll<LayerWeaponRow>(sql::Query(sql::eq("object", row.name)).orderBy("id"))) {
            LayerWeapon weapon{std::move(w.slot), std::move(w.weapon), w.map_weapon, std::nullopt};
            // The flag decides, not the number, so a stored damage of 0 is kept as a real value.
            if (w.has_damage) {
                weapon.damage = w.damage;
            }
            o.weapons.push_back(std::move(weapon));
        }
        // Buttons hang on the name of the command set, not on the object, so two objects with the
        // same set list the same buttons.
        auto buttons = storage_.select<std::int32_t, std::string>(
            "command_sets", {"slot", "button"},
            sql::Query(sql::eq("set_name", row.command_set)).orderBy("slot"));
        for (auto& [slot, button] : buttons) {
            o.buttons.push_back({slot, std::move(button)});
        }
        layer.objects.push_back(std::move(o));
    }
    for (auto& row : storage_.getAll<LayerNoteRow>(sql::Query().orderBy("id"))) {
        layer.notes.push_back({std::move(row.object), std::move(row.level), std::move(row.text)});
    }
    return layer;
}

PolygonTrigger StoreMapReader::polygonTriggerOf(const MapPolygonRow& row) const {
    PolygonTrigger t;
    // The trigger's own id, which is also what its points are stored under.
    t.id = row.trigger_id;
    t.name = row.name;
    t.kind = row.kind;
    t.water = row.water;
    t.river = row.river;
    t.river_start = row.river_start;
    t.layer = row.layer;
    t.added = row.added;
    t.changed = row.changed;
    // The points form an outline, so they have to come in their stored position order.
    auto points = storage_.select<std::int32_t, std::int32_t, std::int32_t>(
        "map_polygon_points", {"x", "y", "z"},
        sql::Query(sql::eq("trigger_id", row.trigger_id)).orderBy("position"));
    t.points.reserve(points.size());
    for (const auto& [x, y, z] : points) {
        t.points.push_back({x, y, z});
    }
    return t;
}

std::vector<PolygonTrigger> StoreMapReader::polygonTriggers(std::string_view search) const {
    const std::string needle = lowerAscii(search);
    std::vector<PolygonTrigger> out;
    for (const auto& row : storage_.getAll<MapPolygonRow>(sql::Query().orderBy("position"))) {
        // Matches the name anywhere and without regard to ASCII case: "lake" finds "North Lake 2".
        // The test comes before polygonTriggerOf, so a trigger that is skipped costs no query for
        // its points.
        if (!needle.empty() && lowerAscii(row.name).find(needle) == std::string::npos) {
            continue;
        }
        out.push_back(polygonTriggerOf(row));
    }
    return out;
}

std::optional<PolygonTrigger> StoreMapReader::polygonTrigger(std::int64_t id) const {
    // The id is looked up in the trigger_id column, since it is not the id of the store row.
    auto rows = storage_.getAll<MapPolygonRow>(sql::Query(sql::eq("trigger_id", id)).limit(1));
    if (rows.empty()) {
        return std::nullopt;
    }
    return polygonTriggerOf(rows.front());
}

std::optional<MapProperties> StoreMapReader::mapProperties() const {
    auto rows = storage_.getAll<MapPropertiesRow>(sql::Query(sql::eq("id", 1)).limit(1));
    if (rows.empty()) {
        return std::nullopt;
    }
    auto& row = rows.front();
    // Filled by position. The empty braces at the end are world_info, which the loop below fills
    // from its own table.
    MapProperties p{std::move(row.map_name),
                    std::move(row.list_name),
                    std::move(row.list_name_source),
                    row.start_positions,
                    row.purple,
                    {}};
    for (auto& w : storage_.getAll<MapWorldInfoRow>(sql::Query().orderBy("position"))) {
        p.world_info.push_back({std::move(w.key), std::move(w.type), std::move(w.value)});
    }
    return p;
}

std::vector<MapString> StoreMapReader::mapStrings() const {
    std::vector<MapString> out;
    for (auto& row : storage_.getAll<MapStringEntryRow>(sql::Query().orderBy("position"))) {
        out.push_back({std::move(row.label), std::move(row.text), row.game_label, std::move(row.used_by)});
    }
    return out;
}

}  // namespace qor_editor::agent
