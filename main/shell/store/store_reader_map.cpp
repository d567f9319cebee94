// The open map's queries of the store reader.
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_map>

#include "main/shell/store/store_reader.h"
#include "main/shell/store/store_text.h"

namespace qor_app {

namespace {

// The SELECT lists and the row callbacks further down are tied together by position alone: a
// callback reads a column by its zero-based place in the list, so adding, removing or moving a
// column means renumbering the reads after it. Here progress stands sixteenth and mapHeader reads
// it as column 15.
const char* const kMapHeaderQuery =
    "SELECT path, name, state, message, revision, model_revision, models_loaded, model_count,\n"
    "       object_revision, undo_count, redo_count, edited, last_object, edit_message, saved_path, "
    "progress,\n"
    "       polygon_revision, terrain_revision, atlas_revision\n"
    "FROM map WHERE id = 1";

const char* const kSceneMapQuery =
    "SELECT path, revision, name, width, height, border, playable_x0, playable_y0, playable_x1, "
    "playable_y1,\n"
    "       lighting, heights, water_r, water_g, water_b, water_a, water_repeat, terrain_revision, "
    "atlas_revision\n"
    "FROM map WHERE id = 1";

// No ORDER BY is needed, since sceneOfMapRow picks the textures it wants by name.
const char* const kSceneTexturesQuery = "SELECT name, width, height, rgba FROM map_textures";
// The strict id > ?1 with ORDER BY id is what makes the chunk read resumable: the id of the last
// chunk taken is the next call's ?1, and no chunk is repeated.
const char* const kSceneTerrainQuery =
    "SELECT vertices, indices, id, revision, impassable_indices FROM map_terrain WHERE id > ?1 ORDER BY id";
const char* const kWaterQuery = "SELECT vertices, indices FROM map_water ORDER BY id";
const char* const kHeightsQuery = "SELECT heights FROM map WHERE id = 1";
// Selected by revision but sorted by id, so the last row need not carry the highest revision. A
// caller that wants the newest revision has to take the maximum over the chunks.
const char* const kTerrainChangesQuery =
    "SELECT id, vertices, indices, revision, impassable_indices FROM map_terrain WHERE revision > ?1\n"
    "ORDER BY id";
const char* const kAtlasQuery = "SELECT width, height, rgba FROM map_textures WHERE name = 'terrain'";
// Descending neutral puts players with the flag set ahead of the others; id settles the order
// within each group.
const char* const kPlayersQuery =
    "SELECT name, display_name, team, color, neutral, start FROM map_players ORDER BY neutral DESC, id";
const char* const kObjectsQuery =
    "SELECT id, template_name, kind, x, y, z, angle, flags, model_id, owner, color, height, start,\n"
    "       scale, tint_r, tint_g, tint_b FROM map_objects\n"
    "ORDER BY id";
const char* const kLinksQuery = "SELECT kind, from_id, to_id FROM map_links ORDER BY id";
// Columns 0 to 38, read by mapEditor. The same row also holds the polygon and water tool state,
// which kPolygonEditorQuery reads separately.
const char* const kEditorQuery =
    "SELECT tool, template_name, road_type, team, angle, picker, pending, pending_x, pending_y, road_start, "
    "road_x,\n"
    "       road_y, gesture, drag_dx, drag_dy, note, note_kind, note_serial, selection_revision, "
    "selection_count,\n"
    "       clipboard_count, revision, brush_shape, brush_width, brush_feather, height_strength, "
    "height_target,\n"
    "       smooth_rate, smooth_radius, ramp_width, ramp_active, ramp_x0, ramp_y0, ramp_x1, ramp_y1, "
    "texture,\n"
    "       passability_mode, passability_shown, passability_visible\n"
    "FROM map_editor WHERE id = 1";
// Sorted by the selection row's own id, not by object_id, so the object ids need not come out
// ascending.
const char* const kSelectionQuery = "SELECT object_id FROM map_selection ORDER BY id";
// A model stays out of the answer while its state is 'pending', and a NULL state is left out too
// because the comparison is then not true. The ascending id order is relied on by mapModels, which
// takes the first and last model as the id span and searches between them.
const char* const kModelsQuery =
    "SELECT id, name, state, message, min_x, min_y, min_z, max_x, max_y, max_z FROM map_models\n"
    "WHERE id > ?1 AND state <> 'pending' ORDER BY id";
// BETWEEN includes both ends. The order is by the part's id, not the model's, so parts of
// different models may alternate; mapModels looks up the model for every row, and each model's
// parts keep their id order.
const char* const kModelPartsQuery =
    "SELECT model_id, texture, blend, house_color, vertices, indices FROM map_model_parts\n"
    "WHERE model_id BETWEEN ?1 AND ?2 ORDER BY id";
// The id order lets mapModelTextures take the id of the last row as the highest one read.
const char* const kModelTexturesQuery =
    "SELECT id, name, width, height, rgba FROM map_model_textures WHERE id > ?1 ORDER BY id";
const char* const kObjectPropertiesQuery =
    "SELECT key, type, value FROM map_object_properties WHERE object_id = ?1 ORDER BY id";
// Bounded by the lowest and highest id asked for, so one statement serves a
// selection of any size; rows of ids in between that were not asked for are dropped.
const char* const kObjectRangePropertiesQuery =
    "SELECT object_id, key, type, value FROM map_object_properties WHERE object_id BETWEEN ?1 AND ?2 ORDER BY id";
const char* const kMapWarningsQuery = "SELECT text FROM map_warnings ORDER BY id";
const char* const kPlayQuery =
    "SELECT app, app_resolved, faction, ai_count, ai_difficulty, start_position, state, message, map_path,\n"
    "       command, log_path, pid, exit_code, runs, revision, color FROM play WHERE id = 1";
const char* const kSaveConflictQuery = "SELECT save_conflict FROM map WHERE id = 1";

const char* const kPolygonsQuery =
    "SELECT trigger_id, position, name, layer, kind, water, river, river_start, added, changed, x0, y0, x1, "
    "y1, indices\n"
    "FROM map_polygons ORDER BY position";
// Sorting by position within a trigger matters, because mapPolygonTriggers appends the points as
// they arrive and that gives the outline its order.
const char* const kPolygonPointsQuery =
    "SELECT trigger_id, x, y, z FROM map_polygon_points ORDER BY trigger_id, position";
const char* const kPolygonTermsQuery = "SELECT term, title, help FROM polygon_trigger_terms ORDER BY id";
const char* const kPolygonEditorQuery =
    "SELECT polygons_shown, polygons_visible, polygon_selected, polygon, polygon_point, polygon_press_x,\n"
    "       polygon_press_y, water_areas_visible, water_mode, water_height\n"
    "FROM map_editor WHERE id = 1";
const char* const kPolygonDraftQuery = "SELECT x, y FROM map_polygon_draft ORDER BY id";

// Consecutive 32-bit values in the machine's byte order, as many as whole
// groups of four bytes fit.
template <class T>
std::vector<T> wordsOf(const Bytes& bytes) {
    // Integer division drops an incomplete group at the end: 10 bytes give two 4-byte values and
    // the last 2 bytes are ignored.
    std::vector<T> values(bytes.size() / sizeof(T));
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!values.empty()) {
        // Copied rather than read through a cast pointer, as the blob's bytes need not be aligned
        // for T.
        std::memcpy(values.data(), bytes.data(), values.size() * sizeof(T));
    }
    return values;
}

// Turns one row of kObjectsQuery into an object. The numbers follow that query's column order, so
// the two change together.
MapObjectItem mapObjectAt(sqlite3_stmt* s) {
    using R = StoreReader;
    MapObjectItem item;
    item.id = R::integer64(s, 0);
    item.templateName = R::text(s, 1);
    item.kind = R::text(s, 2);
    item.position = {R::real32(s, 3), R::real32(s, 4), R::real32(s, 5)};
    item.angle = R::real32(s, 6);
    item.flags = R::integer(s, 7);
    item.modelId = R::integer64(s, 8);
    item.owner = R::text(s, 9);
    // Read as a signed 32-bit value and cast to unsigned, which keeps the bits: -1 becomes
    // 0xFFFFFFFF.
    item.color = static_cast<std::uint32_t>(R::integer(s, 10));
    item.height = R::real32(s, 11);
    item.start = R::integer(s, 12);
    item.scale = R::real32(s, 13);
    item.tint = {R::real32(s, 14), R::real32(s, 15), R::real32(s, 16)};
    return item;
}

}  // namespace

