// The "map.open" job: reads a game map or a .qormap, makes it the open
// document and publishes it in time slices; and clearing the open map.

#include <charconv>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "core/editor/commands/command_parser.h"
#include "core/editor/editor_core.h"
#include "core/editor/folder_paths.h"
#include "core/editor/freed_memory.h"
#include "core/editor/publish/polygon_publisher.h"
#include "core/editor/publish/start_position_publisher.h"
#include "core/gamedata/big_archive.h"
#include "core/gamedata/file_reader.h"
#include "core/mapfile/data_chunk.h"
#include "core/qsl/catalogue.h"
#include "core/terrain/terrain_publisher.h"
#include "core/terrain/texture_usage_publisher.h"
#include "core/triggers/trigger_publisher.h"

namespace qor_editor {

namespace {

// A game map is a few MiB; far beyond that the file is not one, and reading
// it whole would only hold the editor up.
constexpr uint64_t kMaxMapFileBytes = uint64_t{1} << 28;
// The cells one step of the open reads where it walks the whole terrain
// (the chunks' tile count, their fingerprints): a few ms.
constexpr int64_t kCellsPerStep = int64_t{1} << 17;

std::string decimal(uint64_t n) {
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, n).ptr;
    return std::string(buffer, end);
}

// The last path element without its last extension.
std::string stemOf(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = last.rfind('.');
    if (dot != std::string_view::npos && dot != 0) {
        last = last.substr(0, dot);
    }
    return std::string(last);
}

enum class DiskRead { ok, missing, tooLarge };

DiskRead readDiskFile(const std::string& path, std::string& out) {
    FileReader reader;
    if (!reader.open(path)) {
        return DiskRead::missing;
    }
    if (reader.size() > kMaxMapFileBytes) {
        return DiskRead::tooLarge;
    }
    return reader.readAt(0, reader.size(), out) ? DiskRead::ok : DiskRead::missing;
}

void appendFloat(sql::Blob& blob, float value) {
    uint32_t word = 0;
    std::memcpy(&word, &value, sizeof word);
    for (int shift = 0; shift < 32; shift += 8) {
        blob.push_back(static_cast<uint8_t>(word >> shift));
    }
}

void appendLight(sql::Blob& blob, const MapLight& light) {
    for (float value :
         {light.ambientRed, light.ambientGreen, light.ambientBlue, light.diffuseRed, light.diffuseGreen,
          light.diffuseBlue, light.directionX, light.directionY, light.directionZ}) {
        appendFloat(blob, value);
    }
}

// The terrain light and then the objects' light of the map's time of day.
sql::Blob lightingBlob(const MapFile& map) {
    sql::Blob blob;
    blob.reserve(72);
    if (!map.hasLighting) {
        MapLight fallback;
        fallback.ambientRed = fallback.ambientGreen = fallback.ambientBlue = 0.4f;
        fallback.diffuseRed = fallback.diffuseGreen = fallback.diffuseBlue = 0.8f;
        fallback.directionX = -0.8f;
        fallback.directionY = 0.4f;
        fallback.directionZ = -0.45f;
        appendLight(blob, fallback);
        appendLight(blob, fallback);
        return blob;
    }
    std::size_t index = 0;
    if (map.timeOfDay > 4) {
        index = 3;
    } else if (map.timeOfDay >= 1) {
        index = static_cast<std::size_t>(map.timeOfDay - 1);
    }
    appendLight(blob, map.terrainLights[index]);
    appendLight(blob, map.objectLights[index]);
    return blob;
}

uint64_t documentObjectCount(const MapDocument& document) {
    return document.objects.size();
}

}  // namespace

void EditorCore::failOpen(const std::string& path, const std::string& message) {
    // A file that cannot be read as a map takes no map's place: the map held
    // before stays as a refused open keeps it, and the note says why.
    const std::string note = "map.open: " + path + ": " + message;
    if (std::optional<KeptMap> kept = takeMapAside()) {
        keptMap_ = std::move(kept);
        putBackKeptMap(note, false);
    } else {
        store.transaction([&] {
            clearMap();
            setMapState(path, "error", message);
            return true;
        });
    }
    noteWorkFailure(std::runtime_error(message), note);
}

