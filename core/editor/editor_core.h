#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/agent/agent_service.h"
#include "core/agent/editor_control.h"
#include "core/document/map_display.h"
#include "core/document/map_document.h"
#include "core/document/map_editor.h"
#include "core/document/map_scene.h"
#include "core/editor/chunk_build_ahead.h"
#include "core/editor/commands/command.h"
#include "core/editor/file_identity.h"
#include "core/editor/job_queue.h"
#include "core/editor/map_file_write.h"
#include "core/editor/map_parse_thread.h"
#include "core/editor/new_map_thread.h"
#include "core/editor/publish/layer_publisher.h"
#include "core/editor/publish/map_model_registry.h"
#include "core/editor/publish/map_properties_publisher.h"
#include "core/editor/publish/map_script_publisher.h"
#include "core/editor/steady_clock.h"
#include "core/gamedata/game_catalogue.h"
#include "core/gamedata/game_files.h"
#include "core/gamedata/game_tables.h"
#include "core/gamedata/object_info.h"
#include "core/layer/layer_types.h"
#include "core/layer/map_layer.h"
#include "core/model/model_loader.h"
#include "core/qsl/error.h"
#include "core/store/rows.h"
#include "core/store/storage.h"
#include "core/store/store_lock.h"
#include "core/store/store_state.h"
#include "core/terrain/terrain_atlas.h"
#include "core/terrain/terrain_chunks.h"
#include "core/terrain/texture_palette.h"
#include "core/triggers/play_log_reader.h"
#include "core/triggers/trigger_records.h"

namespace qsl {
struct TriggerMap;
}

namespace qor_editor {

class MapTriggers;

// A map being opened step by step, from the open's first transaction to its
// last step.
struct OpeningMap {
    std::string path;
    std::string name;
    std::vector<display::MapPlayer> players;
    std::vector<std::string> teams;
    uint64_t objectCount = 0;
    uint64_t warningCount = 0;
    // The scene is built in steps too: the water, the atlas a texture class
    // at a time, its row, the chunk notes, then one chunk per step as it is
    // stored.
    std::unique_ptr<TerrainAtlasSteps> atlasSteps;
    bool atlasBuilt = false;
    bool waterBuilt = false;
    SceneChunkCount chunkCount;  // the chunk notes' count, in steps
    bool notesWritten = false;
    bool texturesWritten = false;
    std::vector<std::array<int32_t, 2>> chunkOrigins;
    uint64_t chunkCursor = 0;
    // What every chunk of this terrain and atlas reads (set with the atlas).
    uint64_t chunkTables = 0;
    // Once the chunks begin: each chunk's fingerprint, and the chunks whose
    // stored rows do not hold them, built ahead on other threads (a big map)
    // as the steps take them, in order.
    bool chunksPlanned = false;
    std::vector<uint64_t> chunkPrints;
    std::vector<bool> chunkBuilt;  // the chunk is among those built ahead
    std::size_t buildCursor = 0;
    uint64_t objectCursor = 0;
    // The script publisher's progress, with the start-position count.
    MapScriptCursor scriptCursor;
    // What the map view draws of the whole map besides its objects; the
    // pixel and mesh buffers are freed as the steps store them.
    MapScene scene;
    // After the scene: its threads read the scene's atlas layout, so they
    // are stopped before the scene goes, whenever an open is let go.
    std::unique_ptr<ChunkBuildAhead> buildAhead;
    bool isQorMap = false;
    // The last step's parts, each a step of its own: links, layer, editor,
    // terrain rows (worked out, then written, each ending its slice), texture
    // usage, then the map row with what follows it.
    bool finishBegun = false;  // at the start of a slice of its own
    int32_t finishStage = 0;
    MapTerrainDataRow terrainData;  // between the two steps that publish it
    std::optional<FileIdentity> fileIdentity;
    std::string saveAheadTo;  // until its write begins, the step after the atlas
    // A new map: its file is its save's to write, and to show as saved.
    bool made = false;
    // The open's commits so far, its first transaction's on: each slice keeps
    // time for its own, so that the update with it stays within the slice.
    CommitCost commits;
};

// The editor core: the one object per process that owns the store, the game
// data, the open map and the job queue. Everything runs on the thread that
// calls it; its few threads of its own (a save's file write, an open's chunk
// meshes) never touch the store. Commands never run a job: jobs run in
// update(), one working job per update.
class EditorCore : public agent::EditorControl {
public:
    using ContinueOpenMap = jobs::ContinueOpenMap;
    using ContinueTerrainView = jobs::ContinueTerrainView;
    using LoadMapModels = jobs::LoadMapModels;
    using EditMap = jobs::EditMap;
    using ReadTextureSwatches = jobs::ReadTextureSwatches;
    using SaveMapTo = jobs::SaveMapTo;
    using EditLayer = jobs::EditLayer;
    using EditTriggers = jobs::EditTriggers;
    using ListMaps = jobs::ListMaps;

    explicit EditorCore(std::string path, const SteadyClock& clock = SteadyClock::system());
    ~EditorCore() override;
    EditorCore(const EditorCore&) = delete;
    EditorCore& operator=(const EditorCore&) = delete;

