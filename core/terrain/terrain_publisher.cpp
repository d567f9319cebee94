#include "core/terrain/terrain_publisher.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <string>

#include "core/mapfile/cliff_rule.h"
#include "core/store/rows_terrain.h"
#include "core/terrain/cliff_bits.h"
#include "core/terrain/terrain_error.h"

namespace qor_editor {
namespace {

// Source tile numbers that a 16-bit tile index can name (tile >> 2).
constexpr int32_t kTileNumbers = 8192;

int32_t count32(std::size_t n, const char* what) {
    if (n > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
        throw TerrainError(std::string("The terrain's ") + what + " count does not fit its column");
    }
    return static_cast<int32_t>(n);
}

sql::Blob int16Bytes(const std::vector<int16_t>& values) {
    sql::Blob bytes;
    if constexpr (std::endian::native == std::endian::little) {
        // Already the stored bytes: one copy.
        bytes.resize(values.size() * 2);
        if (!values.empty()) {
            std::memcpy(bytes.data(), values.data(), bytes.size());
        }
        return bytes;
    }
    bytes.reserve(values.size() * 2);
    for (int16_t v : values) {
        const auto bits = static_cast<uint16_t>(v);
        bytes.push_back(static_cast<uint8_t>(bits));
        bytes.push_back(static_cast<uint8_t>(bits >> 8));
    }
    return bytes;
}

void putInt32(sql::Blob& bytes, int32_t v) {
    const auto bits = static_cast<uint32_t>(v);
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<uint8_t>(bits >> shift));
    }
}

// Every height and every passability row the counts read is there, so
// they can be read straight from the tables.
bool wholeCellTables(const MapTerrain& terrain, int64_t rows) {
    const auto cells = static_cast<std::size_t>(terrain.width) * static_cast<std::size_t>(terrain.height);
    const auto rowBytes = static_cast<std::size_t>(CliffRule::rowBytes(terrain));
    return terrain.heights.size() == cells &&
           (terrain.cellCliffState.empty() || terrain.cellCliffState.size() >= static_cast<std::size_t>(rows) * rowBytes);
}

// The cells' stored cliff bits, the cliffs the heights make and the cells
// where the two differ, a row at a time: what CliffBits answers cell by
// cell, without its lookups for each of the map's cells on every edit.
void countCliffCells(const MapTerrain& terrain, int64_t rows, int64_t& stored, int64_t& rule, int64_t& painted) {
    const auto width = static_cast<std::size_t>(terrain.width);
    const auto rowBytes = static_cast<std::size_t>(CliffRule::rowBytes(terrain));
    const std::vector<uint8_t>& bits = terrain.cellCliffState;
    for (int64_t y = 0; y < rows; ++y) {
        const uint8_t* top = terrain.heights.data() + static_cast<std::size_t>(y) * width;
        const uint8_t* bottom = top + width;
        const uint8_t* row = bits.empty() ? nullptr : bits.data() + static_cast<std::size_t>(y) * rowBytes;
        for (std::size_t x = 0; x + 1 < width; ++x) {
            const int s = row == nullptr ? 0 : (row[x / 8] >> (x % 8)) & 1;
            const uint8_t lo = std::min({top[x], top[x + 1], bottom[x], bottom[x + 1]});
            const uint8_t hi = std::max({top[x], top[x + 1], bottom[x], bottom[x + 1]});
            const int r = static_cast<float>(hi) * heightStep - static_cast<float>(lo) * heightStep > 9.8f ? 1 : 0;
            stored += s;
            rule += r;
            painted += s ^ r;
        }
    }
}

}  // namespace