void EditorCore::runOpenMap(const std::string& path) {
    requireGame();
    if (continueMapParse(path)) {
        return;
    }
    const int64_t began = clock.nanoseconds();
    MapSources sources;
    sources.path = path;
    const std::string key = normalizeArchivePath(path);
    if (gameFiles.exists(key)) {
        if (!gameFiles.read(key, sources.mapBytes)) {
            failOpen(path, "no such map");
            return;
        }
        sources.name = stemOf(gameFiles.originalPath(key));
    } else {
        // Taken before the read: a change after it makes a later save ask,
        // never pass unseen.
        sources.fileIdentity = fileIdentityOf(path);
        switch (readDiskFile(path, sources.mapBytes)) {
            case DiskRead::missing:
                failOpen(path, "no such map");
                return;
            case DiskRead::tooLarge:
                failOpen(path, "the file is too large to be a map (more than " + decimal(kMaxMapFileBytes) +
                                   " bytes)");
                return;
            case DiskRead::ok:
                break;
        }
        sources.name = stemOf(path);
    }
    // A .qormap's whole file; its rows are unpacked with the parse.
    sources.isQorMap = commands::mapFileFormatOf(path) == commands::MapFileFormat::Own;
    if (sources.mapBytes.size() > MapParseThread::kThreadBytes) {
        // The job waits at the front, each update only looking, until the
        // thread has read the map; a newer request forgets the read.
        mapParse_.start(std::move(sources));
        jobs.pushFront(commands::OpenMap{path});
        return;
    }
    ReadMap read = readMapSources(std::move(sources));
    openParsedMap(std::move(read.sources), std::move(read.parsed), began);
}

bool EditorCore::continueMapParse(const std::string& path) {
    if (!mapParse_.readsFor(path)) {
        return false;
    }
    const int64_t began = clock.nanoseconds();  // the look's wait counts in the slice
    if (!mapParse_.readyWithin(std::chrono::milliseconds(5))) {
        jobs.pushFront(commands::OpenMap{path});
        return true;
    }
    ReadMap read = mapParse_.take();
    openParsedMap(std::move(read.sources), std::move(read.parsed), began);
    return true;
}

void EditorCore::forgetMapParse() {
    mapParse_.forget();
}

void EditorCore::setLayerGame() {
    MapLayer::Game access;
    if (gameOpen()) {
        access.gameFiles = &gameFiles;
        access.catalog = &catalog;
        access.findObject = [this](std::string_view name) { return findGameObject(name); };
        access.gameObjects = &objects;
    }
    layer.setGame(std::move(access));
}

