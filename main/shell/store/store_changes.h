#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "main/shell/store/store_reader.h"

namespace qor_app {

// One batch of store changes, read on the core queue and applied on the main
// thread. Every section but mapPath is optional; absent means unchanged.
struct StoreChanges {
    // The game catalogue, read when the game data finished loading.
    struct GameData {
        std::vector<ObjectItem> objects;
        std::vector<std::string> warnings;
        std::vector<MapListItem> maps;
        std::vector<RoadTypeItem> roadTypes;
        std::vector<FactionItem> factions;
        std::vector<PlayerColorItem> playerColors;
        NewMapDefaults newMapDefaults;
        TerrainTexturePalette terrainTextures;
        std::map<std::string, EditorTerm> editorTerms;
    };
    // A newly opened or reloaded map: a new map row revision.
    struct OpenedMap {
        std::string state;
        std::string message;
        double progress = 0;
        int modelCount = 0;
        MapScene scene;
        std::vector<std::string> warnings;
        MapEditState edit;
        std::vector<MapPlayer> players;
        MapScripts scripts;
    };
    struct MapProgress {
        double progress = 0;
        std::string message;
    };
    struct MapObjects {
        std::vector<MapObjectItem> objects;
        std::vector<MapLink> links;
        std::int64_t revision = -1;  // the map row's object revision
    };
    struct PolygonTriggers {
        std::vector<MapPolygonTrigger> polygonTriggers;
        std::vector<WaterMesh> water;
        std::int64_t revision = -1;  // the map row's polygon revision
    };
    struct Terrain {
        Bytes heights;                                        // the whole height map
        std::vector<StoreReader::TerrainChunkChange> chunks;  // only those rewritten
        std::int64_t revision = -1;                           // the map row's terrain revision
    };
    struct TerrainAtlas {
        std::optional<PreviewTexture> atlas;
        std::int64_t revision = -1;
    };
    struct MapModels {
        int count = 0;
        int loaded = 0;
        std::map<std::string, PreviewTexture> textures;  // only those new since the last read
        std::vector<MapModelData> models;                // only those new, in id order
    };
    struct Editor {
        MapEditorState state;
        MapGesture gesture;
        std::optional<std::vector<std::int64_t>> selection;  // absent: selection unchanged
        std::string saveConflict;
        PolygonTriggerEditorState polygons;
    };
    struct Model {
        std::string name;
        std::string state;
        std::string message;
        std::optional<PreviewModel> preview;
        std::optional<std::vector<std::string>> animations;
    };

    std::optional<CoreStatus> status;
    std::optional<GameData> game;
    std::optional<ObjectsData> objectsData;
    std::optional<std::vector<MapListItem>> maps;
    std::string mapPath;  // the map row's path, "" without a map row; in every batch
    std::optional<OpenedMap> map;
    std::optional<MapProgress> mapProgress;
    std::optional<MapEditState> mapEdit;
    std::optional<MapObjects> mapObjects;
    std::optional<PolygonTriggers> polygonTriggers;
    std::optional<Terrain> terrain;
    std::optional<TerrainAtlas> terrainAtlas;
    std::optional<TerrainTexturePalette> terrainTextures;
    std::optional<TextureUsage> textureUsage;
    std::optional<std::map<std::string, PolygonTriggerTerm>> polygonTriggerTerms;
    std::optional<MapModels> mapModels;
    std::optional<Editor> editor;
    std::optional<PlayState> play;
    std::optional<MapTriggers> triggers;
    std::optional<MapPropertiesData> mapProperties;
    std::optional<std::map<std::string, EditorTerm>> editorTerms;
    std::optional<Model> model;
    // Not a store row: the core's own word on a store write that failed where
    // the store cannot show it (qor_editor_store_failure), when it changed.
    std::optional<std::string> storeFailure;
    // The core's word on an open that failed and took its map, while the
    // store cannot yet say so (qor_editor_unstored_open_failure), when it changed.
    std::optional<std::string> unstoredOpenFailure;
    // The core's word on a map it kept through a refused open while the
    // store does not show it yet (qor_editor_kept_map), when it changed.
    std::optional<std::string> keptMap;
    std::optional<std::string> keptMapPath;  // its file, when it changed
    // The core's word on the open map's edits (qor_editor_edit_state), when
    // it changed: the store's map row may lag them while it refuses writes.
    struct CoreEdit {
        bool held = false;  // a map whose open ended
        int undoCount = 0;
        int redoCount = 0;
        bool edited = false;
        bool operator==(const CoreEdit&) const = default;
    };
    std::optional<CoreEdit> coreEdit;
    // The editor's note as the core says it (qor_editor_note), the words
    // GET /state gives, when it changed: the store's editor row may lag it
    // while the store refuses writes, and a refusal of the store's stays
    // said over it.
    struct CoreNote {
        std::string text;
        std::string kind;
        std::int64_t serial = 0;
        bool operator==(const CoreNote&) const = default;
    };
    std::optional<CoreNote> coreNote;
    // The core's word on the last work it took and could not do
    // (qor_editor_work_failure), when a new one came: its count and why.
    struct WorkFailure {
        std::uint64_t serial = 0;
        std::string note;
    };
    std::optional<WorkFailure> workFailure;
    // Not a store row either: how many lines the core queue had handed to
    // the core when this batch was read (CoreQueue::send numbers them); 0
    // for a batch read before any line, or by no queue.
    std::uint64_t linesSent = 0;