// An absent map row leaves the optional empty, so the caller can tell it from a row whose fields
// happen to be blank or zero.
std::optional<StoreReader::MapHeader> StoreReader::mapHeader() const {
    std::optional<MapHeader> result;
    rows(kMapHeaderQuery, [&](sqlite3_stmt* s) {
        MapHeader h;
        h.path = text(s, 0);
        h.name = text(s, 1);
        h.state = text(s, 2);
        h.message = text(s, 3);
        h.revision = integer64(s, 4);
        h.modelRevision = integer64(s, 5);
        h.modelsLoaded = integer(s, 6);
        h.modelCount = integer(s, 7);
        h.edit.objectRevision = integer64(s, 8);
        h.edit.undoCount = integer(s, 9);
        h.edit.redoCount = integer(s, 10);
        h.edit.edited = flag(s, 11);
        h.edit.lastObject = integer64(s, 12);
        h.edit.message = text(s, 13);
        h.edit.savedPath = text(s, 14);
        h.progress = real(s, 15);
        h.edit.polygonRevision = integer64(s, 16);
        h.edit.terrainRevision = integer64(s, 17);
        h.edit.atlasRevision = integer64(s, 18);
        result = std::move(h);
    });
    return result;
}

MapScene StoreReader::mapScene() const {
    MapScene scene = sceneOfMapRow();
    // The smallest 64-bit value as the starting id lets the strict comparison admit every id above
    // it. The callback never asks to stop, so the answer is true and can be dropped.
    appendTerrainChunks(scene, std::numeric_limits<std::int64_t>::min(), [] { return true; });
    addSceneLists(scene);
    return scene;
}

