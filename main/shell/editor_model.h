#pragma once

// The app's one observable model. Every screen reads its properties and
// listens to their change signals; every action only builds a command line,
// sends it through the core queue and waits for the store. All members are
// read and written on the main thread.
//
// Observation: each observed property has one change signal. A write of a
// value equal to the stored one is silent. preview, mapScene, mapModels and
// mapModelTextures have no equality: every write of them notifies, and so
// does every in-place change (update...). modelName, mapGesture,
// cursorGround, mapRequest and appliedMapPath are plain: they never notify.

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "main/shell/store/map_overlay.h"
#include "main/shell/store/store_changes.h"

class QTimer;

class QMessageBox;

namespace qor_app {

class CoreQueue;

class EditorModel : public QObject {
    Q_OBJECT
public:
    using CommandSets = std::map<std::string, std::map<int, std::string>>;
    using Done = std::function<void(const std::string& reply)>;
    // A scenario harness started last by start(); it does nothing unless its switch was given.
    using Harness = std::function<void(EditorModel&)>;

    explicit EditorModel(QObject* parent = nullptr);
    ~EditorModel() override;
    EditorModel(const EditorModel&) = delete;
    EditorModel& operator=(const EditorModel&) = delete;

    // ---- Start-up and game folders ----------------------------------------

    // Makes the store folder, starts the core on editor.sqlite there, opens the
    // two store connections, the core queue, the 0.1 s poll and the agent
    // ticks, opens the game folder it finds (or asks for one after 0.5 s in an
    // interactive run) and last runs the harnesses. When the core refuses to
    // start only coreError is set and false comes back.
    bool start(const std::vector<Harness>& harnesses = {});
    // The refused start found another editor holding the store.
    bool storeInUse() const { return storeInUse_; }
    // The same steps from step 5 on, for a core that is already running (tests).
    void startOnRunningCore(const std::string& storePath, const std::vector<Harness>& harnesses = {});
    // Wires a queue and a reader made elsewhere (tests with a fake core).
    void attachCore(std::unique_ptr<CoreQueue> core, std::unique_ptr<StoreReader> reader = nullptr);
    CoreQueue* core() const { return core_.get(); }
    const StoreReader* reader() const { return reader_.get(); }

    // Hands the line to the core queue; done runs on the main thread with the
    // reply after the batch read behind it was applied. Without a core queue
    // the line is dropped and done never runs.
    void send(const std::string& line, Done done = {});
    using Checked = std::function<void(std::optional<std::vector<TriggerTextProblemItem>>)>;
    // The core's check of a trigger text that is not applied, off the main
    // thread; done runs on the main thread while context lives. Without a
    // core queue nothing runs.
    void checkTriggerText(const std::string& name, const std::string& text, Checked done, QObject* context);

    void openGame(const std::string& zeroHourDir);
    void askForGameFolder();
    void chooseGameFolder();
    void chooseBaseGameFolder();
    std::filesystem::path userMapsFolder() const;

    static std::optional<std::string> initialGameDir();
    static std::optional<std::string> rememberedGameDir(const std::filesystem::path& settingsFile);
    static std::optional<std::string> zeroHourPath(const std::string& settingsText);
    static std::filesystem::path qorSettingsFile();
    static std::optional<std::string> baseGameDir(const std::string& zeroHourDir);
    static std::filesystem::path userMapsFolder(const std::string& gameDir);
    static bool isAutomated();

    // ---- Store changes ------------------------------------------------------

    // One batch, sections in their fixed order; the open-map sections through
    // applyMap, skipped while a map request for another path is pending.
    void apply(StoreChanges batch);

    // ---- Actions ------------------------------------------------------------

