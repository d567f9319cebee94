// Applying one store batch to the model, sections in a fixed order. Large
// values go through the comparing setters, so a section that repeats what the
// model holds updates no view; the scene is replaced only by an opened map and
// otherwise patched in place with its revisions.

#include "main/shell/editor_model.h"

namespace qor_app {

void EditorModel::apply(StoreChanges batch) {
    if (batch.status) {
        setStatus(std::move(*batch.status));
        rememberOpenedGame();
        followReadyGame();
        // A status row means the core moved on; a pending map request must
        // not hide the map the core now reports.
        mapRequest_.reset();
    }
    if (batch.objectsData) {
        ObjectsData& data = *batch.objectsData;
        setObjects(std::move(data.objects));
        setCommandSets(std::move(data.commandSets));
        setCommandButtons(std::move(data.buttons));
        setArmors(std::move(data.armors));
        setLayer(std::move(data.layer));
        setLayerWeapons(std::move(data.weapons));
        setLayerNotes(std::move(data.notes));
    }
    if (batch.game) {
        StoreChanges::GameData& game = *batch.game;
        setWarnings(std::move(game.warnings));
        setMaps(std::move(game.maps));
        setRoadTypes(std::move(game.roadTypes));
        setFactions(std::move(game.factions));
        setPlayerColors(std::move(game.playerColors));
        setNewMapDefaults(std::move(game.newMapDefaults));
        setTerrainTextures(std::move(game.terrainTextures.textures));
        setTextureSwatches(std::move(game.terrainTextures.swatches));
        setEditorTerms(std::move(game.editorTerms));
        // New game data: whatever preview was asked for belongs to the old game.
        modelName_.clear();
        setPreview(PreviewModel());
        setAnimations({});
    }
    if (batch.maps) {
        setMaps(std::move(*batch.maps));
    }
    if (batch.terrainTextures) {
        setTerrainTextures(std::move(batch.terrainTextures->textures));
        setTextureSwatches(std::move(batch.terrainTextures->swatches));
    }
    applyMap(batch);
    const bool storeWordChanged = batch.storeFailure.has_value();
    if (batch.storeFailure) {
        storeFailure_ = std::move(*batch.storeFailure);
    }
    if (batch.unstoredOpenFailure) {
        unstoredOpenFailure_ = std::move(*batch.unstoredOpenFailure);
    }
    if (batch.keptMap) {
        keptMap_ = std::move(*batch.keptMap);
    }
    if (batch.keptMapPath) {
        keptMapPath_ = std::move(*batch.keptMapPath);
    }
    // Also after rows that show the dropped map again.
    if ((storeWordChanged || !unstoredOpenFailure_.empty()) && openRepliesDue_ == 0) {
        endOpenForStore();
    }
    if (batch.keptMap) {
        followKeptMap();
    }
    if (batch.coreEdit) {
        coreEdit_ = *batch.coreEdit;
    }
    // Also once a map request ends: the core's edits are then the shown map's.
    showMapEdit();
    if (storeWordChanged) {
        followStoreFailure();
        emit storeFailureChanged();
    }
    // Before the editor's row, so what it shows beside its tools is the
    // core's note of the same turn.
    if (batch.coreNote) {
        applyCoreNote(std::move(*batch.coreNote));
    }
    if (batch.editor) {
        applyEditor(*batch.editor);
    }
    if (batch.workFailure) {
        followWorkFailure(*batch.workFailure);
    }
    followSentSave();
    if (batch.play) {
        setPlay(std::move(*batch.play));
    }
    if (batch.model) {
        applyModel(*batch.model);
    }
}

void EditorModel::applyOpenedMap(StoreChanges::OpenedMap map) {
    clearRefusal();  // the refusals of the map before go with it
    if (map.state == "loading") {
        setStoreNote({});  // another map loads: its own progress shows
    }
    setMapState(std::move(map.state));
    setMapMessage(std::move(map.message));
    setMapProgress(map.progress);
    setMapModels({});
    setMapModelTextures({});
    setMapModelCount(map.modelCount);
    setMapModelsLoaded(0);
    setMapScene(std::move(map.scene));
    setMapWarnings(std::move(map.warnings));
    setMapEdit(std::move(map.edit));
    setMapPlayers(std::move(map.players));
    setMapScripts(std::move(map.scripts));
}

void EditorModel::endOpenForStore() {
    // A map shown ready may be one the core dropped in a failed game open:
    // only the core can say so until the store takes the error row. A map
    // the window asks for is judged by its own reply and rows.
    const bool dropped = !unstoredOpenFailure_.empty() && !mapRequest_;
    if (dropped ? mapState_ == "error" : storeFailure_.empty() || mapState_ != "loading") {
        return;
    }
    std::string message = "error: " + (dropped ? unstoredOpenFailure_ : storeFailure_);
    if (!dropped && !keptMap_.empty()) {
        message += "\n" + keptMap_;
    }
    if (dropped && mapState_ == "ready") {
        // Taken by a game open, not the failed open of its own file: the
        // error row names no map, and the list highlights none.
        appliedMapPath_.clear();
    }
    mapRequest_.reset();
    // As the error row the core writes once the store takes it: the core
    // holds no map any more, the one shown before included.
    StoreChanges::OpenedMap failed;
    failed.state = "error";
    failed.message = message;
    applyOpenedMap(std::move(failed));
}

void EditorModel::followKeptMap() {
    // The refused open shows as failed while the store shows no map: the
    // user is told the edited map is safe, and when it comes back.
    if (!keptMap_.empty() && mapState_ == "error" && mapMessage_.find(keptMap_) == std::string::npos) {
        setMapMessage(mapMessage_ + "\n" + keptMap_);
    }
}

void EditorModel::followStoreFailure() {
    if (storeFailure_.empty()) {
        // The store takes writes again: what it says of the map holds. A
        // refusal stays said until the core's note moves on.
        setStoreNote({});
        return;
    }
    // Work the core took back when the store would not record it, a line
    // taken before and run only now included.
    setRefusal("error: " + storeFailure_, true);
    // A map shown while the store refuses its writes: the edits the core
    // could not record were not made, and the window says why until there
    // is room. A refused open's own words say it already.
    if (mapState_ == "ready" && unstoredOpenFailure_.empty() &&
        storeNote_.find(storeFailure_) == std::string::npos) {
        setStoreNote("error: " + storeFailure_);
    }
}

void EditorModel::applyMap(StoreChanges& batch) {
    // While the app waits for a map it asked for, state of any other path read
    // before the request's line is the previous map's and must not show under
    // the new map's name. The core writes the map row of "map.open" and
    // "map.new" before it replies and takes one line at a time, so an opened
    // map of another path read after that line is where the core went since
    // (an open by the agent or a script, a new map filed elsewhere, or the
    // map it kept when it refused the line): waiting on would show the
    // request for good.
    if (mapRequest_ && *mapRequest_ != batch.mapPath) {
        const bool movedOn = batch.map && mapRequestLine_ != 0 && batch.linesSent >= mapRequestLine_;
        if (!movedOn) {
            return;
        }
        mapRequest_.reset();
    }
    if (batch.map) {
        StoreChanges::OpenedMap& map = *batch.map;
        if (!mapRequest_ && !batch.mapPath.empty() &&
            (map.state == "loading" || batch.mapPath != appliedMapPath_)) {
            setExternalMapOpens(externalMapOpens_ + 1);
        }
        // The loading panel names the map that really loads, not the last
        // one the app asked for.
        if (!mapRequest_ && !batch.mapPath.empty() && map.state == "loading") {
            setMapLoadingName(mapNameOf(batch.mapPath));
        }
        appliedMapPath_ = batch.mapPath;
        refusedMapOpen_.reset();
        if (map.state != "loading") {
            mapRequest_.reset();
        }
        applyOpenedMap(std::move(map));
    }
    // A loading map's progress, or a ready map's counts line as its edits
    // move it (the store's message, which GET /state reads too). Read once
    // the window has ended an open the core refused, it is only the last of
    // that open the store took.
    if (batch.mapProgress && (mapState_ == "loading" || mapState_ == "ready")) {
        setMapProgress(batch.mapProgress->progress);
        setMapMessage(std::move(batch.mapProgress->message));
    }
    if (batch.mapEdit) {
        setMapEdit(std::move(*batch.mapEdit));
    }
    if (batch.triggers) {
        setMapTriggers(std::move(*batch.triggers));
    }
    if (batch.mapProperties) {
        setMapProperties(std::move(*batch.mapProperties));
    }
    if (batch.textureUsage) {
        setTextureUsage(std::move(*batch.textureUsage));
    }
    if (batch.editorTerms) {
        setEditorTerms(std::move(*batch.editorTerms));
    }
    if (batch.mapObjects) {
        updateMapScene([&](MapScene& scene) {
            scene.objects = std::move(batch.mapObjects->objects);
            scene.links = std::move(batch.mapObjects->links);
            scene.objectsRevision = batch.mapObjects->revision;
        });
    }
    if (batch.terrain) {
        updateMapScene([&](MapScene& scene) {
            StoreChanges::Terrain& terrain = *batch.terrain;
            scene.heights = std::move(terrain.heights);
            if (!terrain.chunks.empty()) {
                const auto positions = scene.terrainSlots();
                for (auto& change : terrain.chunks) {
                    auto found = positions.find(change.id);
                    // The section never adds chunks: an id the scene lacks is dropped.
                    if (found == positions.end() || found->second >= scene.terrain.size() ||
                        found->second >= scene.terrainRevisions.size()) {
                        continue;
                    }
                    scene.terrain[found->second] = std::move(change.chunk);
                    scene.terrainRevisions[found->second] = change.revision;
                }
            }
            scene.terrainRevision = terrain.revision;
        });
    }
    if (batch.terrainAtlas) {
        updateMapScene([&](MapScene& scene) {
            scene.atlas = std::move(batch.terrainAtlas->atlas);
            scene.atlasRevision = batch.terrainAtlas->revision;
        });
    }
    if (batch.polygonTriggers) {
        updateMapScene([&](MapScene& scene) {
            scene.polygonTriggers = std::move(batch.polygonTriggers->polygonTriggers);
            scene.water = std::move(batch.polygonTriggers->water);
            scene.polygonRevision = batch.polygonTriggers->revision;
        });
    }
    if (batch.polygonTriggerTerms) {
        setPolygonTriggerTerms(std::move(*batch.polygonTriggerTerms));
    }
    if (batch.mapModels) {
        StoreChanges::MapModels& models = *batch.mapModels;
        setMapModelCount(models.count);
        setMapModelsLoaded(models.loaded);
        if (!models.textures.empty()) {
            mergeMapModelTextures(models.textures);
        }
        if (!models.models.empty()) {
            appendMapModels(std::move(models.models));
        }
    }
}

void EditorModel::applyEditor(StoreChanges::Editor& editor) {
    setSaveConflict(std::move(editor.saveConflict));
    if (!(mapGesture_ == editor.gesture)) {
        mapGesture_ = std::move(editor.gesture);
    }
    if (editor.selection) {
        setMapSelection(std::move(*editor.selection));
    }
    setPolygonTriggerEditor(std::move(editor.polygons));

    MapEditorState& incoming = editor.state;
    MapEditorState sameRevision = incoming;
    sameRevision.revision = mapEditor_.revision;
    if (sameRevision == mapEditor_) {
        // Only the row's revision moved: the tools are as they were.
        std::int64_t revision = incoming.revision;
        updateMapEditor([revision](MapEditorState& state) { state.revision = revision; });
        return;
    }
    bool heightTool = incoming.heightTool();
    bool textureTool = incoming.textureTool();
    std::string tool = incoming.tool;
    setMapEditor(std::move(incoming));
    if (heightTool) {
        setLastHeightTool(tool);
    }
    if (textureTool) {
        setLastTextureTool(tool);
    }
}

void EditorModel::applyCoreNote(StoreChanges::CoreNote note) {
    // The core says what holds: a refusal it no longer says is over.
    if (note.kind != "error") {
        clearRefusal();
    }
    coreNote_ = std::move(note);
    emit noteChanged();
}

void EditorModel::applyModel(StoreChanges::Model& model) {
    std::string asked = modelName_.substr(0, modelName_.find('\t'));
    if (!asked.empty() && asked != model.name) {
        return;  // the answer to an older request
    }
    bool loading = model.state == "loading";
    setModelState(model.state);
    setModelMessage(loading ? model.name : model.message);
    if (model.preview) {
        setPreview(std::move(*model.preview));
    }
    if (model.animations) {
        setAnimations(std::move(*model.animations));
    }
}

}  // namespace qor_app