// Fills only what the map row and the textures give; the terrain vectors and the lists stay as a
// new MapScene has them. The textures come from a statement of their own, so they can be present
// even when there was no map row.
MapScene StoreReader::sceneOfMapRow() const {
    MapScene scene;
    rows(kSceneMapQuery, [&](sqlite3_stmt* s) {
        // Path and revision together, so the same path under another revision gets another key.
        scene.key = text(s, 0) + "#" + decimal(integer64(s, 1));
        scene.name = text(s, 2);
        scene.width = integer(s, 3);
        scene.height = integer(s, 4);
        scene.border = integer(s, 5);
        scene.playable = {real32(s, 6), real32(s, 7), real32(s, 8), real32(s, 9)};
        scene.lighting = wordsOf<float>(blob(s, 10));
        scene.heights = blob(s, 11);
        scene.waterColor = {real32(s, 12), real32(s, 13), real32(s, 14), real32(s, 15)};
        scene.waterRepeat = real32(s, 16);
        scene.terrainRevision = integer64(s, 17);
        scene.atlasRevision = integer64(s, 18);
    });
    // Textures under other names are skipped. If a name occurred twice, the row read last would
    // stay.
    rows(kSceneTexturesQuery, [&](sqlite3_stmt* s) {
        const std::string name = text(s, 0);
        if (name == "terrain") {
            scene.atlas = PreviewTexture{integer64(s, 1), integer64(s, 2), blob(s, 3)};
        } else if (name == "water") {
            scene.waterTexture = PreviewTexture{integer64(s, 1), integer64(s, 2), blob(s, 3)};
        }
    });
    return scene;
}

