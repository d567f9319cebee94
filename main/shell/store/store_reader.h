#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "main/shell/store/bytes.h"
#include "main/shell/store/core_status.h"
#include "main/shell/store/map_properties.h"
#include "main/shell/store/map_scene.h"
#include "main/shell/store/map_scripts.h"
#include "main/shell/store/map_triggers.h"
#include "main/shell/store/object_item.h"
#include "main/shell/store/objects_data.h"
#include "main/shell/store/play_state.h"
#include "main/shell/store/polygon_trigger.h"
#include "main/shell/store/preview_model.h"
#include "main/shell/store/terrain_texture.h"

struct sqlite3;
struct sqlite3_stmt;

namespace qor_app {

// The app's read-only connection to the state store the core writes. One
// reader serves one thread (the model's on the main thread, the core queue's
// on the core queue); it has no lock of its own. Every query prepares, steps
// and finalises its own statements inside the call and opens no transaction,
// so each statement sees the last committed state. A statement that fails to
// prepare gives the query's empty answer and reports nothing.
class StoreReader {
public:
    // The map row as the model needs it.
    struct MapHeader {
        std::string path;
        std::string name;
        std::string state;
        std::string message;
        double progress = 0;
        std::int64_t revision = -1;
        std::int64_t modelRevision = -1;
        int modelsLoaded = 0;
        int modelCount = 0;
        MapEditState edit;

        bool operator==(const MapHeader&) const = default;
    };

    struct ModelHeader {
        std::string name;
        std::string state;
        std::string message;
        std::int64_t revision = 0;

        bool operator==(const ModelHeader&) const = default;
    };

    struct TerrainChunkChange {
        std::int64_t id = 0;
        TerrainChunk chunk;
        std::int64_t revision = 0;
    };

    struct TerrainChanges {
        Bytes heights;
        std::vector<TerrainChunkChange> chunks;
    };

    struct MapEditorRow {
        MapEditorState state;
        MapGesture gesture;
    };

    struct MapModelTextures {
        std::int64_t last = 0;  // highest texture id read, or the argument when none
        std::map<std::string, PreviewTexture> textures;
    };

    // Nothing when the file does not exist or cannot be opened read-only;
    // never creates a file. Stops the process when the linked SQLite is not
    // the pinned build (see checkPinnedSqlite).
    static std::unique_ptr<StoreReader> open(const std::string& path);

    ~StoreReader();
    StoreReader(const StoreReader&) = delete;
    StoreReader& operator=(const StoreReader&) = delete;

    // Aborts with "QOR Editor: SQLite <linked> is linked, the pinned build is
    // <pinned> (<pin file>)" unless the linked library is the pinned build.
    static void checkPinnedSqlite();
    // The same test without stopping: empty when the library is the pinned build.
    static std::string pinnedSqliteMismatch();

    // Runs one fixed statement with its values bound as parameters (?1, ?2...)
    // and calls action(statement) for every row. Stops at the last row, the
    // first step error, or when an action that answers a bool answers false;
    // the rows before it stay handled.
    template <class Action>
    void rows(const char* sql, std::initializer_list<std::int64_t> binds, Action&& action) const {
        using Fn = std::remove_reference_t<Action>;
        runRows(sql, binds, &action, [](void* f, sqlite3_stmt* s) {
            if constexpr (std::is_same_v<std::invoke_result_t<Fn&, sqlite3_stmt*>, bool>) {
                return (*static_cast<Fn*>(f))(s);
            } else {
                (*static_cast<Fn*>(f))(s);
                return true;
            }
        });
    }
    template <class Action>
    void rows(const char* sql, Action&& action) const {
        rows(sql, {}, std::forward<Action>(action));
    }

    // Column readers: NULL text is "", a NULL number 0, no bytes an empty blob.
    static std::string text(sqlite3_stmt* statement, int column);
    static Bytes blob(sqlite3_stmt* statement, int column);
    static int integer(sqlite3_stmt* statement, int column);
    static std::int64_t integer64(sqlite3_stmt* statement, int column);
    static double real(sqlite3_stmt* statement, int column);
    static float real32(sqlite3_stmt* statement, int column);
    static bool flag(sqlite3_stmt* statement, int column);

