/*
 * Turns the bytes of a map into a MapFile. parseMap unwraps the data and walks the top-level
 * chunks, and readTopChunk picks a reader for each by its name. A ChunkError thrown inside a chunk
 * becomes a note and the walk goes on, so a damaged chunk costs its own data, not the whole map,
 * unless no heights are left at the end. HeightMapData has to come before BlendTileData, whose
 * decoder checks its cell count against the terrain already read. parseSidesList uses the same
 * sides reader on a lone chunk, but lets its errors reach the caller.
 */
#include <algorithm>
#include <cmath>

#include "core/gamedata/compressed_data.h"
#include "core/mapfile/cliff_rule.h"
#include "core/mapfile/map_file.h"
#include "core/mapfile/map_terrain_codec.h"

namespace qor_editor {

namespace {

// The counts are stored signed but compared as unsigned, so a negative one fails the same limit:
// -1 becomes 4294967295.
constexpr uint32_t maxSides = 1000;
constexpr uint32_t maxTeams = 100000;
// Further sides are still read, because the teams follow them in the chunk, but they are not
// stored.
constexpr std::size_t keptSides = 16;

// Reads one entry only to move past it. The fields have to match the stored layout exactly, since
// the next entry or side begins where this one stops.
void skipBuildListEntry(DataChunkReader& reader, uint16_t version) {
    reader.readAsciiString();
    reader.readAsciiString();
    for (int i = 0; i < 4; ++i) {
        reader.readReal();
    }
    reader.readByte();
    reader.readInt();
    if (version >= 3) {
        reader.readAsciiString();
        reader.readInt();
        reader.readByte();
        reader.readByte();
        reader.readByte();
    }
}

// Appends to what the map already holds, so a caller that wants to replace the sides has to pass a
// fresh MapFile.
void parseSides(DataChunkReader& reader, const DataChunkReader::Chunk& chunk, MapFile& map) {
    const auto sideCount = static_cast<uint32_t>(reader.readInt());
    if (sideCount > maxSides) {
        throw ChunkError("implausible side count");
    }
    for (uint32_t i = 0; i < sideCount; ++i) {
        MapSide side;
        side.properties = reader.readDict();
        side.buildListCount = reader.readInt();
        for (int32_t entry = 0; entry < side.buildListCount; ++entry) {
            skipBuildListEntry(reader, chunk.version);
        }
        if (map.sides.size() < keptSides) {
            map.sides.push_back(std::move(side));
        }
    }
    if (chunk.version >= 2) {
        const auto teamCount = static_cast<uint32_t>(reader.readInt());
        if (teamCount > maxTeams) {
            throw ChunkError("implausible team count");
        }
        for (uint32_t i = 0; i < teamCount; ++i) {
            map.teams.push_back(reader.readDict());
        }
    }
    // The depth outside the child chunks. Closing down to depth + 1 ends whatever a child's reader
    // left open, and closeChunk then ends the child itself.
    const std::size_t depth = reader.depth();
    DataChunkReader::Chunk child;
    while (reader.openChunk(child)) {
        // Once a script list is marked present, a second one is not merged into it but listed with
        // the unknown chunks.
        if (child.name == "PlayerScriptsList" && !map.scripts.present) {
            parseMapScripts(reader, child, map.scripts);
        } else {
            map.scripts.unknownChunks.push_back(UnknownScriptChunk{
                child.name, child.version, static_cast<uint32_t>(child.end - child.start)});
        }
        reader.closeChunksTo(depth + 1);
        reader.closeChunk();
    }
}

void readLight(DataChunkReader& reader, MapLight& light) {
    // The order of the pointers is the order of the reals in the file.
    float* fields[9] = {&light.ambientRed, &light.ambientGreen, &light.ambientBlue,
                        &light.diffuseRed, &light.diffuseGreen, &light.diffuseBlue,
                        &light.directionX, &light.directionY,   &light.directionZ};
    for (float* field : fields) {
        *field = reader.readReal();
    }
}

void readLighting(DataChunkReader& reader, uint16_t version, MapFile& map) {
    map.timeOfDay = reader.readInt();
    for (int i = 0; i < 4; ++i) {
        readLight(reader, map.terrainLights[i]);
        readLight(reader, map.objectLights[i]);
        // Further reals are stored after each pair of lights and have to be skipped to reach the
        // next pair: none in version 1, 18 in version 2 and 36 from version 3 on.
        const int extra = (version >= 2 ? 18 : 0) + (version >= 3 ? 18 : 0);
        for (int f = 0; f < extra; ++f) {
            reader.readReal();
        }
    }
    // The shadow colour may be absent; the field then keeps its default.
    if (reader.left() > 0) {
        map.shadowColour = reader.readInt();
    }
    map.hasLighting = true;
}

void readPolygons(DataChunkReader& reader, uint16_t version, MapFile& map) {
    map.polygonsVersion = version == 0 ? 1 : version;
    const int32_t count = reader.readInt();
    for (int32_t i = 0; i < count; ++i) {
        MapPolygon polygon;
        polygon.name = reader.readAsciiString();
        if (version >= 4) {
            polygon.layerName = reader.readAsciiString();
        }
        polygon.id = reader.readInt();
        if (version >= 2) {
            polygon.water = reader.readByte() != 0;
        }
        if (version >= 3) {
            polygon.river = reader.readByte() != 0;
            polygon.riverStart = reader.readInt();
        }
        const int32_t points = reader.readInt();
        // A point takes 12 bytes. The product is formed in 64 bits so that a huge count cannot
        // wrap past the check, which comes before the resize allocates anything.
        if (points < 0 || static_cast<uint64_t>(points) * 12 > reader.left()) {
            throw ChunkError("polygon " + polygon.name + " has an implausible point count");
        }
        polygon.points.resize(static_cast<std::size_t>(points));
        for (MapPolygonPoint& point : polygon.points) {
            point.x = reader.readInt();
            point.y = reader.readInt();
            point.z = reader.readInt();
        }
        // A polygon with fewer than two points is dropped only after all its bytes are read, so
        // the next one still starts in the right place.
        if (points >= 2) {
            map.polygons.push_back(std::move(polygon));
        }
    }
}

void readObjects(DataChunkReader& reader, uint16_t version, MapFile& map) {
    // Version 0 is recorded as 1, because readTopChunk takes objectsVersion 0 to mean that no
    // ObjectsList has been read.
    map.objectsVersion = version == 0 ? 1 : version;
    const std::size_t depth = reader.depth();
    DataChunkReader::Chunk child;
    while (reader.openChunk(child)) {
        const std::size_t index = map.objectChunks.size();
        // Every child gets an entry, whether or not it becomes an object, so chunkIndex counts
        // chunks and can differ from the position in map.objects. The recorded range starts 10
        // bytes before the body: a body from 100 to 180 is kept as 90 to 180.
        map.objectChunks.push_back({child.name, child.version, child.start - 10, child.end});
        if (child.name == "Object") {
            MapObject object;
            object.x = reader.readReal();
            object.y = reader.readReal();
            object.z = reader.readReal();
            // The stored z is read in every version to keep the position right, but counts only
            // from version 3 on.
            if (child.version < 3) {
                object.z = 0;
            }
            object.angle = reader.readReal();
            object.flags = reader.readInt();
            object.templateName = reader.readAsciiString();
            if (child.version >= 2) {
                object.properties = reader.readDict();
            }
            object.chunkIndex = index;
            if (isPlausibleObjectHeight(object.z)) {
                map.objects.push_back(std::move(object));
            }
        }
        reader.closeChunksTo(depth + 1);
        reader.closeChunk();
    }
}

void readLinks(DataChunkReader& reader, MapFile& map) {
    const int32_t count = reader.readInt();
    // A link takes 8 bytes, so the count is checked against the bytes left before anything is
    // reserved.
    if (count < 0 || static_cast<uint64_t>(count) * 8 > reader.left()) {
        throw ChunkError("implausible waypoint link count");
    }
    map.links.reserve(map.links.size() + static_cast<std::size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const int32_t from = reader.readInt();
        const int32_t to = reader.readInt();
        map.links.emplace_back(from, to);
    }
}

// Reads one top-level body by name; true when it is a chunk whose unread
// bytes are worth a note.
bool readTopChunk(DataChunkReader& reader, const DataChunkReader::Chunk& chunk, MapFile& map) {
    const TerrainDecoder decoder;
    if (chunk.name == "HeightMapData") {
        decoder.decodeHeightMapData(reader, chunk.version, map.terrain);
    } else if (chunk.name == "BlendTileData") {
        decoder.decodeBlendTileData(reader, chunk.version, map.terrain, map.notes);
    } else if (chunk.name == "WorldInfo") {
        map.worldInfo = reader.readDict();
    } else if (chunk.name == "SidesList") {
        parseSides(reader, chunk, map);
        return false;
    } else if (chunk.name == "GlobalLighting") {
        readLighting(reader, chunk.version, map);
    } else if (chunk.name == "PolygonTriggers") {
        readPolygons(reader, chunk.version, map);
    } else if (chunk.name == "ObjectsList") {
        // Only the first ObjectsList is read. A later one still returns true, so its unread bytes
        // end up in a note.
        if (map.objectsVersion == 0) {
            readObjects(reader, chunk.version, map);
        }
    } else if (chunk.name == "WaypointsList") {
        readLinks(reader, map);
    } else {
        return false;
    }
    return true;
}

// A later HeightMapData may resize the terrain under tiles read for the
// earlier size. Read on, such tables would index past the heights, so they go
// with a note and the map opens as one without tiles.
void dropTilesOfAnotherSize(MapFile& map) {
    MapTerrain& terrain = map.terrain;
    const auto samples = static_cast<std::size_t>(std::max(terrain.width, 0)) *
                         static_cast<std::size_t>(std::max(terrain.height, 0));
    const auto cliffBytes = static_cast<std::size_t>(std::max(terrain.height, 0)) *
                            static_cast<std::size_t>(CliffRule::rowBytes(terrain));
    // An empty table passes, as a map may have no tiles at all; the last condition below catches a
    // tile version without tile indexes.
    auto fits = [](std::size_t size, std::size_t expected) { return size == 0 || size == expected; };
    const bool fitting = fits(terrain.tileIndexes.size(), samples) &&
                         fits(terrain.blendTileIndexes.size(), samples) &&
                         fits(terrain.extraBlendIndexes.size(), samples) &&
                         fits(terrain.cliffInfoIndexes.size(), samples) &&
                         fits(terrain.cellCliffState.size(), cliffBytes) &&
                         (terrain.blendTileVersion == 0 || !terrain.tileIndexes.empty());
    if (fitting) {
        return;
    }
    map.notes.push_back("BlendTileData: tile data size does not match the height map");
    // Version 0 is the mark for a map without tiles, and parseMap tests it right after this call.
    terrain.blendTileVersion = 0;
    terrain.tileIndexes.clear();
    terrain.blendTileIndexes.clear();
    terrain.extraBlendIndexes.clear();
    terrain.cliffInfoIndexes.clear();
    terrain.cellCliffState.clear();
}

}  // namespace

// Both limits are included. NaN fails the comparisons, so readObjects drops an object with such a
// height.
bool isPlausibleObjectHeight(float z) {
    return z >= -1000.0f && z <= 1593.75f;
}

float groundHeight(const MapFile& map, float x, float y) {
    return groundHeight(map.terrain, x, y);
}

bool parseMap(std::string_view data, MapFile& map, std::string& error) {
    // Unwrap before the reset: the bytes may belong to the map being replaced.
    std::string plain;
    const bool unwrapped = decompressGameData(data, plain, error);
    // The reset comes before the failure return, so a failed unwrap leaves an empty map, not the
    // old one.
    map = MapFile{};
    if (!unwrapped) {
        return false;
    }
    DataChunkReader reader(plain);
    map.chunksStart = reader.firstChunkPosition();
    map.names = reader.names();
    DataChunkReader::Chunk chunk;
    while (reader.openChunk(chunk)) {
        const std::size_t depth = reader.depth() - 1;
        map.chunkNames.push_back(chunk.name);
        map.chunks.push_back({chunk.name, chunk.version, chunk.start - 10, chunk.end});
        try {
            // The bytes left are counted only when the reader is back at this chunk's own level;
            // inside a child they would be the child's.
            if (readTopChunk(reader, chunk, map) && reader.depth() == depth + 1 && reader.left() != 0) {
                map.notes.push_back(chunk.name + ": " + std::to_string(reader.left()) + " bytes not read");
            }
        } catch (const ChunkError& failure) {
            map.notes.push_back(chunk.name + ": " + failure.what());
            // A failed decode can leave old and new values mixed. Empty heights make later tile
            // data fail its size check and the parse fail at the end, unless another HeightMapData
            // succeeds.
            if (chunk.name == "HeightMapData") {
                map.terrain.heights.clear();
            } else if (chunk.name == "BlendTileData") {
                map.terrain.blendTileVersion = 0;
            }
        }
        // This also runs after a failure, when nested chunks may still be open, so that the next
        // openChunk finds the following top-level chunk.
        reader.closeChunksTo(depth + 1);
        reader.closeChunk();
    }
    if (map.terrain.heights.empty()) {
        error = "the map has no height map";
        return false;
    }
    dropTilesOfAnotherSize(map);
    // The reader was built on plain, so the move has to wait until all reading is done.
    map.bytes = std::move(plain);
    if (map.terrain.blendTileVersion == 0) {
        map.notes.push_back("no terrain tiles (BlendTileData)");
    }
    return true;
}

void parseSidesList(std::string_view data, MapFile& map) {
    DataChunkReader reader(data);
    DataChunkReader::Chunk chunk;
    if (!reader.openChunk(chunk) || chunk.name != "SidesList") {
        throw ChunkError("not a SidesList chunk");
    }
    // Parsing into a separate MapFile leaves the map untouched when parseSides throws, and keeps
    // the new sides and teams from being added to the old ones.
    MapFile fresh;
    parseSides(reader, chunk, fresh);
    map.sides = std::move(fresh.sides);
    map.teams = std::move(fresh.teams);
    map.scripts = std::move(fresh.scripts);
}

}  // namespace qor_editor