    // One command line; the reply is empty when taken, else "error:" and a code.
    std::string send(std::string_view line);
    std::string refuse(std::string code, std::string message);
    // Why the store refused a write of the last command, empty when it did not.
    std::string storeFailure() const override;
    std::string describeStoreFailure(const std::exception& failure) const override {
        return failureText(failure);
    }
    // A store failure the store's rows cannot show: why it could not take
    // even the error row of an open that failed (its map row still says
    // "loading", or "ready" for a map a failed game open dropped), until it
    // takes it; else the last command's storeFailure.
    std::string unshownStoreFailure() const;
    std::string unstoredOpenFailure() const override;
    // The map kept through an open the store refused, while the store does
    // not show it yet; its message says so.
    std::optional<agent::KeptMap> keptMap() const override;
    // What GET /state and the window say of the map's edits, whatever the
    // store's row shows yet.
    std::optional<agent::EditState> editState() const override;
    // The last failure of a job's work the core met, whatever its line.
    agent::WorkFailure workFailure() const { return workFailure_; }
    // The serial of the editor's note as the core holds it, which the
    // store's editor row shows once it takes the write.
    int64_t noteSerial() const { return editor.state().noteSerial; }
    std::string refusalNote() const override { return refusalNote_; }
    // The editor's note as GET /state and the window say it: the store's
    // row, or the core's own note where the row lags it, or the store's last
    // refusal while it stands (storeWord_).
    std::optional<agent::ShownNote> noteOverStore(int64_t storedSerial) const override;
    bool saysNoteOverStore() const override;
    // The same, with the row read from the store.
    agent::ShownNote shownNote();
    std::shared_ptr<const agent::LineWork> lineWork() const override { return lastLine_; }
    void update();
    void runJobs();
    // An update's end, also after a job threw: the waiting answers, and the
    // store's log told whether the writer is idle.
    void endUpdate();
    bool hasMap() const;
    void queueBeforeModelLoading(Job job) { jobs.queueBeforeModelLoading(std::move(job)); }

    const std::string& path() const { return storePath; }
    // Rows the core's store connection changed, rolled-back ones too: the
    // work it gave the store.
    int64_t storeRowChanges() { return store.totalChanges(); }
    uint16_t agentPort() const { return agent ? agent->port() : 0; }
    // The bounds the next agent.start gives its server.
    void setAgentLimits(const agent::AgentLimits& limits) { agentLimits_ = limits; }
    const PlayRow& playRow() const { return play; }

    // agent::EditorControl
    std::string runCommand(std::string_view line) override;
    bool settled(agent::Until until) const override;
    // A map written back in slices is work the core has yet to do, unless
    // it waits for the store to take writes again.
    std::size_t pendingJobCount() const override { return jobs.size() + (rewriting() ? 1 : 0); }
    std::string triggerSetText() const override { return mapTriggerText; }
    std::vector<std::string> mapCameoNames() override;
    std::optional<agent::MapCameo> mapCameo(std::string_view image, std::string& error) override;

    void setStatus(std::string_view state, std::string_view message, std::string_view gameDir,
                   int64_t objectCount) {
        storeState.setStatus(state, message, gameDir, objectCount);
    }
    void setModelState(std::string_view name, std::string_view state, std::string_view message) {
        storeState.setModelState(name, state, message);
    }
    void setMapState(std::string_view path, std::string_view state, std::string_view message) {
        storeState.setMapState(path, state, message);
    }
    // The game object of that name, ASCII case ignored; the first of a name wins.
    const ObjectInfo* findGameObject(std::string_view name) const;
    ObjectRow objectRow(const ObjectInfo& info, std::string_view layer, std::string_view displayText) const;
    void listMaps();
    void relistMaps();
    void loadScriptNames(const std::vector<Faction>& factions);
    void clearMap();
    // The two halves of clearMap: the map in memory (true when the layer had
    // objects of its own to take off the layer rows), and its store rows.
    // The name of the map whose unsaved edits forgetting it would drop.
    std::optional<std::string> mapWithEditsToDrop() const;
    bool forgetMap();
    void removeMapRows();
    // Game data counts as open exactly while the core holds a model loader.
    bool gameOpen() const { return modelLoader != nullptr; }
    // For a job whose command needed game data: throws JobRefused with
    // "error:no_game" when a game open queued before it left none.
    void requireGame() const;

    // Writes the map editor's state when it changed since the last write.
    void publishEditor();
    void publishPolygonDraft();
    MapEditor::RoadKind roadKind(const std::string& name) const;
    const MapEditor& mapEditor() const { return editor; }

    std::string defaultGameApp() const;
    void writePlay();
    std::string setPlaySetting(const PlaySetting& setting);
    // Test play: the job, the watcher of the game on every update, the wait
    // for an earlier game before the next launch, the colour argument.
    void runPlayMap();
    void pollPlay();
    void stopRunningGame();
    std::optional<int32_t> colorIndex(const std::string& name) const;
    // The game's log: followed from its start, read at most every 250 ms
    // unless forced or more is waiting; true when the run errors changed.
    void followPlayLog(const std::string& path);
    bool readPlayLog(bool force);
    void runReadPlayLog(const commands::ReadPlayLog& job);
    const std::vector<PlayTriggerError>& playTriggerErrors() const { return playErrors; }
    std::string checkNames(const MapEdit& edit);
    // The owner and point of a place or move, against the map the edit will
    // meet when nothing queued can change it first; else the edit checks.
    std::string checkPlace(const MapEdit& edit);
    // Texture names of texture commands as Terrain.ini spells them; the
    // refusal code when Terrain.ini lacks one.
    std::string checkTextures(MapEdit& edit);
    void readTextureSwatch(const std::string& texture, TerrainTextureRow& row) const;
    void runReadTextureSwatches();
    // Swatches whose run the store refused as a whole are queued again once
    // their pause is over.
    void resumeTextureSwatches();
    void resumeMapModels();
    // How long work the store refused as a whole waits before it is tried
    // again, so that a full disk costs a try now and then, not every update.
    static constexpr int64_t kStoreRetryMilliseconds = 1000;
    void runEditMap(const MapEdit& edit);
    // The map row's edit state with a new last word (an edit's, a save's)...
    void updateMapEditState(const std::string& message);
    // ...or with the word it holds, written again.
    void rewriteMapEditState();
    static agent::EditState editStateOf(const MapDocument& document, const MapLayer& mapLayer);
    // The map row's counts line: "96×96, 250 objects, 31 models, 2 water areas, 0 warnings".
    std::string mapCountsMessage(uint64_t objects, uint64_t models, uint64_t waterAreas) const;

