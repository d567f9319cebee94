/*
 * Converts the height map and tile chunks between their stored bytes and MapTerrain, and works out
 * the ground height at a world point. The decoder brings the stored versions to one form in
 * memory: missing index layers become zeros, missing cliff bits are computed from the heights, and
 * the oldest height maps are halved. decodeHeightMapData has to run first, since the tile tables
 * are sized and partly computed from its result. The encoder writes one fixed layout whatever
 * version was read. Indexes zeroed by the decoder travel in the repairs list, from which the
 * encoder puts the stored values back.
 */
#include "core/mapfile/map_terrain_codec.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/mapfile/cliff_rule.h"

namespace qor_editor {

namespace {

// The two limits work together: at 8192 samples on one side, maxSamples leaves at most 2048 for
// the other.
constexpr int32_t maxSide = 8192;
constexpr int64_t maxSamples = 16777216;
constexpr uint32_t maxTableEntries = 100000;
constexpr uint32_t maxClasses = 1000;
// Closes each stored blend tile. The size of an entry depends on the version, so a mismatch shows
// that reading has lost its place.
constexpr int32_t blendTileEndMarker = 0x7ADA0000;

std::vector<uint8_t> readByteVector(DataChunkReader& reader, std::size_t n) {
    std::string_view bytes = reader.viewBytes(n);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::vector<int16_t> readShortVector(DataChunkReader& reader, std::size_t n) {
    // The byte check comes first, so a count never allocates beyond the chunk.
    std::string_view bytes = reader.viewBytes(n * 2);
    std::vector<int16_t> values(n);
    for (std::size_t i = 0; i < n; ++i) {
        // The low byte comes first. Going through unsigned char keeps a byte of 0x80 or more from
        // being sign-extended into the other half: FE FF gives 0xFFFE, which is -2.
        const auto lo = static_cast<unsigned char>(bytes[2 * i]);
        const auto hi = static_cast<unsigned char>(bytes[2 * i + 1]);
        values[i] = static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
    }
    return values;
}

// Texture classes carry keptValue and edge classes do not, so a wrong flag would shift every field
// that follows by four bytes.
MapTextureClass readClass(DataChunkReader& reader, bool withKeptValue) {
    MapTextureClass textureClass;
    textureClass.firstTile = reader.readInt();
    textureClass.numTiles = reader.readInt();
    textureClass.width = reader.readInt();
    if (withKeptValue) {
        textureClass.keptValue = reader.readInt();
    }
    textureClass.name = reader.readAsciiString();
    return textureClass;
}

// Zeroes each index that does not point into a table of count entries and records its old value
// and place. With 5 entries, 4 stays, while 5 and -1 are replaced. Index 0 is left alone even when
// the table is empty.
void repairLayer(std::vector<int16_t>& indexes, std::size_t count, TerrainCellLayer kind,
                 std::vector<TerrainIndexRepair>& repairs) {
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        const int16_t value = indexes[i];
        // The sign is tested before the cast, which would turn a negative value into a huge one.
        if (value != 0 && (value < 0 || static_cast<std::size_t>(value) >= count)) {
            repairs.push_back({kind, i, value});
            indexes[i] = 0;
        }
    }
}

// The inverse of readShortVector: -2 is written as FE FF.
void putShorts(std::string& out, const std::vector<int16_t>& values) {
    const std::size_t at = out.size();
    out.resize(at + values.size() * 2);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto v = static_cast<uint16_t>(values[i]);
        out[at + 2 * i] = static_cast<char>(v & 0xFF);
        out[at + 2 * i + 1] = static_cast<char>(v >> 8);
    }
}

// The length is stored in 16 bits. Without the check, a text of 65536 bytes would get the length 0
// and its bytes would be read as the fields after it.
void putAscii(std::string& out, const std::string& text) {
    if (text.size() > 0xFFFF) {
        throw std::length_error("a chunk string is at most 65535 bytes");
    }
    chunk_bytes::putU16(out, static_cast<uint16_t>(text.size()));
    out.append(text);
}

// Counts are stored as signed 32-bit integers; a larger size throws instead of wrapping to a wrong
// count.
int32_t countOf(std::size_t size) {
    if (size > static_cast<std::size_t>(INT32_MAX)) {
        throw std::length_error("a terrain table is too large to store");
    }
    return static_cast<int32_t>(size);
}

}  // namespace

