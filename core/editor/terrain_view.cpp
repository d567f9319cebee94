// The terrain view after an edit: the render chunks near the changed cells;
// when the texture classes changed, the atlas first and the chunks that
// draw differently with it (every chunk when the atlas had to be packed anew
// or grew, the latter over several updates).

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <optional>
#include <set>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <vector>

#include "core/editor/chunk_build_ahead.h"
#include "core/editor/editor_core.h"
#include "core/store/disk_room.h"
#include "core/terrain/terrain_atlas_redraw.h"

namespace qor_editor {

namespace {

// An edit's refresh has a single update to itself: from this many chunks
// (several ms of building) threads pay for their start.
constexpr std::size_t kRefreshChunksWorthThreads = 16;
// Their meshes wait in memory for the core's writes: a few at a time.
constexpr std::size_t kRefreshChunksAhead = 12;

}  // namespace

void EditorCore::refreshChangedTerrainView() {
    if (document_->file.terrain.textureClasses != atlasClasses) {
        updateTerrainAtlas();
    } else if (const std::vector<TerrainRectangle> areas = document_->takeChangedTerrainAreas();
               !areas.empty()) {
        refreshTerrainView(areas);
    }
}

void EditorCore::refreshTerrainView(const TerrainRectangle& rectangle) {
    refreshTerrainView(std::vector<TerrainRectangle>{rectangle});
}

void EditorCore::refreshTerrainView(const std::vector<TerrainRectangle>& areas,
                                    const std::vector<std::array<int32_t, 2>>& more) {
    if (!document_ || (areas.empty() && more.empty())) {
        return;
    }
    const MapTerrain& terrain = document_->file.terrain;
    const int32_t width = terrain.width;
    const int32_t height = terrain.height;
    const int32_t step = TerrainChunkBuilder::chunkCells;
    // Two cells around each change: a cell's corners and normals reach that
    // far. Each chunk near any of the changes is built once, row by row.
    std::set<std::pair<int32_t, int32_t>> chunks;
    for (const TerrainRectangle& rectangle : areas) {
        const int32_t xEnd = std::min(width - 1, rectangle.x1 + 2);
        const int32_t yEnd = std::min(height - 1, rectangle.y1 + 2);
        const int32_t xFirst = (std::max(rectangle.x0, 2) - 2) / step * step;
        const int32_t yFirst = (std::max(rectangle.y0, 2) - 2) / step * step;
        for (int32_t y0 = yFirst; y0 < yEnd; y0 += step) {
            for (int32_t x0 = xFirst; x0 < xEnd; x0 += step) {
                chunks.insert({y0, x0});
            }
        }
    }
    for (const auto& [x0, y0] : more) {
        chunks.insert({y0, x0});
    }
    if (terrainSwitch_) {
        // Built for the atlas still to come, by the switch's slices.
        std::deque<std::array<int32_t, 2>>& waiting = terrainSwitch_->chunks;
        for (const auto& [y0, x0] : chunks) {
            if (std::find(waiting.begin(), waiting.end(), std::array<int32_t, 2>{x0, y0}) == waiting.end()) {
                waiting.push_back({x0, y0});
            }
        }
        rewriteObjectsNear(areas);
        return;
    }
    const int64_t revision = storeState.takeRevision();
    std::vector<std::array<int32_t, 2>> origins;
    for (const auto& [y0, x0] : chunks) {
        origins.push_back({x0, y0});
    }
    // An undo of a stroke rebuilds dozens of chunks in the one update: they
    // are built on a few threads beside the store's writes.
    ChunkBuildAhead built(terrain, atlasLayout, origins,
                          ChunkBuildAhead::threadsFor(origins.size(), kRefreshChunksWorthThreads),
                          kRefreshChunksAhead);
    for (std::size_t i = 0; i < origins.size(); ++i) {
        storeChunkBytes(built.take(i), revision);
    }
    store.update<MapRow>({{"heights", sql::Value(sql::Blob(terrain.heights.begin(), terrain.heights.end()))},
                          {"terrain_revision", sql::Value(revision)}},
                         sql::eq("id", sql::Value(1)));
    rewriteObjectsNear(areas);
}

int64_t EditorCore::storeChunk(int32_t x0, int32_t y0, int64_t revision, int32_t& missing) {
    return storeChunkBytes(
        chunkBytes(TerrainChunkBuilder().build(document_->file.terrain, atlasLayout, x0, y0, missing)),
        revision);
}

int64_t EditorCore::storeChunkBytes(ChunkBytes&& chunk, int64_t revision) {
    const int32_t x0 = chunk.x;
    const int32_t y0 = chunk.y;
    const int64_t bytes =
        static_cast<int64_t>(chunk.vertices.size() + chunk.indices.size() + chunk.impassableIndices.size());
    const std::vector<sql::Assignment> columns = {
        {"vertices", sql::Value(std::move(chunk.vertices))},
        {"indices", sql::Value(std::move(chunk.indices))},
        {"impassable_indices", sql::Value(std::move(chunk.impassableIndices))},
        {"revision", sql::Value(revision)}};
    const sql::Condition origin = sql::eq("x", sql::Value(static_cast<int64_t>(x0))) &&
                                  sql::eq("y", sql::Value(static_cast<int64_t>(y0)));
    // The origin is tested with the key, so a row id the store no longer
    // holds (an open rolled back) finds nothing and the search by origin runs.
    const auto known = chunkRowIds.find({x0, y0});
    if (known == chunkRowIds.end() ||
        store.update<MapTerrainRow>(columns, sql::eq("id", sql::Value(known->second.id)) && origin) == 0) {
        store.update<MapTerrainRow>(columns, origin);
    }
    // The row now has a revision of its own: the next open writes it whole.
    if (known != chunkRowIds.end()) {
        known->second.fingerprint.reset();
    }
    return bytes;
}

void EditorCore::rewriteObjectsNear(const std::vector<TerrainRectangle>& areas) {
    // Objects within a cell of a change stand on ground that may have moved.
    const MapTerrain& terrain = document_->file.terrain;
    auto near = [&](const TerrainRectangle& rectangle, double x, double y) {
        const double xLow = (static_cast<double>(rectangle.x0) - terrain.border - 1) * 10.0;
        const double xHigh = (static_cast<double>(rectangle.x1) - terrain.border + 1) * 10.0;
        const double yLow = (static_cast<double>(rectangle.y0) - terrain.border - 1) * 10.0;
        const double yHigh = (static_cast<double>(rectangle.y1) - terrain.border + 1) * 10.0;
        return x >= xLow && x <= xHigh && y >= yLow && y <= yHigh;
    };
    std::vector<int64_t> standing;
    for (const MapDocument::Object& record : document_->objects) {
        if (record.id == 0 || record.deleted) {
            continue;
        }
        const double x = record.object.x;
        const double y = record.object.y;
        if (std::any_of(areas.begin(), areas.end(),
                        [&](const TerrainRectangle& r) { return near(r, x, y); })) {
            standing.push_back(record.id);
        }
    }
    for (int64_t id : standing) {
        writeMapObject(id, false);
    }
    if (!standing.empty()) {
        store.update<MapRow>({{"object_revision", sql::Value(storeState.takeRevision())}},
                             sql::eq("id", sql::Value(1)));
    }
}

void EditorCore::updateTerrainAtlas() {
    keepAtlasForTakeBack();
    if (!document_) {
        return;
    }
    if (terrainSwitch_) {
        // Edits wait behind the switch; should one come first all the same,
        // the atlas and every chunk are published at once.
        rebuildTerrainAtlas();
        return;
    }
    const MapTerrain& terrain = document_->file.terrain;
    // Drawn over the core's own copy: an atlas that does not fit its layout
    // (none kept) is built anew.
    std::optional<TerrainAtlasRedraw> redraw = redrawTerrainAtlas(
        terrain, gameFiles, {atlasClasses, atlasLayout, tileColors, std::move(atlasImage)});
    atlasImage = {};
    if (!redraw) {
        rebuildTerrainAtlas();
        return;
    }
    TerrainAtlas& atlas = redraw->atlas;
    atlasLayout = std::move(atlas.layout);
    tileColors = std::move(atlas.tileColors);
    atlasClasses = terrain.textureClasses;
    if (redraw->grew) {
        // Every chunk's corners moved: they are stored over the next updates,
        // and the atlas with the last of them.
        const std::vector<TerrainRectangle> areas = document_->takeChangedTerrainAreas();
        const std::vector<std::array<int32_t, 2>> every = sceneChunkOrigins(terrain);
        terrainSwitch_ = TerrainSwitch{std::move(atlas.image), {every.begin(), every.end()}};
        rewriteObjectsNear(areas);
        jobs.pushFront(ContinueTerrainView{});
        return;
    }
    atlasImage = std::move(atlas.image);
    writeAtlasCells(redraw->redrawnSlots);
    store.update<MapRow>({{"atlas_revision", sql::Value(storeState.takeRevision())}},
                         sql::eq("id", sql::Value(1)));
    // Every other chunk draws its tiles at the corners it has.
    refreshTerrainView(document_->takeChangedTerrainAreas(), chunksShowingTiles(terrain, redraw->movedTiles));
}

void EditorCore::rebuildTerrainAtlas() {
    keepAtlasForTakeBack();
    terrainSwitch_.reset();  // what it would have published comes now, whole
    if (!document_) {
        return;
    }
    const MapTerrain& terrain = document_->file.terrain;
    TerrainAtlas atlas = TerrainAtlasBuilder().build(terrain, gameFiles);
    atlasImage = std::move(atlas.image);
    writeWholeAtlas(atlasImage);
    atlasLayout = std::move(atlas.layout);
    tileColors = std::move(atlas.tileColors);
    atlasClasses = terrain.textureClasses;
    store.update<MapRow>({{"atlas_revision", sql::Value(storeState.takeRevision())}},
                         sql::eq("id", sql::Value(1)));
    document_->takeChangedTerrain();
    refreshTerrainView(TerrainRectangle{0, 0, terrain.width, terrain.height});
}

void EditorCore::switchWholeTerrainView() {
    keepAtlasForTakeBack();
    if (!document_) {
        return;
    }
    const MapTerrain& terrain = document_->file.terrain;
    // The atlas the core already holds for these classes is stored as it
    // is; only one that does not fit them is built anew.
    qor_model::Image atlas;
    if (terrainSwitch_ && terrainSwitch_->atlas.whole() && !terrainSwitch_->atlas.pixels.empty()) {
        atlas = std::move(terrainSwitch_->atlas);
    } else {
        settleHeldAtlas();
        atlas = std::move(atlasImage);
    }
    atlasImage = {};
    document_->takeChangedTerrain();
    const std::vector<std::array<int32_t, 2>> every = sceneChunkOrigins(terrain);
    terrainSwitch_ = TerrainSwitch{std::move(atlas), {every.begin(), every.end()}};
    if (!jobs.holds<ContinueTerrainView>()) {
        jobs.pushFront(ContinueTerrainView{});
    }
}

bool EditorCore::heldAtlasFits() const {
    return atlasClasses == document_->file.terrain.textureClasses && !atlasImage.pixels.empty() &&
           atlasImage.whole() && int64_t{atlasImage.width} == int64_t{atlasLayout.width} &&
           int64_t{atlasImage.height} == int64_t{atlasLayout.height};
}

void EditorCore::settleHeldAtlas() {
    if (heldAtlasFits()) {
        return;
    }
    const MapTerrain& terrain = document_->file.terrain;
    TerrainAtlas built = TerrainAtlasBuilder().build(terrain, gameFiles);
    atlasImage = std::move(built.image);
    atlasLayout = std::move(built.layout);
    tileColors = std::move(built.tileColors);
    atlasClasses = terrain.textureClasses;
}

void EditorCore::continueTerrainView() {
    if (!terrainSwitch_ || !document_) {
        terrainSwitch_.reset();
        return;
    }
    if (!terrainSwitch_->roomLooked) {
        terrainSwitch_->roomLooked = true;
        refuseSwitchWithoutRoom();
    }
    if (StoreCheckpointer* checkpointer = store.checkpointer(); checkpointer != nullptr) {
        if (!checkpointer->roomToWrite(std::chrono::milliseconds(5))) {
            jobs.pushFront(ContinueTerrainView{});  // the store's log is being copied
            return;
        }
        if (waitsForLogCopy(terrainSwitch_->copyAskedAt)) {
            jobs.pushFront(ContinueTerrainView{});
            return;
        }
    }
    bool done = false;
    store.transaction([&] {
        TerrainSwitch& view = *terrainSwitch_;
        TimeSlice slice(clock, sliceMilliseconds);
        const int64_t revision = storeState.takeRevision();
        int32_t missing = 0;
        while (!slice.shouldStop()) {
            if (view.chunks.empty()) {
                // The atlas is a big row: it begins a slice rather than
                // passing the budget of one.
                if (slice.bytes() > 0 &&
                    slice.bytes() + static_cast<int64_t>(view.atlas.pixels.size()) > TimeSlice::kMaxBytes) {
                    break;
                }
                publishSwitchedAtlas();
                if (runRowsHeld()) {
                    writeHeldRunRows();
                }
                done = true;
                break;
            }
            const auto [x0, y0] = view.chunks.front();
            view.chunks.pop_front();
            slice.addBytes(storeChunk(x0, y0, revision, missing));
            slice.stepDone();
        }
        return true;
    });
    if (done) {
        // Only now the core's copy: a refused slice leaves the switch whole.
        atlasImage = std::move(terrainSwitch_->atlas);
        terrainSwitch_.reset();
        heldRunRows_.reset();
        // Every chunk is stored anew, those a refused switch left too.
        if (markedTerrain_ && markedTerrain_->document == documentSerial_) {
            markedTerrain_->chunks.clear();
        }
    } else {
        jobs.pushFront(ContinueTerrainView{});
    }
}

void EditorCore::refuseSwitchWithoutRoom() {
    const StoreCheckpointer* checkpointer = store.checkpointer();
    if (checkpointer == nullptr || checkpointer->logCopied()) {
        return;
    }
    const int64_t room = storeRoomNow();
    if (room >= kTightStoreRoomBytes) {
        return;
    }
    // While the log's copy fits, the slices go into the store file's free
    // pages a copy at a time, as each waits for it.
    const auto pageBytes = store.select<int64_t>("pragma_page_size", {"page_size"}, sql::Query());
    if (pageBytes.empty() || room >= logCopyGrowthBytes(std::get<0>(pageBytes[0]))) {
        return;
    }
    const TerrainSwitch& view = *terrainSwitch_;
    const int64_t wanted = leastChunkRowsBytes(document_->file.terrain, view.chunks.size()) +
                           static_cast<int64_t>(view.atlas.pixels.size());
    if (room < wanted) {
        throw StoreError(SQLITE_FULL, "database or disk is full", "map_terrain");
    }
}

void EditorCore::publishSwitchedAtlas() {
    const MapTerrain& terrain = document_->file.terrain;
    writeWholeAtlas(terrainSwitch_->atlas);
    // Both revisions in one write: a reader takes the atlas and the chunks
    // stored for it together.
    store.update<MapRow>({{"atlas_revision", sql::Value(storeState.takeRevision())},
                          {"heights", sql::Value(sql::Blob(terrain.heights.begin(), terrain.heights.end()))},
                          {"terrain_revision", sql::Value(storeState.takeRevision())}},
                         sql::eq("id", sql::Value(1)));
}

void EditorCore::writeWholeAtlas(const qor_model::Image& atlas) {
    // A size without its pixels draws the ground black: never stored.
    if (!atlas.whole()) {
        throw std::logic_error("the terrain atlas to store has no pixels for its size");
    }
    store.update<MapTextureRow>({{"width", sql::Value(static_cast<int64_t>(atlas.width))},
                                 {"height", sql::Value(static_cast<int64_t>(atlas.height))},
                                 {"rgba", sql::Value(sql::BlobView{atlas.pixels})}},
                                sql::eq("name", sql::Value(std::string("terrain"))));
}

qor_model::Image EditorCore::storedAtlas() {
    qor_model::Image atlas;
    try {
        auto rows = store.select<int64_t, int64_t, sql::Blob>(
            "map_textures", {"width", "height", "rgba"},
            sql::Query(sql::eq("name", sql::Value(std::string("terrain")))));
        if (rows.size() == 1 && std::get<0>(rows[0]) == int64_t{atlasLayout.width} &&
            std::get<1>(rows[0]) == int64_t{atlasLayout.height}) {
            atlas.width = static_cast<uint32_t>(atlasLayout.width);
            atlas.height = static_cast<uint32_t>(atlasLayout.height);
            atlas.pixels = std::move(std::get<2>(rows[0]));
        }
    } catch (const std::exception&) {
        // Unread, the next change of the classes builds the atlas anew.
        atlas = {};
    }
    return atlas;
}

void EditorCore::writeAtlasCells(const std::vector<TerrainAtlasSlot>& slots) {
    std::vector<sql::BlobRange> ranges;
    for (const auto& [offset, length] : atlasCellBytes(slots, static_cast<int32_t>(atlasImage.width),
                                                       static_cast<int32_t>(atlasImage.height))) {
        ranges.push_back({offset, length});
    }
    const auto rows = store.select<int64_t, int64_t, int64_t>(
        "map_textures", {"id", "width", "height"},
        sql::Query(sql::eq("name", sql::Value(std::string("terrain")))));
    // The row keeps its size: its pages outside the cells are left as they are.
    const bool sameSize = rows.size() == 1 && std::get<1>(rows[0]) == int64_t{atlasImage.width} &&
                          std::get<2>(rows[0]) == int64_t{atlasImage.height};
    if (!sameSize ||
        !store.overwriteBlob("map_textures", "rgba", std::get<0>(rows[0]), atlasImage.pixels, ranges)) {
        writeWholeAtlas(atlasImage);
    }
}

}  // namespace qor_editor