bool StoreReader::appendTerrainChunks(MapScene& scene, std::int64_t afterId,
                                      const std::function<bool()>& more) const {
    bool stopped = false;
    rows(kSceneTerrainQuery, {afterId}, [&](sqlite3_stmt* s) {
        // The three vectors grow in step: entry i of each belongs to the same chunk. Columns 2 and
        // 3 are the id and revision, which is why the third blob is column 4.
        scene.terrain.push_back(TerrainChunk{blob(s, 0), blob(s, 1), blob(s, 4)});
        scene.terrainIds.push_back(integer64(s, 2));
        scene.terrainRevisions.push_back(integer64(s, 3));
        // Asked after the chunk is stored, so the row that ends the call is kept and a call with
        // rows left takes at least one. With chunks 1, 2 and 3 and a refusal after 2, the call
        // answers false; the next one, with afterId 2, appends chunk 3 and answers true if it is
        // not refused.
        stopped = !more();
        // Answering a bool is what lets rows() end early; false stops the stepping.
        return !stopped;
    });
    return !stopped;
}

// Replaces the four lists, unlike appendTerrainChunks, which adds to what is there. Calling it
// again therefore refreshes them without duplicates.
void StoreReader::addSceneLists(MapScene& scene) const {
    scene.water = mapWater();
    scene.objects = mapObjects();
    scene.links = mapLinks();
    scene.polygonTriggers = mapPolygonTriggers();
}

// The heights come back whole whatever afterRevision is, while the chunks are limited to those
// with a higher revision. An empty chunk list therefore does not mean empty heights.
StoreReader::TerrainChanges StoreReader::terrainChanges(std::int64_t afterRevision) const {
    TerrainChanges changes;
    rows(kHeightsQuery, [&](sqlite3_stmt* s) { changes.heights = blob(s, 0); });
    rows(kTerrainChangesQuery, {afterRevision}, [&](sqlite3_stmt* s) {
        changes.chunks.push_back(TerrainChunkChange{
            integer64(s, 0), TerrainChunk{blob(s, 1), blob(s, 2), blob(s, 4)}, integer64(s, 3)});
    });
    return changes;
}

// Reads only the atlas, for a refresh that leaves the rest of the scene alone; empty when there is
// no texture named 'terrain'.
std::optional<PreviewTexture> StoreReader::terrainAtlas() const {
    std::optional<PreviewTexture> result;
    rows(kAtlasQuery, [&](sqlite3_stmt* s) {
        result = PreviewTexture{integer64(s, 0), integer64(s, 1), blob(s, 2)};
    });
    return result;
}

std::vector<MapPlayer> StoreReader::mapPlayers() const {
    std::vector<MapPlayer> result;
    rows(kPlayersQuery, [&](sqlite3_stmt* s) {
        result.push_back(MapPlayer{text(s, 0), text(s, 1), text(s, 2),
                                   static_cast<std::uint32_t>(integer(s, 3)), flag(s, 4), integer(s, 5)});
    });
    return result;
}

std::vector<MapObjectItem> StoreReader::mapObjects() const {
    std::vector<MapObjectItem> result;
    rows(kObjectsQuery, [&](sqlite3_stmt* s) { result.push_back(mapObjectAt(s)); });
    return result;
}

std::vector<MapLink> StoreReader::mapLinks() const {
    std::vector<MapLink> result;
    rows(kLinksQuery, [&](sqlite3_stmt* s) {
        result.push_back(MapLink{text(s, 0), integer64(s, 1), integer64(s, 2)});
    });
    return result;
}