MapTerrainDataRow TerrainPublisher::dataRow(const MapTerrain& terrain) {
    MapTerrainDataRow row;
    row.id = 1;
    row.height_map_version = terrain.heightMapVersion;
    row.blend_tile_version = terrain.blendTileVersion;
    row.bitmap_tile_count = terrain.bitmapTileCount;
    row.blend_tile_count = count32(terrain.blendTiles.size(), "blend tile");
    row.cliff_info_count = count32(terrain.cliffInfos.size(), "cliff info");
    row.edge_tile_count = terrain.edgeTileCount;
    row.repaired_indices = count32(terrain.repairs.size(), "repair");

    if (terrain.width >= 2 && terrain.height >= 2) {
        // Without heights the rule finds no cliff, so only the rows that hold
        // passability bits need a look; that keeps a terrain that claims a
        // huge grid but holds no data from running for hours.
        int64_t rows = int64_t{terrain.height} - 1;
        if (terrain.heights.empty()) {
            const int64_t rowBytes = CliffRule::rowBytes(terrain);
            const auto stored = static_cast<int64_t>(terrain.cellCliffState.size());
            rows = std::min(rows, rowBytes > 0 ? (stored + rowBytes - 1) / rowBytes : 0);
        }
        int64_t stored = 0;
        int64_t rule = 0;
        int64_t painted = 0;
        if (wholeCellTables(terrain, rows)) {
            countCliffCells(terrain, rows, stored, rule, painted);
            rows = 0;
        }
        for (int64_t y = 0; y < rows; ++y) {
            for (int64_t x = 0; x < int64_t{terrain.width} - 1; ++x) {
                const int s =
                    CliffBits::cliffState(terrain, static_cast<int32_t>(x), static_cast<int32_t>(y));
                const int r =
                    CliffBits::isCliffFromHeights(terrain, static_cast<int32_t>(x), static_cast<int32_t>(y))
                        ? 1
                        : 0;
                stored += s;
                rule += r;
                painted += s ^ r;
            }
        }
        row.stored_cliff_cells = count32(static_cast<std::size_t>(stored), "cliff cell");
        row.rule_cliff_cells = count32(static_cast<std::size_t>(rule), "cliff cell");
        row.painted_cells = count32(static_cast<std::size_t>(painted), "painted cell");
    }

    row.tile_indexes = int16Bytes(terrain.tileIndexes);
    row.blend_tile_indexes = int16Bytes(terrain.blendTileIndexes);
    row.extra_blend_indexes = int16Bytes(terrain.extraBlendIndexes);
    row.cliff_info_indexes = int16Bytes(terrain.cliffInfoIndexes);
    row.cell_cliff_state = terrain.cellCliffState;
    row.blend_tile_tiles.reserve(terrain.blendTiles.size() * 4);
    for (const MapBlendTile& tile : terrain.blendTiles) {
        putInt32(row.blend_tile_tiles, tile.blendIndex);
    }
    row.cliff_info_tiles.reserve(terrain.cliffInfos.size() * 4);
    for (const MapCliffInfo& info : terrain.cliffInfos) {
        putInt32(row.cliff_info_tiles, info.tileIndex);
    }
    return row;
}

std::vector<MapTerrainClassRow> TerrainPublisher::classRows(const MapTerrain& terrain) {
    // The first class in list order that covers a source tile number gets
    // its cells; only numbers a 16-bit tile index can reach matter.
    std::vector<int32_t> owner(kTileNumbers, -1);
    const std::size_t classCount = terrain.textureClasses.size();
    for (std::size_t i = 0; i < classCount; ++i) {
        const MapTextureClass& c = terrain.textureClasses[i];
        if (c.firstTile < 0 || c.numTiles <= 0) {
            continue;
        }
        const int64_t end = std::min<int64_t>(int64_t{c.firstTile} + c.numTiles, kTileNumbers);
        for (int64_t n = c.firstTile; n < end; ++n) {
            if (owner[static_cast<std::size_t>(n)] < 0) {
                owner[static_cast<std::size_t>(n)] = static_cast<int32_t>(i);
            }
        }
    }
    std::vector<int64_t> cells(classCount, 0);
    for (int16_t tile : terrain.tileIndexes) {
        const int32_t n = tile >> 2;
        if (n >= 0 && owner[static_cast<std::size_t>(n)] >= 0) {
            ++cells[static_cast<std::size_t>(owner[static_cast<std::size_t>(n)])];
        }
    }
    std::vector<MapTerrainClassRow> rows;
    rows.reserve(classCount + terrain.edgeClasses.size());
    for (std::size_t i = 0; i < classCount; ++i) {
        const MapTextureClass& c = terrain.textureClasses[i];
        rows.push_back(MapTerrainClassRow{0, count32(i, "texture class"), false, c.name, c.firstTile,
                                          c.numTiles, c.width,
                                          count32(static_cast<std::size_t>(cells[i]), "class cell")});
    }
    for (std::size_t i = 0; i < terrain.edgeClasses.size(); ++i) {
        const MapTextureClass& c = terrain.edgeClasses[i];
        rows.push_back(MapTerrainClassRow{0, count32(i, "edge class"), true, c.name, c.firstTile, c.numTiles,
                                          c.width, 0});
    }
    return rows;
}

void TerrainPublisher::publish(Storage& storage, const MapTerrain& terrain) {
    publish(storage, terrain, dataRow(terrain));
}

void TerrainPublisher::publish(Storage& storage, const MapTerrain& terrain, const MapTerrainDataRow& data) {
    // Everything is worked out before the old rows go, so a terrain that
    // cannot be published leaves them as they were.
    const std::vector<MapTerrainClassRow> classes = classRows(terrain);
    // The data row is written over in place, not removed first: the store
    // then keeps every page of its tables that the edit left as it was.
    storage.removeAll<MapTerrainClassRow>();
    storage.removeAll<MapTerrainBoundaryRow>();
    storage.replace(data);
    for (const MapTerrainClassRow& row : classes) {
        storage.insert(row);
    }
    for (std::size_t i = 0; i < terrain.boundaries.size(); ++i) {
        const auto& [x, y] = terrain.boundaries[i];
        storage.insert(MapTerrainBoundaryRow{0, count32(i, "boundary"), x, y});
    }
}

void TerrainPublisher::clear(Storage& storage) {
    storage.removeAll<MapTerrainDataRow>();
    storage.removeAll<MapTerrainClassRow>();
    storage.removeAll<MapTerrainBoundaryRow>();
}

}  // namespace qor_editor