// The size is assigned only after the heights have been read, but the version and boundaries
// change earlier. After a throw the terrain may therefore mix old and new parts, and parseMap
// clears the heights.
void TerrainDecoder::decodeHeightMapData(DataChunkReader& reader, uint16_t version,
                                         MapTerrain& terrain) const {
    terrain.heightMapVersion = version;
    const int32_t width = reader.readInt();
    const int32_t height = reader.readInt();
    const int32_t border = version >= 3 ? reader.readInt() : 0;
    // The border limit leaves at least one sample between the two borders: a width of 101 allows a
    // border of 50, and 101 - 2 * 50 is 1. The sides are checked before their product.
    if (width < 1 || width > maxSide || height < 1 || height > maxSide ||
        static_cast<int64_t>(width) * height > maxSamples || border < 0 || border > (width - 1) / 2 ||
        border > (height - 1) / 2) {
        throw ChunkError("implausible map size");
    }
    terrain.boundaries.clear();
    if (version >= 4) {
        const int32_t count = reader.readInt();
        // A boundary is two integers, 8 bytes, so this bounds the count by the bytes left before
        // reserve allocates.
        if (count < 0 || static_cast<uint64_t>(count) * 8 > reader.left()) {
            throw ChunkError("implausible boundary count");
        }
        terrain.boundaries.reserve(static_cast<std::size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            const int32_t x = reader.readInt();
            const int32_t y = reader.readInt();
            terrain.boundaries.emplace_back(x, y);
        }
    } else {
        // Older versions store no boundaries, so a single one is made from the size inside the
        // border: width 120 with border 10 gives 100.
        terrain.boundaries.emplace_back(width - 2 * border, height - 2 * border);
    }
    const int32_t samples = reader.readInt();
    // The file repeats the number of samples. It has to agree with the size, because rows are
    // found later by multiplying with the width.
    if (static_cast<int64_t>(samples) != static_cast<int64_t>(width) * height) {
        throw ChunkError("height data size does not match the map size");
    }
    terrain.heights = readByteVector(reader, static_cast<std::size_t>(samples));
    terrain.width = width;
    terrain.height = height;
    terrain.border = border;
    if (version == 1) {
        // Version 1 stores twice the resolution; every other sample is kept.
        const int32_t newWidth = (width + 1) / 2;
        const int32_t newHeight = (height + 1) / 2;
        // Odd sizes round up, so the last sample is kept: width 5 becomes 3 and takes columns 0, 2
        // and 4, while width 4 becomes 2 and takes 0 and 2. The source index never passes the
        // stored row.
        std::vector<uint8_t> halved(static_cast<std::size_t>(newWidth) * newHeight);
        for (int32_t r = 0; r < newHeight; ++r) {
            for (int32_t c = 0; c < newWidth; ++c) {
                halved[static_cast<std::size_t>(r) * newWidth + c] =
                    terrain.heights[static_cast<std::size_t>(2 * r) * width + 2 * c];
            }
        }
        terrain.heights = std::move(halved);
        terrain.width = newWidth;
        terrain.height = newHeight;
    }
}

