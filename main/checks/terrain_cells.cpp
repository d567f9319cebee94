/*
 * Decodes terrain blobs into answers about single cells, and measures scenes, pixels and object
 * lists for the terrain checks. TextureCells and PassabilityCells copy their rows from the store
 * when constructed, so later edits show only in a newly built object. Their queries then work on
 * those copies, going through int16At and int32At for multi-byte entries. chunkTriangles instead
 * asks the store on each call, and the other free functions work on the values passed in.
 */
#include "main/checks/terrain_cells.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <sqlite3.h>

#include "main/shell/store/store_reader.h"

namespace qor_app::checks {

namespace {

// The index counts entries, not bytes: entry 3 needs at least 8 bytes. A missing entry reads as 0,
// which textures() takes as no blend.
std::int64_t int16At(const Bytes& data, std::int64_t index) {
    if (index < 0 || static_cast<std::uint64_t>(data.size()) < 2 * (static_cast<std::uint64_t>(index) + 1)) {
        return 0;
    }
    auto at = static_cast<std::size_t>(index) * 2;
    // The low byte comes first and the cast restores the sign: 0x34 0x12 gives 4660, 0xFF 0xFF
    // gives -1.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(data[at] | (data[at + 1] << 8)));
}

// A missing entry is -1 here rather than 0, since 0 is a valid tile index. textureClass finds no
// class for -1 and returns an empty name.
std::int64_t int32At(const Bytes& data, std::int64_t index) {
    if (index < 0 || static_cast<std::uint64_t>(data.size()) < 4 * (static_cast<std::uint64_t>(index) + 1)) {
        return -1;
    }
    auto at = static_cast<std::size_t>(index) * 4;
    // Each byte is widened before its shift; as a plain int, a high byte of 0x80 or more would not
    // fit after moving up by 24.
    std::uint32_t word = static_cast<std::uint32_t>(data[at]) | (static_cast<std::uint32_t>(data[at + 1]) << 8) |
                         (static_cast<std::uint32_t>(data[at + 2]) << 16) |
                         (static_cast<std::uint32_t>(data[at + 3]) << 24);
    return static_cast<std::int32_t>(word);
}

std::int64_t wide(sqlite3_stmt* statement, int column) { return StoreReader::integer(statement, column); }

}  // namespace

Cell cellAt(float x, float y, std::int64_t border) {
    // Flooring keeps negative coordinates apart from positive ones. With a border of 30, x -5
    // falls in cell 29 and x 5 in cell 30; truncation would put both in 30.
    return {static_cast<std::int64_t>(std::floor(x / 10.0f)) + border,
            static_cast<std::int64_t>(std::floor(y / 10.0f)) + border};
}

// Without a map row the sizes stay 0, and textures() then treats every cell as off the map.
TextureCells::TextureCells(const StoreReader& reader) {
    reader.rows("SELECT width, height, border FROM map WHERE id = 1", [this](sqlite3_stmt* s) {
        width = wide(s, 0);
        height = wide(s, 1);
        border = wide(s, 2);
    });
    reader.rows(
        "SELECT tile_indexes, blend_tile_indexes, extra_blend_indexes, blend_tile_tiles FROM map_terrain_data\n"
        "WHERE id = 1",
        [this](sqlite3_stmt* s) {
            tiles = StoreReader::blob(s, 0);
            blends = StoreReader::blob(s, 1);
            extraBlends = StoreReader::blob(s, 2);
            blendTiles = StoreReader::blob(s, 3);
        });
    // The order matters: textureClass returns the first class whose range holds the tile, so
    // position settles any overlap.
    reader.rows("SELECT name, first_tile, num_tiles, cells FROM map_terrain_classes WHERE edge = 0 ORDER BY position",
                [this](sqlite3_stmt* s) {
                    classes.push_back({StoreReader::text(s, 0), wide(s, 1), wide(s, 2), wide(s, 3)});
                });
}

std::string TextureCells::textureClass(std::int64_t tileIndex) const {
    // Four consecutive indexes share a tile: 20 to 23 all give tile 5, which a class with first
    // tile 4 and 4 tiles holds.
    std::int64_t tile = tileIndex >> 2;
    for (const TextureClass& entry : classes) {
        if (entry.firstTile >= 0 && entry.firstTile <= tile && tile < entry.firstTile + entry.tiles) {
            return entry.name;
        }
    }
    return {};
}

CellTextures TextureCells::textures(std::int64_t x, std::int64_t y) const {
    CellTextures names;
    // A cell lies between neighbouring samples, so width samples span width - 1 cells.
    if (x < 0 || y < 0 || x >= width - 1 || y >= height - 1) {
        return names;
    }
    std::int64_t i = x + y * width;
    names.base = textureClass(int16At(tiles, i));
    // The base sample is a tile index itself, but a blend sample is an entry number in blendTiles:
    // 3 reads the int32 at bytes 12 to 15. Zero or less means no blend.
    if (std::int64_t b = int16At(blends, i); b > 0) {
        names.blend = textureClass(int32At(blendTiles, b));
    }
    if (std::int64_t e = int16At(extraBlends, i); e > 0) {
        names.extra = textureClass(int32At(blendTiles, e));
    }
    return names;
}

std::int64_t TextureCells::blendedCells(const std::string& texture, std::int64_t x0, std::int64_t y0,
                                        std::int64_t x1, std::int64_t y1, std::int64_t margin) const {
    std::int64_t count = 0;
    // Both ends are inclusive, so a single cell with margin 1 visits 9 cells. The box may hang
    // over the map's edge, because cells out there have only empty names and don't count.
    for (std::int64_t y = y0 - margin; y <= y1 + margin; ++y) {
        for (std::int64_t x = x0 - margin; x <= x1 + margin; ++x) {
            CellTextures names = textures(x, y);
            if (names.base != texture && (names.blend == texture || names.extra == texture)) {
                ++count;
            }
        }
    }
    return count;
}

PassabilityCells::PassabilityCells(const StoreReader& reader) {
    reader.rows("SELECT width, height, border, heights FROM map WHERE id = 1", [this](sqlite3_stmt* s) {
        width = wide(s, 0);
        height = wide(s, 1);
        border = wide(s, 2);
        heights = StoreReader::blob(s, 3);
    });
    reader.rows("SELECT cell_cliff_state, cliff_info_indexes, stored_cliff_cells FROM map_terrain_data WHERE id = 1",
                [this](sqlite3_stmt* s) {
                    bits = StoreReader::blob(s, 0);
                    cliffInfoIndexes = StoreReader::blob(s, 1);
                    storedCliffCells = wide(s, 2);
                });
}

std::pair<float, float> PassabilityCells::middle(std::int64_t x, std::int64_t y) const {
    // Adding half a cell gives the centre, and cell() leads back from it: with a border of 30,
    // cell 32 has its middle at 25.
    return {static_cast<float>(x - border) * 10.0f + 5.0f, static_cast<float>(y - border) * 10.0f + 5.0f};
}

bool PassabilityCells::impassable(std::int64_t x, std::int64_t y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return false;
    }
    // Rows start on whole bytes and the lowest bit is the leftmost cell. With width 10 a row takes
    // 2 bytes, so cell (9, 1) is bit 1 of byte 3.
    std::int64_t row = (width + 7) / 8;
    std::int64_t at = y * row + x / 8;
    if (at >= static_cast<std::int64_t>(bits.size())) {
        return false;
    }
    return (bits[static_cast<std::size_t>(at)] & (1u << (x % 8))) != 0;
}