std::optional<StoreReader::MapEditorRow> StoreReader::mapEditor() const {
    std::optional<MapEditorRow> result;
    rows(kEditorQuery, [&](sqlite3_stmt* s) {
        MapEditorRow row;
        MapEditorState& e = row.state;
        e.tool = text(s, 0);
        e.templateName = text(s, 1);
        e.roadType = text(s, 2);
        e.team = text(s, 3);
        e.angle = real(s, 4);
        e.picker = flag(s, 5);
        // The flag column decides whether there is a position at all. A NULL coordinate reads as
        // 0, so (0, 0) alone could not tell a real place from none; without the flag the field
        // keeps its default.
        if (flag(s, 6)) {
            e.pending = Vec2{real32(s, 7), real32(s, 8)};
        }
        if (flag(s, 9)) {
            e.roadStart = Vec2{real32(s, 10), real32(s, 11)};
        }
        row.gesture = MapGesture{text(s, 12), {real32(s, 13), real32(s, 14)}};
        e.note = text(s, 15);
        e.noteKind = text(s, 16);
        e.noteSerial = integer64(s, 17);
        e.selectionRevision = integer64(s, 18);
        e.selectionCount = integer(s, 19);
        e.clipboardCount = integer(s, 20);
        e.revision = integer64(s, 21);
        e.heights.brushShape = text(s, 22);
        e.heights.brushWidth = real(s, 23);
        e.heights.brushFeather = real(s, 24);
        e.heights.strength = real(s, 25);
        e.heights.target = real(s, 26);
        e.heights.smoothRate = integer(s, 27);
        e.heights.smoothRadius = integer(s, 28);
        e.heights.rampWidth = real(s, 29);
        // Both ends of the ramp are set together or not at all: columns 31 and 32 are the first
        // point, 33 and 34 the second.
        if (flag(s, 30)) {
            e.heights.ramp =
                std::vector<Vec2>{{real32(s, 31), real32(s, 32)}, {real32(s, 33), real32(s, 34)}};
        }
        e.texture = text(s, 35);
        e.passabilityMode = text(s, 36);
        e.passabilityShown = flag(s, 37);
        e.passabilityVisible = flag(s, 38);
        result = std::move(row);
    });
    return result;
}

std::vector<std::int64_t> StoreReader::mapSelection() const {
    std::vector<std::int64_t> result;
    rows(kSelectionQuery, [&](sqlite3_stmt* s) { result.push_back(integer64(s, 0)); });
    return result;
}

// Works in two statements: first the models above afterId, then the parts of that batch, attached
// by model id. A model without parts is still returned, with an empty part list.
std::vector<MapModelData> StoreReader::mapModels(std::int64_t afterId) const {
    std::vector<MapModelData> models;
    rows(kModelsQuery, {afterId}, [&](sqlite3_stmt* s) {
        MapModelData model;
        model.id = integer64(s, 0);
        model.name = text(s, 1);
        // Any state other than "ready" that gets past the query gives false here; the message
        // column is copied either way.
        model.ready = text(s, 2) == "ready";
        model.message = text(s, 3);
        model.boundsMin = {real32(s, 4), real32(s, 5), real32(s, 6)};
        model.boundsMax = {real32(s, 7), real32(s, 8), real32(s, 9)};
        models.push_back(std::move(model));
    });
    // front() and back() below need at least one model.
    if (models.empty()) {
        return models;
    }
    // One range query over the batch's id span; ids are ascending, so each
    // part row finds its model by binary search.
    rows(kModelPartsQuery, {models.front().id, models.back().id}, [&](sqlite3_stmt* s) {
        const std::int64_t id = integer64(s, 0);
        auto it = std::lower_bound(models.begin(), models.end(), id,
                                   [](const MapModelData& m, std::int64_t value) { return m.id < value; });
        // The id span can cover models that are not in the batch. With models 4 and 7 read and 5
        // still pending, a part of 5 lands on 7 in the search, the ids differ, and the part is
        // dropped.
        if (it == models.end() || it->id != id) {
            return;
        }
        it->parts.push_back(MapModelPart{text(s, 1), integer(s, 2), integer(s, 3), blob(s, 4), blob(s, 5)});
    });
    return models;
}

StoreReader::MapModelTextures StoreReader::mapModelTextures(std::int64_t afterId) const {
    MapModelTextures result;
    // Starting from the argument means that a call that finds nothing hands back the same
    // position, so the caller can pass last to the next call in either case.
    result.last = afterId;
    rows(kModelTexturesQuery, {afterId}, [&](sqlite3_stmt* s) {
        result.last = integer64(s, 0);
        // When two rows share a name, the one with the higher id replaces the earlier one.
        result.textures.insert_or_assign(text(s, 1),
                                         PreviewTexture{integer64(s, 2), integer64(s, 3), blob(s, 4)});
    });
    return result;
}

