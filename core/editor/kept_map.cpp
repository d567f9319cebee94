// The map held while another opens: moved aside from the open's first
// transaction until its last step commits. An open the store refuses at any
// of its commits (a full disk often takes the first and refuses a later
// slice) puts that map back as it was, and the store is given it again whole
// once it takes writes: a refused open loses no map and no edit.

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "core/editor/chunk_build_ahead.h"
#include "core/editor/editor_core.h"
#include "core/store/disk_room.h"
#include "core/store/store_checkpointer.h"
#include "core/terrain/terrain_chunks.h"

namespace qor_editor {

std::optional<MapRow> EditorCore::heldMapRowNow() {
    // Only a whole map is kept: one half open, or already failed, is not.
    if (!document_ || opening_ || failedOpen_) {
        return std::nullopt;
    }
    if (rewriteWhole_) {
        return rewriteWhole_->row;  // put back, not yet in the store
    }
    std::optional<MapRow> row = store.get<MapRow>(1);
    if (!row || row->state != "ready") {
        return std::nullopt;
    }
    row->heights.clear();  // written from the terrain when the row is put back
    return row;
}

void EditorCore::rememberHeldMapRow(std::optional<MapRow> row) {
    if (row) {
        heldMapRow_ = std::move(row);
    }
}

std::optional<EditorCore::KeptMap> EditorCore::takeMapAside() {
    keptRewrite_.reset();  // its rows go with the open's
    if (keptMap_) {
        // An earlier open dropped half way kept it: this one keeps the same map.
        std::optional<KeptMap> kept = std::move(keptMap_);
        keptMap_.reset();
        return kept;
    }
    if (!heldMapRow_ || !document_ || opening_) {
        return std::nullopt;
    }
    KeptMap kept;
    if (rewriteWhole_) {
        // Put back and not yet written: the store holds none of it.
        // Its note from before the first refused open comes along too.
        kept.rows = std::move(*rewriteWhole_);
        rewriteWhole_.reset();
    } else {
        for (MapWarningRow& warning : store.getAll<MapWarningRow>(sql::Query().orderBy("id"))) {
            kept.rows.warnings.push_back(std::move(warning.text));
        }
        // Its last word on the layer (a save's, a layer edit's) is written back with it.
        if (std::optional<LayerRow> layerRow = store.get<LayerRow>(1)) {
            kept.rows.layerMessage = std::move(layerRow->message);
        }
    }
    kept.rows.row = std::move(*heldMapRow_);
    heldMapRow_.reset();
    // A save that ran after the open's command wrote its path on the
    // "loading" row.
    const auto saved = store.select<std::string, std::string>("map", {"saved_path", "save_conflict"},
                                                              sql::Query(sql::eq("id", sql::Value(1))));
    if (!saved.empty() && !std::get<0>(saved[0]).empty()) {
        kept.rows.row.saved_path = std::get<0>(saved[0]);
        kept.rows.row.save_conflict = std::get<1>(saved[0]);
    }
    // Moved, never copied: the document, the layer and the atlas are big.
    kept.document = std::move(document_);
    kept.documentSerial = documentSerial_;
    kept.editor = editor.remember();
    kept.viewCentre = editor.viewCentre();
    kept.layer = std::move(layer);
    // The game is the core's, not the map's: the map that opens reads it too.
    layer = MapLayer{};
    layer.setGame(kept.layer.game);
    kept.sideFiles = std::move(sideFiles);
    kept.triggerText = std::move(mapTriggerText);
    kept.triggerErrorCount = triggerErrorCount;
    kept.savedFile = std::move(savedFile_);
    kept.unpublishedSave = std::move(unpublishedSave_);
    kept.playErrors = std::move(playErrors);
    kept.atlasLayout = std::move(atlasLayout);
    kept.atlasClasses = std::move(atlasClasses);
    kept.atlasImage = std::move(atlasImage);
    kept.tileColors = std::move(tileColors);
    kept.openWarnings = mapOpenWarnings;
    kept.name = std::move(heldName_);
    heldName_.clear();
    return kept;
}

void EditorCore::putBackKeptMap(const std::string& message, bool storeWord) {
    KeptMap kept = std::move(*keptMap_);
    forgetMap();  // the half-open map
    document_ = std::move(kept.document);
    documentSerial_ = kept.documentSerial;
    layer = std::move(kept.layer);
    sideFiles = std::move(kept.sideFiles);
    mapTriggerText = std::move(kept.triggerText);
    triggerErrorCount = kept.triggerErrorCount;
    savedFile_ = std::move(kept.savedFile);
    unpublishedSave_ = std::move(kept.unpublishedSave);
    playErrors = std::move(kept.playErrors);
    atlasLayout = std::move(kept.atlasLayout);
    atlasClasses = std::move(kept.atlasClasses);
    atlasImage = std::move(kept.atlasImage);
    tileColors = std::move(kept.tileColors);
    mapOpenWarnings = kept.openWarnings;
    heldName_ = std::move(kept.name);
    std::vector<std::string> teams = kept.editor.teams;
    const MapEditor::State& before = kept.editor.state;
    std::string noteBefore = before.note;
    std::string noteKindBefore = before.noteKind;
    bool toolHintBefore = kept.editor.toolHint;
    bool tellsEdits = false;
    if (kept.rows.putBackNoteSerial && *kept.rows.putBackNoteSerial == before.noteSerial) {
        // The open began while the store's word of an earlier refused open
        // still showed: the note that word stood for is the map's own.
        noteBefore = std::move(kept.rows.noteBefore);
        noteKindBefore = std::move(kept.rows.noteKindBefore);
        toolHintBefore = kept.rows.toolHintBefore;
        tellsEdits = kept.rows.noteTellsEdits;
    }
    kept.rows.putBackNoteSerial.reset();
    editor.open(document_.get(), std::move(teams), "", kept.viewCentre.x, kept.viewCentre.y);
    editor.restore(std::move(kept.editor), OpenStepTakenBack::none);
    editor.setNote(message, "error");
    rewriteWhole_ = std::move(kept.rows);
    if (storeWord) {
        rewriteWhole_->putBackNoteSerial = editor.state().noteSerial;
        rewriteWhole_->noteBefore = std::move(noteBefore);
        rewriteWhole_->noteKindBefore = std::move(noteKindBefore);
        rewriteWhole_->toolHintBefore = toolHintBefore;
        rewriteWhole_->noteTellsEdits = tellsEdits;
    }
    republishPending = true;
    republishIfPending();
}

bool EditorCore::writeKeptMapObjects() {
    if (keptRewrite_ && keptRewrite_->objectsWritten) {
        return true;
    }
    if (!keptRewrite_) {
        keptRewrite_ = KeptRewrite{};
    }
    const std::vector<MapDocument::Object>& objects = document_->objects;
    std::size_t cursor = keptRewrite_->objectCursor;
    const bool probing = keptRewrite_->probing;
    store.transaction([&] {
        TimeSlice slice(clock, sliceMilliseconds);
        const bool emptied = cursor == 0;
        if (emptied) {
            // What the refused open left in the store goes first, with the
            // models that edits made while the map was kept asked for.
            removeMapRows();
            mapModels.clear();
            modelCursor = 0;
            storedModelTextures.clear();
        }
        const std::size_t first = cursor;
        while (cursor < objects.size() && !slice.shouldStop() && !(probing && cursor > first)) {
            const MapDocument::Object& record = objects[cursor++];
            // Between slices an edit may have stored an object not reached
            // yet: its rows are written over, not added to.
            if (record.id != 0 && !record.deleted) {
                writeMapObject(record.id, emptied);
            }
            slice.stepDone();
        }
        return true;
    });
    holdKeptMapModels();
    keptRewrite_->objectCursor = cursor;
    keptRewrite_->probing = false;
    // The map's terrain follows in an update of its own.
    keptRewrite_->objectsWritten = cursor == objects.size();
    return false;
}

void EditorCore::holdKeptMapModels() {
    // Asked for by the kept map's objects: they load once its rows are in.
    if (jobs.holds<LoadMapModels>()) {
        jobs.removeAll<LoadMapModels>();
        keptRewrite_->modelsAsked = true;
    }
}

bool EditorCore::keptTerrainBeginsAgain() const {
    const KeptRewrite& rewrite = *keptRewrite_;
    // An edit made while the store refused may have changed the textures,
    // or, taken back, left the core no picture of its atlas: the chunks
    // stored so far are then built again on the atlas settled now.
    return !rewrite.terrainBegun || rewrite.terrainClasses != document_->file.terrain.textureClasses ||
           !heldAtlasFits();
}

bool EditorCore::writeKeptMapTerrain() {
    KeptRewrite& rewrite = *keptRewrite_;
    const MapTerrain& terrain = document_->file.terrain;
    const bool begin = keptTerrainBeginsAgain();
    if (!begin && rewrite.terrainWritten) {
        return true;
    }
    if (begin) {
        settleHeldAtlas();
    }
    std::deque<std::array<int32_t, 2>> left = rewrite.chunksLeft;
    if (begin) {
        const std::vector<std::array<int32_t, 2>> every = sceneChunkOrigins(terrain);
        left.assign(every.begin(), every.end());
    }
    std::vector<std::pair<std::array<int32_t, 2>, int64_t>> stored;
    bool atlasStored = false;
    store.transaction([&] {
        if (begin) {
            store.removeAll<MapTerrainRow>();
            store.removeAll<MapTextureRow>(sql::eq("name", sql::Value(std::string("terrain"))));
        }
        TimeSlice slice(clock, sliceMilliseconds);
        int32_t missing = 0;
        while (!left.empty() && !slice.shouldStop() && !(rewrite.probing && !stored.empty())) {
            const auto [x0, y0] = left.front();
            ChunkBytes chunk = chunkBytes(TerrainChunkBuilder().build(terrain, atlasLayout, x0, y0, missing));
            slice.addBytes(static_cast<int64_t>(chunk.vertices.size() + chunk.indices.size()));
            stored.push_back({left.front(), store.insert(MapTerrainRow{0, x0, y0, std::move(chunk.vertices),
                                                                       std::move(chunk.indices), 0,
                                                                       std::move(chunk.impassableIndices)})});
            left.pop_front();
            slice.stepDone();
        }
        // The atlas, a big row, has a slice of its own after the last chunk.
        if (left.empty() && stored.empty()) {
            store.insert(MapTextureRow{0, "terrain", 0, 0, {}});
            writeWholeAtlas(atlasImage);
            atlasStored = true;
        }
        return true;
    });
    if (begin) {
        chunkRowIds.clear();
        rewrite.terrainBegun = true;
        rewrite.terrainClasses = terrain.textureClasses;
    }
    for (const auto& [origin, id] : stored) {
        chunkRowIds[{origin[0], origin[1]}] = ChunkRow{id, std::nullopt};
    }
    rewrite.chunksLeft = std::move(left);
    rewrite.terrainWritten = atlasStored;
    rewrite.probing = false;
    // The map's rows follow in an update of their own.
    return false;
}

namespace {

// What the store's rows take, about and with room to spare: for each cell its
// height (twice) and four cell tables of 16 bits; a chunk's four vertices and
// six indices; an object's row and its properties.
constexpr int64_t kRowBytesPerCell = 16;
constexpr int64_t kChunkBytesPerCell = 4 * int64_t{sizeof(TerrainVertex)} + 6 * int64_t{sizeof(uint32_t)};
constexpr int64_t kObjectBytes = 1024;

}  // namespace

int64_t EditorCore::keptRewriteBytesLeft() const {
    const KeptRewrite& rewrite = *keptRewrite_;
    const MapTerrain& terrain = document_->file.terrain;
    const auto cells = static_cast<int64_t>(terrain.heights.size());
    int64_t bytes = cells * kRowBytesPerCell;
    if (!rewrite.objectsWritten) {
        const std::size_t objects = document_->objects.size();
        bytes += static_cast<int64_t>(objects - std::min(rewrite.objectCursor, objects)) * kObjectBytes;
    }
    const bool again = keptTerrainBeginsAgain();
    if (!rewrite.terrainWritten || again) {
        bytes += leastChunkRowsBytes(terrain,
                                     again ? sceneChunkOrigins(terrain).size() : rewrite.chunksLeft.size());
        const int64_t atlas = int64_t{atlasLayout.width} * int64_t{atlasLayout.height} * 4;
        bytes += std::max(atlas, static_cast<int64_t>(atlasImage.pixels.size()));
    }
    return bytes;
}

int64_t EditorCore::storeRoomNow() const {
    const StoreCheckpointer* checkpointer = store.checkpointer();
    return storeRoom(storePath, checkpointer == nullptr || checkpointer->logCopied());
}

bool EditorCore::waitsForLogCopy(std::optional<int64_t>& askedAt) {
    constexpr int64_t kLogCopyWaitMilliseconds = 1000;
    StoreCheckpointer* checkpointer = store.checkpointer();
    if (checkpointer != nullptr && !checkpointer->logCopied() && storeRoomNow() < kTightStoreRoomBytes) {
        const int64_t now = clock.milliseconds();
        if (!askedAt) {
            checkpointer->request();
            askedAt = now;
        }
        if (now - *askedAt < kLogCopyWaitMilliseconds) {
            return true;
        }
    }
    askedAt.reset();
    return false;
}

int64_t EditorCore::logCopyGrowthBytes(int64_t pageBytes) {
    const auto pages = store.select<int64_t>("pragma_page_count", {"page_count"}, sql::Query());
    struct stat file {};
    if (pages.empty() || pageBytes <= 0 || ::stat(storePath.c_str(), &file) != 0) {
        return 0;
    }
    return std::max<int64_t>(0, std::get<0>(pages[0]) * pageBytes - static_cast<int64_t>(file.st_size));
}

int64_t EditorCore::leastChunkRowsBytes(const MapTerrain& terrain, std::size_t chunks) {
    const auto cells = static_cast<int64_t>(terrain.heights.size());
    constexpr int64_t kChunkCells =
        int64_t{TerrainChunkBuilder::chunkCells} * TerrainChunkBuilder::chunkCells;
    return std::min(static_cast<int64_t>(chunks) * kChunkCells, cells) * kChunkBytesPerCell;
}

int64_t EditorCore::leastMapRowsBytes(const MapTerrain& terrain, std::size_t objects) {
    const auto cells = static_cast<int64_t>(terrain.heights.size());
    return cells * kRowBytesPerCell + leastChunkRowsBytes(terrain, sceneChunkOrigins(terrain).size()) +
           static_cast<int64_t>(objects) * kObjectBytes;
}

bool EditorCore::refuseOpenWithoutRoom(const MapSources& sources, const MapFile& map) {
    // Only a whole map the store shows as it is (its row put aside by the
    // open's command) is left in place; any other open goes its own way.
    if (!heldMapRow_ || !document_ || opening_ || keptMap_ || rewriteWhole_ || failedOpen_) {
        return false;
    }
    const int64_t wanted = leastMapRowsBytes(map.terrain, map.objects.size());
    const auto pageBytes = store.select<int64_t>("pragma_page_size", {"page_size"}, sql::Query());
    const int64_t page = pageBytes.empty() ? 0 : std::get<0>(pageBytes[0]);
    // The log's copy grows the store's file by the pages the log holds past
    // its end: that room is taken first, whatever the open writes.
    int64_t room = storeRoomNow() - logCopyGrowthBytes(page);
    if (room >= wanted) {
        return false;
    }
    // Once the log's copy fits, the store's free pages and the held map's
    // rows the open would free take its rows; before, every page written
    // goes on the log's end.
    if (room >= 0) {
        const auto pages = store.select<int64_t>("pragma_freelist_count", {"freelist_count"}, sql::Query());
        if (!pages.empty()) {
            room += std::get<0>(pages[0]) * page;
        }
        room += leastMapRowsBytes(document_->file.terrain, document_->objects.size()) +
                static_cast<int64_t>(atlasImage.pixels.size());
    }
    if (room >= wanted) {
        return false;
    }
    if (StoreCheckpointer* checkpointer = store.checkpointer()) {
        checkpointer->roomRefused();
    }
    const std::string reason = "cannot write the store " + storePath +
                               ": no space left on device (its rows take " + std::to_string(wanted >> 20) +
                               " MB at the least, the disk has room for " +
                               std::to_string(std::max<int64_t>(room, 0) >> 20) + " MB)";
    const bool made = !sources.saveAheadTo.empty();
    const MapRow& held = *heldMapRow_;
    std::string note = sources.path + (made ? " was not made: " : " was not opened: ") + reason + ". " +
                       (held.name.empty() ? std::filesystem::path(held.path).stem().string() : held.name) +
                       " is back";
    if (unsavedEdits(document_.get(), layer)) {
        note += " with its edits";
    }
    const MapEditor::State noteBefore = editor.state();
    try {
        store.transaction([&] {
            // Its rows are all in: only the row the open's command made "loading" goes back.
            MapRow row = held;
            const int64_t revision = storeState.takeRevision();
            row.id = 1;
            row.revision = revision;
            row.heights.assign(document_->file.terrain.heights.begin(),
                               document_->file.terrain.heights.end());
            row.model_revision = row.object_revision = row.trigger_revision = row.polygon_revision =
                row.properties_revision = row.terrain_revision = row.atlas_revision = revision;
            store.replace(row);
            rewriteMapEditState();
            editor.setNote(note, "error");
            publishEditor();
            return true;
        });
    } catch (const std::exception&) {
        // The store takes not even the row: the open goes on, to be refused
        // by its own writes, which keep the map held as any refusal does.
        editor.putBackNote(noteBefore.note, noteBefore.noteKind, false);
        forgetPublishedEditor();
        return false;
    }
    heldMapRow_.reset();
    workFailure_.serial += 1;
    workFailure_.error = "error:store_write";
    workFailure_.message = reason;
    workFailure_.note = note;
    failLines(jobs.runLines());
    return true;
}

std::optional<agent::KeptMap> EditorCore::keptMap() const {
    if (!rewriteWhole_ || !document_ || opening_) {
        return std::nullopt;
    }
    const MapRow& row = rewriteWhole_->row;
    const MapDocument& document = *document_;
    agent::KeptMap kept;
    kept.path = row.path;
    kept.name = row.name.empty() ? std::filesystem::path(row.path).stem().string() : row.name;
    kept.message = kept.name + " is kept with its edits; it shows again once the store takes writes";
    kept.width = row.width;
    kept.height = row.height;
    kept.objectCount = static_cast<int32_t>(document.liveObjectCount());
    kept.polygonCount = static_cast<int32_t>(document.file.polygons.size());
    // Its models load again once its rows are in; until its objects are all
    // written again, the count it had when it was kept.
    const bool modelsRegistered = keptRewrite_ && keptRewrite_->objectsWritten;
    kept.modelCount = modelsRegistered ? static_cast<int32_t>(mapModels.ids.size()) : row.model_count;
    // The open that took its model rows reset the loading, which starts
    // over only once its rows are in: until then, those it had loaded.
    kept.modelsLoaded = std::min(row.models_loaded, kept.modelCount);
    kept.savedPath = row.saved_path;
    kept.lastObject = document.lastChangedObject();
    return kept;
}

void EditorCore::writeKeptMapRows(const KeptMapRows& rows) {
    const MapTerrain& terrain = document_->file.terrain;
    MapRow row = rows.row;  // kept for the next try should this one be refused
    const int64_t revision = storeState.takeRevision();
    row.id = 1;
    row.state = "ready";
    row.progress = 1.0;
    row.revision = revision;
    row.heights.assign(terrain.heights.begin(), terrain.heights.end());
    // The models load again: their rows went with the open, and those
    // loaded since the rewrite began (by an edit while the store refused)
    // are in.
    row.model_count = static_cast<int32_t>(mapModels.ids.size());
    row.models_loaded = static_cast<int32_t>(modelCursor);
    row.trigger_errors = triggerErrorCount;
    row.model_revision = row.object_revision = row.trigger_revision = row.polygon_revision =
        row.properties_revision = row.terrain_revision = row.atlas_revision = revision;
    store.replace(row);
    for (const std::string& warning : rows.warnings) {
        store.insert(MapWarningRow{0, warning});
    }
    // The terrain's rows are in already: the slices before stored them.
    MapScene water;
    addSceneWater(water, document_->file, gameFiles);
    if (water.waterImage.width != 0) {
        store.insert(MapTextureRow{0, "water", static_cast<int32_t>(water.waterImage.width),
                                   static_cast<int32_t>(water.waterImage.height),
                                   std::move(water.waterImage.pixels)});
    }
}

}  // namespace qor_editor
