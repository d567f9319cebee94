#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "core/mapfile/map_terrain.h"
#include "core/terrain/terrain_atlas.h"
#include "core/terrain/terrain_chunks.h"

namespace qor_editor {

// A chunk as its map_terrain row stores it.
struct ChunkBytes {
    int32_t x = 0;
    int32_t y = 0;
    sql::Blob vertices;
    sql::Blob indices;
    sql::Blob impassableIndices;
};
ChunkBytes chunkBytes(const TerrainChunk& chunk);

// Builds an open's render chunks a few steps ahead of the step that stores
// each, on threads of its own: a big map's meshes are worked out beside the
// core's thread, which still takes them in order and alone writes the store.
// The terrain and the layout must stay unchanged and alive while it lives
// (an open's edits wait for its last step; the open owns it).
class ChunkBuildAhead {
public:
    ChunkBuildAhead(const MapTerrain& terrain, const TerrainAtlasLayout& layout,
                    std::vector<std::array<int32_t, 2>> origins, int threads, std::size_t ahead);
    // Stops the threads (each finishes the chunk it builds) and joins them.
    ~ChunkBuildAhead();
    ChunkBuildAhead(const ChunkBuildAhead&) = delete;
    ChunkBuildAhead& operator=(const ChunkBuildAhead&) = delete;

    // The chunk of origins[i] as stored bytes (made on the threads too), each
    // i taken once and in rising order; waits while it is still being built.
    // Throws what its build threw.
    ChunkBytes take(std::size_t i);

    // Threads worth starting for this many chunks: none below `worth` (a
    // small map's).
    static int threadsFor(std::size_t chunks, std::size_t worth = kChunksWorthThreads);
    // Below this many chunks a map builds them in a few tens of ms on the
    // core's thread; threads would only add their start.
    static constexpr std::size_t kChunksWorthThreads = 64;

private:
    struct Built {
        std::optional<ChunkBytes> chunk;
        std::exception_ptr failure;
    };
    void work();
    ChunkBytes buildAt(std::size_t i) const;

    const MapTerrain& terrain_;
    const TerrainAtlasLayout& layout_;
    const std::vector<std::array<int32_t, 2>> origins_;
    const std::size_t ahead_;
    std::vector<Built> built_;
    std::vector<bool> done_;
    std::size_t next_ = 0;   // the next index a thread starts
    std::size_t taken_ = 0;  // indices below this were taken
    bool stopping_ = false;
    std::mutex mutex_;
    std::condition_variable room_;   // a thread may start another chunk
    std::condition_variable ready_;  // a chunk was finished
    std::vector<std::thread> threads_;
};

}  // namespace qor_editor