    // Statements prepared on this connection since it opened; lets tests and
    // benchmarks see how much a read did.
    std::uint64_t statementCount() const { return statements_; }

    // Game and status.
    std::optional<CoreStatus> status() const;
    std::vector<ObjectItem> objects() const;
    std::optional<ModelHeader> modelHeader() const;
    PreviewModel previewModel(bool withGeometry, const PreviewModel& keepingGeometryOf) const;
    std::vector<std::string> animationNames() const;
    std::vector<std::string> warnings() const;
    std::vector<MapListItem> maps() const;
    std::vector<RoadTypeItem> roadTypes() const;
    std::vector<FactionItem> factions() const;
    std::vector<PlayerColorItem> playerColors() const;

    // The open map.
    std::optional<MapHeader> mapHeader() const;
    // The whole scene: sceneOfMapRow, then every chunk, then sceneLists.
    MapScene mapScene() const;
    // The scene's parts, for a read spread over several calls: the map row
    // and the textures (no chunks, no lists); the chunk rows with an id above
    // afterId, in id order, appended to the scene until more() answers false
    // (asked after each row), true once the last row was read; and the lists
    // that follow the chunks (water, objects, links, polygon triggers).
    MapScene sceneOfMapRow() const;
    bool appendTerrainChunks(MapScene& scene, std::int64_t afterId, const std::function<bool()>& more) const;
    void addSceneLists(MapScene& scene) const;
    TerrainChanges terrainChanges(std::int64_t afterRevision) const;
    std::optional<PreviewTexture> terrainAtlas() const;
    std::vector<MapPlayer> mapPlayers() const;
    std::vector<MapObjectItem> mapObjects() const;
    std::vector<MapLink> mapLinks() const;
    std::optional<MapEditorRow> mapEditor() const;
    std::vector<std::int64_t> mapSelection() const;
    std::vector<MapModelData> mapModels(std::int64_t afterId) const;
    MapModelTextures mapModelTextures(std::int64_t afterId) const;
    std::vector<MapObjectProperty> mapObjectProperties(std::int64_t objectId) const;
    // The property lists of several objects from one statement, one list per
    // id in the order given (an id without properties gets an empty list).
    std::vector<std::vector<MapObjectProperty>> mapObjectProperties(std::span<const std::int64_t> objectIds) const;
    std::vector<std::string> mapWarnings() const;
    std::optional<PlayState> play() const;
    std::string saveConflict() const;

    // Polygon triggers and water.
    std::vector<MapPolygonTrigger> mapPolygonTriggers() const;
    std::map<std::string, PolygonTriggerTerm> polygonTriggerTerms() const;
    PolygonTriggerEditorState polygonTriggerEditor() const;
    std::vector<WaterMesh> mapWater() const;

    // Screens: objects, properties, new map, textures.
    ObjectsData objectsData() const;
    std::int64_t propertiesRevision() const;
    MapPropertiesData mapProperties() const;
    std::map<std::string, EditorTerm> editorTerms() const;
    std::optional<NewMapDefaults> newMapDefaults() const;
    TerrainTexturePalette terrainTextures() const;
    std::int64_t textureUsageRevision() const;
    TextureUsage textureUsage() const;

    // Scripts and triggers.
    MapScripts mapScripts() const;
    ScriptDetail scriptDetail(std::int64_t nodeId) const;
    TriggerMarks triggerMarks() const;
    MapTriggers mapTriggers() const;

private:
    explicit StoreReader(sqlite3* db) : db_(db) {}
    void runRows(const char* sql, std::initializer_list<std::int64_t> binds, void* action,
                 bool (*call)(void*, sqlite3_stmt*)) const;

    sqlite3* db_ = nullptr;
    mutable std::uint64_t statements_ = 0;
};

}  // namespace qor_app