    // True when every optional section is absent; mapPath does not count.
    bool isEmpty() const;
};

// A ready map whose rows are read over several reads (a big map's chunk rows
// take longer than a turn of the core queue): what was read so far. Nothing
// of it is published until the whole map was read.
struct OpenedMapRead {
    enum class Step { mapRow, chunks, lists, rest };
    StoreReader::MapHeader header;  // the map row as the read began
    Step step = Step::mapRow;
    MapScene scene;
};

// What the reader saw last, kept by its owner (the core queue) between reads.
// The starting values differ from every revision the core writes (its
// revisions start above zero), so the first read publishes every section that
// exists; -2 stands where the store's own query answers -1 for a missing row.
struct StoreReadMarks {
    CoreStatus status;
    std::int64_t textureSwatchRevision = -1;
    std::int64_t mapRevision = -1;
    std::int64_t mapModelRevision = -1;
    std::int64_t lastMapTexture = 0;
    std::int64_t lastMapModel = 0;
    MapEditState mapEdit;
    double mapProgress = -1.0;
    std::string mapProgressMessage;
    TriggerMarks triggerMarks{-2, -2};
    std::int64_t propertiesRevision = -2;
    std::int64_t textureUsageRevision = -2;
    std::int64_t editorRevision = -1;
    std::int64_t selectionRevision = -1;
    std::int64_t playRevision = -1;
    std::int64_t modelRevision = -1;
    // Set by the owner when the core took a "model.open" line: the next ready
    // model read brings the geometry and animation names again.
    bool geometryRequested = false;
    // The previewed model last read, kept so its geometry can be reused.
    PreviewModel preview;
    // A ready map read in parts; while it lasts, the map's other sections
    // (edits, properties, texture usage, triggers, models) wait and come in
    // the batch that brings the map.
    std::optional<OpenedMapRead> openedMap;
    // Asked between the parts of a ready map's read (after every chunk row):
    // true when this read has had its time, and the rest of the map is read
    // by the next one. None: the map is read whole.
    std::function<bool()> outOfTime;

    bool readingMap() const { return openedMap.has_value(); }
};

// One read of the store: compares the revisions found with those in marks,
// reads only what changed, advances marks and returns the batch (possibly
// empty); a ready map that the read cannot finish in its time is carried on
// by the next reads (marks.readingMap()). No Qt and no event loop: callable
// on any one thread that owns the reader and the marks.
StoreChanges readStoreChanges(const StoreReader& reader, StoreReadMarks& marks);

}  // namespace qor_app
