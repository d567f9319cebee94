/*
 * Turns the placed objects of a map document into store rows, resolving each object against the
 * map layer and the game data. Objects that draw alike share one model row: the drawing is reduced
 * to a text key, and the first object with a new key creates the model as pending and may ask the
 * caller to queue a loading job. The registry of keys and pending models outlives the single call
 * and is shared with the caller. Links are not updated one by one but rebuilt as a whole.
 */
#include "core/editor/publish/map_object_publisher.h"

#include <unordered_map>

#include "core/gamedata/number_format.h"
#include "core/store/rows.h"

namespace qor_editor {
namespace {

std::string point(const std::array<float, 3>& p) {
    return formatNumber(p[0]) + "," + formatNumber(p[1]) + "," + formatNumber(p[2]);
}

}  // namespace

const ObjectInfo* ObjectFinder::find(std::string_view name) const {
    if (layer != nullptr) {
        if (const ObjectInfo* own = layer->effective(name)) {
            return own;
        }
    }
    // An empty function would throw when called, so it is tested first and reads as no game data.
    return game ? game(name) : nullptr;
}

// The fourth text is the offset followed by one ";" section per piece, with "|" between the
// piece's fields. A missing offset is written as zero, so it shares a model with an explicit zero
// offset. Whatever changes the drawing must be part of the key, or differing objects would show
// the same model.
MapModelRegistry::Key modelKey(const display::PlacedObject& placed) {
    std::string drawing = point(placed.offset.value_or(std::array<float, 3>{0.0f, 0.0f, 0.0f}));
    for (const ModelPiece& piece : placed.pieces) {
        drawing += ";" + piece.model + "|" + piece.hiddenSubObjects + "|" + point(piece.offset) + "|" +
                   formatNumber(piece.scale);
    }
    return {placed.model, placed.muzzleFlashes, placed.hiddenSubObjects, std::move(drawing)};
}

bool MapObjectPublisher::writeObject(const MapDocument* document, std::int64_t id, bool fresh,
                                     bool gameOpen) {
    // Runs before the document lookup so that an object that is gone loses its properties too.
    // With fresh set the tables are already empty and the delete is saved.
    if (!fresh) {
        store_.removeAll<MapPropertyRow>(sql::eq("object_id", id));
    }
    const MapDocument::Object* record = document == nullptr ? nullptr : document->find(id);
    if (record == nullptr) {
        // Only the object's row goes; its model stays registered and can serve other objects with
        // the same key.
        store_.remove<MapObjectRow>(id);
        return false;
    }
    const MapObject& object = record->object;
    const display::ObjectLookup lookup = [this](const std::string& name) { return finder_.find(name); };
    const display::PlacedObject placed = display::resolveObject(document->file, object, lookup);

    MapObjectRow row;
    row.id = id;
    row.template_name = placed.templateName;
    row.kind = placed.kind;
    row.x = placed.x;
    row.y = placed.y;
    row.z = placed.z;
    row.height = object.z;
    row.angle = placed.angle;
    row.flags = placed.flags;
    row.owner = placed.owner;
    row.color = static_cast<std::int32_t>(placed.color);
    row.start = placed.start;
    // Scale and tint keep the neutral 1.0 unless a definition is found and sets them.
    row.scale = 1.0;
    row.tint_r = row.tint_g = row.tint_b = 1.0;
    if (const ObjectInfo* info = finder_.find(object.templateName)) {
        if (info->scale) {
            row.scale = *info->scale;
        }
        if (info->colorTint) {
            row.tint_r = (*info->colorTint)[0];
            row.tint_g = (*info->colorTint)[1];
            row.tint_b = (*info->colorTint)[2];
        }
    }

    bool queueLoad = false;
    if (placed.kind == "model") {
        MapModelRegistry::Key key = modelKey(placed);
        auto found = models_.ids.find(key);
        if (found == models_.ids.end()) {
            // Ids count up from 1. The size can serve as the counter because the registry drops
            // its entries only all together; erasing a single one would let an id be given out
            // twice.
            const auto modelId = static_cast<std::int64_t>(models_.ids.size()) + 1;
            found = models_.ids.emplace(std::move(key), modelId).first;
            store_.replace(MapModelRow{modelId, placed.model, "pending", "", 0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
            models_.pending.push_back(PendingMapModel{
                modelId, placed.model, placed.muzzleFlashes, placed.hiddenSubObjects,
                placed.offset.value_or(std::array<float, 3>{0.0f, 0.0f, 0.0f}), placed.pieces});
            // Without open game data the flag stays false and the model simply waits in pending,
            // so a later new model can still trigger the job.
            if (!models_.loadQueued && gameOpen) {
                models_.loadQueued = true;
                queueLoad = true;
            }
        }
        row.model_id = found->second;
    }
    store_.replace(row);
    std::vector<MapPropertyRow> properties;
    properties.reserve(object.properties.size());
    for (const DictValue& entry : object.properties) {
        properties.push_back(MapPropertyRow{0, id, entry.name, dictTypeName(entry), entry.toString()});
    }
    store_.insertAll(properties);
    return queueLoad;
}

void MapObjectPublisher::writeLinks(const MapDocument* document) {
    store_.removeAll<MapLinkRow>();
    if (document == nullptr) {
        return;
    }
    std::vector<MapLinkRow> links;
    // One pass over the objects: a lookup per link end would scan them all
    // each time, which a campaign map's thousands of links make slow.
    const std::unordered_map<std::int32_t, std::int64_t> waypoints = document->waypointObjects();
    for (const WaypointLink& link : document->links) {
        const auto from = waypoints.find(link.first);
        const auto to = waypoints.find(link.second);
        // A link with an end that has no waypoint object is left out.
        if (from != waypoints.end() && to != waypoints.end()) {
            links.push_back(MapLinkRow{0, "waypoint", from->second, to->second});
        }
    }
    for (const MapDocument::Object& record : document->objects) {
        // Only objects with one of these two flag bits can be part of a pair. If both are set, the
        // test for 0x10 below makes the link a bridge.
        if (record.id == 0 || record.deleted || (record.object.flags & (0x02 | 0x10)) == 0) {
            continue;
        }
        if (const std::int64_t partner = document->roadPartner(record.id); partner != 0) {
            const char* kind = (record.object.flags & 0x10) != 0 ? "bridge" : "road";
            links.push_back(MapLinkRow{0, kind, record.id, partner});
        }
    }
    store_.insertAll(links);
}

}  // namespace qor_editor
