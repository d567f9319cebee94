// An edit job whose store transaction fails is taken back whole: the store
// rolled back, so the map, the editor, the layer and the terrain view in
// memory go back to what it shows, and the job's work counts as failed with
// the store's reason. Nothing the core then holds is missing from the store,
// so no edit is left hidden, and none can be lost at a quit.

#include <sqlite3.h>

#include <algorithm>
#include <deque>
#include <utility>

#include "core/editor/editor_core.h"
#include "core/store/store_checkpointer.h"
#include "core/terrain/terrain_publisher.h"
#include "core/terrain/texture_usage_publisher.h"

namespace qor_editor {

void EditorCore::rememberForTakeBack(const Job& job) {
    editMemory_.reset();
    if (std::holds_alternative<ContinueTerrainView>(job)) {
        // A slice the store refuses takes back the run whose atlas grew.
        editMemory_ = std::exchange(switchMemory_, std::nullopt);
        return;
    }
    const bool layerJob = std::holds_alternative<EditLayer>(job) || std::holds_alternative<EditTriggers>(job);
    if (!layerJob && !std::holds_alternative<EditMap>(job)) {
        return;
    }
    // An edit that overtook the switch publishes it whole in its own run.
    switchMemory_.reset();
    rememberMapForTakeBack();
    editMemory_->endsOpenStroke = !layerJob;
    if (layerJob) {
        keepLayerForTakeBack();
    }
}

void EditorCore::rememberMapForTakeBack() {
    EditMemory& memory = editMemory_.emplace();
    memory.editor = editor.remember();
    memory.document = document_.get();
    memory.chunkRowIds = chunkRowIds;
    if (document_) {
        memory.editMessage = document_->editMessage;
        document_->beginTakeBack();
    }
}

void EditorCore::keepLayerForTakeBack() {
    if (editMemory_ && !editMemory_->layerFiles) {
        editMemory_->layerFiles = layer.files;
        editMemory_->triggerText = mapTriggerText;
        editMemory_->triggerErrorCount = triggerErrorCount;
    }
}

void EditorCore::keepAtlasForTakeBack() {
    if (editMemory_ && !editMemory_->atlas) {
        editMemory_->atlas = EditMemory::Atlas{atlasLayout, atlasClasses, tileColors, terrainSwitch_};
    }
}

bool EditorCore::beganTerrainSwitch() const {
    return editMemory_ && terrainSwitch_ && editMemory_->atlas && !editMemory_->atlas->terrainSwitch &&
           document_ && document_.get() == editMemory_->document;
}

bool EditorCore::holdsRunForSwitch() const {
    // A kept map's rows are written by its rewrite, in its own order.
    return beganTerrainSwitch() && !editMemory_->waitsForSwitch && !rewriteWhole_;
}

void EditorCore::writeHeldRunRows() {
    const HeldRun& held = *heldRunRows_;
    if (held.whole) {
        writeHeldMapRows(HeldTerrain::stored);
    } else {
        // What a run of ground and object edits writes, as the core holds it.
        for (int64_t id : held.objects) {
            writeMapObject(id, false);
        }
        if (!held.objects.empty()) {
            writeMapLinks();
        }
        TerrainPublisher::publish(store, document_->file.terrain);
        TextureUsagePublisher::publish(store, document_->file.terrain, texturePalette(),
                                       storeState.takeRevision());
        rewriteMapEditState();
    }
    publishEditor();
}

void EditorCore::keepTakenEdits() {
    if (beganTerrainSwitch()) {
        // Until the switch's last slice is stored, a refused one takes the
        // run back.
        if (!editMemory_->waitsForSwitch) {
            editMemory_->waitsForSwitch = true;
            editMemory_->stored = !runRowsHeld();
            editMemory_->lines = jobs.runLines();
        } else {
            editMemory_->chunksStored = true;
        }
        switchMemory_ = std::exchange(editMemory_, std::nullopt);
        return;
    }
    if (editMemory_ && document_ && document_.get() == editMemory_->document) {
        document_->keepTakenRun();
    }
    editMemory_.reset();
}

void EditorCore::republishMarkedTerrain() {
    if (!markedTerrain_) {
        return;
    }
    if (!document_ || markedTerrain_->document != documentSerial_) {
        markedTerrain_.reset();
        return;
    }
    // An open in progress writes the map rows itself; a switch in progress
    // publishes the changed terrain, and may yet take its run back; a kept
    // map half written waits for its rows, tried at their own pace.
    if (opening_ || switchMemory_ || rewriteWhole_ ||
        (markedTerrain_->retryAt && clock.milliseconds() < *markedTerrain_->retryAt)) {
        return;
    }
    // A store that is still full refuses one small write at once: the
    // chunks are built only once it takes it.
    if (storeRefusal_ && !storeTakesAWrite()) {
        return;
    }
    if (!markedTerrain_->chunks.empty()) {
        writeMarkedChunks();
        return;
    }
    PublishedMemory before = publishedMemory();
    rememberMapForTakeBack();
    // Its cells go back to the map's changes; a refusal holds them apart again.
    for (const TerrainRectangle& area : std::exchange(markedTerrain_->areas, {})) {
        document_->markTerrain(area);
    }
    try {
        store.transaction([&] {
            if (markedTerrain_->wholeMap) {
                // The rows of a run the store took before its chunks were
                // refused: the map's rows whole, as the core holds it.
                writeHeldMapRows(HeldTerrain::refresh);
                publishEditor();
            } else {
                refreshChangedTerrainView();
                if (markedTerrain_->chunksWritten) {
                    // Readers take the chunks written again with this revision.
                    const MapTerrain& terrain = document_->file.terrain;
                    store.update<MapRow>(
                        {{"heights", sql::Value(sql::Blob(terrain.heights.begin(), terrain.heights.end()))},
                         {"terrain_revision", sql::Value(storeState.takeRevision())}},
                        sql::eq("id", sql::Value(1)));
                }
                TerrainPublisher::publish(store, document_->file.terrain);
                TextureUsagePublisher::publish(store, document_->file.terrain, texturePalette(),
                                               storeState.takeRevision());
            }
            if (markedTerrain_->editState) {
                rewriteMapEditState();
            }
            return true;
        });
    } catch (const std::exception&) {
        // Room for the small write, not for these: tried again after a pause.
        restorePublishedMemory(std::move(before));
        takeBackEdits();
        if (markedTerrain_) {
            markedTerrain_->retryAt = clock.milliseconds() + kStoreRetryMilliseconds;
        }
        return;
    }
    keepTakenEdits();
    markedTerrain_.reset();
}

void EditorCore::writeMarkedChunks() {
    MarkedTerrain& marked = *markedTerrain_;
    std::size_t written = 0;
    try {
        store.transaction([&] {
            TimeSlice slice(clock, sliceMilliseconds);
            const int64_t revision = storeState.takeRevision();
            int32_t missing = 0;
            for (; written < marked.chunks.size() && !slice.shouldStop(); ++written) {
                const auto [x0, y0] = marked.chunks[written];
                slice.addBytes(storeChunk(x0, y0, revision, missing));
                slice.stepDone();
            }
            return true;
        });
    } catch (const std::exception&) {
        // A rolled-back write may have been a chunk's: no row is taken as known.
        forgetChunkFingerprints();
        marked.retryAt = clock.milliseconds() + kStoreRetryMilliseconds;
        return;
    }
    marked.chunks.erase(marked.chunks.begin(), marked.chunks.begin() + static_cast<std::ptrdiff_t>(written));
    marked.chunksWritten = true;
}

void EditorCore::noteFailedWrite(const std::string& message) {
    editor.setNote(message, "error");
    failedWriteNote_ = {editor.state().noteSerial, message};
}

void EditorCore::restoreEditor(MapEditor::Memory memory, OpenStepTakenBack step) {
    // The store's refusal of the run came after a failed write the note told
    // before it: that failure is not told again, as news, once the store
    // takes writes and the editor row is written whole. A line's own
    // refusal ("No such object") stays: it is as true as when it was told.
    const MapEditor::State& before = memory.state;
    const bool failedWriteBefore = before.noteKind == "error" &&
                                   before.noteSerial == failedWriteNote_.first &&
                                   before.note == failedWriteNote_.second;
    const int64_t serialBefore = before.noteSerial;
    editor.restore(std::move(memory), step);
    // A stroke's end the take-back set tells what the map holds: it stays.
    if (editor.state().noteSerial == serialBefore && failedWriteBefore) {
        editor.clearNote();
    }
}

std::string EditorCore::takeBackEdits() {
    if (!editMemory_) {
        return {};
    }
    EditMemory memory = std::move(*editMemory_);
    editMemory_.reset();
    if (!document_ || document_.get() != memory.document) {
        restoreEditor(std::move(memory.editor), OpenStepTakenBack::none);
        return {};
    }
    // The chunks a refused switch stored before the slice that failed.
    std::vector<std::array<int32_t, 2>> switchStored;
    if (memory.chunksStored && !memory.stored && terrainSwitch_) {
        const std::deque<std::array<int32_t, 2>>& left = terrainSwitch_->chunks;
        for (const std::array<int32_t, 2>& origin : sceneChunkOrigins(document_->file.terrain)) {
            if (std::find(left.begin(), left.end(), origin) == left.end()) {
                switchStored.push_back(origin);
            }
        }
    }
    const OpenStepTakenBack step = document_->takeBack(memory.endsOpenStroke);
    restoreEditor(std::move(memory.editor), step);
    if (memory.layerFiles) {
        if (!(layer.files == *memory.layerFiles)) {
            layer.restore(*memory.layerFiles);
        }
        mapTriggerText = std::move(memory.triggerText);
        triggerErrorCount = memory.triggerErrorCount;
    }
    if (memory.atlas) {
        atlasLayout = std::move(memory.atlas->layout);
        atlasClasses = std::move(memory.atlas->classes);
        tileColors = std::move(memory.atlas->tileColors);
        terrainSwitch_ = std::move(memory.atlas->terrainSwitch);
        // The store rolled its atlas back with its chunks: the picture the
        // layout put back places the classes in, which the next change of
        // the classes draws over as it would have without the run (built
        // anew, the classes would move and every chunk with them). While a
        // grown atlas waits, its switch holds the picture. While the map is
        // kept, the store's picture is another map's until the rewrite has
        // stored this one's: none is taken, and the rewrite builds it.
        const bool storeShowsAtlas = !rewriteWhole_ || (keptRewrite_ && keptRewrite_->terrainWritten);
        atlasImage = terrainSwitch_ || !storeShowsAtlas ? qor_model::Image{} : storedAtlas();
    }
    chunkRowIds = std::move(memory.chunkRowIds);
    document_->editMessage = std::move(memory.editMessage);
    if (memory.stored || memory.chunksStored) {
        // Rows the switch's slices stored are no open's build any more.
        forgetChunkFingerprints();
    }
    if (memory.waitsForSwitch && !memory.stored) {
        heldRunRows_.reset();  // the run goes, and the store never held it
    }
    // The terrain's cells stay marked: a stroke that was open before the run
    // (which the store shows in part) has its chunks, and the rows of its
    // classes, written again once the store takes writes, also when no edit
    // follows; a stroke ended here has its heights, cell tables and undo
    // step written then too.
    const bool ended = step == OpenStepTakenBack::ended;
    if (ended) {
        // The stroke's end is the map's last edit: its note is the row's
        // message when the store takes it, whatever lines come between.
        document_->editMessage.set(editor.state().note);
    }
    const bool marked = markedTerrain_ && markedTerrain_->document == documentSerial_;
    const bool editState = ended || (marked && markedTerrain_->editState);
    // The marked cells are held apart from the map's changes, so a later
    // edit writes only its own; they join those already waiting.
    std::vector<TerrainRectangle> areas =
        marked ? std::move(markedTerrain_->areas) : std::vector<TerrainRectangle>{};
    for (const TerrainRectangle& area : document_->takeChangedTerrainAreas()) {
        areas.push_back(area);
    }
    // The chunks its switch stored were built for the atlas that did not
    // come: written again on the atlas the store kept. The map row's terrain
    // revision stays, so readers take none of them meanwhile.
    std::deque<std::array<int32_t, 2>> chunks =
        marked ? std::move(markedTerrain_->chunks) : std::deque<std::array<int32_t, 2>>{};
    for (const std::array<int32_t, 2>& origin : switchStored) {
        if (std::find(chunks.begin(), chunks.end(), origin) == chunks.end()) {
            chunks.push_back(origin);
        }
    }
    const bool chunksWritten = marked && markedTerrain_->chunksWritten;
    const bool wholeMap = memory.stored || (marked && markedTerrain_->wholeMap);
    if (memory.stored || editState || !areas.empty() || !chunks.empty() ||
        document_->file.terrain.textureClasses != atlasClasses) {
        MarkedTerrain next{documentSerial_, std::nullopt, editState, wholeMap, std::move(areas)};
        next.chunks = std::move(chunks);
        next.chunksWritten = chunksWritten;
        markedTerrain_ = std::move(next);
    }
    return ended ? editor.state().note : std::string();
}

void EditorCore::noteStoreRefusal(const std::exception& failure) {
    const auto* storeError = dynamic_cast<const StoreError*>(&failure);
    if (StoreCheckpointer* checkpointer = store.checkpointer();
        checkpointer != nullptr && storeError != nullptr && storeError->code() == SQLITE_FULL) {
        checkpointer->roomRefused();
    }
    storeRefusal_ = StoreRefusal{failureText(failure), store.writeCommits(), sending_ ? lineSerial_ : 0,
                                 clock.milliseconds() + kStoreRetryMilliseconds};
}

void EditorCore::forgetStoreRefusalOnceWritten() {
    if (storeRefusal_ && store.writeCommits() != storeRefusal_->writeCommits) {
        storeRefusal_.reset();
    }
}

}  // namespace qor_editor