    void showModel(const ObjectItem* item);
    void playAnimation(const std::string& name);
    void openMap(const std::string& path);
    void chooseMapFile();
    ScriptDetail scriptDetail(std::int64_t scriptId) const;
    std::vector<MapObjectProperty> mapObjectProperties(std::int64_t objectId) const;
    // All lists of a selection from one store statement, in the order of the ids.
    std::vector<std::vector<MapObjectProperty>> mapObjectProperties(std::span<const std::int64_t> objectIds) const;
    // "%.4f", always with a point.
    static std::string number(float value);
    void chooseTool(const std::string& tool);
    void copy();
    void paste();
    void duplicate();
    void selectAll();
    void undo();
    void redo();
    bool canEditMap() const { return mapState_ == "ready"; }
    void newMap();
    void createMap(const std::string& name, const std::string& width, const std::string& height,
                   const std::string& border, const std::string& baseHeight, const std::string& texture,
                   int startPositions, bool replace);
    void saveMap();
    void saveMapAs();
    void saveMapTo(const std::filesystem::path& file);
    void saveMapToOtherLocation();
    // The Save As sheet's Other Location…: a Save that the question waits for
    // goes on through the save panel instead of ending with the sheet.
    void continueSaveElsewhere();
    // The target for a file chosen in the save panel: directly in the Maps
    // folder it becomes Maps/<name>/<name>.qormap; elsewhere only the
    // extension is forced. Asks before replacing another map there.
    void saveChosen(const std::filesystem::path& chosen, const std::filesystem::path& mapsFolder);
    static std::filesystem::path saveTarget(const std::filesystem::path& chosen,
                                            const std::filesystem::path& mapsFolder);
    void showMapProperties();
    void playMap();

    // The open map has edits that no save has kept.
    bool hasUnsavedChanges() const;
    // The open map's name as it is now saved: after a save (Save As gives it
    // a new file) the name of that file, else the name it opened with.
    std::string openMapName() const;
    // Before something would drop the open map's unsaved edits: asks
    // "Save changes to <map>?" window-modal. Save runs the map's save (Save As
    // for a map with no file of ours) and goes on only once the store reports
    // it saved; Don't Save goes on; Cancel, a refused or failed save and a
    // cancelled Save As sheet run `cancelled` instead. Without unsaved edits,
    // or when the model does not ask, `proceed` runs at once.
    void askToSaveChanges(std::function<void()> proceed, std::function<void()> cancelled = {});
    // Scripted and headless runs never ask: they go on as with Don't Save.
    bool asksToSaveChanges() const { return asksToSaveChanges_; }
    void setAsksToSaveChanges(bool asks) { asksToSaveChanges_ = asks; }
    // The height tool's typed values: sent escaped, so a pasted TAB stays
    // inside its one argument.
    void setHeightBrush(const std::string& shape, const std::string& width, const std::string& feather,
                        Done done = {});
    void setSmoothing(const std::string& rate, const std::string& radius, Done done = {});

    // What the map view draws over the scene, built afresh on every read.
    MapOverlay mapOverlay() const;

    // ---- Refusals -------------------------------------------------------------

    // A refusal the window met that the store does not show: a line the core
    // refused whose note the store could not take, or a line whose work the
    // core took back because the store could not record it. `unrecorded`:
    // the store's fault, so a field that sent it shows what the map holds
    // again. refusalChanged comes with every refusal, the same words again
    // too. It stands until the core's note is no error, or another map opens.
    struct Refusal {
        std::string text;
        bool unrecorded = false;
    };
    const Refusal& refusal() const { return refusal_; }
    // The editor's last word as every screen says it: the core's note as
    // GET /state gives it (qor_editor_note), which says a refusal of the
    // store's until a later note or the next line the store takes; the
    // store's editor row without a core that says it. noteChanged comes when
    // it changes.
    struct Note {
        std::string text;
        std::string kind;
    };
    Note note() const;