    // The open map.
    const MapDocument* document() const { return document_.get(); }
    bool opening() const { return opening_.has_value(); }
    // Where the published atlas holds each texture class: what the stored
    // chunks were built with.
    const TerrainAtlasLayout& terrainAtlasLayout() const { return atlasLayout; }
    // The atlas picture as the store holds it (empty while a grown one waits
    // to be published, or when none is).
    const qor_model::Image& terrainAtlasImage() const { return atlasImage; }
    const MapLayer& mapLayer() const { return layer; }
    const MapSideFiles& mapSideFiles() const { return sideFiles; }
    // `began` is when the job started (the clock's nanoseconds): the first
    // slice of steps runs in the parse's update and its time counts.
    // False when the map did not open (its file unreadable, or its rows
    // too big for the store's room): the map held before stays.
    bool openParsedMap(MapSources sources, ParsedMap parsed, int64_t began);
    // The open waiting for its map's parse on a thread goes on: false when
    // no parse of this path is under way.
    bool continueMapParse(const std::string& path);
    void forgetMapParse();
    void continueOpenMap(std::optional<int64_t> began = std::nullopt);
    bool previewFirst();
    void loadMapLayer(const std::string& mapPath);
    void writeMapObject(int64_t id, bool fresh);
    void writeMapLinks();
    void publishPolygons(bool withWater);
    void publishProperties();
    void publishStartPositions();
    void rewriteMapScripts();
    uint64_t writeMapScriptStep();
    void publishTriggers();
    // Trigger edits of the open map; the set is read from the map's trigger
    // text, which is the one copy the layer, undo and saving share.
    void runEditTriggers(TriggerEdit&& edit);
    void writeTriggerApply(const std::string& triggerName, bool ok, const qsl::SourceSpan& span,
                           const std::string& message);
    std::vector<qsl::Error> checkTriggers() const;
    std::vector<qsl::Error> checkTriggers(const MapTriggers& triggers) const;
    std::vector<qsl::Error> checkTriggers(const qsl::TriggerMap& set) const;
    // What an Apply of `text` as the trigger `name` would meet on the open
    // map, by the same gate and check, changing nothing: the refusal, else
    // the trigger's check errors placed within `text`. None without a map.
    std::optional<std::vector<TriggerTextProblem>> checkTriggerText(std::string_view name,
                                                                    std::string_view text) const;
    std::vector<PredefinedVariableKey> predefinedVariableKeys() const;
    // The map layer's effective object first, else the game's.
    const ObjectInfo* findObject(std::string_view name) const;
    std::string loadMapTriggers(MapTriggers& triggers) const;
    // The terrain view of the cells the document marked changed: the atlas
    // first when the texture classes changed.
    void refreshChangedTerrainView();
    void refreshTerrainView(const TerrainRectangle& rectangle);
    // One refresh of the chunks near any of the areas and of the chunks
    // given by their first cells, each chunk built once; the objects near
    // the areas are written again.
    void refreshTerrainView(const std::vector<TerrainRectangle>& areas,
                            const std::vector<std::array<int32_t, 2>>& chunks = {});
    // After the texture classes changed: the atlas drawn over with the old
    // classes kept in place where it can, and only the chunks that draw
    // differently; else rebuildTerrainAtlas.
    void updateTerrainAtlas();
    void rebuildTerrainAtlas();
    // The atlas and every chunk stored anew over the next updates, a slice
    // each, the atlas with the last chunk: a big map's whole terrain in one
    // update held the editor up for hundreds of ms.
    void switchWholeTerrainView();
    // The atlas the core holds, kept when it fits the map's classes, else
    // built anew with its layout.
    void settleHeldAtlas();
    bool heldAtlasFits() const;
    // One slice of the chunks of an atlas that grew; the last one publishes
    // the atlas with them.
    void continueTerrainView();
    bool terrainViewSwitching() const { return terrainSwitch_.has_value(); }
    // Builds and stores one chunk for the current layout; the bytes written.
    int64_t storeChunk(int32_t x0, int32_t y0, int64_t revision, int32_t& missing);
    int64_t storeChunkBytes(ChunkBytes&& chunk, int64_t revision);
    void rewriteObjectsNear(const std::vector<TerrainRectangle>& areas);
    void publishSwitchedAtlas();
    // The stored atlas made the core's atlas: whole, with its size, or only
    // the cells of those slots, in place (whole when the stored one has
    // another size).
    void writeWholeAtlas(const qor_model::Image& atlas);
    void writeAtlasCells(const std::vector<TerrainAtlasSlot>& slots);
    // The atlas picture the store holds, when it has the current layout's
    // size; else empty.
    qor_model::Image storedAtlas();
    void restoreLayer(bool undone);
    // One layer edit: rolled back when refused, else one undo step; published either way.
    void runEditLayer(const LayerEdit& edit);
    // The layer rows, then the placed objects whose templates they touched.
    void publishLayer(const std::string& message);
    // After a save: the document's undo depth noted when its content was
    // taken counts as saved.
    void markMapSaved();
    void runLoadMapModels();