bool PassabilityCells::steep(std::int64_t x, std::int64_t y) const {
    if (x < 0 || y < 0 || x >= width - 1 || y >= height - 1) {
        return false;
    }
    // Checking the whole grid once lets the four corner reads below go without checks of their
    // own.
    if (static_cast<std::int64_t>(heights.size()) < width * height) {
        return false;
    }
    auto sample = [this](std::int64_t sx, std::int64_t sy) {
        return static_cast<float>(heights[static_cast<std::size_t>(sy * width + sx)]) * 0.625f;
    };
    float corners[4] = {sample(x, y), sample(x + 1, y), sample(x, y + 1), sample(x + 1, y + 1)};
    auto [low, high] = std::minmax_element(std::begin(corners), std::end(corners));
    // Heights move in steps of 0.625, so a span of 15 steps (9.375) is not steep and one of 16
    // (10) is.
    return *high - *low > 9.8f;
}

std::int64_t PassabilityCells::cliffInfo(std::int64_t x, std::int64_t y) const {
    if (x < 0 || y < 0) {
        return 0;
    }
    return int16At(cliffInfoIndexes, y * width + x);
}

std::int64_t PassabilityCells::changedBits(const PassabilityCells& other) const {
    if (bits.size() != other.bits.size()) {
        return -1;
    }
    std::int64_t changed = 0;
    for (std::size_t i = 0; i < bits.size(); ++i) {
        // XOR leaves a 1 where the bits differ: 0110 against 0011 leaves 0101, which adds 2.
        // Padding bits at the end of a row count too.
        changed += std::popcount(static_cast<unsigned>(bits[i] ^ other.bits[i]));
    }
    return changed;
}

std::optional<TerrainTextureItem> textureToPaint(const std::vector<TerrainTextureItem>& textures,
                                                 const std::set<std::string>& used, const std::string& skip) {
    // One pass tracks both candidates, and the strict comparisons keep the earlier item on a tie.
    // Tile counts 2, 9 and 4 choose 4; counts 3 and 2 fall back to 2. The pointers refer to the
    // input, so the result is copied out.
    const TerrainTextureItem* chosen = nullptr;
    const TerrainTextureItem* fewest = nullptr;
    for (const TerrainTextureItem& item : textures) {
        if (!item.available || item.blendEdges || item.tiles < 1 || used.count(item.name) ||
            (!skip.empty() && item.name == skip)) {
            continue;
        }
        if (item.tiles >= 4 && (!chosen || item.tiles < chosen->tiles)) {
            chosen = &item;
        }
        if (!fewest || item.tiles < fewest->tiles) {
            fewest = &item;
        }
    }
    if (!chosen) {
        chosen = fewest;
    }
    return chosen ? std::optional<TerrainTextureItem>(*chosen) : std::nullopt;
}