bool EditorCore::openParsedMap(MapSources sources, ParsedMap parsed, int64_t began) {
    if (!parsed.parsed) {
        failOpen(sources.path,
                 parsed.message.empty() ? std::string("the map cannot be read") : parsed.message);
        return false;
    }
    MapFile& map = parsed.map;
    if (refuseOpenWithoutRoom(sources, map)) {
        return false;
    }

    // The whole-map scene (terrain atlas and chunks, water, playable area) is
    // built by the open's steps, a chunk at a time as each is stored: built
    // at once it held a big map's update up and all its meshes in memory. It
    // never fails on map content; what it cannot draw becomes a warning.
    OpeningMap open;
    open.chunkOrigins = sceneChunkOrigins(map.terrain);
    // Counted before the document takes the objects over.
    const int32_t startPositions = display::mapStartPositions(map);

    keepChunkRows = chunkRowIds.size() == open.chunkOrigins.size() &&
                    std::all_of(open.chunkOrigins.begin(), open.chunkOrigins.end(), [&](const auto& origin) {
                        return chunkRowIds.contains({origin[0], origin[1]});
                    });
    int64_t committing = 0;
    // Until the open's last step commits, a refusal puts this map back.
    std::optional<KeptMap> aside = takeMapAside();
    const bool keptLayerShown = aside && !aside->layer.objects.empty();
    try {
        store.transaction([&] {
            clearMap();
            if (keptLayerShown) {
                publishLayer("");
            }
            for (const std::string& warning : map.notes) {
                store.insert(MapWarningRow{0, warning});
            }
            open.path = sources.path;
            open.name = std::move(sources.name);
            open.isQorMap = sources.isQorMap;
            open.fileIdentity = sources.fileIdentity;
            open.made = !sources.saveAheadTo.empty();
            open.saveAheadTo = std::move(sources.saveAheadTo);
            open.objectCount = map.objects.size();
            open.warningCount = map.notes.size();

            document_ = std::make_unique<MapDocument>(std::move(map));
            ++documentSerial_;
            // A new document stands at its saved state, the map as opened: undoing
            // back to it reads unedited. A made map is marked by its own save, so
            // one whose file could not be written still asks to be saved.
            if (!open.saveAheadTo.empty()) {
                document_->markNeverSaved();
            }
            open.scriptCursor.startPositionCount = startPositions;
            open.players = display::mapPlayers(document_->file, startPositions);
            open.teams = display::mapTeams(document_->file, startPositions);
            for (const display::MapPlayer& player : open.players) {
                store.insert(MapPlayerRow{0, player.name, player.displayName, player.team,
                                          static_cast<int32_t>(player.color), player.neutral, player.start});
            }

            setLayerGame();
            if (sources.isQorMap) {
                layer.load(sources.mapIni, sources.mapStr);
                sideFiles = std::move(sources.sideFiles);
                mapTriggerText = std::move(sources.triggerText);
            } else {
                loadMapLayer(sources.path);
                mapTriggerText.clear();
            }
            layer.loadTriggers(mapTriggerText);
            opening_ = std::move(open);
            committing = clock.nanoseconds();
            return true;
        });
    } catch (...) {
        keptMap_ = std::move(aside);
        throw;
    }
    keptMap_ = std::move(aside);
    // The first slice keeps time for its commit by this one: removing a big
    // map's rows makes a commit as long as a slice's.
    opening_->commits.add(clock.nanoseconds() - committing);
    continueOpenMap(began);
    return true;
}

void EditorCore::continueOpenMap(std::optional<int64_t> began) {
    if (!opening_) {
        return;
    }
    // Begun before the waits for the store, which count in the slice.
    TimeSlice slice =
        began ? TimeSlice(clock, sliceMilliseconds, *began) : TimeSlice(clock, sliceMilliseconds);
    if (StoreCheckpointer* checkpointer = store.checkpointer();
        checkpointer != nullptr && !checkpointer->roomToWrite(std::chrono::milliseconds(5))) {
        // The store's log is being copied before it can begin again: the
        // open waits at the front, and the updates go on meanwhile.
        jobs.pushFront(ContinueOpenMap{});
        return;
    }
    slice.keepForCommit(opening_->commits.guess());
    bool finished = false;
    int64_t committing = 0;
    store.transaction([&] {
        while (true) {
            if (slice.shouldStop()) {
                writeOpenProgress();
                break;
            }
            finished = openStep(slice);
            slice.stepDone();
            if (finished) {
                break;
            }
        }
        committing = clock.nanoseconds();
        return true;
    });
    if (finished) {
        opening_.reset();
        openedSerial_ = documentSerial_;
        // The map this one replaced goes only now.
        if (keptMap_ && unsavedEdits(keptMap_->document.get(), keptMap_->layer)) {
            noteDiscardedEdits(keptMap_->name);
            // Its answer ends with those words already: the editor's note
            // saying the same is not the line's note too.
            lineNoteSerial_ = editor.state().noteSerial;
        }
        keptMap_.reset();
        giveBackFreedMemory();  // the parse's and the scene's buffers
    } else {
        opening_->commits.add(clock.nanoseconds() - committing);
        jobs.pushFront(ContinueOpenMap{});
    }
}

