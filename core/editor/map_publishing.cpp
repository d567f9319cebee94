// The open map's rows written through the publishers, the map edit job and
// the map row's edit state.

#include <charconv>

#include "core/editor/editor_core.h"
#include "core/document/map_display.h"
#include "core/editor/publish/map_object_publisher.h"
#include "core/editor/publish/polygon_publisher.h"
#include "core/editor/publish/start_position_publisher.h"
#include "core/qsl/catalogue.h"
#include "core/terrain/terrain_publisher.h"
#include "core/terrain/texture_usage_publisher.h"
#include "core/triggers/map_triggers.h"
#include "core/triggers/trigger_publisher.h"

namespace qor_editor {

namespace {

ObjectFinder finderOf(const MapLayer& layer, const EditorCore& core) {
    return ObjectFinder{&layer, [&core](std::string_view name) { return core.findGameObject(name); }};
}

// The terrain change of the step just recorded, undone or redone; none when
// that step left the terrain alone.
const TerrainChange* stepTerrainChange(const MapDocument& document, bool undo) {
    const std::vector<MapDocument::Edit>& steps = undo ? document.redoSteps : document.undoSteps;
    if (steps.empty() || !steps.back().terrain) {
        return nullptr;
    }
    return &*steps.back().terrain;
}

}  // namespace

const TexturePalette& EditorCore::texturePalette() const { return editor.texturePalette(); }

MapPropertiesSources EditorCore::propertiesSources() const {
    MapPropertiesSources sources;
    sources.layer = &layer;
    sources.strings = gameOpen() ? &catalog.strings : nullptr;
    if (document_ && !mapTriggerText.empty()) {
        // A text that does not read has no triggers to name as users.
        MapTriggers triggers(qsl::builtInFunctionTable());
        if (loadMapTriggers(triggers).empty()) {
            for (const qsl::TriggerEntry& entry : triggers.triggerMap().triggers) {
                if (const auto* trigger = std::get_if<qsl::Spanned<qsl::Trigger>>(&entry)) {
                    sources.triggers.push_back({trigger->node.name, triggers.triggerText(trigger->node)});
                }
            }
        }
    }
    return sources;
}

MapScriptPublisher EditorCore::scriptPublisher() {
    return MapScriptPublisher(store, ScriptNameTables{conditionNames, actionNames, factionSides});
}

void EditorCore::writeMapObject(int64_t id, bool fresh) {
    if (runObjectWrites_) {
        runObjectWrites_->push_back(id);
    }
    MapObjectPublisher publisher(store, mapModels, finderOf(layer, *this));
    if (publisher.writeObject(document_.get(), id, fresh, gameOpen())) {
        jobs.append(LoadMapModels{});
    }
}

void EditorCore::writeMapLinks() {
    MapObjectPublisher(store, mapModels, finderOf(layer, *this)).writeLinks(document_.get());
}

void EditorCore::publishPolygons(bool withWater) {
    PolygonPublisher(storeState).publish(document_.get(), withWater);
}

void EditorCore::publishProperties() {
    MapPropertiesPublisher(storeState).publish(document_.get(), propertiesSources());
}

void EditorCore::publishStartPositions() {
    MapObjectPublisher objects(store, mapModels, finderOf(layer, *this));
    MapPropertiesPublisher properties(storeState);
    StartPositionPublisher(storeState, objects, properties)
        .publish(document_.get(), editor, propertiesSources(), gameOpen());
}

void EditorCore::rewriteMapScripts() {
    MapScriptPublisher publisher = scriptPublisher();
    if (!document_) {
        publisher.clear();
        return;
    }
    publisher.rewrite(document_->file, document_->startPositions());
}

uint64_t EditorCore::writeMapScriptStep() {
    if (!opening_ || !document_) {
        return 0;
    }
    return scriptPublisher().writeStep(document_->file, opening_->scriptCursor);
}

void EditorCore::markMapSaved() {
    if (document_) {
        document_->markNotedSaved();
    }
}

void EditorCore::updateMapEditState(const std::string& message) {
    if (!document_) {
        return;
    }
    document_->editMessage.set(message);
    rewriteMapEditState();
}

void EditorCore::rewriteMapEditState() {
    if (!document_) {
        return;
    }
    MapDocument& document = *document_;
    const std::string& message = document.editMessage.text;
    const int64_t objectCount = document.liveObjectCount();
    const agent::EditState edit = editStateOf(document, layer);
    const int64_t lastObject = document.lastChangedObject();
    uint64_t waterAreas = 0;
    for (const MapPolygon& polygon : document.file.polygons) {
        waterAreas += display::waterAreaOf(polygon) ? 1 : 0;
    }
    // The counts line follows the edits (and their undo): placing, pasting,
    // waypoints, roads and water areas all change it.
    store.update<MapRow>({{"message", sql::Value(mapCountsMessage(static_cast<uint64_t>(objectCount),
                                                                  mapModels.ids.size(), waterAreas))},
                          {"object_revision", sql::Value(storeState.takeRevision())},
                          {"undo_count", sql::Value(static_cast<int64_t>(edit.undoCount))},
                          {"redo_count", sql::Value(static_cast<int64_t>(edit.redoCount))},
                          {"edited", sql::Value(static_cast<int64_t>(edit.edited ? 1 : 0))},
                          {"last_object", sql::Value(lastObject)},
                          {"edit_message", sql::Value(message)},
                          {"model_count", sql::Value(static_cast<int64_t>(mapModels.ids.size()))},
                          {"object_count", sql::Value(objectCount)}},
                         sql::eq("id", sql::Value(1)));
}

agent::EditState EditorCore::editStateOf(const MapDocument& document, const MapLayer& mapLayer) {
    return agent::EditState{static_cast<int32_t>(document.undoSteps.size()),
                            static_cast<int32_t>(document.redoSteps.size()),
                            unsavedEdits(&document, mapLayer)};
}

std::optional<agent::EditState> EditorCore::editState() const {
    // A map half open holds no edits yet, and the store's row is its own.
    if (!document_ || opening_ || documentSerial_ != openedSerial_) {
        return std::nullopt;
    }
    return editStateOf(*document_, layer);
}

std::string EditorCore::mapCountsMessage(uint64_t objects, uint64_t models, uint64_t waterAreas) const {
    const MapTerrain* terrain = document_ ? &document_->file.terrain : nullptr;
    auto decimal = [](uint64_t n) {
        char buffer[24];
        return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, n).ptr);
    };
    auto side = [&](int32_t samples) { return decimal(samples < 0 ? 0 : static_cast<uint64_t>(samples)); };
    return (terrain ? side(terrain->width) : "0") + "\xC3\x97" + (terrain ? side(terrain->height) : "0") + ", " +
           decimal(objects) + " objects, " + decimal(models) + " models, " + decimal(waterAreas) +
           " water areas, " + decimal(mapOpenWarnings) + " warnings";
}