    // Saving: the job's body, the refusal of game folders, the file itself.
    std::string userMapPath(const std::string& name) const;
    void runSaveMap(const SaveMapTo& job);
    // True when the target is the file the open map was read from or last
    // saved to and another program changed it since: writing would lose that.
    bool changedOnDisk(const std::string& target) const;
    std::string changedOnDiskMessage(const std::string& target) const;
    void refuseSave(const std::string& target, const std::string& message);
    // The end of a save, written or not: the saved state, the note, the
    // properties and the map list. `written` is the finished write.
    void publishSave(const SaveMapTo& job, std::string message, const SaveInFlight* written);
    // The "not saved" message for a path inside a game folder, else empty.
    std::string gameFolderRefusal(const std::string& path) const;
    std::string writeMapFiles(const std::string& path);
    std::string writeQorMapFile(const std::string& path);
    std::string savedMapBytes() const;
    // What the file is made of, taken from the open map (throws when the map
    // cannot be encoded).
    MapFileParts takeMapFileParts() const;
    // A new map's save begun while it opens, and the save job taking it up.
    void startSaveAhead(OpeningMap& open);
    std::shared_ptr<SaveInFlight> takeSaveAhead(const std::string& path);
    // True from the open's step that hands the file to its thread until the
    // save job takes it up.
    bool savingAhead() const { return saveAhead_ != nullptr; }
    // Writes of saves and test plays go through this (a test holds or fails them).
    void setMapFileWriter(MapFileWriter writer) { mapFileWriter = std::move(writer); }

    // New maps: the job's body, the game-open defaults and the terrain
    // type of a name, ASCII case ignored (the first of a name wins).
    void runNewMap(const NewMap& job);
    // The game's terrain types, read as the game opens before anything of
    // it is published: a game without any says so among `warnings`.
    void readTerrainTypes(std::vector<std::string>& warnings);
    void writeNewMapDefaults();
    const TerrainType* findTerrainType(std::string_view name) const;
    // How a refusal of a texture name the terrain types lack goes on after
    // the name: where the names are, or that the game has none.
    std::string unknownTextureReason() const;

private:
    std::string accept(commands::OpenGame&& command);
    std::string accept(commands::OpenModel&& command);
    std::string accept(commands::PlayAnimation&& command);
    std::string accept(commands::OpenMap&& command);
    std::string accept(commands::SetUserMaps&& command);
    std::string accept(commands::SaveMap&& command);
    std::string accept(commands::SaveMapAs&& command);
    std::string accept(commands::PlayMap&& command);
    std::string accept(PlaySetting&& setting);
    std::string accept(commands::ReadPlayLog&& command);
    std::string accept(AgentCommand&& command);
    std::string accept(MapEdit&& edit);
    std::string accept(LayerEdit&& edit);
    std::string accept(NewMap&& command);
    std::string accept(TriggerEdit&& edit);

    std::string acceptLine(std::string_view line);
    void noteStoreFailure(const StoreError& failure);
    void startUp();
    void writePolygonTerms();
    void writeEditorTerms();
    void runJob(Job& job);
    // heldMap: a map was open, or opening, when the job began.
    void reportFailedJob(const Job& job, const std::exception& failure, bool heldMap);
    // A readable reason: the store and why it failed, else the exception's text.
    std::string failureText(const std::exception& failure) const;
    // An open that threw: the half-open map goes from memory at once; its
    // rows and the error row are written as far as the store takes them (a
    // full disk may take the small error row alone), the rest is retried at
    // each update until it is written or another map replaces it.
    struct FailedOpen {
        std::string path;
        std::string message;
        // A game open that took the map with it, or whose status row the store
        // refused: its status row is rewritten too, with its own reason.
        std::optional<std::string> gameFolder;
        std::string gameMessage;
        bool errorRowWritten = false;
        // Why the store did not take the error row; empty once it did.
        std::string rowFailure;
    };
    void failOpenAfterThrow(const std::string& path, const std::string& message,
                            std::optional<std::string> gameFolder = std::nullopt);
    void writeFailedOpen();
    void retryFailedOpen();
    // What the publishers remember of their own writes, taken before each
    // job: a job that throws has its writes rolled back, and the memories
    // must then follow the store, not what the job wrote.
    struct PublishedMemory {
        LayerPublisher layer;
        const MapDocument* document = nullptr;
        MapModelRegistry models;
        std::size_t modelCursor = 0;
        std::set<std::string> modelTextures;
        MapDocument::EditMessage editMessage;
    };
    PublishedMemory publishedMemory() const;
    void restorePublishedMemory(PublishedMemory&& before);
    // After a failed edit the document holds edits the store lost: the
    // open map is written again whole, retried each update until it works.
    void republishMap();
    // Every row of the map the core holds, inside the caller's transaction
    // (its objects too unless a kept map's slices wrote them); the terrain
    // view switched whole, refreshed on the atlas the core holds, or left as
    // a kept map's slices stored it.
    enum class HeldTerrain { switchWhole, refresh, stored };
    void writeHeldMapRows(HeldTerrain terrain, bool objects = true, const std::string& layerMessage = {});
    // True when it wrote, or tried to.
    bool republishIfPending();
    void runOpenGame(const commands::OpenGame& job);
    void runOpenModel(const commands::OpenModel& job);
    void runPlayAnimation(const std::string& name);
    void runOpenMap(const std::string& path);
    void failOpen(const std::string& path, const std::string& message);
    void failNewMap(const std::string& path, const std::string& message);
    // One step of the open; true once the open is finished.
    bool openStep(TimeSlice& slice);
    // One part of the last step; true after the last part.
    bool finishOpen(TimeSlice& slice);
    void writeOpenProgress();
    void writeWaterAreas(const OpeningMap& open, TimeSlice& slice);
    void planChunks(OpeningMap& open, const MapTerrain& terrain);
    void writeChunkRow(ChunkBytes&& chunk, uint64_t fingerprint, TimeSlice& slice);
    MapPropertiesSources propertiesSources() const;
    const TexturePalette& texturePalette() const;
    MapScriptPublisher scriptPublisher();
    void setLayerGame();
    struct ModelPosing;
    void poseIntoStore(const qor_model::LoadedModel& model, const std::array<float, 3>& offset, float scale,
                       int64_t modelId, ModelPosing& posing);
    void publishCatalogue(const commands::OpenGame& job, const struct GameDataScan& scan);
    std::vector<std::string> readAllCopies(std::string_view key) const;