std::vector<MapObjectProperty> StoreReader::mapObjectProperties(std::int64_t objectId) const {
    std::vector<MapObjectProperty> result;
    rows(kObjectPropertiesQuery, {objectId}, [&](sqlite3_stmt* s) {
        result.push_back(MapObjectProperty{text(s, 0), text(s, 1), text(s, 2)});
    });
    return result;
}

std::vector<std::vector<MapObjectProperty>> StoreReader::mapObjectProperties(
    std::span<const std::int64_t> objectIds) const {
    // Sized up front so that result[i] answers objectIds[i], and ids without any property rows
    // keep their empty list.
    std::vector<std::vector<MapObjectProperty>> result(objectIds.size());
    // Also guards the dereference of the minimum and maximum below, which an empty span does not
    // have.
    if (objectIds.empty()) {
        return result;
    }
    // An id may be asked for more than once; each place gets its own copy.
    std::unordered_multimap<std::int64_t, std::size_t> places;
    places.reserve(objectIds.size());
    for (std::size_t i = 0; i < objectIds.size(); ++i) {
        places.emplace(objectIds[i], i);
    }
    // For ids 9, 4, 9 the range is 4 to 9: a row of object 9 goes to lists 0 and 2, a row of
    // object 4 to list 1, and a row of object 6 finds no place.
    auto [low, high] = std::minmax_element(objectIds.begin(), objectIds.end());
    rows(kObjectRangePropertiesQuery, {*low, *high}, [&](sqlite3_stmt* s) {
        auto [first, last] = places.equal_range(integer64(s, 0));
        if (first == last) {
            return;
        }
        // Built only once the row is known to be wanted, then copied to each place that asked for
        // it.
        MapObjectProperty property{text(s, 1), text(s, 2), text(s, 3)};
        for (auto place = first; place != last; ++place) {
            result[place->second].push_back(property);
        }
    });
    return result;
}

std::vector<std::string> StoreReader::mapWarnings() const {
    std::vector<std::string> result;
    rows(kMapWarningsQuery, [&](sqlite3_stmt* s) { result.push_back(text(s, 0)); });
    return result;
}

std::optional<PlayState> StoreReader::play() const {
    std::optional<PlayState> result;
    rows(kPlayQuery, [&](sqlite3_stmt* s) {
        PlayState p;
        p.app = text(s, 0);
        p.appResolved = text(s, 1);
        p.faction = text(s, 2);
        p.aiCount = integer(s, 3);
        p.aiDifficulty = text(s, 4);
        p.startPosition = integer(s, 5);
        p.state = text(s, 6);
        p.message = text(s, 7);
        p.mapPath = text(s, 8);
        p.command = text(s, 9);
        p.logPath = text(s, 10);
        p.pid = integer64(s, 11);
        p.exitCode = integer(s, 12);
        p.runs = integer64(s, 13);
        p.revision = integer64(s, 14);
        p.color = text(s, 15);
        result = std::move(p);
    });
    return result;
}

// No map row and a NULL column both come back as the empty string, so the caller cannot tell them
// apart.
std::string StoreReader::saveConflict() const {
    std::string result;
    rows(kSaveConflictQuery, [&](sqlite3_stmt* s) { result = text(s, 0); });
    return result;
}

