/*
 * Turns the terrain's sample grid into chunk meshes, with digests to tell whether a chunk must be
 * built again and byte forms of the arrays for storage. build checks the tables, works out the
 * chunk's sample points once and then adds its cells one by one; tileCorners finds where each tile
 * lies in the atlas, and blendCorners how a blend fades over the cell. countMissing repeats the
 * lookups without making a mesh. tablesFingerprint digests what the chunks share, and fingerprint
 * adds to that what one chunk reads, so an input newly read by build has to enter one of the two.
 * Tables of the wrong size and bad indexes end in a TerrainError.
 */
#include "core/terrain/terrain_chunks.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

#include "core/terrain/cliff_bits.h"
#include "core/terrain/terrain_error.h"

namespace qor_editor {
namespace {

using Corners = std::array<std::array<float, 2>, 4>;

// Corners run (x, y), (x + 1, y), (x + 1, y + 1), (x, y + 1). Pattern 0 cuts the cell along the
// diagonal 0-2 and pattern 1 along 1-3, and both wind their triangles the same way round, so
// neither faces away.
constexpr uint32_t kSplitPatterns[2][6] = {{0, 2, 3, 0, 1, 2}, {1, 3, 0, 1, 2, 3}};

std::string decimal(int64_t value) {
    // The longest 64-bit number takes 20 characters with its sign, so to_chars cannot run out of
    // room here.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return std::string(digits, end);
}

// An optional per-cell table reads as 0 when the terrain has none.
int32_t entry(const std::vector<int16_t>& table, int64_t cell) {
    // Does not check the cell against a table that is there; that rests on checkTables having
    // compared the lengths before.
    return table.empty() ? 0 : table[static_cast<std::size_t>(cell)];
}

// An optional table may be empty, but one of another length is refused even when it is too long,
// since its entries would then not line up with the samples.
void checkCellTable(const std::vector<int16_t>& table, int64_t cells, bool optional, const char* what) {
    const auto size = static_cast<int64_t>(table.size());
    if (size == cells || (optional && size == 0)) {
        return;
    }
    throw TerrainError(std::string("The terrain's ") + what + " table holds " + decimal(size) +
                       " entries for " + decimal(cells) + " samples");
}

// The class of a source tile number in the layout, -1 when the layout has
// none or names a class this terrain does not have.
int32_t classOfTile(const MapTerrain& terrain, const TerrainAtlasLayout& layout, int64_t tile) {
    if (tile < 0) {
        return -1;
    }
    const int64_t number = tile >> 2;
    if (number >= static_cast<int64_t>(layout.tileClasses.size())) {
        return -1;
    }
    const int32_t c = layout.tileClasses[static_cast<std::size_t>(number)];
    // The last slot is the placeholder, so a class index that would land on it is turned down as
    // well as one past the end.
    if (c < 0 || static_cast<std::size_t>(c) >= terrain.textureClasses.size() ||
        static_cast<std::size_t>(c) + 1 >= layout.slots.size()) {
        return -1;
    }
    return c;
}

// Changes corners from atlas pixels to fractions of its size. A layout without width or height
// gives 0 instead of a division by zero.
void toAtlasUnits(const TerrainAtlasLayout& layout, Corners& corners) {
    const float w = layout.width > 0 ? static_cast<float>(layout.width) : 0.0f;
    const float h = layout.height > 0 ? static_cast<float>(layout.height) : 0.0f;
    for (auto& corner : corners) {
        corner[0] = w > 0 ? corner[0] / w : 0.0f;
        corner[1] = h > 0 ? corner[1] / h : 0.0f;
    }
}

const MapBlendTile& blendTileAt(const MapTerrain& terrain, int32_t index, int64_t cell) {
    // The cast makes a negative index huge, so this one comparison catches both ends.
    if (static_cast<std::size_t>(index) >= terrain.blendTiles.size()) {
        throw TerrainError("Cell " + decimal(cell) + " names blend tile " + decimal(index) + " of " +
                           decimal(static_cast<int64_t>(terrain.blendTiles.size())));
    }
    return terrain.blendTiles[static_cast<std::size_t>(index)];
}

// A sample's place and normal, each shared by the four cells around it.
struct SamplePoint {
    std::array<float, 3> position;
    std::array<float, 3> normal;
};

// The normal comes from the height difference between the neighbours on either side. With dx 15
// and dy 0 the length is sqrt(225 + 400) = 25 and the normal (0.6, 0, 0.8). The constant 400 is 20
// squared, the upward part, so the length is at least 20 and the division cannot fail on flat
// ground.
SamplePoint samplePoint(const MapTerrain& terrain, int32_t sx, int32_t sy) {
    using B = TerrainChunkBuilder;
    SamplePoint p;
    p.position = {static_cast<float>(sx - terrain.border) * sampleSpacing,
                  static_cast<float>(sy - terrain.border) * sampleSpacing,
                  static_cast<float>(B::height(terrain, sx, sy)) * heightStep};
    // Negated as integers, so flat ground gives +0 and not -0.
    const float dx =
        static_cast<float>(B::height(terrain, sx - 1, sy) - B::height(terrain, sx + 1, sy)) * heightStep;
    const float dy =
        static_cast<float>(B::height(terrain, sx, sy - 1) - B::height(terrain, sx, sy + 1)) * heightStep;
    const float l = std::sqrt(dx * dx + dy * dy + 400.0f);
    p.normal = {dx / l, dy / l, 20.0f / l};
    return p;
}

// The sample points of one chunk, worked out once each instead of once
// for every cell that has the sample as a corner.
struct ChunkSamples {
    int64_t x0 = 0;
    int64_t y0 = 0;
    int64_t across = 0;
    std::vector<SamplePoint> points;
    // Takes grid coordinates, not ones within the chunk, and does not check them: the sample must
    // lie in the block that build filled, row by row.
    const SamplePoint& at(int32_t sx, int32_t sy) const {
        return points[static_cast<std::size_t>((sy - y0) * across + (sx - x0))];
    }
};

// Declared ahead because addCell calls it before its body. When samples is null, the cell's four
// corner points are worked out on the spot.
void addCellWith(const MapTerrain& terrain, const TerrainAtlasLayout& layout, int32_t& missing,
                 TerrainChunk& chunk, int32_t x, int32_t y, const ChunkSamples* samples);

// A 64-bit digest of a sequence of words, for telling unchanged inputs apart
// in memory (never stored): each step is a bijection of the state, so two
// sequences differing in one word always differ before the final mix.
class Digest {
public:
    void add(uint64_t word) {
        // Both multipliers are odd, so multiplying modulo 2^64 loses no bits; an even one would
        // break the rule that a changed word changes the state. The state goes into each step, so
        // the order of the words counts too.
        state_ = std::rotl(state_ ^ (word * 0x9E3779B97F4A7C15ull), 31) * 0xBF58476D1CE4E5B9ull;
    }
    // Takes the bit pattern, so +0 and -0 count as different inputs, and a NaN equals itself when
    // its bits are the same.
    void add(float value) { add(static_cast<uint64_t>(std::bit_cast<uint32_t>(value))); }
    uint64_t value() const {
        // Mixes a copy, so reading the value does not disturb the state.
        uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

private:
    uint64_t state_ = 0x6A09E667F3BCC909ull;
};

uint64_t word(int64_t value) {
    return static_cast<uint64_t>(value);
}

}  // namespace

// Has to pass before cells are read, since the lookups index the tables by cell without a check of
// their own. Heights may be missing altogether, which reads as flat ground, and at
// blendTileVersion 0 the tile tables are not looked at because no cell uses them.
void TerrainChunkBuilder::checkTables(const MapTerrain& terrain) {
    if (terrain.width < 0 || terrain.height < 0) {
        throw TerrainError("The terrain is " + decimal(terrain.width) + " x " + decimal(terrain.height) +
                           " samples");
    }
    // Widened before multiplying, so a large width and height cannot overflow 32 bits.
    const int64_t cells = int64_t{terrain.width} * terrain.height;
    const auto heights = static_cast<int64_t>(terrain.heights.size());
    if (heights != 0 && heights != cells) {
        throw TerrainError("The terrain holds " + decimal(heights) + " heights for " + decimal(cells) +
                           " samples");
    }
    if (terrain.blendTileVersion == 0) {
        return;
    }
    checkCellTable(terrain.tileIndexes, cells, false, "tile index");
    checkCellTable(terrain.blendTileIndexes, cells, true, "blend index");
    checkCellTable(terrain.extraBlendIndexes, cells, true, "extra blend index");
    checkCellTable(terrain.cliffInfoIndexes, cells, true, "cliff info index");
}

uint8_t TerrainChunkBuilder::height(const MapTerrain& terrain, int32_t x, int32_t y) {
    if (terrain.width <= 0 || terrain.height <= 0 || terrain.heights.empty()) {
        return 0;
    }
    // Coordinates outside the grid read the nearest edge sample: at width 10, x -1 reads column 0
    // and x 12 reads column 9. Normals at the edge depend on this, as they ask one sample further
    // out.
    const int64_t cx = std::clamp(x, 0, terrain.width - 1);
    const int64_t cy = std::clamp(y, 0, terrain.height - 1);
    const auto at = static_cast<std::size_t>(cy * terrain.width + cx);
    return at < terrain.heights.size() ? terrain.heights[at] : 0;
}

// Gives the tile's four corners in the order of the cell's vertices, and returns true when the
// cell's cliff info applies and asks for a flipped diagonal. The missing count is added to, not
// reset.
bool TerrainChunkBuilder::tileCorners(const MapTerrain& terrain, const TerrainAtlasLayout& layout,
                                      int32_t& missing, int64_t cell, int32_t tile, Corners& corners) {
    const int32_t c = classOfTile(terrain, layout, tile);
    if (c < 0) {
        // A tile without a class still gets usable corners, the top left 32 pixels of the
        // placeholder slot, so the mesh keeps its shape and the caller learns of the gap from the
        // count.
        ++missing;
        float left = 0;
        float top = 0;
        if (!layout.slots.empty()) {
            left = static_cast<float>(layout.slots.back().x);
            top = static_cast<float>(layout.slots.back().y);
        }
        corners = {{{left, top + 32}, {left + 32, top + 32}, {left + 32, top}, {left, top}}};
        toAtlasUnits(layout, corners);
        return false;
    }
    const TerrainAtlasSlot& slot = layout.slots[static_cast<std::size_t>(c)];
    const MapTextureClass& textureClass = terrain.textureClasses[static_cast<std::size_t>(c)];
    // Held to at least 1 because the remainders and quotients below divide by it.
    const int64_t m = std::clamp(textureClass.width, 1, 16);
    // Picture rows run down while tile rows run up, hence m - 1 - row. For first tile 8, width 2
    // and entry 45, the tile number is 11, so r is 3: column 1, row 1. Low bits 01 pick the right,
    // lower quarter, so the corner lies 64 + 32 = 96 pixels right of the slot and 0 + 32 = 32
    // below its top.
    const int64_t r = (int64_t{tile} >> 2) - textureClass.firstTile;
    const int64_t left = slot.x + (r % m) * 64 + (tile & 1) * 32;
    const int64_t top = slot.y + (m - 1 - (r / m) % m) * 64 + ((tile & 2) == 0 ? 32 : 0);
    const auto l = static_cast<float>(left);
    const auto t = static_cast<float>(top);
    corners = {{{l, t + 32}, {l + 32, t + 32}, {l + 32, t}, {l, t}}};

    bool turned = false;
    const int32_t k = entry(terrain.cliffInfoIndexes, cell);
    // Entry 0 means no cliff info, so element 0 of the list is not reached from here.
    if (k > 0) {
        if (static_cast<std::size_t>(k) >= terrain.cliffInfos.size()) {
            throw TerrainError("Cell " + decimal(cell) + " names cliff info " + decimal(k) + " of " +
                               decimal(static_cast<int64_t>(terrain.cliffInfos.size())));
        }
        const MapCliffInfo& info = terrain.cliffInfos[static_cast<std::size_t>(k)];
        // The cliff's coordinates are measured from the slot of its own tile's class. For a tile
        // of another class, such as a blend over the cliff, they would point into the wrong
        // picture, so that tile keeps its plain corners.
        if (classOfTile(terrain, layout, info.tileIndex) == c) {
            const float x = static_cast<float>(slot.x);
            // Measured from the bottom edge of the class's picture: a u of 0.03125 goes 64 pixels
            // right, and a v of -0.03125 goes 64 pixels up.
            const float y = static_cast<float>(slot.y) + static_cast<float>(64 * m);
            const float uv[4][2] = {
                {info.u0, info.v0}, {info.u1, info.v1}, {info.u2, info.v2}, {info.u3, info.v3}};
            for (int j = 0; j < 4; ++j) {
                corners[j] = {x + 2048.0f * uv[j][0], y + 2048.0f * uv[j][1]};
            }
            turned = info.diagonalFlip != 0;
        }
    }
    toAtlasUnits(layout, corners);
    return turned;
}

// Sets the alpha to 1 at the corners the blend covers and leaves 0 elsewhere, so it fades across
// the cell. flip asks for the cut along the diagonal 1-3.
void TerrainChunkBuilder::blendCorners(const MapBlendTile& b, std::array<float, 4>& alphas, bool& flip) {
    alphas = {0, 0, 0, 0};
    flip = false;
    const bool inv = (b.inverted & 1) != 0;
    const bool flipped = (b.inverted & 2) != 0;
    auto set = [&](int a, int c) {
        alphas[static_cast<std::size_t>(a)] = 1;
        alphas[static_cast<std::size_t>(c)] = 1;
    };
    // Horizontal covers the side at x + 1, or at x when inverted; with vertical set as well, the
    // side at y + 1 or y joins it, which makes three corners. In both branches the flip comes from
    // bit 1 of inverted.
    if (b.horizontal != 0) {
        flip = flipped;
        if (inv) {
            set(0, 3);
            if (b.vertical != 0) {
                set(1, 0);
            }
        } else {
            set(1, 2);
            if (b.vertical != 0) {
                set(3, 2);
            }
        }
    } else if (b.vertical != 0) {
        flip = flipped;
        inv ? set(1, 0) : set(3, 2);
    }
    // Starts from one corner, 2 or, when inverted, 1; longDiagonal adds its two neighbours. Corner
    // 2 needs the cut 1-3, which leaves it alone in one triangle, while for corner 1 the default
    // cut 0-2 does the same.
    if (b.rightDiagonal != 0) {
        if (inv) {
            alphas[1] = 1;
            if (b.longDiagonal != 0) {
                set(2, 0);
            }
        } else {
            flip = true;
            alphas[2] = 1;
            if (b.longDiagonal != 0) {
                set(3, 1);
            }
        }
    }
    // The mirror case: corner 3, or 0 when inverted, and here it is corner 0 that needs the cut
    // 1-3.
    if (b.leftDiagonal != 0) {
        if (inv) {
            flip = true;
            alphas[0] = 1;
            if (b.longDiagonal != 0) {
                set(3, 1);
            }
        } else {
            alphas[3] = 1;
            if (b.longDiagonal != 0) {
                set(2, 0);
            }
        }
    }
    // Comes last because it overrides whatever the directions above set: a blend with a custom
    // edge class gets no alpha fade.
    if (b.customEdgeClass >= 0) {
        alphas = {0, 0, 0, 0};
        flip = false;
    }
}

// Adds a single cell without the shared sample points, and does not check the tables itself: they
// must have passed checkTables, and the cell must lie inside the grid.
void TerrainChunkBuilder::addCell(const MapTerrain& terrain, const TerrainAtlasLayout& layout,
                                  int32_t& missing, TerrainChunk& chunk, int32_t x, int32_t y) {
    addCellWith(terrain, layout, missing, chunk, x, y, nullptr);
}

namespace {

void addCellWith(const MapTerrain& terrain, const TerrainAtlasLayout& layout, int32_t& missing,
                 TerrainChunk& chunk, int32_t x, int32_t y, const ChunkSamples* samples) {
    using B = TerrainChunkBuilder;
    const int64_t cell = int64_t{y} * terrain.width + x;
    Corners base{};
    std::array<float, 4> blendAlpha{};
    std::array<float, 4> extraAlpha{};
    bool blendFlip = false;
    bool extraFlip = false;
    bool cliff = false;
    Corners blend{};
    Corners extra{};
    if (terrain.blendTileVersion != 0) {
        cliff = B::tileCorners(terrain, layout, missing, cell,
                            terrain.tileIndexes[static_cast<std::size_t>(cell)], base);
        // Layers that are not there repeat the base corners with alpha 0, so their vertices still
        // hold valid coordinates.
        blend = base;
        extra = base;
        if (const int32_t e = entry(terrain.blendTileIndexes, cell); e >= 1) {
            const MapBlendTile& tile = blendTileAt(terrain, e, cell);
            // The call stands before the "||" on purpose. The other way round a cliff base would
            // skip it, leaving the blend corners unset and a missing tile uncounted.
            cliff = B::tileCorners(terrain, layout, missing, cell, tile.blendIndex, blend) || cliff;
            B::blendCorners(tile, blendAlpha, blendFlip);
        }
        if (const int32_t e = entry(terrain.extraBlendIndexes, cell); e >= 1) {
            const MapBlendTile& tile = blendTileAt(terrain, e, cell);
            // The returned flip is left out here: the extra layer's cliff does not affect how the
            // cell is cut.
            B::tileCorners(terrain, layout, missing, cell, tile.blendIndex, extra);
            B::blendCorners(tile, extraAlpha, extraFlip);
        }
    }

    bool anyAlpha = false;
    for (int i = 0; i < 4; ++i) {
        anyAlpha = anyAlpha || blendAlpha[static_cast<std::size_t>(i)] > 0 ||
                   extraAlpha[static_cast<std::size_t>(i)] > 0;
    }
    int split = 0;
    // Without a fade, or on a flipped cliff, the cut follows the ground along the diagonal with
    // the smaller height difference. Corner heights 10, 10, 30, 10 give 20 for 0-2 and 0 for 1-3,
    // so the cut is 1-3; a tie keeps 0-2. Otherwise the blend decides, so that its fade lies the
    // right way.
    if (!anyAlpha || cliff) {
        const int d02 = std::abs(B::height(terrain, x, y) - B::height(terrain, x + 1, y + 1));
        const int d13 = std::abs(B::height(terrain, x + 1, y) - B::height(terrain, x, y + 1));
        split = d02 > d13 ? 1 : 0;
    } else {
        split = (blendFlip || extraFlip) ? 1 : 0;
    }

    // Cells do not share vertices, since neighbours usually need different atlas coordinates at
    // the same sample. Indices count from the chunk's first vertex.
    const auto first = static_cast<uint32_t>(chunk.vertices.size());
    const int32_t offsets[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (std::size_t i = 0; i < 4; ++i) {
        const int32_t sx = x + offsets[i][0];
        const int32_t sy = y + offsets[i][1];
        TerrainVertex v;
        const SamplePoint point = samples != nullptr ? samples->at(sx, sy) : samplePoint(terrain, sx, sy);
        v.position = point.position;
        v.normal = point.normal;
        v.uv = base[i];
        v.blendUv = blend[i];
        v.extraUv = extra[i];
        v.alpha = {blendAlpha[i], extraAlpha[i]};
        chunk.vertices.push_back(v);
    }
    const bool impassable = CliffBits::cliffState(terrain, x, y) != 0;
    for (uint32_t p : kSplitPatterns[split]) {
        chunk.indices.push_back(first + p);
        // These triangles are listed a second time, not moved: the plain index list stays
        // complete.
        if (impassable) {
            chunk.impassableIndices.push_back(first + p);
        }
    }
}

}  // namespace

int32_t TerrainChunkBuilder::chunkRows(const MapTerrain& terrain) {
    // Rounds up, so a last partial row of chunks counts. If a chunk had 32 cells a side, 65
    // samples would give 64 cells and 2 rows, and 66 samples 3 rows.
    return terrain.height < 2 ? 0 : (terrain.height - 1 + chunkCells - 1) / chunkCells;
}

int32_t TerrainChunkBuilder::countMissing(const MapTerrain& terrain, const TerrainAtlasLayout& layout) {
    return countMissing(terrain, layout, 0, chunkRows(terrain));
}

// Counts for a band of chunk rows what building them would add to missing. It counts lookups, not
// distinct tiles: a cell whose base and blend both lack a class adds 2. first must not be
// negative, because the cells are indexed from it.
int32_t TerrainChunkBuilder::countMissing(const MapTerrain& terrain, const TerrainAtlasLayout& layout,
                                          int32_t first, int32_t count) {
    checkTables(terrain);
    int32_t missing = 0;
    if (terrain.blendTileVersion == 0 || terrain.width < 2 || terrain.height < 2 || count <= 0) {
        return missing;
    }
    // The lookups of tileCorners, in the order build makes them.
    auto look = [&](int64_t cell, int32_t tile) {
        // As in tileCorners, a missing tile returns before the cliff info is looked at, so a bad
        // cliff index behind it does not throw. Swapping the two would make the count fail where
        // the build succeeds.
        if (classOfTile(terrain, layout, tile) < 0) {
            ++missing;
            return;
        }
        const int32_t k = entry(terrain.cliffInfoIndexes, cell);
        if (k > 0 && static_cast<std::size_t>(k) >= terrain.cliffInfos.size()) {
            throw TerrainError("Cell " + decimal(cell) + " names cliff info " + decimal(k) + " of " +
                               decimal(static_cast<int64_t>(terrain.cliffInfos.size())));
        }
    };
    const int64_t yStop = std::min<int64_t>((int64_t{first} + count) * chunkCells, int64_t{terrain.height} - 1);
    for (int64_t y0 = int64_t{first} * chunkCells; y0 < yStop; y0 += chunkCells) {
        // Goes chunk by chunk instead of straight along the rows, so that when several cells are
        // bad, the error thrown is the one the builds would meet first.
        for (int64_t x0 = 0; x0 < terrain.width - 1; x0 += chunkCells) {
            const int64_t xEnd = std::min<int64_t>(x0 + chunkCells, int64_t{terrain.width} - 1);
            const int64_t yEnd = std::min<int64_t>(y0 + chunkCells, int64_t{terrain.height} - 1);
            for (int64_t y = y0; y < yEnd; ++y) {
                for (int64_t x = x0; x < xEnd; ++x) {
                    const int64_t cell = y * terrain.width + x;
                    look(cell, terrain.tileIndexes[static_cast<std::size_t>(cell)]);
                    if (const int32_t e = entry(terrain.blendTileIndexes, cell); e >= 1) {
                        look(cell, blendTileAt(terrain, e, cell).blendIndex);
                    }
                    if (const int32_t e = entry(terrain.extraBlendIndexes, cell); e >= 1) {
                        look(cell, blendTileAt(terrain, e, cell).blendIndex);
                    }
                }
            }
        }
    }
    return missing;
}

// Adds the chunk's lookups without a class to missing, so one counter can run over many chunks. A
// chunk wholly outside the grid comes back with its x and y but no geometry.
TerrainChunk TerrainChunkBuilder::build(const MapTerrain& terrain, const TerrainAtlasLayout& layout,
                                        int32_t x0, int32_t y0, int32_t& missing) const {
    checkTables(terrain);
    TerrainChunk chunk;
    chunk.x = x0;
    chunk.y = y0;
    // Cells left of or above the grid do not exist; a chunk there holds only
    // the cells that do.
    const int64_t xBegin = std::max<int64_t>(x0, 0);
    const int64_t yBegin = std::max<int64_t>(y0, 0);
    const int64_t xEnd = std::min<int64_t>(int64_t{x0} + chunkCells, int64_t{terrain.width} - 1);
    const int64_t yEnd = std::min<int64_t>(int64_t{y0} + chunkCells, int64_t{terrain.height} - 1);
    if (xBegin >= xEnd || yBegin >= yEnd) {
        return chunk;
    }
    const auto cells = static_cast<std::size_t>((xEnd - xBegin) * (yEnd - yBegin));
    chunk.vertices.reserve(cells * 4);
    chunk.indices.reserve(cells * 6);
    ChunkSamples samples;
    samples.x0 = xBegin;
    samples.y0 = yBegin;
    // One more sample than cells in each direction. For 32 x 32 cells that is 33 x 33 = 1089
    // points, where working them out per cell would take 4096.
    samples.across = xEnd - xBegin + 1;
    samples.points.reserve(static_cast<std::size_t>(samples.across * (yEnd - yBegin + 1)));
    for (int64_t sy = yBegin; sy <= yEnd; ++sy) {
        for (int64_t sx = xBegin; sx <= xEnd; ++sx) {
            samples.points.push_back(samplePoint(terrain, static_cast<int32_t>(sx), static_cast<int32_t>(sy)));
        }
    }
    for (int64_t y = yBegin; y < yEnd; ++y) {
        for (int64_t x = xBegin; x < xEnd; ++x) {
            addCellWith(terrain, layout, missing, chunk, static_cast<int32_t>(x), static_cast<int32_t>(y),
                        &samples);
        }
    }
    return chunk;
}

// Digests the whole lists and sizes once, so the per-chunk digests need not repeat them. Of the
// per-cell tables only the lengths go in; their values are left to fingerprint, so a painted cell
// does not change the digest of distant chunks.
uint64_t TerrainChunkBuilder::tablesFingerprint(const MapTerrain& terrain, const TerrainAtlasLayout& layout) {
    Digest d;
    for (int64_t value : {int64_t{terrain.width}, int64_t{terrain.height}, int64_t{terrain.border},
                          int64_t{terrain.blendTileVersion}, static_cast<int64_t>(terrain.heights.size()),
                          static_cast<int64_t>(terrain.tileIndexes.size()),
                          static_cast<int64_t>(terrain.blendTileIndexes.size()),
                          static_cast<int64_t>(terrain.extraBlendIndexes.size()),
                          static_cast<int64_t>(terrain.cliffInfoIndexes.size()),
                          static_cast<int64_t>(terrain.cellCliffState.size())}) {
        d.add(word(value));
    }
    // The count goes in ahead of the entries, so that words cannot pass from the end of one list
    // to the start of the next and give the same sequence.
    d.add(word(static_cast<int64_t>(terrain.blendTiles.size())));
    for (const MapBlendTile& b : terrain.blendTiles) {
        for (int64_t value : {int64_t{b.blendIndex}, int64_t{b.horizontal}, int64_t{b.vertical},
                              int64_t{b.rightDiagonal}, int64_t{b.leftDiagonal}, int64_t{b.inverted},
                              int64_t{b.longDiagonal}, int64_t{b.customEdgeClass}}) {
            d.add(word(value));
        }
    }
    d.add(word(static_cast<int64_t>(terrain.cliffInfos.size())));
    for (const MapCliffInfo& c : terrain.cliffInfos) {
        d.add(word(c.tileIndex));
        for (float value : {c.u0, c.v0, c.u1, c.v1, c.u2, c.v2, c.u3, c.v3}) {
            d.add(value);
        }
        d.add(word(c.diagonalFlip));
        d.add(word(c.extraFlag));
    }
    d.add(word(static_cast<int64_t>(terrain.textureClasses.size())));
    for (const MapTextureClass& c : terrain.textureClasses) {
        d.add(word(c.firstTile));
        d.add(word(c.numTiles));
        d.add(word(c.width));
    }
    d.add(word(static_cast<int64_t>(layout.slots.size())));
    // The placeholder slot and the atlas size count as well, because missing tiles take their
    // corners from the one and all corners are divided by the other.
    for (const TerrainAtlasSlot& slot : layout.slots) {
        d.add(word(slot.x));
        d.add(word(slot.y));
        d.add(word(slot.size));
    }
    d.add(word(static_cast<int64_t>(layout.tileClasses.size())));
    for (int32_t c : layout.tileClasses) {
        d.add(word(c));
    }
    d.add(word(layout.width));
    d.add(word(layout.height));
    return d.value();
}

// tables must be the tablesFingerprint of the same terrain and layout; otherwise a change in the
// shared lists goes unseen. The chunk's place goes in too, as its vertices hold positions and
// equal ground elsewhere is another mesh.
uint64_t TerrainChunkBuilder::fingerprint(const MapTerrain& terrain, int32_t x0, int32_t y0,
                                          uint64_t tables) {
    checkTables(terrain);
    Digest d;
    d.add(tables);
    d.add(word(x0));
    d.add(word(y0));
    // The same bounds as build(): its cells, and through the corners'
    // normals one sample more on every side (clamped reads, as it makes them).
    const int64_t xBegin = std::max<int64_t>(x0, 0);
    const int64_t yBegin = std::max<int64_t>(y0, 0);
    const int64_t xEnd = std::min<int64_t>(int64_t{x0} + chunkCells, int64_t{terrain.width} - 1);
    const int64_t yEnd = std::min<int64_t>(int64_t{y0} + chunkCells, int64_t{terrain.height} - 1);
    if (xBegin >= xEnd || yBegin >= yEnd) {
        return d.value();
    }
    for (int64_t sy = yBegin - 1; sy <= yEnd + 1; ++sy) {
        uint64_t packed = 0;
        int filled = 0;
        for (int64_t sx = xBegin - 1; sx <= xEnd + 1; ++sx) {
            // Packs eight heights into a word. A row over 32 cells reads 35 heights: four full
            // words and a last one with 3, added after the loop. Leaving that one out would miss
            // changes at the right side.
            packed = (packed << 8) | height(terrain, static_cast<int32_t>(sx), static_cast<int32_t>(sy));
            if (++filled == 8) {
                d.add(packed);
                packed = 0;
                filled = 0;
            }
        }
        d.add(packed);
    }
    for (int64_t y = yBegin; y < yEnd; ++y) {
        for (int64_t x = xBegin; x < xEnd; ++x) {
            const int64_t cell = y * terrain.width + x;
            // Four 16-bit entries in one word, the passability bit in another.
            const uint64_t entries = (word(entry(terrain.tileIndexes, cell)) & 0xFFFF) |
                                     ((word(entry(terrain.blendTileIndexes, cell)) & 0xFFFF) << 16) |
                                     ((word(entry(terrain.extraBlendIndexes, cell)) & 0xFFFF) << 32) |
                                     ((word(entry(terrain.cliffInfoIndexes, cell)) & 0xFFFF) << 48);
            d.add(entries);
            d.add(word(CliffBits::cliffState(terrain, static_cast<int32_t>(x), static_cast<int32_t>(y))));
        }
    }
    return d.value();
}

// vertexBytes copies the structs as raw bytes, which is only valid for such a type.
static_assert(std::is_trivially_copyable_v<TerrainVertex> && std::is_standard_layout_v<TerrainVertex>);

// The vertex and index arrays are already the stored bytes on a
// little-endian machine: one copy. Elsewhere they are written out number by number.
sql::Blob vertexBytes(const std::vector<TerrainVertex>& vertices) {
    if constexpr (std::endian::native == std::endian::little) {
        // Copied straight in, not zeroed first: a big map's meshes are
        // hundreds of MB.
        const auto* first = reinterpret_cast<const uint8_t*>(vertices.data());
        return sql::Blob(first, first + vertices.size() * sizeof(TerrainVertex));
    }
    sql::Blob bytes;
    bytes.reserve(vertices.size() * sizeof(TerrainVertex));
    auto put = [&](float value) {
        const auto bits = std::bit_cast<uint32_t>(value);
        // Lowest byte first, as the little-endian copy above has it: 1.0 has the bits 3F800000 and
        // is written 00 00 80 3F.
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(static_cast<uint8_t>(bits >> shift));
        }
    };
    auto putAll = [&](const auto& values) {
        for (float f : values) {
            put(f);
        }
    };
    for (const TerrainVertex& v : vertices) {
        // This order has to match the order of the fields in TerrainVertex, or the two kinds of
        // machine would write different bytes for one mesh.
        putAll(v.position);
        putAll(v.normal);
        putAll(v.uv);
        putAll(v.blendUv);
        putAll(v.extraUv);
        putAll(v.alpha);
    }
    return bytes;
}

// Four bytes an index in both branches, lowest first: 258 becomes 02 01 00 00. An empty list gives
// an empty blob.
sql::Blob indexBytes(const std::vector<uint32_t>& indices) {
    if constexpr (std::endian::native == std::endian::little) {
        const auto* first = reinterpret_cast<const uint8_t*>(indices.data());
        return sql::Blob(first, first + indices.size() * sizeof(uint32_t));
    }
    sql::Blob bytes;
    bytes.reserve(indices.size() * 4);
    for (uint32_t index : indices) {
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(static_cast<uint8_t>(index >> shift));
        }
    }
    return bytes;
}

}  // namespace qor_editor