    // ---- Observed properties ----------------------------------------------
    const CoreStatus& status() const { return status_; }
    void setStatus(CoreStatus value);
    const std::vector<ObjectItem>& objects() const { return objects_; }
    void setObjects(std::vector<ObjectItem> value);
    const CommandSets& commandSets() const { return commandSets_; }
    void setCommandSets(CommandSets value);
    const std::map<std::string, ButtonItem>& commandButtons() const { return commandButtons_; }
    void setCommandButtons(std::map<std::string, ButtonItem> value);
    const std::vector<std::string>& armors() const { return armors_; }
    void setArmors(std::vector<std::string> value);
    const LayerState& layer() const { return layer_; }
    void setLayer(LayerState value);
    const std::vector<LayerWeapon>& layerWeapons() const { return layerWeapons_; }
    void setLayerWeapons(std::vector<LayerWeapon> value);
    const std::vector<LayerNote>& layerNotes() const { return layerNotes_; }
    void setLayerNotes(std::vector<LayerNote> value);
    const std::vector<std::string>& warnings() const { return warnings_; }
    void setWarnings(std::vector<std::string> value);
    const std::optional<std::string>& coreError() const { return coreError_; }
    void setCoreError(std::optional<std::string> value);
    const PreviewModel& preview() const { return preview_; }
    void setPreview(PreviewModel value);
    const std::vector<std::string>& animations() const { return animations_; }
    void setAnimations(std::vector<std::string> value);
    const std::string& modelState() const { return modelState_; }
    void setModelState(std::string value);
    const std::string& modelMessage() const { return modelMessage_; }
    void setModelMessage(std::string value);
    const std::vector<MapListItem>& maps() const { return maps_; }
    void setMaps(std::vector<MapListItem> value);
    const MapScene& mapScene() const { return mapScene_; }
    void setMapScene(MapScene value);
    // The scene for the map view's renderer, which keeps the chunk meshes on
    // the GPU: the chunks' bytes go with it and the model keeps only their
    // slots, ids and revisions, so no second copy of the meshes stays in
    // memory. whole: for a renderer that has nothing of this map yet; chunk
    // bytes handed over before are read from the store again. Quiet.
    MapScene handOverMapScene(bool whole);
    const std::vector<MapModelData>& mapModels() const { return mapModels_; }
    void setMapModels(std::vector<MapModelData> value);
    const std::map<std::string, PreviewTexture>& mapModelTextures() const { return mapModelTextures_; }
    void setMapModelTextures(std::map<std::string, PreviewTexture> value);
    const std::string& mapState() const { return mapState_; }
    void setMapState(std::string value);
    const std::string& mapMessage() const { return mapMessage_; }
    // The core's word on a store that cannot be written ("cannot write the
    // store <path>: <reason>"), empty once it takes writes again.
    const std::string& storeFailure() const { return storeFailure_; }
    void setMapMessage(std::string value);
    double mapProgress() const { return mapProgress_; }
    void setMapProgress(double value);
    const std::string& mapLoadingName() const { return mapLoadingName_; }
    void setMapLoadingName(std::string value);
    const std::vector<std::string>& mapWarnings() const { return mapWarnings_; }
    void setMapWarnings(std::vector<std::string> value);
    int mapModelsLoaded() const { return mapModelsLoaded_; }
    void setMapModelsLoaded(int value);
    int mapModelCount() const { return mapModelCount_; }
    void setMapModelCount(int value);
    const MapEditState& mapEdit() const { return mapEdit_; }
    void setMapEdit(MapEditState value);
    const std::vector<MapPlayer>& mapPlayers() const { return mapPlayers_; }
    void setMapPlayers(std::vector<MapPlayer> value);
    const MapScripts& mapScripts() const { return mapScripts_; }
    void setMapScripts(MapScripts value);
    const MapTriggers& mapTriggers() const { return mapTriggers_; }
    void setMapTriggers(MapTriggers value);
    const std::vector<RoadTypeItem>& roadTypes() const { return roadTypes_; }
    void setRoadTypes(std::vector<RoadTypeItem> value);
    const MapEditorState& mapEditor() const { return mapEditor_; }
    void setMapEditor(MapEditorState value);
    const std::string& lastHeightTool() const { return lastHeightTool_; }
    void setLastHeightTool(std::string value);
    const std::string& lastTextureTool() const { return lastTextureTool_; }
    void setLastTextureTool(std::string value);
    const std::vector<std::int64_t>& mapSelection() const { return mapSelection_; }
    void setMapSelection(std::vector<std::int64_t> value);
    const PolygonTriggerEditorState& polygonTriggerEditor() const { return polygonTriggerEditor_; }
    void setPolygonTriggerEditor(PolygonTriggerEditorState value);
    const std::map<std::string, PolygonTriggerTerm>& polygonTriggerTerms() const {
        return polygonTriggerTerms_;
    }
    void setPolygonTriggerTerms(std::map<std::string, PolygonTriggerTerm> value);
    const PlayState& play() const { return play_; }
    void setPlay(PlayState value);
    const std::vector<FactionItem>& factions() const { return factions_; }
    void setFactions(std::vector<FactionItem> value);
    const std::vector<PlayerColorItem>& playerColors() const { return playerColors_; }
    void setPlayerColors(std::vector<PlayerColorItem> value);
    const std::string& saveConflict() const { return saveConflict_; }
    void setSaveConflict(std::string value);
    bool saveSheetShown() const { return saveSheetShown_; }
    void setSaveSheetShown(bool value);
    bool newMapSheetShown() const { return newMapSheetShown_; }
    void setNewMapSheetShown(bool value);
    const NewMapDefaults& newMapDefaults() const { return newMapDefaults_; }
    void setNewMapDefaults(NewMapDefaults value);
    const std::vector<TerrainTextureItem>& terrainTextures() const { return terrainTextures_; }
    void setTerrainTextures(std::vector<TerrainTextureItem> value);
    const TextureUsage& textureUsage() const { return textureUsage_; }
    void setTextureUsage(TextureUsage value);
    const std::map<std::string, TextureSwatch>& textureSwatches() const { return textureSwatches_; }
    void setTextureSwatches(std::map<std::string, TextureSwatch> value);
    int newMapsMade() const { return newMapsMade_; }
    void setNewMapsMade(int value);
    const MapPropertiesData& mapProperties() const { return mapProperties_; }
    void setMapProperties(MapPropertiesData value);
    bool mapPropertiesShown() const { return mapPropertiesShown_; }
    void setMapPropertiesShown(bool value);
    const std::map<std::string, EditorTerm>& editorTerms() const { return editorTerms_; }
    void setEditorTerms(std::map<std::string, EditorTerm> value);
    int externalMapOpens() const { return externalMapOpens_; }
    void setExternalMapOpens(int value);