// Reads the index layers, the cliff bits, the table counts and then the tables, in stored order. A
// throw can leave some of them filled with blendTileVersion already set, so the caller has to mark
// the tiles as absent, as parseMap does.
void TerrainDecoder::decodeBlendTileData(DataChunkReader& reader, uint16_t version, MapTerrain& terrain,
                                         std::vector<std::string>& warnings) const {
    const int32_t cells = reader.readInt();
    const int64_t n64 = static_cast<int64_t>(terrain.width) * terrain.height;
    // A negative cell count fails here too, since the product is positive by then, which makes the
    // cast to size_t below valid.
    if (terrain.heights.empty() || terrain.width < 1 || terrain.height < 1 || cells != n64 ||
        terrain.heights.size() != static_cast<uint64_t>(n64)) {
        throw ChunkError("tile data size does not match the height map");
    }
    terrain.blendTileVersion = version;
    const auto n = static_cast<std::size_t>(cells);
    terrain.tileIndexes = readShortVector(reader, n);
    terrain.blendTileIndexes = readShortVector(reader, n);
    // A layer the version lacks becomes all zeros instead of empty, so all four layers have one
    // entry per sample and can be indexed alike.
    terrain.extraBlendIndexes = version >= 6 ? readShortVector(reader, n) : std::vector<int16_t>(n, 0);
    terrain.cliffInfoIndexes = version >= 5 ? readShortVector(reader, n) : std::vector<int16_t>(n, 0);

    const std::size_t width = static_cast<std::size_t>(terrain.width);
    const std::size_t height = static_cast<std::size_t>(terrain.height);
    const std::size_t rowBytes = static_cast<std::size_t>(CliffRule::rowBytes(terrain));
    if (version >= 8) {
        terrain.cellCliffState = readByteVector(reader, height * rowBytes);
    } else if (version == 7) {
        // Version 7 rows are one byte short for some widths; the missing
        // columns come from the heights.
        const std::size_t storedRow = (width + 1) / 8;
        std::string_view stored = reader.viewBytes(height * storedRow);
        // The rows are widened from storedRow to rowBytes, so they are copied one by one at
        // different strides. The zero fill leaves the bits of a missing last byte clear.
        terrain.cellCliffState.assign(height * rowBytes, 0);
        for (std::size_t r = 0; r < height; ++r) {
            std::memcpy(terrain.cellCliffState.data() + r * rowBytes, stored.data() + r * storedRow,
                        storedRow);
        }
        // At width 100 a stored row has 101 / 8 = 12 bytes where 13 are needed, so columns 96 to
        // 98 are computed. At width 96 both are 12 and the inner loop does nothing. A cell needs
        // the samples after it, so x and y stop at size - 2.
        for (int32_t y = 0; y <= terrain.height - 2; ++y) {
            for (auto x = static_cast<int32_t>(storedRow * 8); x <= terrain.width - 2; ++x) {
                CliffRule::setCellCliffFlagFromHeights(terrain, x, y);
            }
        }
    } else {
        // Before version 7 no cliff bits are stored, so all of them come from the heights.
        terrain.cellCliffState.assign(height * rowBytes, 0);
        CliffRule::initCliffFlagsFromHeights(terrain);
    }

    terrain.bitmapTileCount = reader.readInt();
    const auto blendCount = static_cast<uint32_t>(reader.readInt());
    // Before version 5 there is no cliff count in the file; 1 stands for the placeholder entry
    // alone.
    const auto cliffCount = version >= 5 ? static_cast<uint32_t>(reader.readInt()) : 1u;
    const auto classCount = static_cast<uint32_t>(reader.readInt());
    // A negative count has become a huge unsigned one and fails here as well.
    if (blendCount > maxTableEntries || cliffCount > maxTableEntries || classCount > maxClasses) {
        throw ChunkError("implausible tile counts");
    }
    terrain.textureClasses.clear();
    for (uint32_t i = 0; i < classCount; ++i) {
        terrain.textureClasses.push_back(readClass(reader, true));
    }
    // Reset outside the version test, so an older chunk does not keep edge data from an earlier
    // decode.
    terrain.edgeTileCount = 0;
    terrain.edgeClasses.clear();
    if (version >= 4) {
        terrain.edgeTileCount = reader.readInt();
        const auto edgeCount = static_cast<uint32_t>(reader.readInt());
        if (edgeCount > maxClasses) {
            throw ChunkError("implausible edge class count");
        }
        for (uint32_t i = 0; i < edgeCount; ++i) {
            terrain.edgeClasses.push_back(readClass(reader, false));
        }
    }

    terrain.blendTiles.clear();
    if (blendCount >= 1) {
        // An entry is 18 bytes from version 4 on, 14 in version 3 and 13 before that.
        const std::size_t entryBytes = 4 + 5 + (version >= 3 ? 1 : 0) + (version >= 4 ? 4 : 0) + 4;
        // Memory is reserved only when the bytes left could hold the whole table. Otherwise the
        // table grows entry by entry, so a false count does not cause a large allocation up front.
        if ((blendCount - 1) * entryBytes <= reader.left()) {
            terrain.blendTiles.reserve(blendCount);
        }
        terrain.blendTiles.push_back(MapBlendTile{});
        // The count includes the placeholder, so a count of 3 means two stored entries, and a
        // count of 0 leaves the table empty.
        for (uint32_t i = 1; i < blendCount; ++i) {
            MapBlendTile tile;
            tile.blendIndex = reader.readInt();
            tile.horizontal = reader.readByte();
            tile.vertical = reader.readByte();
            tile.rightDiagonal = reader.readByte();
            tile.leftDiagonal = reader.readByte();
            tile.inverted = reader.readByte();
            tile.longDiagonal = version >= 3 ? reader.readByte() : 0;
            tile.customEdgeClass = version >= 4 ? reader.readInt() : -1;
            if (reader.readInt() != blendTileEndMarker) {
                throw ChunkError("blend tile " + std::to_string(i) + " has no end marker");
            }
            terrain.blendTiles.push_back(tile);
        }
    }
    terrain.cliffInfos.clear();
    if (cliffCount >= 1) {
        terrain.cliffInfos.push_back(MapCliffInfo{});
        if (version >= 5) {
            // A cliff entry is 38 bytes: one integer, eight reals and two single bytes.
            if ((cliffCount - 1) * std::size_t{38} <= reader.left()) {
                terrain.cliffInfos.reserve(cliffCount);
            }
            for (uint32_t i = 1; i < cliffCount; ++i) {
                MapCliffInfo info;
                info.tileIndex = reader.readInt();
                info.u0 = reader.readReal();
                info.v0 = reader.readReal();
                info.u1 = reader.readReal();
                info.v1 = reader.readReal();
                info.u2 = reader.readReal();
                info.v2 = reader.readReal();
                info.u3 = reader.readReal();
                info.v3 = reader.readReal();
                info.diagonalFlip = reader.readByte();
                info.extraFlag = reader.readByte();
                terrain.cliffInfos.push_back(info);
            }
        }
    }

    // This has to wait until both tables are read, because their sizes are the limits. The blend
    // and extra blend layers both point into blendTiles.
    terrain.repairs.clear();
    repairLayer(terrain.cliffInfoIndexes, terrain.cliffInfos.size(), TerrainCellLayer::cliffInfoIndex,
                terrain.repairs);
    repairLayer(terrain.blendTileIndexes, terrain.blendTiles.size(), TerrainCellLayer::blendIndex,
                terrain.repairs);
    repairLayer(terrain.extraBlendIndexes, terrain.blendTiles.size(), TerrainCellLayer::extraBlendIndex,
                terrain.repairs);
    if (!terrain.repairs.empty()) {
        warnings.push_back("BlendTileData: " + std::to_string(terrain.repairs.size()) +
                           " blend or cliff indices out of range");
    }
}