std::int64_t chunkTriangles(const StoreReader& reader, std::int64_t x, std::int64_t y) {
    std::int64_t length = 0;
    // Integer division and multiplication round down to the chunk's corner, the key of its row:
    // cell 45 looks up 32. Without such a row the length stays 0.
    reader.rows("SELECT length(impassable_indices) FROM map_terrain WHERE x = ?1 AND y = ?2",
                {x / 32 * 32, y / 32 * 32}, [&length](sqlite3_stmt* s) { length = wide(s, 0); });
    return length / 12;
}

float groundSample(const MapScene& scene, float x, float y) {
    if (scene.width <= 0 || scene.height <= 0 ||
        scene.heights.size() < static_cast<std::size_t>(scene.width) * static_cast<std::size_t>(scene.height)) {
        return 0;
    }
    // Rounding picks the closest sample, unlike the flooring in cellAt: with no border, x 26 reads
    // column 3 though it lies in cell 2. The clamp precedes the cast so that far-off points still
    // fit an int.
    auto nearest = [](float value, int last) {
        return static_cast<int>(std::clamp(std::round(value), 0.0f, static_cast<float>(last)));
    };
    int column = nearest(x / 10.0f + static_cast<float>(scene.border), scene.width - 1);
    int row = nearest(y / 10.0f + static_cast<float>(scene.border), scene.height - 1);
    return static_cast<float>(scene.heights[static_cast<std::size_t>(row) * static_cast<std::size_t>(scene.width) +
                                            static_cast<std::size_t>(column)]) *
           0.625f;
}

std::int64_t rebuiltChunks(const std::vector<std::int64_t>& revisions, std::int64_t before) {
    return std::count_if(revisions.begin(), revisions.end(), [before](std::int64_t r) { return r > before; });
}

double redness(const std::uint8_t* pixels, int width, int height, std::int64_t bytesPerRow, double x, double y) {
    if (!pixels) {
        return 0;
    }
    auto cx = static_cast<std::int64_t>(x);
    auto cy = static_cast<std::int64_t>(y);
    double sum = 0;
    int count = 0;
    for (std::int64_t r = cy - 2; r <= cy + 2; ++r) {
        for (std::int64_t c = cx - 2; c <= cx + 2; ++c) {
            // Pixels outside are left out of the mean instead of counting as black. Around (0, 0)
            // at most 9 of the 25 remain, and with none the result is 0.
            if (c < 0 || r < 0 || c >= width || r >= height) {
                continue;
            }
            const std::uint8_t* pixel = pixels + r * bytesPerRow + c * 4;
            // Red 200, green 100 and blue 50 give 125; grey gives 0, and a pixel with little red
            // goes negative.
            sum += static_cast<double>(pixel[2]) - (static_cast<double>(pixel[1]) + pixel[0]) * 0.5;
            ++count;
        }
    }
    return count == 0 ? 0 : sum / count;
}

// Height plays no part, and an empty list is clear. An object 3 and 4 units away along the axes is
// at distance 5, so a radius of 5 still passes.
bool clearOfObjects(const std::vector<MapObjectItem>& objects, float x, float y, float radius) {
    for (const MapObjectItem& object : objects) {
        float dx = object.position[0] - x;
        float dy = object.position[1] - y;
        if (std::sqrt(dx * dx + dy * dy) < radius) {
            return false;
        }
    }
    return true;
}

std::vector<Cell> cellsByDistance(const PassabilityCells& cells, const Vec4& playable, Cell centre,
                                  std::int64_t margin) {
    // The first two values of the rectangle give the low corner and the last two the high one. The
    // loops stop before the high cell: from 30 to 40 with margin 2 they visit 32 to 37. Too large
    // a margin gives an empty list.
    Cell a = cells.cell(playable[0], playable[1]);
    Cell b = cells.cell(playable[2], playable[3]);
    std::vector<Cell> list;
    for (std::int64_t y = a.y + margin; y < b.y - margin; ++y) {
        for (std::int64_t x = a.x + margin; x < b.x - margin; ++x) {
            list.push_back({x, y});
        }
    }
    auto distance = [centre](const Cell& c) { return std::llabs(c.x - centre.x) + std::llabs(c.y - centre.y); };
    // The sort must be stable: cells were added row by row, and that order is what settles equal
    // distances.
    std::stable_sort(list.begin(), list.end(),
                     [&distance](const Cell& l, const Cell& r) { return distance(l) < distance(r); });
    return list;
}

}  // namespace qor_app::checks