    // In-place changes: always notify, no comparison.
    void updateMapScene(const std::function<void(MapScene&)>& change);
    void updateMapEditor(const std::function<void(MapEditorState&)>& change);
    void appendMapModels(std::vector<MapModelData> models);
    void mergeMapModelTextures(const std::map<std::string, PreviewTexture>& textures);

    // ---- Plain members ------------------------------------------------------

    const std::string& modelName() const { return modelName_; }
    const MapGesture& mapGesture() const { return mapGesture_; }
    const std::optional<Vec2>& cursorGround() const { return cursorGround_; }
    void setCursorGround(std::optional<Vec2> point) { cursorGround_ = point; }
    const std::optional<std::string>& mapRequest() const { return mapRequest_; }
    const std::string& appliedMapPath() const { return appliedMapPath_; }
    // The path of a "map.open" the core refused, until another map is applied
    // or opened: the window shows that request's error meanwhile.
    const std::optional<std::string>& refusedMapOpen() const { return refusedMapOpen_; }
    // The file of the map the core kept through a refused open, while the
    // store does not show it yet; empty otherwise. The core holds that map.
    const std::string& keptMapPath() const { return keptMapPath_; }

signals:
    void refusalChanged();
    void noteChanged();
    void storeFailureChanged();
    void statusChanged();
    void objectsChanged();
    void commandSetsChanged();
    void commandButtonsChanged();
    void armorsChanged();
    void layerChanged();
    void layerWeaponsChanged();
    void layerNotesChanged();
    void warningsChanged();
    void coreErrorChanged();
    void previewChanged();
    void animationsChanged();
    void modelStateChanged();
    void modelMessageChanged();
    void mapsChanged();
    void mapSceneChanged();
    void mapModelsChanged();
    void mapModelTexturesChanged();
    void mapStateChanged();
    void mapMessageChanged();
    void mapProgressChanged();
    void mapLoadingNameChanged();
    void mapWarningsChanged();
    void mapModelsLoadedChanged();
    void mapModelCountChanged();
    void mapEditChanged();
    void mapPlayersChanged();
    void mapScriptsChanged();
    void mapTriggersChanged();
    void roadTypesChanged();
    void mapEditorChanged();
    void lastHeightToolChanged();
    void lastTextureToolChanged();
    void mapSelectionChanged();
    void polygonTriggerEditorChanged();
    void polygonTriggerTermsChanged();
    void playChanged();
    void factionsChanged();
    void playerColorsChanged();
    void saveConflictChanged();
    void saveSheetShownChanged();
    void newMapSheetShownChanged();
    void newMapDefaultsChanged();
    void terrainTexturesChanged();
    void textureUsageChanged();
    void textureSwatchesChanged();
    void newMapsMadeChanged();
    void mapPropertiesChanged();
    void mapPropertiesShownChanged();
    void editorTermsChanged();
    void externalMapOpensChanged();

private:
    // "map.save" of a path; a refusal because another program changed the
    // file asks whether to replace it or save elsewhere. Its failure, also
    // one the store could not take, is the editor's note.
    void sendSave(const std::string& path);
    // The core's word on work it took and could not do, for the save sent last.
    void followWorkFailure(const StoreChanges::WorkFailure& failure);
    void followSentSave();
    void askAboutChangedFile(const std::string& path);