// Writes the chunk body with a border and a boundary list, which the decoder reads that way from
// version 4 on.
std::string TerrainEncoder::encodeHeightMapData(const MapTerrain& terrain) const {
    std::string out;
    // The 20 bytes are the five integers around the lists: width, height, border and the two
    // counts.
    out.reserve(terrain.boundaries.size() * 8 + terrain.heights.size() + 20);
    chunk_bytes::putI32(out, terrain.width);
    chunk_bytes::putI32(out, terrain.height);
    chunk_bytes::putI32(out, terrain.border);
    chunk_bytes::putI32(out, countOf(terrain.boundaries.size()));
    for (const auto& [x, y] : terrain.boundaries) {
        chunk_bytes::putI32(out, x);
        chunk_bytes::putI32(out, y);
    }
    chunk_bytes::putI32(out, countOf(terrain.heights.size()));
    out.append(reinterpret_cast<const char*>(terrain.heights.data()), terrain.heights.size());
    return out;
}

// Writes the tile layout that the decoder reads from version 8 on, with all four layers, full
// cliff rows and edge classes. The order of the fields has to stay in step with
// decodeBlendTileData.
std::string TerrainEncoder::encodeBlendTileData(const MapTerrain& terrain) const {
    // The stored values are put back into copies, so the terrain in memory keeps its valid
    // indexes.
    std::vector<int16_t> blend = terrain.blendTileIndexes;
    std::vector<int16_t> extra = terrain.extraBlendIndexes;
    std::vector<int16_t> cliff = terrain.cliffInfoIndexes;
    for (const TerrainIndexRepair& repair : terrain.repairs) {
        std::vector<int16_t>& layer = repair.kind == TerrainCellLayer::blendIndex        ? blend
                                      : repair.kind == TerrainCellLayer::extraBlendIndex ? extra
                                                                                         : cliff;
        // A repair overrides whatever the layer now holds at that place, so an edit of such a cell
        // is lost unless its repair is removed. An index beyond the layer throws
        // std::out_of_range.
        layer.at(repair.index) = repair.value;
    }
    std::string out;
    out.reserve(terrain.tileIndexes.size() * 8 + terrain.cellCliffState.size() + 4100);
    // This one count covers the four layers, so they must all have the size of tileIndexes or the
    // reader would lose its place.
    chunk_bytes::putI32(out, countOf(terrain.tileIndexes.size()));
    putShorts(out, terrain.tileIndexes);
    putShorts(out, blend);
    putShorts(out, extra);
    putShorts(out, cliff);
    out.append(reinterpret_cast<const char*>(terrain.cellCliffState.data()), terrain.cellCliffState.size());
    chunk_bytes::putI32(out, terrain.bitmapTileCount);
    // Both table counts include the placeholder, which the loops below skip by starting at 1.
    chunk_bytes::putI32(out, countOf(terrain.blendTiles.size()));
    chunk_bytes::putI32(out, countOf(terrain.cliffInfos.size()));
    chunk_bytes::putI32(out, countOf(terrain.textureClasses.size()));
    for (const MapTextureClass& c : terrain.textureClasses) {
        chunk_bytes::putI32(out, c.firstTile);
        chunk_bytes::putI32(out, c.numTiles);
        chunk_bytes::putI32(out, c.width);
        chunk_bytes::putI32(out, c.keptValue);
        putAscii(out, c.name);
    }
    chunk_bytes::putI32(out, terrain.edgeTileCount);
    chunk_bytes::putI32(out, countOf(terrain.edgeClasses.size()));
    for (const MapTextureClass& c : terrain.edgeClasses) {
        chunk_bytes::putI32(out, c.firstTile);
        chunk_bytes::putI32(out, c.numTiles);
        chunk_bytes::putI32(out, c.width);
        putAscii(out, c.name);
    }
    for (std::size_t i = 1; i < terrain.blendTiles.size(); ++i) {
        const MapBlendTile& t = terrain.blendTiles[i];
        chunk_bytes::putI32(out, t.blendIndex);
        // The order is that of the readByte calls in decodeBlendTileData.
        const uint8_t flags[6] = {t.horizontal,   t.vertical, t.rightDiagonal,
                                  t.leftDiagonal, t.inverted, t.longDiagonal};
        out.append(reinterpret_cast<const char*>(flags), 6);
        chunk_bytes::putI32(out, t.customEdgeClass);
        chunk_bytes::putI32(out, blendTileEndMarker);
    }
    for (std::size_t i = 1; i < terrain.cliffInfos.size(); ++i) {
        const MapCliffInfo& c = terrain.cliffInfos[i];
        chunk_bytes::putI32(out, c.tileIndex);
        for (float f : {c.u0, c.v0, c.u1, c.v1, c.u2, c.v2, c.u3, c.v3}) {
            chunk_bytes::putF32(out, f);
        }
        out.push_back(static_cast<char>(c.diagonalFlip));
        out.push_back(static_cast<char>(c.extraFlag));
    }
    return out;
}