void EditorCore::restoreLayer(bool undone) {
    if (!document_ || document_->layerFiles == nullptr) {
        return;
    }
    keepLayerForTakeBack();
    layer.restore(*document_->layerFiles);
    if (layer.files.triggers != mapTriggerText) {
        mapTriggerText = layer.files.triggers;
    }
    publishTriggers();
    publishProperties();
    const std::string note = (undone ? "Undone: " : "Redone: ") + document_->layerLabel;
    publishLayer(note);
    editor.setNote(note, "info");
}

void EditorCore::runEditMap(const MapEdit& edit) {
    const int64_t revisionBefore = document_ ? static_cast<int64_t>(document_->revision) : -1;
    const int32_t startsBefore = document_ ? document_->startPositions() : 0;
    // Terrain a take-back left marked (its cells held apart, and an atlas
    // behind the classes) is written by its own tries, after the store's
    // pause: an edit writes only the terrain it changes, so one the store has
    // room for is not taken back for a write it did not make.
    const bool markedWaits = document_ && markedTerrain_ && markedTerrain_->document == documentSerial_;
    const std::vector<MapTextureClass> classesBefore =
        markedWaits ? document_->file.terrain.textureClasses : std::vector<MapTextureClass>{};
    editor.run(edit);
    if (document_) {
        if (markedWaits && document_->file.terrain.textureClasses == classesBefore) {
            refreshTerrainView(document_->takeChangedTerrainAreas());
        } else {
            refreshChangedTerrainView();
        }
        if (static_cast<int64_t>(document_->revision) != revisionBefore) {
            if (document_->startPositions() != startsBefore) {
                publishStartPositions();
            }
            const std::vector<int64_t> changed = document_->changedObjects;
            for (int64_t id : changed) {
                writeMapObject(id, false);
            }
            // The link rows follow the objects and the links alone: a terrain
            // step leaves them as they are.
            if (!changed.empty() || document_->linksChanged) {
                writeMapLinks();
            }
            if (document_->layerFiles != nullptr) {
                restoreLayer(std::holds_alternative<commands::Undo>(edit));
            }
            if (document_->polygonsChanged) {
                publishPolygons(true);
            }
            if (document_->worldInfoChanged) {
                publishProperties();
            }
            if (document_->sidesListChanged) {
                publishStartPositions();
                rewriteMapScripts();
            }
            // Heights, passability and cliff bits show in the terrain rows as
            // much as textures do; only textures change what the palette uses.
            const TerrainChange* terrain =
                stepTerrainChange(*document_, std::holds_alternative<commands::Undo>(edit));
            if (terrain != nullptr) {
                TerrainPublisher::publish(store, document_->file.terrain);
                if (terrain->texturesChanged || terrain->tablesAfter.has_value()) {
                    TextureUsagePublisher::publish(store, document_->file.terrain, texturePalette(),
                                                   storeState.takeRevision());
                }
            }
            updateMapEditState(editor.state().note);
            keepLineMade();
        }
    }
    publishEditor();
}

void EditorCore::keepLineMade() {
    if (!jobs.line()) {
        return;
    }
    // Each step stands for its line as the map row's last ids stand for the
    // map: the objects follow every step, the polygon only a polygon step.
    agent::LineWork& work = *jobs.line();
    const int64_t object = document_->lastChangedObject();
    work.object = object >= 1 ? std::optional<int64_t>(object) : std::nullopt;
    if (document_->polygonsChanged) {
        const int32_t polygon = document_->lastChangedPolygon();
        work.polygonTrigger = polygon != 0 ? std::optional<int64_t>(polygon) : std::nullopt;
    }
}

}  // namespace qor_editor