bool EditorCore::openStep(TimeSlice& slice) {
    OpeningMap& open = *opening_;
    const MapTerrain& terrain = document_->file.terrain;
    if (!open.waterBuilt) {
        open.waterBuilt = true;
        addSceneWater(open.scene, document_->file, gameFiles);
        // The atlas's set-up (Terrain.ini read, its picture made) is 15-20 ms
        // on a campaign map: it begins a slice instead of ending the parse's.
        slice.endAfterThisStep();
        return false;
    }
    if (!open.atlasBuilt) {
        if (!open.atlasSteps) {
            open.atlasSteps = std::make_unique<TerrainAtlasSteps>(terrain, gameFiles);
        } else if (!open.atlasSteps->done()) {
            open.atlasSteps->addNextClass();
        } else {
            addSceneAtlas(open.scene, open.atlasSteps->take());
            open.atlasSteps.reset();
            open.atlasBuilt = true;
            // The pixels drawn count as written, so the slice ends here and
            // their big row is the first step of the next one.
            slice.addBytes(static_cast<int64_t>(open.scene.atlas.pixels.size()));
        }
        return false;
    }
    if (!open.saveAheadTo.empty()) {
        startSaveAhead(open);  // the preview's colours are known from here
        return false;
    }
    if (!open.texturesWritten) {
        open.texturesWritten = true;
        qor_model::Image& atlas = open.scene.atlas;
        qor_model::Image& waterImage = open.scene.waterImage;
        slice.addBytes(static_cast<int64_t>(atlas.pixels.size() + waterImage.pixels.size()));
        // The atlas's pixels stay: edits draw over them (kept from the open's
        // end on). Its row is made with room for them, which they then fill:
        // inserted whole, SQLite first copied them into 17 MB of fresh memory
        // of its own on a campaign map, two thirds of the step.
        const int64_t atlasId = store.insert(MapTextureRow{
            0, "terrain", static_cast<int32_t>(atlas.width), static_cast<int32_t>(atlas.height), {}});
        store.update<MapTextureRow>({{"rgba", sql::Value(sql::ZeroBlob{atlas.pixels.size()})}},
                                    sql::eq("id", sql::Value(atlasId)));
        if (!store.overwriteBlob("map_textures", "rgba", atlasId, atlas.pixels, {{0, atlas.pixels.size()}})) {
            throw StoreError(sql::kMisuse, "the atlas row has no room for its pixels", "map_textures");
        }
        if (waterImage.width != 0) {
            store.insert(MapTextureRow{0, "water", static_cast<int32_t>(waterImage.width),
                                       static_cast<int32_t>(waterImage.height),
                                       std::move(waterImage.pixels)});
        }
        waterImage = {};
        return false;
    }
    if (!open.notesWritten) {
        // A step counts about 128 K cells.
        const int32_t rows = static_cast<int32_t>(
            kCellsPerStep / (int64_t{TerrainChunkBuilder::chunkCells} * std::max<int32_t>(terrain.width, 1)));
        if (!countSceneChunks(open.scene, terrain, open.chunkCount, rows)) {
            return false;
        }
        open.notesWritten = true;
        if (open.chunkCount.failed) {
            open.chunkOrigins.clear();
        } else {
            open.chunkTables = TerrainChunkBuilder::tablesFingerprint(terrain, open.scene.layout);
        }
        for (const std::string& warning : open.scene.notes) {
            store.insert(MapWarningRow{0, warning});
        }
        open.warningCount += open.scene.notes.size();
        if (open.chunkOrigins.empty()) {
            // No chunk to follow: the water areas come with the notes.
            writeWaterAreas(open, slice);
        }
        return false;
    }
    if (open.chunkCursor < open.chunkOrigins.size()) {
        if (!open.chunksPlanned) {
            planChunks(open, terrain);  // a few steps ahead of the first chunk
            return false;
        }
        const std::size_t at = open.chunkCursor;
        const auto [x0, y0] = open.chunkOrigins[at];
        ++open.chunkCursor;
        const uint64_t fingerprint = open.chunkPrints[at];
        if (open.chunkBuilt[at]) {
            writeChunkRow(open.buildAhead->take(open.buildCursor++), fingerprint, slice);
        } else if (const auto kept = chunkRowIds.find({x0, y0});
                   kept == chunkRowIds.end() || kept->second.fingerprint != fingerprint) {
            // Known when planned, forgotten since (a job that failed meanwhile).
            int32_t missing = 0;
            writeChunkRow(
                chunkBytes(TerrainChunkBuilder().build(terrain, open.scene.layout, x0, y0, missing)),
                fingerprint, slice);
        }
        // else: the row holds this very chunk already (a reopened map).
        if (open.chunkCursor == open.chunkOrigins.size()) {
            open.buildAhead.reset();
            writeWaterAreas(open, slice);
        }
        return false;
    }
    if (open.objectCursor < documentObjectCount(*document_)) {
        const MapDocument::Object& record = document_->objects[open.objectCursor];
        ++open.objectCursor;
        if (record.id != 0) {
            writeMapObject(record.id, true);
        }
        return false;
    }
    if (!open.scriptCursor.scriptsDone) {
        slice.addBytes(static_cast<int64_t>(writeMapScriptStep()));
        return false;
    }
    if (!open.finishBegun) {
        // The last step's parts begin a slice of their own: the first of
        // them is several ms on a big map, too long for a slice's end.
        open.finishBegun = true;
        slice.endAfterThisStep();
        return false;
    }
    return finishOpen(slice);
}

