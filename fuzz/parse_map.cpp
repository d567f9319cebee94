// The game map reader over arbitrary bytes: a clean ChunkError or a false
// result, never a crash; a map that reads saves back to exactly its bytes.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/gamedata/compressed_data.h"
#include "core/mapfile/map_file.h"
#include "core/mapfile/map_terrain_codec.h"
#include "core/mapfile/map_writer.h"

namespace {

using namespace qor_editor;

// Fails the run unless saveMap gives back map.bytes exactly. The current and the opened values in
// the save source are the same objects and terrainEdited is false, so the source describes a map
// without edits.
void saveUnchanged(const MapFile& map) {
    const MapNameTable names(map.names);
    std::vector<MapSaveObject> objects;
    for (const MapChunkSpan& span : map.objectChunks) {
        // Each view covers the whole span of an object and points into map.bytes, so map must not
        // change while objects is in use.
        objects.push_back(
            {std::string_view(map.bytes).substr(span.start, span.end - span.start), false, nullptr});
    }
    std::string sides;
    for (const MapChunkSpan& span : map.chunks) {
        if (span.name == "SidesList") {
            // Unlike the object spans above, this drops the first 10 bytes: a span from 100 to 150
            // gives the 40 bytes from 110. Without a SidesList chunk, sides stays empty.
            sides = map.bytes.substr(span.start + 10, span.end - span.start - 10);
            break;
        }
    }
    const std::set<std::string> sidesNames;
    const MapSaveSource source{.file = map,
                               .names = names,
                               .objects = objects,
                               .links = map.links,
                               .openedPolygons = map.polygons,
                               .openedWorldInfo = map.worldInfo,
                               .sidesList = sides,
                               .openedSidesList = sides,
                               .sidesListNames = sidesNames,
                               .terrainEdited = false,
                               .terrain = map.terrain};
    if (saveMap(source) != map.bytes) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // Wrapped data may declare up to 256 MiB of output; the decompressor has
    // its own target, so huge claims are not worth a run here.
    if (isCompressedGameData(bytes)) {
        // Little-endian. The casts come before the shifts because a byte of 0x80 or more shifted
        // by 24 does not fit an int. Bytes 00 00 00 01 give 16777216, which still runs; 01 00 00
        // 01 is one more and is skipped.
        const uint32_t declared = uint32_t{data[4]} | (uint32_t{data[5]} << 8) | (uint32_t{data[6]} << 16) |
                                  (uint32_t{data[7]} << 24);
        if (declared > (1u << 24)) {
            return 0;
        }
    }
    MapFile map;
    std::string error;
    try {
        if (!parseMap(bytes, map, error)) {
            // A refusal by return value has to say why, so an empty message counts as a failure.
            if (error.empty()) {
                std::abort();
            }
            return 0;
        }
    } catch (const ChunkError&) {
        return 0;
    }
    // The checks from here on are outside the try, so even a ChunkError escapes and fails the run.
    saveUnchanged(map);
    const MapTerrain& terrain = map.terrain;
    for (const MapObject& object : map.objects) {
        (void)groundHeight(terrain, object.x, object.y);
    }
    (void)groundHeight(terrain, -1e30f, 1e30f);
    // A re-encoded terrain must read back as itself.
    MapTerrain copy = terrain;
    const TerrainEncoder encoder;
    const std::string heights = encoder.encodeHeightMapData(copy);
    DataChunkReader::Chunk chunk;
    std::map<uint32_t, std::string> table = {{1, "HeightMapData"}};
    // The version 4 written here and the 4 passed to decodeHeightMapData have to agree, as the
    // decoder takes the version as an argument.
    const std::string file = SingleChunkFile{}.make(table, "HeightMapData", 4, heights);
    DataChunkReader reader(file);
    reader.openChunk(chunk);
    MapTerrain back;
    TerrainDecoder{}.decodeHeightMapData(reader, 4, back);
    if (back.heights != terrain.heights || back.width != terrain.width) {
        std::abort();
    }
    return 0;
}
