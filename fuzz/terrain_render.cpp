// Render data of whatever terrain the map reader accepts: the atlas, every
// chunk of the grid and the terrain rows build without a crash, every index
// names a vertex of its chunk, and each cell gives four vertices.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/gamedata/compressed_data.h"
#include "core/gamedata/game_files.h"
#include "core/mapfile/map_file.h"
#include "core/terrain/terrain_atlas.h"
#include "core/terrain/terrain_chunks.h"
#include "core/terrain/terrain_error.h"
#include "core/terrain/terrain_publisher.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qor_editor;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (isCompressedGameData(bytes)) {
        return 0;  // the decompressor has a target of its own
    }
    MapFile map;
    std::string error;
    try {
        if (!parseMap(bytes, map, error)) {
            return 0;
        }
    } catch (const ChunkError&) {
        return 0;
    }
    const MapTerrain& terrain = map.terrain;
    // Built once and shared by all runs; being const and empty of setup here, it carries nothing
    // from one input to the next.
    static const GameFiles noGame;
    try {
        const TerrainAtlas atlas = TerrainAtlasBuilder().build(terrain, noGame);
        // Four bytes per pixel, widened to size_t first so that the product is not computed in 32
        // bits. The layout has one slot more than there are texture classes: 3 classes need 4
        // slots.
        if (atlas.image.pixels.size() != static_cast<size_t>(atlas.image.width) * atlas.image.height * 4 ||
            atlas.layout.slots.size() != terrain.textureClasses.size() + 1) {
            std::abort();
        }
        int32_t missing = 0;
        size_t vertices = 0;
        // In 64 bits the step past the last chunk cannot overflow. A height of 0 or 1 gives a
        // bound of -1 or 0, so the loop does not run.
        for (int64_t y = 0; y < int64_t{terrain.height} - 1; y += TerrainChunkBuilder::chunkCells) {
            for (int64_t x = 0; x < int64_t{terrain.width} - 1; x += TerrainChunkBuilder::chunkCells) {
                const TerrainChunk chunk = TerrainChunkBuilder().build(
                    terrain, atlas.layout, static_cast<int32_t>(x), static_cast<int32_t>(y), missing);
                // An index counts from the start of its own chunk, so it is checked against this
                // chunk's vertices and not the running total.
                for (uint32_t index : chunk.indices) {
                    if (index >= chunk.vertices.size()) {
                        std::abort();
                    }
                }
                // Pins the packed size of a vertex at 56 bytes.
                if (vertexBytes(chunk.vertices).size() != chunk.vertices.size() * 56) {
                    std::abort();
                }
                vertices += chunk.vertices.size();
            }
        }
        // A terrain of 5 by 4 samples has 4 * 3 cells and so 48 vertices over all chunks. The
        // guard matters because a width of 0 would turn -1 into a huge size_t.
        if (terrain.width >= 2 && terrain.height >= 2 &&
            vertices !=
                static_cast<size_t>(terrain.width - 1) * static_cast<size_t>(terrain.height - 1) * 4) {
            std::abort();
        }
        (void)TerrainPublisher::dataRow(terrain);
        (void)TerrainPublisher::classRows(terrain);
    } catch (const TerrainError&) {
        return 0;
    }
    return 0;
}
