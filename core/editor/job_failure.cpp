// After a job throws: its store transaction is rolled back, so what the
// publishers remember having written is put back in line with the store, and
// edits that stay in the document are written again.

#include "core/editor/editor_core.h"
#include "core/terrain/terrain_publisher.h"
#include "core/terrain/texture_usage_publisher.h"

namespace qor_editor {

EditorCore::PublishedMemory EditorCore::publishedMemory() const {
    return PublishedMemory{layerPublisher, document_.get(), mapModels, modelCursor, storedModelTextures};
}

void EditorCore::restorePublishedMemory(PublishedMemory&& before) {
    // Nothing known: the next publication writes the editor rows whole.
    publishedState.reset();
    publishedSelection = -1;
    publishedDraft.reset();
    layerPublisher.rolledBackTo(before.layer);
    // The models of another map were already dropped with it.
    if (document_.get() == before.document) {
        mapModels = std::move(before.models);
        modelCursor = before.modelCursor;
        storedModelTextures = std::move(before.modelTextures);
    }
}

void EditorCore::republishMap() {
    store.transaction([&] {
        // An open in progress writes its rows itself, and its last step all the rest.
        if (document_ && !opening_) {
            store.removeAll<MapObjectRow>();
            store.removeAll<MapPropertyRow>();
            std::vector<int64_t> ids;
            for (const MapDocument::Object& record : document_->objects) {
                if (record.id != 0 && !record.deleted) {
                    ids.push_back(record.id);
                }
            }
            for (int64_t id : ids) {
                writeMapObject(id, true);
            }
            writeMapLinks();
            rebuildTerrainAtlas();
            publishStartPositions();
            rewriteMapScripts();
            publishPolygons(true);
            TerrainPublisher::publish(store, document_->file.terrain);
            TextureUsagePublisher::publish(store, document_->file.terrain, texturePalette(),
                                           storeState.takeRevision());
            publishLayer("");
            publishTriggers();
            publishProperties();
            updateMapEditState(editor.state().note);
        }
        publishEditor();
        return true;
    });
    republishPending = false;
}

void EditorCore::republishIfPending() {
    if (!republishPending) {
        return;
    }
    PublishedMemory before = publishedMemory();
    try {
        republishMap();
    } catch (const std::exception&) {
        // The store still fails; the job that failed first has reported it,
        // and the next update tries again.
        restorePublishedMemory(std::move(before));
    }
}

}  // namespace qor_editor