// Blends the four samples around the point. A point off the map gets the height of the nearest
// edge, and NaN or a terrain without enough heights gives 0.
float groundHeight(const MapTerrain& terrain, float x, float y) {
    const int64_t width = terrain.width;
    const int64_t height = terrain.height;
    if (terrain.heights.empty() || width < 1 || height < 1 ||
        terrain.heights.size() < static_cast<uint64_t>(width * height) || std::isnan(x) || std::isnan(y)) {
        return 0.0f;
    }
    // Clamping before truncation keeps infinities and huge values off the
    // integer conversion.
    const float gx = std::clamp(x / sampleSpacing + static_cast<float>(terrain.border), 0.0f,
                                static_cast<float>(width - 1));
    const float gy = std::clamp(y / sampleSpacing + static_cast<float>(terrain.border), 0.0f,
                                static_cast<float>(height - 1));
    if (std::isnan(gx) || std::isnan(gy)) {
        return 0.0f;
    }
    // The cell index stops at width - 2, so the last column is the far side of the last cell: at
    // width 100, gx 99 gives ix 98 and tx 1. With width 1, ix and ix1 are both 0.
    const int64_t ix = std::min<int64_t>(std::max<int64_t>(width - 2, 0), static_cast<int64_t>(gx));
    const int64_t iy = std::min<int64_t>(std::max<int64_t>(height - 2, 0), static_cast<int64_t>(gy));
    const int64_t ix1 = std::min<int64_t>(width - 1, ix + 1);
    const int64_t iy1 = std::min<int64_t>(height - 1, iy + 1);
    const float tx = gx - static_cast<float>(ix);
    const float ty = gy - static_cast<float>(iy);
    auto h = [&](int64_t sx, int64_t sy) {
        return static_cast<float>(terrain.heights[static_cast<std::size_t>(sy * width + sx)]) * heightStep;
    };
    // Blends along x in both rows, then along y. For x 25, y 10 and border 0, gx is 2.5 and gy is
    // 1; samples 16 and 32 there stand for heights 10 and 20, and the result is 15.
    return (h(ix, iy) * (1 - tx) + h(ix1, iy) * tx) * (1 - ty) +
           (h(ix, iy1) * (1 - tx) + h(ix1, iy1) * tx) * ty;
}

}  // namespace qor_editor