    std::string storePath;
    // Taken before the store is opened and let go after it is closed.
    StoreLock storeLock;
    const SteadyClock& clock;
    Storage store;
    StoreState storeState;
    JobQueue jobs;
    int64_t sliceMilliseconds = 40;
    std::string userMaps;
    PlayRow play;
    // NoCaseLess: names that differ only in ASCII case are one key.
    struct NoCaseLess {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };

    std::map<std::string, std::string> conditionNames;
    std::map<std::string, std::string> actionNames;
    std::map<std::string, std::string> factionSides;
    GameCatalog catalog;
    GameFiles gameFiles;
    std::unique_ptr<qor_model::ModelLoader> modelLoader;
    qor_model::LoadedModel previewModel;
    std::vector<ObjectInfo> objects;
    std::map<std::string_view, std::size_t, NoCaseLess> objectIndex;
    std::vector<RoadType> roadTypes;
    MapEditor editor;
    // What publishEditor last wrote; none before the first write, so the
    // first call always writes.
    std::optional<MapEditor::State> publishedState;
    int64_t publishedSelection = -1;
    std::optional<std::vector<PolygonPoint>> publishedDraft;
    std::vector<std::filesystem::path> gameFolders;
    std::vector<std::string> factionNames;
    std::vector<Faction> factions;
    std::vector<std::string> playerColorNames;
    // Terrain.ini's types in file order, the GameData.ini values a new map
    // takes, and the (terrain_textures id, texture file) pairs whose
    // swatches are still to be read; all from the last game open.
    std::vector<TerrainType> terrainTypes;
    GameDataDefaults newMapGameData;
    std::vector<std::pair<int64_t, std::string>> swatchList;
    // When swatches the store refused may be tried again (the clock's ms).
    std::optional<int64_t> swatchRetryAt_;
    // When the map's models, whose loading the store refused, load again.
    std::optional<int64_t> modelsRetryAt_;
    int64_t mapListSerial = 0;
    bool inAgentCommand = false;
    bool republishPending = false;
    // Once its pause after a refusal is over, a rewrite the store is not
    // known to refuse is work again.
    bool rewriting() const {
        return republishPending && !storeRefusal_ &&
               (!rewriteRetryAt_ || clock.milliseconds() >= *rewriteRetryAt_);
    }
    std::optional<FailedOpen> failedOpen_;
    // The open map's own .qormap as this core last read or wrote it.
    struct SavedFile {
        std::string path;
        FileIdentity identity;
    };
    std::optional<SavedFile> savedFile_;
    MapFileWriter mapFileWriter = defaultMapFileWriter();
    // The open map: its document, the state of an open in progress, its
    // object layer and side files, its trigger text and its models.
    std::unique_ptr<MapDocument> document_;
    uint64_t documentSerial_ = 0;  // a new one for every document made
    uint64_t openedSerial_ = 0;    // the last document whose open ended
    // Whether the document a new map's save is for is open, its open ended.
    bool madeMapOpen(uint64_t serial) const;
    // A new map not made takes away the file its save wrote ahead.
    void removeFileWrittenAhead(const SaveInFlight& writing);
    std::optional<OpeningMap> opening_;
    // The new map's save begun during its open, until its save job's turn.
    std::shared_ptr<SaveInFlight> saveAhead_;
    // A big new map being made on a thread (its job waits at the front).
    NewMapThread newMapThread_;
    // A big map's read on a thread (its job waits at the front).
    MapParseThread mapParse_;
    MapLayer layer;
    // Kept for the life of the core: the names it published last time.
    LayerPublisher layerPublisher;
    MapSideFiles sideFiles;
    std::string mapTriggerText;
    int32_t triggerErrorCount = 0;
    // The open's warnings, which the map's counts line repeats after edits.
    uint64_t mapOpenWarnings = 0;
    // The followed play log and the run errors read from it (at most 1,000,
    // in the order read).
    PlayLogReader playLog;
    std::vector<PlayTriggerError> playErrors;
    std::optional<int64_t> lastPlayLogPoll;
    bool playLogHasMore = false;
    // When "play.stop" asked the running game to end; the watcher forces it
    // three seconds later.
    std::optional<int64_t> playStopTime;
    // Answers written to the text-apply row; never reset.
    int64_t triggerApplySerial = 0;
    MapModelRegistry mapModels;
    std::size_t modelCursor = 0;
    std::set<std::string> storedModelTextures;
    // The terrain view: the atlas layout, the texture classes it was built
    // for, and one colour per source tile for the map preview.
    TerrainAtlasLayout atlasLayout;
    std::vector<MapTextureClass> atlasClasses;
    // The atlas picture the store holds, kept so that an edit that draws over
    // it never reads the big row back, and writes only what it redraws.
    qor_model::Image atlasImage;
    std::vector<std::array<float, 3>> tileColors;
    // An atlas that grew changes every chunk's corners: its chunks are
    // stored a slice at a time by a job that waits at the front of the
    // queue, and only the last slice publishes the atlas with the atlas and
    // terrain revisions of the map row. Until then readers keep drawing the
    // atlas and chunks of those revisions, never a chunk for an atlas they
    // do not have. The layout above is already the new one.
    struct TerrainSwitch {
        qor_model::Image atlas;
        std::deque<std::array<int32_t, 2>> chunks;  // still to store, in order
        // On a disk with little room, when the next slice began waiting for
        // the store's log to be copied (the clock's ms).
        std::optional<int64_t> copyAskedAt;
        bool roomLooked = false;  // before its first slice
    };
    // A switch whose slices would all stay in a log the disk has no room to
    // copy, and that the disk cannot hold, is refused as the store would
    // refuse it, before its first slice writes a row.
    void refuseSwitchWithoutRoom();
    std::optional<TerrainSwitch> terrainSwitch_;
    // The row of each stored chunk by its first cell (x, y): an edit
    // rewrites its chunks by key instead of reading every chunk row to find
    // them. The fingerprint of what the row was built from is known only
    // while the row is exactly an open's build of it (an edit's refresh and
    // a failed job forget it), so an open that finds the same fingerprint
    // leaves the row as it is.
    struct ChunkRow {
        int64_t id = 0;
        std::optional<uint64_t> fingerprint;
    };
    std::map<std::pair<int32_t, int32_t>, ChunkRow> chunkRowIds;
    void forgetChunkFingerprints();
    // Set while an open clears the map whose chunks lie where its own will:
    // their rows are written over in place, so a reopened map's unchanged
    // chunks cost the store no writes.
    bool keepChunkRows = false;
    // What an edit job changes in memory, kept while it runs so that a job
    // whose store transaction fails is taken back whole: the core then holds
    // the map the store shows. The layer and the atlas are copied only when
    // the job first changes them.
    struct EditMemory {
        MapEditor::Memory editor;
        const MapDocument* document = nullptr;
        // A run of map edits ends the stroke open before it where the run
        // found it; other work leaves it open.
        bool endsOpenStroke = false;
        std::optional<LayerFiles> layerFiles;
        std::string triggerText;
        int32_t triggerErrorCount = 0;
        std::map<std::pair<int32_t, int32_t>, ChunkRow> chunkRowIds;
        MapDocument::EditMessage editMessage;
        // The picture itself is not kept (a big copy for every first paint
        // with a new texture): a job taken back reads it from the store,
        // which rolled it back.
        struct Atlas {
            TerrainAtlasLayout layout;
            std::vector<MapTextureClass> classes;
            std::vector<std::array<float, 3>> tileColors;
            std::optional<TerrainSwitch> terrainSwitch;
        };
        std::optional<Atlas> atlas;
        // The lines of a run whose atlas grew: its chunks are stored by later
        // slices, and a slice the store refuses takes the run back, its lines
        // answered with the refusal.
        std::vector<LineTag> lines;
        // The run's own transaction was committed: the store holds its rows.
        bool stored = false;
        // The run waits for its switch's last slice.
        bool waitsForSwitch = false;
        // Slices of its switch stored chunks built for the atlas to come.
        bool chunksStored = false;
    };
    std::optional<EditMemory> editMemory_;
    // The memory of the run that began the terrain switch in progress: the
    // run is made only once the switch's last slice is stored.
    std::optional<EditMemory> switchMemory_;
    bool beganTerrainSwitch() const;
    // A run whose atlas grew is stored with its switch's last slice, the
    // atlas and its rows in one transaction: until then the store shows
    // nothing of it, so a slice the store refuses leaves nothing of it there.
    struct HeldRun {
        uint64_t document = 0;
        // The objects its edits wrote; a run that changed more than the
        // ground and objects has the map's rows written whole.
        std::vector<int64_t> objects;
        bool whole = false;
    };
    std::optional<HeldRun> heldRunRows_;
    // The objects an edit run writes, while one runs.
    std::optional<std::vector<int64_t>> runObjectWrites_;
    bool holdsRunForSwitch() const;
    bool runRowsHeld() const { return heldRunRows_ && heldRunRows_->document == documentSerial_; }
    void writeHeldRunRows();
    void rememberForTakeBack(const Job& job);
    void rememberMapForTakeBack();
    // Terrain a take-back left marked (a stroke open before the refused run,
    // which the store shows in part): written at the first update in which
    // the store takes writes, a pause after a try that found room for too
    // little. A stroke the take-back ended has its undo step in the map
    // row's history then too.
    struct MarkedTerrain {
        uint64_t document = 0;
        std::optional<int64_t> retryAt;
        // A stroke ended by the take-back: its history and edit state are
        // written again too.
        bool editState = false;
        // A run taken back after slices of its switch were stored: every
        // chunk, and the rows its edits wrote, are written again.
        bool wholeMap = false;
        // The cells, held apart from the map's changes until they are written.
        std::vector<TerrainRectangle> areas;
        // Chunks a refused switch stored for the atlas that did not come,
        // written again a slice an update ahead of the rest; the map row's
        // terrain revision moves only once they all are.
        std::deque<std::array<int32_t, 2>> chunks;
        bool chunksWritten = false;
    };
    std::optional<MarkedTerrain> markedTerrain_;
    void republishMarkedTerrain();
    void writeMarkedChunks();
    void keepLayerForTakeBack();
    void keepAtlasForTakeBack();
    void keepTakenEdits();
    // The note of a stroke it ended, else empty.
    std::string takeBackEdits();
    void restoreEditor(MapEditor::Memory memory, OpenStepTakenBack step);
    // A note that told of a file the disk could not take: untrue once there is room.
    std::pair<int64_t, std::string> failedWriteNote_{-1, {}};
    void noteFailedWrite(const std::string& message);
    // Why the store refused the core's last write, for readers that cannot
    // learn it from the store; gone once the store takes a write again.
    struct StoreRefusal {
        std::string reason;
        uint64_t writeCommits = 0;  // the store's count of taken writes then
        uint64_t line = 0;          // the line whose send met it, 0 for other work
        int64_t tryAt = 0;          // when a write of the core's own may try the store (ms)
    };
    std::optional<StoreRefusal> storeRefusal_;
    // The store's last refusal of work, said over the note the work left
    // (`noteSerial`, often the note from before it, put back with the work):
    // it stays the editor's word until the core sets a later note, or until
    // the next line whose writes the store takes. Work whose refusal left a
    // word of its own (a line's own refusal, a stroke's end, a save's
    // failure) says that instead.
    struct StoreWord {
        std::string reason;
        int64_t noteSerial = 0;
    };
    std::optional<StoreWord> storeWord_;
    bool storeWordStands() const;
    void sayStoreRefusal();
    // After a line's work: the store took a write of it, so the note moves on.
    void lineTakenSince(uint64_t writeCommits);
    void noteStoreRefusal(const std::exception& failure);
    // Records the failure against the lines whose work runs now. `note`:
    // the work's own word on its failure, which stands over the store's
    // reason; `takenBack`: what taking the work back left to say beside it.
    void noteWorkFailure(const std::exception& failure, std::string note, std::string takenBack = {});
    // Each of the lines answers with the last failure noted, and names nothing it made.
    void failLines(const std::vector<LineTag>& lines);
    // The last open of each kind whose line a later open replaces: the
    // earlier line's answer, still waited for, would show the later one's.
    struct OpenLine {
        LineTag line;
        std::string target;  // the map, folder, model or animation it opened
    };
    OpenLine gameOpenLine_;
    OpenLine mapOpenLine_;
    OpenLine modelOpenLine_;
    OpenLine animationLine_;
    void supersedeEarlierOpens(const Job& job);
    static void supersede(const LineTag& line, const std::string& target);
    std::string openTarget(const Job& job) const;
    // The map differs from its last saved or opened state (its history or
    // its layer): the map row's edited flag, and what an open that drops
    // it says in its line's answer.
    static bool unsavedEdits(const MapDocument* document, const MapLayer& mapLayer);
    void noteDiscardedEdits(const std::string& name);
    static std::string discardedEditsNote(const std::string& name);
    std::string refusalNote_;  // the last line's refusal, as it set the note
    void forgetStoreRefusalOnceWritten();
    // While the store refuses, a small write of its own now and then (the
    // editor row, whole), so the core learns it takes writes again without
    // waiting on an edit; the pending writes follow in the same update.
    void tryStoreWrites();
    // One small real write; false, with the refusal noted, when the store refuses it.
    bool storeTakesAWrite();
    // What the publishers of the editor rows remember is not in the store.
    void forgetPublishedEditor();
    // The line each send takes, counted from 1; its work, jobs included.
    uint64_t lineSerial_ = 0;
    bool sending_ = false;
    LineTag lastLine_;
    // The note serial last looked at: a note set since belongs to the line
    // whose work runs now.
    int64_t lineNoteSerial_ = 0;
    void keepLineNote();
    // What the map edit just run made, for the line whose work it is.
    void keepLineMade();
    // A save whose file was written while the store refused its rows:
    // written once the store takes them, unless another map opens first.
    struct UnpublishedSave {
        std::string savedPath;  // empty for a save that wrote nothing
        std::string message;
        bool relist = false;
        // The map's word when the store refused these rows: a later one it
        // took (an edit after the save) stays the row's message.
        std::optional<uint64_t> messageSerial;
    };
    std::optional<UnpublishedSave> unpublishedSave_;
    void writeSaveRows(const UnpublishedSave& rows);
    void retryUnpublishedSave();
    // The map held when an open began, moved aside from the open's first
    // transaction until its last step commits: an open the store refuses at
    // any of its commits puts it back whole, edits, history and saved state
    // with it, and the store is given it again (tried again after a pause
    // while the store refuses it).
    struct KeptMapRows {
        MapRow row;  // as the store showed it before the open; its heights follow the terrain
        std::vector<std::string> warnings;
        std::string layerMessage;  // the layer row's, as the store showed it
        // The note that said the store refused the open: once the map shows
        // again it gives way to `noteBefore`, which tells the open that was
        // not made, why, and that this map is back.
        std::optional<int64_t> putBackNoteSerial;
        std::string noteBefore;
        std::string noteKindBefore;
        bool toolHintBefore = false;
        // The note ends by saying whether the map is back with edits, as it
        // is when shown: lines sent while it was kept may have made some.
        bool noteTellsEdits = false;
    };
    struct KeptMap {
        std::unique_ptr<MapDocument> document;
        uint64_t documentSerial = 0;
        MapEditor::Memory editor;
        PolygonPoint viewCentre;
        MapLayer layer;
        MapSideFiles sideFiles;
        std::string triggerText;
        int32_t triggerErrorCount = 0;
        std::optional<SavedFile> savedFile;
        std::optional<UnpublishedSave> unpublishedSave;
        std::vector<PlayTriggerError> playErrors;
        TerrainAtlasLayout atlasLayout;
        std::vector<MapTextureClass> atlasClasses;
        qor_model::Image atlasImage;
        std::vector<std::array<float, 3>> tileColors;
        uint64_t openWarnings = 0;
        std::string name;  // the held map's, as its open gave it
        KeptMapRows rows;
    };
    std::optional<KeptMap> keptMap_;
    // The whole map's row, taken by the open's command before its "loading"
    // row replaces it, for the open's first transaction to keep aside.
    std::optional<MapRow> heldMapRow_;
    // The name of the map whose open ended, as its open gave it: the store's
    // row may by then be a later open's.
    std::string heldName_;
    // A kept map put back whose rows the store does not show yet.
    std::optional<KeptMapRows> rewriteWhole_;
    std::string rewriteFailure_;             // why the store did not take it; what the core says meanwhile
    std::optional<int64_t> rewriteRetryAt_;  // the clock's ms
    // The kept map's objects, then its terrain (every chunk, then the
    // atlas), written ahead of its rows, a slice an update; the rows come
    // last, so the store shows the map only once it holds all of it. What a
    // slice stored stays: a refused one is tried again after the pause.
    struct KeptRewrite {
        std::size_t objectCursor = 0;
        bool objectsWritten = false;
        bool terrainBegun = false;
        std::deque<std::array<int32_t, 2>> chunksLeft;
        std::vector<MapTextureClass> terrainClasses;  // the atlas the stored chunks were built on
        bool terrainWritten = false;
        // After a refusal, a slice of one step: whether the store takes
        // writes again is learnt at the cost of one chunk, not of a slice.
        bool probing = false;
        // Models the objects asked for load once the map's rows are in: no
        // other job runs while the map is half written.
        bool modelsAsked = false;
        // A step refused for want of room waits until the store shows room
        // for all the rewrite has left: tried on less, it would fill what
        // room there is, to be refused again. The tries it was refused with
        // room for it lengthen its pause.
        int64_t roomWanted = 0;
        int refusedWithRoom = 0;
    };
    std::optional<KeptRewrite> keptRewrite_;
    // Once a kept map is whole in the store again, the free pages of its
    // file (what the refused work stored) are given back to the disk, a
    // step an update.
    bool freedPagesDue_ = false;
    static constexpr int64_t kFreePagesKept = 64;
    static constexpr int64_t kFreePagesGivenBackAtOnce = 512;
    void giveBackFreedStorePages();
    // What the store's rows of the kept map not written yet take, about.
    int64_t keptRewriteBytesLeft() const;
    // The room the store's disk shows, its log's file counted once copied.
    int64_t storeRoomNow() const;
    // What a map's rows take in the store at the least: its cells, its
    // chunks' meshes and its objects (its atlas is not counted).
    static int64_t leastMapRowsBytes(const MapTerrain& terrain, std::size_t objects);
    // What that many of its chunks' meshes take at the least.
    static int64_t leastChunkRowsBytes(const MapTerrain& terrain, std::size_t chunks);
    // On a disk with little room a terrain switch waits before each slice,
    // from `askedAt` for at most a second, until the store's log is copied
    // and begins again: slices written one after the other grow it by all of
    // them, past the room there is. True while the slice should wait (the
    // switch is queued again).
    bool waitsForLogCopy(std::optional<int64_t>& askedAt);
    // What the store's file grows by when its log is copied: the pages the
    // store holds past the file's end.
    int64_t logCopyGrowthBytes(int64_t pageBytes);
    // An open whose rows the store's room can never hold (what the disk
    // holds less what the log's copy takes, the store's free pages and the
    // rows of the map it replaces) is
    // refused before it writes a row, the map held before left as the
    // store shows it: true when refused so.
    bool refuseOpenWithoutRoom(const MapSources& sources, const MapFile& map);
    // One slice of them; true once all were written in earlier updates.
    bool writeKeptMapObjects();
    bool writeKeptMapTerrain();
    // Whether the kept map's terrain is stored again from its first chunk.
    bool keptTerrainBeginsAgain() const;
    void holdKeptMapModels();  // a LoadMapModels queued waits for the rows

    void rememberHeldMapRow(std::optional<MapRow> row);
    std::optional<MapRow> heldMapRowNow();
    std::optional<KeptMap> takeMapAside();
    // `storeWord`: the message is the store's refusal, which goes once the
    // store shows the map again; any other reason stays the note.
    void putBackKeptMap(const std::string& message, bool storeWord);
    void writeKeptMapRows(const KeptMapRows& rows);
    // The last job whose work failed: what a waited command answers.
    agent::WorkFailure workFailure_;
    agent::AgentLimits agentLimits_;
    // Last, so it stops before anything it reads goes.
    std::unique_ptr<agent::AgentService> agent;
};

std::string homeFolder();
bool isBaseGameUserMaps(std::string_view path);
std::string defaultGameApp(std::string_view home, bool baseGame);

}  // namespace qor_editor
