/*
 * Stores new values for the editor model and announces them through one signal per value. The
 * setters go through two helpers that write the field before they emit, so a directly connected
 * slot reads the new value. Two shown values are composed: the map message from the map's own text
 * and the store's note, the edit state from the stored state and the core's. The functions at the
 * end change a value in place and signal on each call. Order matters where the scene hand-over or
 * a pending save depends on these signals.
 */
#include <iterator>
#include <utility>

#include "main/shell/editor_model.h"

// The observed properties: one setter each, silent on an equal value except
// for the four values without equality.

namespace qor_app {

// Needs operator== on T. The comparison has to come before the move, which leaves the argument
// unspecified. A count of 5 set over 5 returns early with no signal; 6 over 5 is stored and then
// emitted.
template <typename T>
void EditorModel::assign(T& field, T value, void (EditorModel::*changed)()) {
    if (field == value) {
        return;
    }
    field = std::move(value);
    emit(this->*changed)();
}

// Serves types that assign cannot compare, so listeners run on each call, even when the content is
// the same as before.
template <typename T>
void EditorModel::replace(T& field, T value, void (EditorModel::*changed)()) {
    field = std::move(value);
    emit(this->*changed)();
}

void EditorModel::setStatus(CoreStatus value) {
    assign(status_, std::move(value), &EditorModel::statusChanged);
}
void EditorModel::setObjects(std::vector<ObjectItem> value) {
    assign(objects_, std::move(value), &EditorModel::objectsChanged);
}
void EditorModel::setCommandSets(CommandSets value) {
    assign(commandSets_, std::move(value), &EditorModel::commandSetsChanged);
}
void EditorModel::setCommandButtons(std::map<std::string, ButtonItem> value) {
    assign(commandButtons_, std::move(value), &EditorModel::commandButtonsChanged);
}
void EditorModel::setArmors(std::vector<std::string> value) {
    assign(armors_, std::move(value), &EditorModel::armorsChanged);
}
void EditorModel::setLayer(LayerState value) {
    assign(layer_, std::move(value), &EditorModel::layerChanged);
}
void EditorModel::setLayerWeapons(std::vector<LayerWeapon> value) {
    assign(layerWeapons_, std::move(value), &EditorModel::layerWeaponsChanged);
}
void EditorModel::setLayerNotes(std::vector<LayerNote> value) {
    assign(layerNotes_, std::move(value), &EditorModel::layerNotesChanged);
}
void EditorModel::setWarnings(std::vector<std::string> value) {
    assign(warnings_, std::move(value), &EditorModel::warningsChanged);
}
void EditorModel::setCoreError(std::optional<std::string> value) {
    assign(coreError_, std::move(value), &EditorModel::coreErrorChanged);
}
void EditorModel::setPreview(PreviewModel value) {
    replace(preview_, std::move(value), &EditorModel::previewChanged);
}
void EditorModel::setAnimations(std::vector<std::string> value) {
    assign(animations_, std::move(value), &EditorModel::animationsChanged);
}
void EditorModel::setModelState(std::string value) {
    assign(modelState_, std::move(value), &EditorModel::modelStateChanged);
}
void EditorModel::setModelMessage(std::string value) {
    assign(modelMessage_, std::move(value), &EditorModel::modelMessageChanged);
}
void EditorModel::setMaps(std::vector<MapListItem> value) {
    assign(maps_, std::move(value), &EditorModel::mapsChanged);
}
void EditorModel::setMapScene(MapScene value) {
    // A new scene brings its own terrain, so handOverMapScene need not read it from the store
    // again. The flag must be cleared before the signal: a slot may hand the scene over at once
    // and set it to true, and clearing it afterwards would hide that the bytes were already
    // dropped.
    terrainHandedOver_ = false;
    replace(mapScene_, std::move(value), &EditorModel::mapSceneChanged);
}
void EditorModel::setMapModels(std::vector<MapModelData> value) {
    replace(mapModels_, std::move(value), &EditorModel::mapModelsChanged);
}
void EditorModel::setMapModelTextures(std::map<std::string, PreviewTexture> value) {
    replace(mapModelTextures_, std::move(value), &EditorModel::mapModelTexturesChanged);
}
// Once saveThen has connected its watchers, any state other than "ready" ends a pending save as
// not saved.
void EditorModel::setMapState(std::string value) {
    assign(mapState_, std::move(value), &EditorModel::mapStateChanged);
}
// The map's own text is kept even while a store note hides it, so that it can come back later.
// With the own text "Loading" and the note "Disk full", the shown message stays "Disk full" and no
// signal goes out.
void EditorModel::setMapMessage(std::string value) {
    ownMapMessage_ = std::move(value);
    assign(mapMessage_, storeNote_.empty() ? ownMapMessage_ : storeNote_, &EditorModel::mapMessageChanged);
}
// An empty note uncovers the map's own text again: after "Disk full", setting "" shows the last
// text given to setMapMessage.
void EditorModel::setStoreNote(std::string value) {
    storeNote_ = std::move(value);
    assign(mapMessage_, storeNote_.empty() ? ownMapMessage_ : storeNote_, &EditorModel::mapMessageChanged);
}
// The comparison is exact, so even the smallest step in progress emits.
void EditorModel::setMapProgress(double value) {
    assign(mapProgress_, value, &EditorModel::mapProgressChanged);
}
void EditorModel::setMapLoadingName(std::string value) {
    assign(mapLoadingName_, std::move(value), &EditorModel::mapLoadingNameChanged);
}
void EditorModel::setMapWarnings(std::vector<std::string> value) {
    assign(mapWarnings_, std::move(value), &EditorModel::mapWarningsChanged);
}
void EditorModel::setMapModelsLoaded(int value) {
    assign(mapModelsLoaded_, value, &EditorModel::mapModelsLoadedChanged);
}
void EditorModel::setMapModelCount(int value) {
    assign(mapModelCount_, value, &EditorModel::mapModelCountChanged);
}
// The stored state is kept apart from the shown one, so showMapEdit can compose it afresh without
// the core's numbers leaking into it.
void EditorModel::setMapEdit(MapEditState value) {
    storedMapEdit_ = std::move(value);
    showMapEdit();
}

// Lays the core's undo count, redo count and edited flag over a copy of the stored state; the
// other fields, savedPath among them, still come from the store. With 3 stored undo steps and 4
// held by the core, 4 are shown, but 3 while mapRequest_ is set.
void EditorModel::showMapEdit() {
    MapEditState shown = storedMapEdit_;
    // While the window waits on a map it asked for, the core may already
    // hold that map: its edits are not the shown map's.
    if (coreEdit_.held && !mapRequest_) {
        shown.undoCount = coreEdit_.undoCount;
        shown.redoCount = coreEdit_.redoCount;
        shown.edited = coreEdit_.edited;
    }
    // Compares the composed state, not its sources, so a change in the stored counts that the
    // core's numbers cover stays silent. hasUnsavedChanges and settlePendingSave read this
    // composed state.
    assign(mapEdit_, std::move(shown), &EditorModel::mapEditChanged);
}
void EditorModel::setMapPlayers(std::vector<MapPlayer> value) {
    assign(mapPlayers_, std::move(value), &EditorModel::mapPlayersChanged);
}
void EditorModel::setMapScripts(MapScripts value) {
    assign(mapScripts_, std::move(value), &EditorModel::mapScriptsChanged);
}
void EditorModel::setMapTriggers(MapTriggers value) {
    assign(mapTriggers_, std::move(value), &EditorModel::mapTriggersChanged);
}
void EditorModel::setRoadTypes(std::vector<RoadTypeItem> value) {
    assign(roadTypes_, std::move(value), &EditorModel::roadTypesChanged);
}
// A pending save watches this signal: a new noteSerial together with the kind "error" ends it as
// not saved.
void EditorModel::setMapEditor(MapEditorState value) {
    assign(mapEditor_, std::move(value), &EditorModel::mapEditorChanged);
}
void EditorModel::setLastHeightTool(std::string value) {
    assign(lastHeightTool_, std::move(value), &EditorModel::lastHeightToolChanged);
}
void EditorModel::setLastTextureTool(std::string value) {
    assign(lastTextureTool_, std::move(value), &EditorModel::lastTextureToolChanged);
}
void EditorModel::setMapSelection(std::vector<std::int64_t> value) {
    assign(mapSelection_, std::move(value), &EditorModel::mapSelectionChanged);
}
void EditorModel::setPolygonTriggerEditor(PolygonTriggerEditorState value) {
    assign(polygonTriggerEditor_, std::move(value), &EditorModel::polygonTriggerEditorChanged);
}
void EditorModel::setPolygonTriggerTerms(std::map<std::string, PolygonTriggerTerm> value) {
    assign(polygonTriggerTerms_, std::move(value), &EditorModel::polygonTriggerTermsChanged);
}
void EditorModel::setPlay(PlayState value) {
    assign(play_, std::move(value), &EditorModel::playChanged);
}
void EditorModel::setFactions(std::vector<FactionItem> value) {
    assign(factions_, std::move(value), &EditorModel::factionsChanged);
}
void EditorModel::setPlayerColors(std::vector<PlayerColorItem> value) {
    assign(playerColors_, std::move(value), &EditorModel::playerColorsChanged);
}
void EditorModel::setSaveConflict(std::string value) {
    assign(saveConflict_, std::move(value), &EditorModel::saveConflictChanged);
}
// Hiding the sheet while a pending save still waits on it counts as a cancel, unless mapEdit_
// already shows the map as saved. The saved state must therefore be set before the sheet is
// hidden.
void EditorModel::setSaveSheetShown(bool value) {
    assign(saveSheetShown_, value, &EditorModel::saveSheetShownChanged);
}
void EditorModel::setNewMapSheetShown(bool value) {
    assign(newMapSheetShown_, value, &EditorModel::newMapSheetShownChanged);
}
void EditorModel::setNewMapDefaults(NewMapDefaults value) {
    assign(newMapDefaults_, std::move(value), &EditorModel::newMapDefaultsChanged);
}
void EditorModel::setTerrainTextures(std::vector<TerrainTextureItem> value) {
    assign(terrainTextures_, std::move(value), &EditorModel::terrainTexturesChanged);
}
void EditorModel::setTextureUsage(TextureUsage value) {
    assign(textureUsage_, std::move(value), &EditorModel::textureUsageChanged);
}
void EditorModel::setTextureSwatches(std::map<std::string, TextureSwatch> value) {
    assign(textureSwatches_, std::move(value), &EditorModel::textureSwatchesChanged);
}
void EditorModel::setNewMapsMade(int value) {
    assign(newMapsMade_, value, &EditorModel::newMapsMadeChanged);
}
void EditorModel::setMapProperties(MapPropertiesData value) {
    assign(mapProperties_, std::move(value), &EditorModel::mapPropertiesChanged);
}
void EditorModel::setMapPropertiesShown(bool value) {
    assign(mapPropertiesShown_, value, &EditorModel::mapPropertiesShownChanged);
}
void EditorModel::setEditorTerms(std::map<std::string, EditorTerm> value) {
    assign(editorTerms_, std::move(value), &EditorModel::editorTermsChanged);
}
void EditorModel::setExternalMapOpens(int value) {
    assign(externalMapOpens_, value, &EditorModel::externalMapOpensChanged);
}

// Leaves terrainHandedOver_ alone, so after a hand-over the callback works on a scene whose
// terrain bytes were dropped. The callback must not be empty, since calling an empty std::function
// throws.
void EditorModel::updateMapScene(const std::function<void(MapScene&)>& change) {
    change(mapScene_);
    emit mapSceneChanged();
}

// Unlike setMapEditor, this does not compare, so the signal goes out even if the callback changed
// nothing.
void EditorModel::updateMapEditor(const std::function<void(MapEditorState&)>& change) {
    change(mapEditor_);
    emit mapEditorChanged();
}

// Adds to the end without looking for duplicates, so the indices of models already in the list
// stay valid. The elements are moved out of the by-value parameter, and an empty list still emits.
void EditorModel::appendMapModels(std::vector<MapModelData> models) {
    mapModels_.insert(mapModels_.end(), std::make_move_iterator(models.begin()),
                      std::make_move_iterator(models.end()));
    emit mapModelsChanged();
}

// With "a" present, merging "a" and "b" adds only "b". Replacing a texture takes
// setMapModelTextures, which swaps the whole map.
void EditorModel::mergeMapModelTextures(const std::map<std::string, PreviewTexture>& textures) {
    // A name already present keeps the texture it has.
    mapModelTextures_.insert(textures.begin(), textures.end());
    emit mapModelTexturesChanged();
}

}  // namespace qor_app