    template <typename T>
    void assign(T& field, T value, void (EditorModel::*changed)());
    template <typename T>
    void replace(T& field, T value, void (EditorModel::*changed)());
    void applyMap(StoreChanges& batch);
    void readTerrainBytesAgain();
    void applyOpenedMap(StoreChanges::OpenedMap map);
    // Ends an open the window waits for when the core says the store cannot
    // be written: the store could not take the open's end and goes on
    // saying "loading".
    void endOpenForStore();
    void followKeptMap();
    // The map's edit state as the store's row gives it, with the core's
    // counts and edited flag over it while the core holds the map shown.
    void showMapEdit();
    // A "map.open" the core refused: the window shows the map the core kept
    // (or, keeping none, the error) with the refusal as the map's message.
    void refuseMapOpen(const std::string& path, std::uint64_t line, const std::string& reply);
    // Sends "map.open" or "map.new", counting its reply as due until it comes;
    // the line's number in the core queue, 0 without one.
    std::uint64_t sendOpen(const std::string& line, Done done);
    // The name the loading panel shows for a map path: the map list's, or
    // the file name without its extension.
    std::string mapNameOf(const std::string& path) const;
    void applyEditor(StoreChanges::Editor& editor);
    void applyCoreNote(StoreChanges::CoreNote note);
    void applyModel(StoreChanges::Model& model);
    void rememberOpenedGame();
    struct PendingSave;
    void saveThen(std::function<void()> proceed, std::function<void()> cancelled);
    void settlePendingSave();
    void finishPendingSave(bool saved);
    // A Save the question waits for that goes on without the Save As sheet
    // ended unsaved: its "map.save" refused or failed, its save panel or
    // Replace question cancelled.
    void endSaveOutsideSheet();
    // A ready game, opened by any road (the agent too), gets its user Maps
    // folder, and the question for the game folder is no longer asked.
    void followReadyGame();