// Reads the triggers in position order, then all points in one statement, using a map from trigger
// id to vector index to put each point with its trigger. Indices rather than pointers are kept
// because the vector may move its elements while it grows.
std::vector<MapPolygonTrigger> StoreReader::mapPolygonTriggers() const {
    std::vector<MapPolygonTrigger> triggers;
    std::map<std::int64_t, std::size_t> index;
    rows(kPolygonsQuery, [&](sqlite3_stmt* s) {
        MapPolygonTrigger t;
        t.id = integer64(s, 0);
        t.position = integer(s, 1);
        t.name = text(s, 2);
        t.layer = text(s, 3);
        t.kind = text(s, 4);
        t.water = flag(s, 5);
        t.river = flag(s, 6);
        t.riverStart = integer(s, 7);
        t.added = flag(s, 8);
        t.changed = flag(s, 9);
        t.bounds = {real32(s, 10), real32(s, 11), real32(s, 12), real32(s, 13)};
        // Little-endian, as the core writes them on every platform it runs on.
        const Bytes bytes = blob(s, 14);
        t.indices.reserve(bytes.size() / 4);
        // Assembled byte by byte so the result does not depend on the machine's byte order, unlike
        // wordsOf. The bytes 1, 2, 0, 0 give 1 + 2 * 256 = 513. One to three bytes left over at
        // the end are ignored.
        for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
            // The casts come before the shifts so that the work is done in unsigned 32 bits; a
            // byte shifted by 24 as a plain int could reach the sign bit.
            t.indices.push_back(static_cast<std::uint32_t>(bytes[i]) |
                                static_cast<std::uint32_t>(bytes[i + 1]) << 8 |
                                static_cast<std::uint32_t>(bytes[i + 2]) << 16 |
                                static_cast<std::uint32_t>(bytes[i + 3]) << 24);
        }
        // Taken before the push, when the size is the index the trigger is about to get, and
        // before t is moved from.
        index[t.id] = triggers.size();
        triggers.push_back(std::move(t));
    });
    if (triggers.empty()) {
        return triggers;
    }
    rows(kPolygonPointsQuery, [&](sqlite3_stmt* s) {
        // Points come from a separate statement over the whole table, so one whose trigger was not
        // read above is skipped.
        const auto it = index.find(integer64(s, 0));
        if (it == index.end()) {
            return;
        }
        // The points are read as whole numbers and widened to float, which is exact up to
        // 16,777,216 in magnitude.
        triggers[it->second].points.push_back(Vec3{static_cast<float>(integer(s, 1)),
                                                   static_cast<float>(integer(s, 2)),
                                                   static_cast<float>(integer(s, 3))});
    });
    return triggers;
}

std::map<std::string, PolygonTriggerTerm> StoreReader::polygonTriggerTerms() const {
    std::map<std::string, PolygonTriggerTerm> result;
    rows(kPolygonTermsQuery, [&](sqlite3_stmt* s) {
        PolygonTriggerTerm term{text(s, 0), text(s, 1), text(s, 2)};
        // The key is copied out first because the same call moves term away, and the order in
        // which its arguments are handled must not matter.
        std::string key = term.term;
        result.insert_or_assign(std::move(key), std::move(term));
    });
    return result;
}

PolygonTriggerEditorState StoreReader::polygonTriggerEditor() const {
    PolygonTriggerEditorState state;
    rows(kPolygonEditorQuery, [&](sqlite3_stmt* s) {
        state.shown = flag(s, 0);
        state.visible = flag(s, 1);
        // The flag, not the id, says whether a polygon is selected; with the flag clear, whatever
        // id the column holds is ignored.
        state.selected = flag(s, 2) ? std::optional<std::int64_t>(integer64(s, 3)) : std::nullopt;
        state.point = integer(s, 4);
        state.press = {real32(s, 5), real32(s, 6)};
        state.waterVisible = flag(s, 7);
        state.waterMode = text(s, 8);
        state.waterHeight = integer(s, 9);
    });
    // The draft points live in their own table, so they are read even when the editor row is
    // absent and the other fields keep their defaults.
    rows(kPolygonDraftQuery, [&](sqlite3_stmt* s) {
        state.draft.push_back(Vec2{real32(s, 0), real32(s, 1)});
    });
    return state;
}

std::vector<WaterMesh> StoreReader::mapWater() const {
    std::vector<WaterMesh> result;
    rows(kWaterQuery, [&](sqlite3_stmt* s) { result.push_back(WaterMesh{blob(s, 0), blob(s, 1)}); });
    return result;
}

}  // namespace qor_app
