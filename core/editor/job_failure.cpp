// After a job throws: its store transaction is rolled back, so what the
// publishers remember having written is put back in line with the store, and
// edits that stay in the document are written again. An open that throws
// (most often a full disk under the store) ends as an error row with the
// reason, never as a map left "loading"; while the store cannot take even
// that row, the core gives the reason itself.

#include <algorithm>
#include <cstdio>

#include "core/editor/editor_core.h"
#include "core/terrain/terrain_publisher.h"
#include "core/terrain/texture_usage_publisher.h"

namespace qor_editor {
namespace {

// What a whole step asks of the disk past its own bytes: the log's frame
// headers, the tree's pages, the small rows beside it.
constexpr int64_t kRoomMarginBytes = int64_t{64} << 10;
// A whole step refused with room for it waits at most 8 pauses: a try now
// and then costs little, and the map shows soon once the store takes it.
constexpr int kMostPauseDoublings = 3;

}  // namespace

EditorCore::PublishedMemory EditorCore::publishedMemory() const {
    return PublishedMemory{layerPublisher,
                           document_.get(),
                           mapModels,
                           modelCursor,
                           storedModelTextures,
                           document_ ? document_->editMessage : MapDocument::EditMessage{}};
}

void EditorCore::restorePublishedMemory(PublishedMemory&& before) {
    // Nothing known: the next publication writes the editor rows whole.
    publishedState.reset();
    publishedSelection = -1;
    publishedDraft.reset();
    layerPublisher.rolledBackTo(before.layer);
    // A rolled-back write may have been a chunk's: no row is taken as known.
    forgetChunkFingerprints();
    // The models of another map were already dropped with it.
    if (document_.get() == before.document) {
        mapModels = std::move(before.models);
        modelCursor = before.modelCursor;
        storedModelTextures = std::move(before.modelTextures);
        if (document_) {
            document_->editMessage = std::move(before.editMessage);
        }
    }
}

void EditorCore::republishMap() {
    // A kept map's objects and terrain go first, in slices of their own.
    if (document_ && !opening_ && rewriteWhole_ && (!writeKeptMapObjects() || !writeKeptMapTerrain())) {
        return;
    }
    store.transaction([&] {
        // The store shows the kept map again: what became of the open the
        // store refused is said now, whatever lines came while it was kept.
        if (rewriteWhole_ && rewriteWhole_->putBackNoteSerial) {
            std::string note = rewriteWhole_->noteBefore;
            if (rewriteWhole_->noteTellsEdits && unsavedEdits(document_.get(), layer)) {
                note += " with its edits";
            }
            editor.putBackNote(note, rewriteWhole_->noteKindBefore, rewriteWhole_->toolHintBefore);
        }
        // An open in progress writes its rows itself, and its last step all the rest.
        if (document_ && !opening_) {
            if (rewriteWhole_) {
                writeKeptMapRows(*rewriteWhole_);
            }
            writeHeldMapRows(rewriteWhole_ ? HeldTerrain::stored : HeldTerrain::switchWhole, !rewriteWhole_,
                             rewriteWhole_ ? rewriteWhole_->layerMessage : std::string());
        }
        publishEditor();
        return true;
    });
    republishPending = false;
    // The store's file keeps the pages the refused work stored and the
    // rewrite emptied: they go back to the disk in the updates that follow.
    freedPagesDue_ = freedPagesDue_ || rewriteWhole_.has_value();
    rewriteWhole_.reset();
    if (keptRewrite_ && keptRewrite_->modelsAsked && !jobs.holds<LoadMapModels>()) {
        jobs.append(LoadMapModels{});
    }
    keptRewrite_.reset();
    rewriteFailure_.clear();
    rewriteRetryAt_.reset();
}

void EditorCore::writeHeldMapRows(HeldTerrain terrainRows, bool objects, const std::string& layerMessage) {
    if (objects) {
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
    }
    writeMapLinks();
    if (terrainRows == HeldTerrain::switchWhole) {
        switchWholeTerrainView();
    } else if (terrainRows == HeldTerrain::refresh) {
        // The atlas the store holds is the core's: its layout places every
        // chunk as later edits, undo and redo will.
        if (document_->file.terrain.textureClasses != atlasClasses) {
            updateTerrainAtlas();
        }
        const MapTerrain& terrain = document_->file.terrain;
        document_->takeChangedTerrain();
        refreshTerrainView(TerrainRectangle{0, 0, terrain.width, terrain.height});
    }
    publishStartPositions();
    rewriteMapScripts();
    publishPolygons(true);
    TerrainPublisher::publish(store, document_->file.terrain);
    TextureUsagePublisher::publish(store, document_->file.terrain, texturePalette(), storeState.takeRevision());
    publishLayer(layerMessage);
    publishTriggers();
    publishProperties();
    // The row's message stays the last edit's: nothing here is an edit of its own.
    rewriteMapEditState();
}

void EditorCore::giveBackFreedStorePages() {
    if (!freedPagesDue_ || storeRefusal_ || opening_ || republishPending) {
        return;
    }
    try {
        const auto pages = store.select<int64_t>("pragma_freelist_count", {"freelist_count"}, sql::Query());
        if (pages.empty() || std::get<0>(pages[0]) <= kFreePagesKept) {
            freedPagesDue_ = false;
            return;
        }
        // A step an update: each moves pages from the file's end into free
        // ones and cuts the end off, written through the log like any write.
        store.execute("PRAGMA incremental_vacuum(" + std::to_string(kFreePagesGivenBackAtOnce) + ")");
    } catch (const std::exception&) {
        // The disk has not even that room: the pages stay the store's, to
        // be used again by its next writes.
        freedPagesDue_ = false;
    }
}

std::string EditorCore::failureText(const std::exception& failure) const {
    const auto* storeError = dynamic_cast<const StoreError*>(&failure);
    if (storeError == nullptr) {
        return failure.what();
    }
    return "cannot write the store " + storePath + ": " + storeError->reason();
}

void EditorCore::failOpenAfterThrow(const std::string& path, const std::string& message,
                                    std::optional<std::string> gameFolder) {
    // Whatever the store takes, the half-open map is gone: no document stays
    // for edits to reach, and no open step is left to run.
    forgetMap();
    editor.setNote(message, "error");
    FailedOpen failed{path, message, std::move(gameFolder), message, false, {}};
    // The status row of a game open that failed before stays due.
    if (!failed.gameFolder && failedOpen_ && failedOpen_->gameFolder) {
        failed.gameFolder = std::move(failedOpen_->gameFolder);
        failed.gameMessage = std::move(failedOpen_->gameMessage);
    }
    failedOpen_ = std::move(failed);
    writeFailedOpen();
}

void EditorCore::writeFailedOpen() {
    FailedOpen& failed = *failedOpen_;
    PublishedMemory before = publishedMemory();
    try {
        store.transaction([&] {
            removeMapRows();
            publishEditor();
            publishLayer("");
            if (!failed.errorRowWritten) {
                setMapState(failed.path, "error", failed.message);
            }
            if (failed.gameFolder) {
                setStatus("error", failed.gameMessage, *failed.gameFolder, 0);
            }
            return true;
        });
        failedOpen_.reset();
        return;
    } catch (const std::exception&) {
        restorePublishedMemory(std::move(before));
    }
    if (failed.errorRowWritten) {
        return;
    }
    try {
        // One row: what the loading panel shows.
        store.transaction([&] {
            setMapState(failed.path, "error", failed.message);
            return true;
        });
        failed.errorRowWritten = true;
        failed.rowFailure.clear();
    } catch (const std::exception& failure) {
        // Not even that: readers of the store still see the open "loading",
        // so the core says why itself (unshownStoreFailure); the next update
        // tries again.
        if (failed.rowFailure.empty()) {
            std::fprintf(stderr, "QOR Editor: %s\n", failureText(failure).c_str());
        }
        failed.rowFailure = failureText(failure);
    }
}

std::string EditorCore::unshownStoreFailure() const {
    if (failedOpen_ && !failedOpen_->rowFailure.empty()) {
        return failedOpen_->rowFailure;
    }
    if (rewriteWhole_ && !rewriteFailure_.empty()) {
        return rewriteFailure_;  // the kept map is not shown yet
    }
    return storeRefusal_ ? storeRefusal_->reason : std::string();
}

std::string EditorCore::unstoredOpenFailure() const {
    return failedOpen_ ? failedOpen_->rowFailure : std::string();
}

void EditorCore::retryFailedOpen() {
    if (failedOpen_) {
        writeFailedOpen();
    }
}

bool EditorCore::republishIfPending() {
    if (!republishPending) {
        return false;
    }
    // The map written whole is a big write: while the store refuses, only
    // the small write of its word is tried (once a second, before this),
    // and after a rewrite it refused, a pause follows.
    if (storeRefusal_ || (rewriteRetryAt_ && clock.milliseconds() < *rewriteRetryAt_)) {
        return false;
    }
    // A kept map's step that the disk could not hold waits for room at the
    // cost of one look at the disk a pause.
    if (keptRewrite_ && keptRewrite_->roomWanted > 0 && storeRoomNow() < keptRewrite_->roomWanted) {
        rewriteRetryAt_ = clock.milliseconds() + kStoreRetryMilliseconds;
        return false;
    }
    // An edit's switch of the terrain goes on first; the kept map's terrain
    // is then stored again on the atlas it left.
    if (rewriteWhole_ && terrainSwitch_) {
        return false;
    }
    PublishedMemory before = publishedMemory();
    const bool modelsQueued = jobs.holds<LoadMapModels>();
    try {
        republishMap();
        if (keptRewrite_) {
            keptRewrite_->roomWanted = 0;
            keptRewrite_->refusedWithRoom = 0;
        }
    } catch (const std::exception& failure) {
        // The store still fails; the job that failed first has reported it,
        // and the store's word is tried again before the next rewrite.
        restorePublishedMemory(std::move(before));
        int64_t pause = kStoreRetryMilliseconds;
        if (keptRewrite_) {
            holdKeptMapModels();
            // What earlier slices stored stays; the refused one is tried
            // again, one step first.
            keptRewrite_->probing = true;
            // A refusal the store's room explains waits for room for the
            // rest. One refused with room for it (a disk that shows more than
            // it gives, a refusal of another kind) is tried after a pause
            // that doubles each time.
            const int64_t room = storeRoomNow();
            const int64_t bytes = keptRewriteBytesLeft();
            const int64_t wanted = bytes + bytes / 16 + kRoomMarginBytes;
            keptRewrite_->roomWanted = room < wanted ? wanted : 0;
            if (room >= wanted) {
                pause <<= std::min(keptRewrite_->refusedWithRoom, kMostPauseDoublings);
                keptRewrite_->refusedWithRoom += 1;
            }
        } else if (!modelsQueued) {
            // Asked for by models registered in the rolled-back writes.
            jobs.removeAll<LoadMapModels>();
        }
        if (dynamic_cast<const StoreError*>(&failure) != nullptr) {
            noteStoreRefusal(failure);
        }
        if (rewriteWhole_) {
            rewriteFailure_ = failureText(failure);
        }
        rewriteRetryAt_ = clock.milliseconds() + pause;
    }
    return true;
}

}  // namespace qor_editor