void EditorCore::planChunks(OpeningMap& open, const MapTerrain& terrain) {
    open.chunkPrints.reserve(open.chunkOrigins.size());
    open.chunkBuilt.reserve(open.chunkOrigins.size());
    // A step reads the cells of about 128 chunks.
    constexpr auto kPrintsPerStep = static_cast<std::size_t>(
        kCellsPerStep / (int64_t{TerrainChunkBuilder::chunkCells} * TerrainChunkBuilder::chunkCells));
    const std::size_t end = std::min(open.chunkOrigins.size(), open.chunkPrints.size() + kPrintsPerStep);
    for (std::size_t i = open.chunkPrints.size(); i < end; ++i) {
        const auto [x0, y0] = open.chunkOrigins[i];
        const uint64_t print = TerrainChunkBuilder::fingerprint(terrain, x0, y0, open.chunkTables);
        open.chunkPrints.push_back(print);
        const auto kept = chunkRowIds.find({x0, y0});
        open.chunkBuilt.push_back(kept == chunkRowIds.end() || kept->second.fingerprint != print);
    }
    if (open.chunkPrints.size() < open.chunkOrigins.size()) {
        return;
    }
    open.chunksPlanned = true;
    std::vector<std::array<int32_t, 2>> toBuild;
    for (std::size_t i = 0; i < open.chunkOrigins.size(); ++i) {
        if (open.chunkBuilt[i]) {
            toBuild.push_back(open.chunkOrigins[i]);
        }
    }
    // A few chunks ahead at most: their meshes wait in memory for their step.
    constexpr std::size_t kChunksAhead = 12;
    const int threads = ChunkBuildAhead::threadsFor(toBuild.size());
    open.buildAhead = std::make_unique<ChunkBuildAhead>(terrain, open.scene.layout, std::move(toBuild),
                                                        threads, kChunksAhead);
}

void EditorCore::writeChunkRow(ChunkBytes&& chunk, uint64_t fingerprint, TimeSlice& slice) {
    slice.addBytes(static_cast<int64_t>(chunk.vertices.size() + chunk.indices.size()));
    ChunkRow& row = chunkRowIds[{chunk.x, chunk.y}];
    // Copied into the update: a row id the store no longer holds falls back
    // to the insert, which takes the bytes over.
    const bool written = row.id != 0 && store.update<MapTerrainRow>(
                                            {{"vertices", sql::Value(chunk.vertices)},
                                             {"indices", sql::Value(chunk.indices)},
                                             {"revision", sql::Value(int64_t{0})},
                                             {"impassable_indices", sql::Value(chunk.impassableIndices)}},
                                            sql::eq("id", sql::Value(row.id)) &&
                                                sql::eq("x", sql::Value(static_cast<int64_t>(chunk.x))) &&
                                                sql::eq("y", sql::Value(static_cast<int64_t>(chunk.y)))) > 0;
    if (!written) {
        // The bytes were made once, beside the build (on its thread when
        // built ahead); the row takes them over.
        row.id = store.insert(MapTerrainRow{0, chunk.x, chunk.y, std::move(chunk.vertices),
                                            std::move(chunk.indices), 0, std::move(chunk.impassableIndices)});
    }
    row.fingerprint = fingerprint;
}