    CoreStatus status_;
    std::vector<ObjectItem> objects_;
    CommandSets commandSets_;
    std::map<std::string, ButtonItem> commandButtons_;
    std::vector<std::string> armors_;
    LayerState layer_;
    std::vector<LayerWeapon> layerWeapons_;
    std::vector<LayerNote> layerNotes_;
    std::vector<std::string> warnings_;
    std::optional<std::string> coreError_;
    bool storeInUse_ = false;
    PreviewModel preview_;
    std::vector<std::string> animations_;
    std::string modelState_{"idle"};
    std::string modelMessage_;
    std::vector<MapListItem> maps_;
    MapScene mapScene_;
    bool terrainHandedOver_ = false;  // some chunk bytes went with handOverMapScene
    std::vector<MapModelData> mapModels_;
    std::map<std::string, PreviewTexture> mapModelTextures_;
    std::string mapState_{"idle"};
    std::string mapMessage_;
    double mapProgress_{0};
    std::string mapLoadingName_;
    std::vector<std::string> mapWarnings_;
    int mapModelsLoaded_{0};
    int mapModelCount_{0};
    MapEditState mapEdit_;
    MapEditState storedMapEdit_;  // as the store's map row last said
    StoreChanges::CoreEdit coreEdit_;
    std::vector<MapPlayer> mapPlayers_;
    MapScripts mapScripts_;
    MapTriggers mapTriggers_;
    std::vector<RoadTypeItem> roadTypes_;
    MapEditorState mapEditor_;
    std::string lastHeightTool_{"raise"};
    std::string lastTextureTool_{"paint"};
    std::vector<std::int64_t> mapSelection_;
    PolygonTriggerEditorState polygonTriggerEditor_;
    std::map<std::string, PolygonTriggerTerm> polygonTriggerTerms_;
    PlayState play_;
    std::vector<FactionItem> factions_;
    std::vector<PlayerColorItem> playerColors_;
    std::string saveConflict_;
    bool saveSheetShown_{false};
    bool newMapSheetShown_{false};
    NewMapDefaults newMapDefaults_;
    std::vector<TerrainTextureItem> terrainTextures_;
    TextureUsage textureUsage_;
    std::map<std::string, TextureSwatch> textureSwatches_;
    int newMapsMade_{0};
    MapPropertiesData mapProperties_;
    bool mapPropertiesShown_{false};
    std::map<std::string, EditorTerm> editorTerms_;
    int externalMapOpens_{0};

    std::string modelName_;
    MapGesture mapGesture_;
    std::optional<Vec2> cursorGround_;
    std::optional<std::string> mapRequest_;
    // The core queue's number of the request's line, 0 when none went out.
    std::uint64_t mapRequestLine_ = 0;
    std::string appliedMapPath_;
    std::optional<std::string> refusedMapOpen_;
    // The core's word on a store write that failed, as last published; and
    // the "map.open" and "map.new" replies still to come, which explain a
    // failure of their own line first.
    std::string storeFailure_;
    int openRepliesDue_ = 0;
    // What the map message says of a store that cannot be written, over the
    // map's own message until the store takes writes again.
    std::string storeNote_;
    std::string ownMapMessage_;
    void setStoreNote(std::string value);
    void followStoreFailure();
    // The reply to a line sent through send(), after the batch read behind it;
    // noteSerial and refusals are the core's note count and refusals_ when
    // it was sent.
    void followReply(const std::string& reply, std::int64_t noteSerial, std::uint64_t refusals);
    void setRefusal(std::string text, bool unrecorded);
    void clearRefusal();
    Refusal refusal_;
    // The core's note as last read; none from a core that does not say it.
    std::optional<StoreChanges::CoreNote> coreNote_;
    std::uint64_t refusals_ = 0;  // raised with every refusal
    // Why the core dropped its map in a failed open the store has not yet
    // recorded; while set, no map shows, whatever the store's rows say.
    std::string unstoredOpenFailure_;
    // The core keeps the map it held through a refused open, not yet shown
    // by the store: its words, which the failed open's message carries.
    std::string keptMap_;
    std::string keptMapPath_;
    // The folder of the last "game.open" the core took, remembered as
    // "lastGameDir" once the status row reports it ready.
    std::optional<std::string> openingGameDir_;
    bool asksToSaveChanges_ = !isAutomated();
    std::shared_ptr<PendingSave> pendingSave_;
    bool pendingSaveWatched_ = false;
    // The "map.save" last sent, until the store shows the map saved there or
    // it failed, and the core's count of failed work when it went out: a
    // failure counted after it is the save's.
    struct SentSave {
        std::string path;
        std::uint64_t failuresBefore = 0;
        std::int64_t noteSerial = 0;
    };
    std::optional<SentSave> sentSave_;
    std::uint64_t workFailures_ = 0;
    // The user Maps folder last sent with "maps.user": every game the core
    // reports ready, however it was opened, gets its own.
    std::string userMapsSent_;
    bool openedHere_ = false;          // the folder above went with this model's own game.open
    std::int64_t readyRevision_ = -1;  // of the last ready status row followed
    QPointer<QMessageBox> folderQuestion_;

    std::unique_ptr<StoreReader> reader_;
    std::unique_ptr<CoreQueue> core_;
    QTimer* timer_ = nullptr;
};

}  // namespace qor_app
