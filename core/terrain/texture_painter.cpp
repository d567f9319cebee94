/*
 * Paints texture classes into a terrain's cells and blends their borders into the cells around.
 * tileIndexForClass turns a class into a tile index and textureClassOfTile turns it back through
 * tileClasses_, a table that goes stale when the class list changes until refreshClasses runs.
 * autoBlendOut grows a region of one class and hands cells around it to blendToThisClass, which
 * picks a direction; blendSpecificTiles then stores the blend through findOrCreateBlendTile. Blend
 * index 0 stands for no blend throughout. PaintBrush works apart from this and lists the cells a
 * brush covers.
 */
#include "core/terrain/texture_painter.h"

#include <algorithm>
#include <stdexcept>

#include "core/terrain/cliff_texture_mapper.h"
#include "core/terrain/terrain_math.h"
#include "core/terrain/texture_limits.h"

namespace qor_editor {

namespace {

// Tile numbers an int16 tile index can name are below 8192; the cap keeps a
// damaged class table (huge numTiles from a file) from allocating gigabytes.
constexpr int64_t maxTileClassEntries = 65536;

size_t at(int64_t cell) {
    if (cell < 0) {
        throw std::out_of_range("texture cell");
    }
    return static_cast<size_t>(cell);
}

struct CellPoint {
    int32_t x;
    int32_t y;
};

}  // namespace

TexturePainter::TexturePainter(MapTerrain& terrain, bool threeWayBlends)
    : terrain_(terrain), threeWayBlends_(threeWayBlends) {
    refreshClasses();
}

void TexturePainter::refreshClasses() {
    // The table has to reach past the tile count when a class claims tiles beyond it, or those
    // tiles would belong to no class.
    int64_t size = std::max<int64_t>(0, terrain_.bitmapTileCount);
    for (const MapTextureClass& c : terrain_.textureClasses) {
        size = std::max<int64_t>(size, int64_t{c.firstTile} + c.numTiles);
    }
    size = std::min(size, maxTileClassEntries);
    tileClasses_.assign(static_cast<size_t>(size), -1);
    const auto& classes = terrain_.textureClasses;
    for (size_t i = 0; i < classes.size(); ++i) {
        const MapTextureClass& c = classes[i];
        if (c.firstTile < 0 || c.numTiles <= 0) {
            continue;
        }
        auto number = static_cast<int32_t>(i);
        // Classes that share a name all count as the first of them, so cells painted with either
        // compare as the same texture.
        for (size_t j = 0; j < i; ++j) {
            if (classes[j].name == c.name) {
                number = static_cast<int32_t>(j);
                break;
            }
        }
        const int64_t end = std::min<int64_t>(int64_t{c.firstTile} + c.numTiles, size);
        for (int64_t tile = c.firstTile; tile < end; ++tile) {
            int32_t& entry = tileClasses_[static_cast<size_t>(tile)];
            if (entry == -1) {
                entry = number;
            }
        }
    }
}

int64_t TexturePainter::cellOf(int32_t x, int32_t y) const {
    return int64_t{y} * terrain_.width + x;
}

bool TexturePainter::inside(int32_t x, int32_t y) const {
    return x >= 0 && y >= 0 && x < terrain_.width && y < terrain_.height;
}

int32_t TexturePainter::textureClassOfTile(int32_t tile) const {
    if (tile < 0) {
        return -1;
    }
    // Four tile indexes share a source tile, one for each quarter, so index 43 belongs to source
    // tile 10.
    const auto number = static_cast<size_t>(tile >> 2);
    if (number >= tileClasses_.size()) {
        return -1;
    }
    return tileClasses_[number];
}

int32_t TexturePainter::textureClass(int32_t x, int32_t y, bool underBlends) const {
    if (!inside(x, y)) {
        return -1;
    }
    const size_t cell = at(cellOf(x, y));
    // A blended cell shows more than one texture and counts as no class unless underBlends asks
    // for its base.
    if (!underBlends &&
        (terrain_.blendTileIndexes.at(cell) != 0 || terrain_.extraBlendIndexes.at(cell) != 0)) {
        return -1;
    }
    return textureClassOfTile(terrain_.tileIndexes.at(cell));
}

int32_t TexturePainter::baseClass(int32_t x, int32_t y) const {
    return textureClassOfTile(terrain_.tileIndexes.at(at(cellOf(x, y))));
}

int32_t TexturePainter::tileIndexForClass(int32_t x, int32_t y, int32_t textureClass) const {
    if (textureClass < 0 || static_cast<size_t>(textureClass) >= terrain_.textureClasses.size()) {
        return 0;
    }
    const MapTextureClass& c = terrain_.textureClasses[static_cast<size_t>(textureClass)];
    if (c.firstTile < 0) {
        return 0;
    }
    const int64_t w = c.width < 2 ? 1 : c.width;
    // A source tile covers 2 x 2 cells and the image repeats every 2 * w cells. For firstTile 8,
    // width 2 and cell (5, 2), the column is 2 % 2 = 0 and the row 1 % 2 = 1, so source is 8 + 0 +
    // 2 = 10 and the index 10 * 4 + 0 + 1 = 41.
    const int64_t source = int64_t{c.firstTile} + floorDivide(x, 2) % w + w * (floorDivide(y, 2) % w);
    return static_cast<int32_t>(source * 4 + (y & 1) * 2 + (x & 1));
}

// The setters below call this after their write, so a cell that throws leaves the repairs as they
// were. The test for cell >= 0 keeps a negative cell from matching as a large unsigned index.
void TexturePainter::dropRepair(TerrainCellLayer layer, int64_t cell) {
    auto& repairs = terrain_.repairs;
    repairs.erase(std::remove_if(repairs.begin(), repairs.end(),
                                 [&](const TerrainIndexRepair& r) {
                                     return r.kind == layer && cell >= 0 &&
                                            r.index == static_cast<uint64_t>(cell);
                                 }),
                  repairs.end());
}

void TexturePainter::setBlendTileIndex(int64_t cell, int32_t value) {
    terrain_.blendTileIndexes.at(at(cell)) = static_cast<int16_t>(value);
    dropRepair(TerrainCellLayer::blendIndex, cell);
}

void TexturePainter::setExtraBlendTileIndex(int64_t cell, int32_t value) {
    terrain_.extraBlendIndexes.at(at(cell)) = static_cast<int16_t>(value);
    dropRepair(TerrainCellLayer::extraBlendIndex, cell);
}

void TexturePainter::setCliffInfoIndex(int64_t cell, int32_t value) {
    terrain_.cliffInfoIndexes.at(at(cell)) = static_cast<int16_t>(value);
    dropRepair(TerrainCellLayer::cliffInfoIndex, cell);
}

// Clears blends and cliff mapping too, since they belong to the old texture and would stay
// attached to the new tile.
void TexturePainter::setTileIndex(int32_t x, int32_t y, int32_t textureClass) {
    if (!inside(x, y)) {
        return;
    }
    const int64_t cell = cellOf(x, y);
    terrain_.tileIndexes.at(at(cell)) = static_cast<int16_t>(tileIndexForClass(x, y, textureClass));
    setBlendTileIndex(cell, 0);
    setExtraBlendTileIndex(cell, 0);
    setCliffInfoIndex(cell, 0);
}

void TexturePainter::setSingleTileIndex(int32_t x, int32_t y, int32_t textureClass) {
    setTileIndex(x, y, textureClass);
    CliffTextureMapper mapper(terrain_, *this);
    std::vector<uint8_t> noMask;
    mapper.updateFlatCell(x, y, textureClass, noMask);
}

// Blended neighbours do not count. Because of the clamping, a cell on the border can count itself:
// a lone cell of the class at (0, 0) gets sides 2 and total 3.
void TexturePainter::neighbors(int32_t x, int32_t y, int32_t textureClass, int32_t& sides,
                               int32_t& total) const {
    sides = 0;
    total = 0;
    for (int32_t dx = -1; dx <= 1; ++dx) {
        for (int32_t dy = -1; dy <= 1; ++dy) {
            if (dx == 0 && dy == 0) {
                continue;
            }
            // At the map's edge the edge cells stand in for the missing ones.
            const int32_t nx = std::clamp(x + dx, 0, std::max(0, terrain_.width - 1));
            const int32_t ny = std::clamp(y + dy, 0, std::max(0, terrain_.height - 1));
            if (this->textureClass(nx, ny, false) != textureClass) {
                continue;
            }
            ++total;
            if (dx == 0 || dy == 0) {
                ++sides;
            }
        }
    }
}

// Returns an equal entry if there is one, so cells with the same blend share it. The result is -1
// when the blend's source tile is not below the tile count or when the table is full; only the
// second sets blendTilesFull_, which nothing here resets.
int32_t TexturePainter::findOrCreateBlendTile(const MapBlendTile& blendTile) {
    if (blendTile.blendIndex < 0 || (blendTile.blendIndex / 4) >= terrain_.bitmapTileCount) {
        return -1;
    }
    auto& tiles = terrain_.blendTiles;
    if (tiles.size() >= 2) {
        for (size_t i = 1; i < tiles.size(); ++i) {
            if (tiles[i] == blendTile) {
                return static_cast<int32_t>(i);
            }
        }
    }
    // Index 0 means no blend, so the first real entry must not land there.
    if (tiles.empty()) {
        MapBlendTile reserved;
        reserved.blendIndex = 0;
        reserved.customEdgeClass = -1;
        tiles.push_back(reserved);
    }
    if (tiles.size() < static_cast<size_t>(maxBlendTiles)) {
        tiles.push_back(blendTile);
        return static_cast<int32_t>(tiles.size() - 1);
    }
    blendTilesFull_ = true;
    return -1;
}

// The source position only gives the direction the blend comes from. With three-way blends on, a
// cell that already has a blend gets the new one in its extra index; otherwise the new blend takes
// the place of the old.
void TexturePainter::blendSpecificTiles(int32_t x, int32_t y, int32_t sourceX, int32_t sourceY,
                                        int32_t baseTile, int32_t blendTile, bool longDiagonal) {
    const int64_t cell = cellOf(x, y);
    MapBlendTile made;
    made.blendIndex = blendTile;
    made.longDiagonal = longDiagonal ? 1 : 0;
    made.customEdgeClass = -1;

    const int16_t existingIndex = terrain_.blendTileIndexes.at(at(cell));
    const bool hasExisting = threeWayBlends_ && existingIndex != 0;
    MapBlendTile existing;
    bool existingDiagonal = false;
    bool existingTurn = false;
    if (hasExisting) {
        existing = terrain_.blendTiles.at(static_cast<size_t>(static_cast<uint16_t>(existingIndex)));
        existingDiagonal = existing.rightDiagonal != 0 || existing.leftDiagonal != 0;
        // The turn says which way a diagonal slants: right and not inverted slants the same way as
        // left and inverted.
        existingTurn = existing.inverted != 0 ? existing.leftDiagonal != 0 : existing.rightDiagonal != 0;
    }

    bool corner = false;
    bool newTurn = false;
    if (sourceY == y) {
        made.horizontal = 1;
        made.inverted = sourceX < x ? 1 : 0;
        // The value 2 marks a straight blend that shares its cell with a turned diagonal; the
        // value 1 still holds the direction.
        if (hasExisting && existingTurn) {
            made.inverted |= 2;
        }
    } else if (sourceX == x) {
        made.vertical = 1;
        made.inverted = sourceY < y ? 1 : 0;
        if (hasExisting && existingTurn) {
            made.inverted |= 2;
        }
    } else {
        corner = true;
        if (!longDiagonal) {
            made.rightDiagonal = sourceX > x ? 1 : 0;
            made.leftDiagonal = sourceX < x ? 1 : 0;
            made.inverted = sourceY < y ? 1 : 0;
        } else {
            // For two adjacent sides blendToThisClass passes the corner opposite the class, so the
            // tests are mirrored. With the class at (4, 5) and (5, 6) around cell (5, 5), the
            // source is (6, 4), which gives leftDiagonal 1 and inverted 0, the same as a short
            // diagonal from (4, 6).
            made.rightDiagonal = sourceX < x ? 1 : 0;
            made.leftDiagonal = sourceX > x ? 1 : 0;
            made.inverted = sourceY > y ? 1 : 0;
        }
        const bool low = (made.inverted & 1) != 0;
        newTurn = (made.rightDiagonal != 0 && !low) || (made.leftDiagonal != 0 && low);
    }

    // Two diagonals turning opposite ways cannot be drawn over each other.
    if (corner && hasExisting && existingDiagonal && existingTurn != newTurn) {
        return;
    }

    {
        CliffTextureMapper mapper(terrain_, *this);
        std::vector<uint8_t> noMask;
        mapper.updateFlatCell(x, y, textureClassOfTile(blendTile), noMask);
    }

    if (hasExisting && existing.blendIndex == blendTile) {
        return;
    }
    const int32_t n = findOrCreateBlendTile(made);
    // Without an entry the cell's tile and blend indexes must stay as they are, so they are
    // written only after this.
    if (n == -1) {
        return;
    }
    terrain_.tileIndexes.at(at(cell)) = static_cast<int16_t>(baseTile);
    if (hasExisting) {
        setExtraBlendTileIndex(cell, n);
        if (!existingDiagonal && newTurn) {
            // The straight blend already there has to carry the turn of the new diagonal. A copy
            // is changed, since other cells may use the same entry.
            MapBlendTile flipped = existing;
            flipped.inverted |= 2;
            const int32_t m = findOrCreateBlendTile(flipped);
            if (m != -1) {
                setBlendTileIndex(cell, m);
            }
        }
    } else {
        setBlendTileIndex(cell, n);
    }
}

void TexturePainter::blendTile(int32_t x, int32_t y, int32_t sourceX, int32_t sourceY) {
    const int32_t c = textureClass(sourceX, sourceY, false);
    const int32_t tile =
        c >= 0 ? tileIndexForClass(x, y, c) : terrain_.tileIndexes.at(at(cellOf(sourceX, sourceY)));
    const int64_t cell = cellOf(x, y);
    const int32_t targetTile = terrain_.tileIndexes.at(at(cell));
    if (targetTile != tile) {
        blendSpecificTiles(x, y, sourceX, sourceY, targetTile, tile, false);
    } else {
        setBlendTileIndex(cell, 0);
        setExtraBlendTileIndex(cell, 0);
    }
}

// The number of sides that touch the class decides the kind of blend. Cells with three or more are
// left alone here; autoBlendOut takes them over while its region grows.
void TexturePainter::blendToThisClass(int32_t x, int32_t y, int32_t textureClass) {
    int32_t sides = 0;
    int32_t total = 0;
    neighbors(x, y, textureClass, sides, total);
    if (total == 0 || sides >= 3) {
        return;
    }
    auto is = [&](int32_t nx, int32_t ny) {
        return inside(nx, ny) && this->textureClass(nx, ny, false) == textureClass;
    };
    if (sides == 2) {
        const int32_t left = is(x - 1, y) ? 1 : 0;
        const int32_t right = is(x + 1, y) ? 1 : 0;
        const int32_t before = is(x, y - 1) ? 1 : 0;
        const int32_t after = is(x, y + 1) ? 1 : 0;
        const int32_t tile = tileIndexForClass(x, y, textureClass);
        blendSpecificTiles(x, y, x + left - right, y + before - after,
                           terrain_.tileIndexes.at(at(cellOf(x, y))), tile, true);
        return;
    }
    if (sides == 1) {
        const CellPoint order[] = {{x - 1, y}, {x, y - 1}, {x, y + 1}, {x + 1, y}};
        for (const CellPoint& p : order) {
            if (is(p.x, p.y)) {
                blendTile(x, y, p.x, p.y);
                return;
            }
        }
        return;
    }
    // With no side touching, only corners can match and the first in this order wins: if (x - 1, y
    // + 1) and (x + 1, y - 1) are both of the class, the blend comes from (x - 1, y + 1).
    const CellPoint order[] = {{x - 1, y - 1}, {x - 1, y},     {x - 1, y + 1}, {x, y - 1},
                               {x, y + 1},     {x + 1, y - 1}, {x + 1, y},     {x + 1, y + 1}};
    for (const CellPoint& p : order) {
        if (is(p.x, p.y)) {
            blendTile(x, y, p.x, p.y);
            return;
        }
    }
}

void TexturePainter::autoBlendOut(int32_t x, int32_t y) {
    std::vector<uint8_t> noMask;
    autoBlendOut(x, y, noMask);
}

// The first pass floods out from (x, y), the second blends around the result. Blending has to wait
// for the growth to end, because growth can still take over a cell next to the region. Nothing
// happens when the start cell is blended or off the map.
void TexturePainter::autoBlendOut(int32_t x, int32_t y, std::vector<uint8_t>& regionMask) {
    const int32_t k = textureClass(x, y, false);
    if (k == -1) {
        return;
    }
    const size_t cells = static_cast<size_t>(terrain_.width) * static_cast<size_t>(terrain_.height);
    std::vector<uint8_t> visited(cells, 0);
    std::vector<CellPoint> stack{{x, y}};
    std::vector<CellPoint> edges;
    visited.at(at(cellOf(x, y))) = 1;
    while (!stack.empty()) {
        const CellPoint c = stack.back();
        stack.pop_back();
        if (!regionMask.empty()) {
            regionMask.at(at(cellOf(c.x, c.y))) = 1;
        }
        for (int32_t nx = c.x - 1; nx <= c.x + 1; ++nx) {
            for (int32_t ny = c.y - 1; ny <= c.y + 1; ++ny) {
                if (!inside(nx, ny)) {
                    continue;
                }
                const int64_t cell = cellOf(nx, ny);
                if (visited.at(at(cell)) != 0) {
                    continue;
                }
                if (baseClass(nx, ny) == k) {
                    if (terrain_.blendTileIndexes.at(at(cell)) >= 1) {
                        continue;
                    }
                    visited[at(cell)] = 1;
                    stack.push_back({nx, ny});
                    continue;
                }
                // A cell that fails this test is not marked visited, so it is tested again from
                // other region cells, and takeovers in between can tip it over the limit.
                int32_t sides = 0;
                int32_t total = 0;
                neighbors(nx, ny, k, sides, total);
                if (sides >= 3 || total >= 6) {
                    // A cell mostly surrounded by the class is taken over.
                    terrain_.tileIndexes.at(at(cell)) = static_cast<int16_t>(tileIndexForClass(nx, ny, k));
                    setBlendTileIndex(cell, 0);
                    visited[at(cell)] = 1;
                    stack.push_back({nx, ny});
                }
            }
        }
        int32_t sides = 0;
        int32_t total = 0;
        neighbors(c.x, c.y, k, sides, total);
        // A neighbour taken over later can leave an inner cell in this list. That does no harm, as
        // the second pass skips cells whose base is already the class.
        if (total != 8) {
            edges.push_back(c);
        }
    }

    std::fill(visited.begin(), visited.end(), 0);
    while (!edges.empty()) {
        const CellPoint e = edges.back();
        edges.pop_back();
        for (int32_t nx = e.x - 1; nx <= e.x + 1; ++nx) {
            for (int32_t ny = e.y - 1; ny <= e.y + 1; ++ny) {
                if (!inside(nx, ny)) {
                    continue;
                }
                const size_t cell = at(cellOf(nx, ny));
                if (visited.at(cell) != 0) {
                    continue;
                }
                const int16_t blend = terrain_.blendTileIndexes.at(cell);
                if (blend > 0 &&
                    textureClassOfTile(terrain_.blendTiles.at(static_cast<size_t>(blend)).blendIndex) == k) {
                    continue;
                }
                // Several border cells can share this neighbour, and the mark makes sure it is
                // blended once. The test above would not be enough: with three-way blends the
                // class may sit in the extra index, which it does not read.
                visited[cell] = 1;
                if (baseClass(nx, ny) == k) {
                    continue;
                }
                blendToThisClass(nx, ny, k);
            }
        }
    }
}

void PaintBrush::forEachCell(const MapTerrain& terrain, BrushShape shape, int32_t width, int32_t x, int32_t y,
                             const std::function<void(int32_t, int32_t)>& visit) {
    if (width <= 0) {
        return;
    }
    // Width 3 at 5 covers 4 to 6; width 4 covers 3 to 6, one more on the low side.
    const int64_t x0 = int64_t{x} - width / 2;
    const int64_t y0 = int64_t{y} - width / 2;
    const int64_t firstX = std::max<int64_t>(x0, 0);
    const int64_t lastX = std::min<int64_t>(x0 + width, terrain.width);
    const int64_t firstY = std::max<int64_t>(y0, 0);
    const int64_t lastY = std::min<int64_t>(y0 + width, terrain.height);
    // Distances are in 1/256 of a cell. Odd widths are centred on the middle of the cell, even
    // ones on its low corner.
    const int64_t f = (width % 2 != 0) ? 128 : 0;
    const int64_t cx = int64_t{x} * 256 + f;
    const int64_t cy = int64_t{y} * 256 + f;
    const int64_t reach = int64_t{width} * 128 + 13;
    for (int64_t i = firstX; i < lastX; ++i) {
        for (int64_t j = firstY; j < lastY; ++j) {
            if (shape == BrushShape::round) {
                const int64_t dx = i * 256 + 128 - cx;
                const int64_t dy = j * 256 + 128 - cy;
                // For width 4 at (5, 5) the centre is 1280 and reach 525. Cell (3, 3) lies 384 off
                // both ways, a distance of 543, and is dropped; (3, 4) lies 384 and 128 off, a
                // distance of 404, and stays.
                if (integerSquareRoot(dx * dx + dy * dy) > reach) {
                    continue;
                }
            }
            visit(static_cast<int32_t>(i), static_cast<int32_t>(j));
        }
    }
}

// On a terrain 10 wide, a brush of width 1 at (9, 4) visits a cell but does not reach, since 9 is
// not below 9. The walk cannot stop early, so a hit is carried through the later cells.
bool PaintBrush::reaches(const MapTerrain& terrain, BrushShape shape, int32_t width, int32_t x, int32_t y) {
    bool reached = false;
    forEachCell(terrain, shape, width, x, y, [&](int32_t cellX, int32_t cellY) {
        reached = reached || (cellX < terrain.width - 1 && cellY < terrain.height - 1);
    });
    return reached;
}

}  // namespace qor_editor