void EditorCore::forgetChunkFingerprints() {
    for (auto& [origin, row] : chunkRowIds) {
        row.fingerprint.reset();
    }
}

void EditorCore::writeWaterAreas(const OpeningMap& open, TimeSlice& slice) {
    for (const display::WaterArea& area : open.scene.waterAreas) {
        store.insert(MapWaterRow{0, area.name, area.river, area.height, floatBlob(area.outline),
                                 indexBlob(area.triangles)});
        slice.addBytes(static_cast<int64_t>(area.outline.size() * 4 + area.triangles.size() * 4));
    }
}

void EditorCore::writeOpenProgress() {
    const OpeningMap& open = *opening_;
    const uint64_t objectTotal = documentObjectCount(*document_);
    const uint64_t chunkTotal = open.chunkOrigins.size();
    const double terrainShare =
        chunkTotal == 0 ? 1.0 : static_cast<double>(open.chunkCursor) / static_cast<double>(chunkTotal);
    const double objectShare =
        objectTotal == 0 ? 1.0 : static_cast<double>(open.objectCursor) / static_cast<double>(objectTotal);
    const double progress = 0.05 + 0.45 * terrainShare + 0.5 * objectShare;
    std::string message;
    if (open.chunkCursor < chunkTotal) {
        message = "Terrain " + decimal(open.chunkCursor) + " of " + decimal(chunkTotal);
    } else if (open.objectCursor < objectTotal) {
        message = "Objects " + decimal(open.objectCursor) + " of " + decimal(objectTotal);
    } else {
        message = "Scripts of player " + decimal(open.scriptCursor.player + 1);
    }
    store.update<MapRow>({{"progress", sql::Value(progress)}, {"message", sql::Value(message)}},
                         sql::eq("id", sql::Value(1)));
}

bool EditorCore::finishOpen(TimeSlice& slice) {
    OpeningMap& open = *opening_;
    switch (open.finishStage++) {
        case 0:
            tileColors = std::move(open.scene.tileColors);
            atlasLayout = std::move(open.scene.layout);
            atlasImage = std::move(open.scene.atlas);
            atlasClasses = document_->file.terrain.textureClasses;
            document_->takeChangedTerrain();
            writeMapLinks();
            return false;
        case 1:
            publishLayer("");
            return false;
        case 2: {
            const std::string fallbackTeam = open.players.empty() ? std::string() : open.players.front().team;
            const std::array<float, 4>& playable = open.scene.playable;
            editor.open(document_.get(), std::move(open.teams), fallbackTeam,
                        (playable[0] + playable[2]) / 2.0f, (playable[1] + playable[3]) / 2.0f);
            publishEditor();
            return false;
        }
        case 3:
            // Worked out a step before it is written, the first of the next
            // slice: each is a few ms on a big map.
            open.terrainData = TerrainPublisher::dataRow(document_->file.terrain);
            slice.endAfterThisStep();
            return false;
        case 4:
            // The per-cell tables, about 10 bytes a cell (5 MiB on a 710 x 710
            // map), end their slice: its commit is theirs alone, and the
            // texture usage and the map row with its heights begin the next.
            TerrainPublisher::publish(store, document_->file.terrain, open.terrainData);
            open.terrainData = {};
            slice.endAfterThisStep();
            return false;
        case 5:
            TextureUsagePublisher::publish(store, document_->file.terrain, texturePalette(),
                                           storeState.takeRevision());
            return false;
        default:
            break;
    }
    const std::array<float, 4>& playable = open.scene.playable;
    const MapFile& file = document_->file;
    const MapTerrain& terrain = file.terrain;
    const uint64_t models = mapModels.ids.size();
    MapRow row;
    row.id = 1;
    row.path = open.path;
    row.name = open.name;
    heldName_ = open.name;
    row.state = "ready";
    mapOpenWarnings = open.warningCount;
    row.message = mapCountsMessage(open.objectCount, models, open.scene.waterAreas.size());
    row.revision = storeState.takeRevision();
    row.progress = 1.0;
    row.width = terrain.width;
    row.height = terrain.height;
    row.border = terrain.border;
    row.playable_x0 = playable[0];
    row.playable_y0 = playable[1];
    row.playable_x1 = playable[2];
    row.playable_y1 = playable[3];
    row.time_of_day = file.timeOfDay;
    row.lighting = lightingBlob(file);
    row.heights.assign(terrain.heights.begin(), terrain.heights.end());
    row.object_count = static_cast<int32_t>(open.objectCount);
    row.model_count = static_cast<int32_t>(models);
    row.models_loaded = 0;
    row.model_revision = row.revision;
    const WaterLook& water = open.scene.water;
    row.water_r = static_cast<double>(water.standingWaterColor[0]) * water.diffuseColor[0];
    row.water_g = static_cast<double>(water.standingWaterColor[1]) * water.diffuseColor[1];
    row.water_b = static_cast<double>(water.standingWaterColor[2]) * water.diffuseColor[2];
    row.water_a = water.transparentDiffuseColor[3];
    row.water_repeat = water.waterRepeatCount;
    row.object_revision = row.revision;
    // A new map's file may still be being written: it is unsaved until its
    // save has written the file and says so.
    row.edited = open.made;
    if (open.isQorMap && !open.made) {
        bool inside = false;
        for (const std::filesystem::path& folder : gameFolders) {
            inside = inside || isInsideFolder(open.path, folder);
        }
        if (!inside) {
            row.saved_path = open.path;
            if (open.fileIdentity) {
                savedFile_ = SavedFile{open.path, *open.fileIdentity};
            }
        }
    }
    store.replace(row);

    publishTriggers();
    publishPolygons(false);
    publishProperties();
    // The edits go with this open's last commit: the window is told as the
    // line's sender is, whoever sent it.
    if (keptMap_ && unsavedEdits(keptMap_->document.get(), keptMap_->layer)) {
        editor.setNote(discardedEditsNote(keptMap_->name), "warning", MapEditor::NoteWord::editsDiscarded);
        publishEditor();
    }
    return true;
}

bool EditorCore::previewFirst() {
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        if (std::holds_alternative<commands::OpenModel>(jobs.at(i)) ||
            std::holds_alternative<commands::PlayAnimation>(jobs.at(i))) {
            jobs.pushFront(ContinueOpenMap{});
            jobs.bringToFront(i + 1);
            return true;
        }
    }
    return false;
}

void EditorCore::loadMapLayer(const std::string& mapPath) {
    sideFiles = MapSideFiles{};
    const char* names[] = {"map.ini", "map.str", "solo.ini", "readme.txt", "assetusage.txt"};
    std::array<std::optional<std::string>, 5> texts;
    const std::string key = normalizeArchivePath(mapPath);
    if (gameFiles.exists(key)) {
        const std::size_t slash = key.rfind('/');
        const std::string folder = slash == std::string::npos ? std::string() : key.substr(0, slash + 1);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            std::string text;
            if (gameFiles.read(folder + names[i], text)) {
                texts[i] = std::move(text);
            }
        }
    } else {
        const std::filesystem::path folder = std::filesystem::path(mapPath).parent_path();
        for (std::size_t i = 0; i < texts.size(); ++i) {
            // Listed afresh for each name: the first regular file whose name
            // matches in ASCII lower case.
            std::error_code error;
            std::filesystem::directory_iterator entries(folder.empty() ? "." : folder, error);
            if (error) {
                break;
            }
            for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
                if (error) {
                    break;
                }
                std::error_code statusError;
                if (!entries->is_regular_file(statusError) || statusError) {
                    continue;
                }
                if (normalizeArchivePath(entries->path().filename().string()) != names[i]) {
                    continue;
                }
                std::string text;
                if (readDiskFile(entries->path().string(), text) == DiskRead::ok) {
                    texts[i] = std::move(text);
                }
                break;
            }
        }
    }
    sideFiles.soloIni = std::move(texts[2]);
    sideFiles.readme = std::move(texts[3]);
    sideFiles.assetUsage = std::move(texts[4]);
    layer.load(texts[0], texts[1]);
}

void EditorCore::clearMap() {
    const bool layerShown = forgetMap();
    removeMapRows();
    publishEditor();
    // Every layer change is published, so objects of its own are also what
    // the layer rows still show.
    if (layerShown) {
        publishLayer("");
    }
}

std::optional<std::string> EditorCore::mapWithEditsToDrop() const {
    if (keptMap_ && unsavedEdits(keptMap_->document.get(), keptMap_->layer)) {
        return keptMap_->name;
    }
    if (documentSerial_ == openedSerial_ && unsavedEdits(document_.get(), layer)) {
        // Only a map whose open ended: one half open holds no edits (they
        // wait for its open to end), and a new one is unsaved till its save.
        return heldName_;
    }
    return std::nullopt;
}

bool EditorCore::forgetMap() {
    if (const std::optional<std::string> name = mapWithEditsToDrop()) {
        noteDiscardedEdits(*name);
    }
    heldName_.clear();
    keptMap_.reset();
    heldMapRow_.reset();
    rewriteWhole_.reset();
    keptRewrite_.reset();
    rewriteRetryAt_.reset();
    sideFiles = MapSideFiles{};
    mapTriggerText.clear();
    triggerErrorCount = 0;
    // The run errors were of the map that goes; the next one starts clean.
    playLog.stop();
    playErrors.clear();
    savedFile_.reset();
    unpublishedSave_.reset();  // the rows of a map that goes
    mapModels.clear();
    modelCursor = 0;
    storedModelTextures.clear();
    opening_.reset();
    editor.open(nullptr, {}, "", 0.0f, 0.0f);
    const bool hadDocument = document_ != nullptr;
    document_.reset();
    tileColors.clear();
    atlasLayout = {};
    atlasImage = {};
    atlasClasses.clear();
    terrainSwitch_.reset();
    switchMemory_.reset();
    if (hadDocument) {
        giveBackFreedMemory();
    }
    const bool layerShown = !layer.objects.empty();
    layer.clear();
    return layerShown;
}

void EditorCore::removeMapRows() {
    store.removeAll<MapTextureRow>();
    if (!keepChunkRows) {
        store.removeAll<MapTerrainRow>();
        chunkRowIds.clear();
    }
    keepChunkRows = false;  // for the one open that asked
    store.removeAll<MapWaterRow>();
    store.removeAll<MapObjectRow>();
    store.removeAll<MapPropertyRow>();
    store.removeAll<MapModelRow>();
    store.removeAll<MapModelPartRow>();
    store.removeAll<MapModelTextureRow>();
    store.removeAll<MapWarningRow>();
    store.removeAll<MapPlayerRow>();
    store.removeAll<MapLinkRow>();
    store.removeAll<MapPolygonRow>();
    store.removeAll<MapPolygonPointRow>();
    store.removeAll<MapPropertiesRow>();
    store.removeAll<MapWorldInfoRow>();
    store.removeAll<MapStringEntryRow>();
    store.removeAll<MapScriptPlayerRow>();
    store.removeAll<MapScriptRow>();
    store.removeAll<MapScriptLineRow>();
    store.removeAll<MapScriptPartRow>();
    store.removeAll<MapScriptHintRow>();
    TerrainPublisher::clear(store);
    TextureUsagePublisher::clear(store);
    TriggerPublisher(store, qsl::builtInFunctionTable()).clear();
}

}  // namespace qor_editor
