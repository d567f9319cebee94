/*
 * Brings a drawn terrain atlas up to date when classes were added or removed at the end of the
 * class table, without packing the picture again. redrawTerrainAtlas finds the classes both tables
 * share, frees the cells of gone classes, finds places for new ones and only then draws them,
 * since a new class may make the picture taller first. Its two results suit the other functions:
 * atlasCellBytes turns the redrawn slots into byte ranges of the picture, and chunksShowingTiles
 * turns the tile flags into the chunks to build again. An empty result means the change could not
 * be made in place.
 */
#include "core/terrain/terrain_atlas_redraw.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "core/terrain/terrain_chunks.h"

namespace qor_editor {
namespace {

// Pixels of border on each side of a slot. A slot's x and y name the picture inside the border, so
// code that compares or clears room has to go through cellOf.
constexpr int64_t kBorder = TerrainAtlasBuilder::border;

// A slot's picture with its border: what a slot takes of the atlas.
struct AtlasCell {
    int64_t x = 0;
    int64_t y = 0;
    int64_t side = 0;
};

AtlasCell cellOf(const TerrainAtlasSlot& slot) {
    return {int64_t{slot.x} - kBorder, int64_t{slot.y} - kBorder, int64_t{slot.size} + 2 * kBorder};
}

// Half-open on both axes, so cells that merely touch do not overlap: x 0 with side 72 and x 72 are
// neighbours. freeSlot relies on this to put a cell directly against another.
bool overlap(const AtlasCell& a, const AtlasCell& b) {
    return a.x < b.x + b.side && b.x < a.x + a.side && a.y < b.y + b.side && b.y < a.y + a.side;
}

// The top-most, then left-most place for a slot of that size that takes no
// pixel of the cells there, tried beside and below each of them.
std::optional<TerrainAtlasSlot> freeSlot(const std::vector<AtlasCell>& cells, int32_t size, int64_t width,
                                         int64_t height) {
    // Places are tried as cells with their border, while the slot handed back points past the
    // border to the picture.
    const int64_t side = int64_t{size} + 2 * kBorder;
    std::vector<std::pair<int64_t, int64_t>> places = {{0, 0}};  // (y, x)
    for (const AtlasCell& cell : cells) {
        places.emplace_back(cell.y, cell.x + cell.side);
        places.emplace_back(cell.y + cell.side, cell.x);
        // The places on the top and left edges are tried too, so that room in line with a cell's
        // right or bottom side, but away from the cell itself, is also found.
        places.emplace_back(0, cell.x + cell.side);
        places.emplace_back(cell.y + cell.side, 0);
    }
    // Pairs compare by y first, so the first place that passes below is the top-most, then the
    // left-most. The result depends on the cells alone and not on their order.
    std::sort(places.begin(), places.end());
    for (const auto& [y, x] : places) {
        const AtlasCell candidate{x, y, side};
        if (x < 0 || y < 0 || x + side > width || y + side > height ||
            std::any_of(cells.begin(), cells.end(),
                        [&](const AtlasCell& cell) { return overlap(cell, candidate); })) {
            continue;
        }
        // The narrowing loses nothing as long as the width and height passed in fit 32 bits, since
        // the whole cell was found to lie within them.
        return TerrainAtlasSlot{static_cast<int32_t>(x + kBorder), static_cast<int32_t>(y + kBorder), size};
    }
    return std::nullopt;
}

// The source tile numbers a class lays, as the atlas gives them to it.
std::pair<int64_t, int64_t> tileRange(const MapTextureClass& textureClass) {
    if (textureClass.numTiles <= 0 || textureClass.firstTile < 0) {
        return {0, 0};
    }
    const int64_t first = textureClass.firstTile;
    const int64_t end =
        std::min<int64_t>(first + textureClass.numTiles, int64_t{TerrainAtlasBuilder::maxSourceTiles});
    return {first, std::max(first, end)};
}

bool shareTiles(const MapTextureClass& a, const MapTextureClass& b) {
    const auto [firstA, endA] = tileRange(a);
    const auto [firstB, endB] = tileRange(b);
    return firstA < endB && firstB < endA;
}

// A tile past the end of the table has no owner, so tables of different lengths can be compared
// tile by tile.
int32_t ownerOf(const std::vector<int32_t>& tileClasses, std::size_t tile) {
    return tile < tileClasses.size() ? tileClasses[tile] : -1;
}

}  // namespace

std::optional<TerrainAtlasRedraw> redrawTerrainAtlas(const MapTerrain& terrain, const GameFiles& files,
                                                     DrawnTerrainAtlas drawn) {
    const std::vector<MapTextureClass>& before = drawn.classes;
    const std::vector<MapTextureClass>& after = terrain.textureClasses;
    const TerrainAtlasLayout& layout = drawn.layout;
    const int64_t width = layout.width;
    const int64_t height = layout.height;
    // The layout must have a slot for each old class plus the placeholder at the end, and the
    // picture must hold 4 bytes a pixel. The indexing below relies on these sizes, so an atlas
    // that does not match, an empty one included, is refused before anything is changed.
    if (layout.slots.size() != before.size() + 1 || width <= 0 || height <= 0 ||
        int64_t{drawn.image.width} != width || int64_t{drawn.image.height} != height ||
        drawn.image.pixels.size() != static_cast<std::size_t>(width * height * 4) ||
        layout.tileClasses.size() != drawn.tileColors.size()) {
        return std::nullopt;
    }
    std::size_t kept = 0;
    // Afterwards classes 0 to kept - 1 are the same in both tables, and an index from kept on
    // means a gone class in the old table and a new one in the new table.
    while (kept < before.size() && kept < after.size() && before[kept] == after[kept]) {
        ++kept;
    }
    // A shared class keeps its tiles only when no class that comes or goes
    // took any of them: a gone one may have drawn over them.
    for (std::size_t shared = 0; shared < kept; ++shared) {
        for (const std::vector<MapTextureClass>* table : {&before, &after}) {
            for (std::size_t i = kept; i < table->size(); ++i) {
                if (shareTiles((*table)[i], after[shared])) {
                    return std::nullopt;
                }
            }
        }
    }

    TerrainAtlasRedraw redraw;
    TerrainAtlas& atlas = redraw.atlas;
    // From here on the old picture is moved out of the argument, so a later empty result drops it
    // and the caller cannot go on with what it moved in.
    atlas.image = std::move(drawn.image);
    atlas.layout.width = layout.width;
    atlas.layout.height = layout.height;
    atlas.layout.tileClasses = layout.tileClasses;
    atlas.tileColors = drawn.tileColors;
    // Tiles of gone classes lose their owner and colour before the new classes are drawn, so a
    // tile that no new class takes over ends up without one. The two arrays are walked by one
    // index, which the size check above allows.
    for (std::size_t t = 0; t < atlas.layout.tileClasses.size(); ++t) {
        if (atlas.layout.tileClasses[t] >= 0 &&
            static_cast<std::size_t>(atlas.layout.tileClasses[t]) >= kept) {
            atlas.layout.tileClasses[t] = -1;
            atlas.tileColors[t] = {0, 0, 0};
        }
    }

    // The last slot is the placeholder and not a class's. It is held apart while classes are
    // placed and put back at the end, where the layout expects it.
    const TerrainAtlasSlot placeholder = layout.slots.back();
    std::vector<TerrainAtlasSlot> slots(layout.slots.begin(), layout.slots.begin() + static_cast<long>(kept));
    std::vector<AtlasCell> cells;
    for (const TerrainAtlasSlot& slot : slots) {
        cells.push_back(cellOf(slot));
    }
    // The placeholder counts as taken room. Cells of gone classes are not put in this list, so a
    // new class can take their place.
    cells.push_back(cellOf(placeholder));
    for (std::size_t gone = kept; gone < before.size(); ++gone) {
        // A class that found no room drew in the placeholder's slot.
        const TerrainAtlasSlot& slot = layout.slots[gone];
        // Clearing such a slot would wipe the placeholder or the picture of a class that stays.
        if (slot == placeholder || std::find(slots.begin(), slots.end(), slot) != slots.end()) {
            continue;
        }
        const AtlasCell cell = cellOf(slot);
        // A gone cell that partly covers a kept one cannot be cleared without damage to the kept
        // picture, so the redraw is given up.
        if (std::any_of(cells.begin(), cells.end(),
                        [&](const AtlasCell& other) { return overlap(cell, other); })) {
            return std::nullopt;
        }
        TerrainAtlasBuilder::clearSlot(slot, atlas.image);
        redraw.redrawnSlots.push_back(slot);
    }
    int64_t grownHeight = height;
    // Places are settled before anything is drawn. Each new cell joins the list at once, so the
    // next class cannot land on it, and slots stays in step with the class table: slots[i] belongs
    // to class i.
    for (std::size_t added = kept; added < after.size(); ++added) {
        const int32_t size = TerrainAtlasBuilder::imageSize(after[added].width);
        std::optional<TerrainAtlasSlot> slot = freeSlot(cells, size, width, grownHeight);
        if (!slot) {
            // Room below the pictures there: as little more height as holds it.
            slot = freeSlot(cells, size, width, TerrainAtlasBuilder::maxHeight);
            if (!slot) {
                return std::nullopt;
            }
            // The bottom of the new cell, border included, rounded up to a multiple of 4: a bottom
            // at 169 gives 172, and one at 168 stays 168. The next new class is tried within this
            // height first.
            grownHeight = (int64_t{slot->y} + size + kBorder + 3) / 4 * 4;
        }
        cells.push_back(cellOf(*slot));
        slots.push_back(*slot);
    }
    if (grownHeight != height) {
        redraw.grew = true;
        atlas.layout.height = static_cast<int32_t>(grownHeight);
        atlas.image.height = static_cast<uint32_t>(grownHeight);
        // The width stays as it was, so the new rows are simply appended as zero bytes and the old
        // pixels keep their offsets. With a changed width each row would have to move.
        atlas.image.pixels.resize(static_cast<std::size_t>(width * grownHeight * 4), 0);
    }
    atlas.layout.slots = slots;
    atlas.layout.slots.push_back(placeholder);
    // With no new class to draw, the terrain types are not looked up in the game files at all.
    if (kept < after.size()) {
        const std::map<std::string, std::string> types =
            TerrainAtlasBuilder::terrainTypes(files, atlas.errors);
        for (std::size_t added = kept; added < after.size(); ++added) {
            TerrainAtlasBuilder::drawClass(terrain, files, types, added, slots[added], atlas);
            redraw.redrawnSlots.push_back(slots[added]);
        }
    }
    // As long as a new build makes them: up to the last tile a class holds.
    std::size_t used = atlas.layout.tileClasses.size();
    while (used > 0 && atlas.layout.tileClasses[used - 1] < 0) {
        --used;
    }
    atlas.layout.tileClasses.resize(used);
    atlas.tileColors.resize(used);

    // Index equality is not enough from kept on: with 3 shared classes, class 3 may be gone and
    // another one now hold index 3, so a tile owned by 3 before and after still shows a different
    // picture.
    auto changedClass = [&](int32_t owner) { return owner >= 0 && static_cast<std::size_t>(owner) >= kept; };
    // Covers the longer of the two tables, so a tile that was trimmed off above is still flagged
    // as moved.
    redraw.movedTiles.assign(std::max(layout.tileClasses.size(), used), false);
    for (std::size_t t = 0; t < redraw.movedTiles.size(); ++t) {
        const int32_t was = ownerOf(layout.tileClasses, t);
        const int32_t is = ownerOf(atlas.layout.tileClasses, t);
        redraw.movedTiles[t] = redraw.grew || was != is || changedClass(was) || changedClass(is);
    }
    return redraw;
}

// Cells are cut to the picture first, so one that reaches over an edge yields shorter or fewer
// ranges and one wholly outside yields none. At width 256, row 2 of a cell from x 8 to 24 starts
// at byte (2 * 256 + 8) * 4 = 2080 and takes 64 bytes. Slots listed twice give their ranges twice.
std::vector<std::pair<std::size_t, std::size_t>> atlasCellBytes(const std::vector<TerrainAtlasSlot>& slots,
                                                                int32_t width, int32_t height) {
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    for (const TerrainAtlasSlot& slot : slots) {
        const AtlasCell cell = cellOf(slot);
        const int64_t left = std::clamp<int64_t>(cell.x, 0, width);
        const int64_t right = std::clamp<int64_t>(cell.x + cell.side, 0, width);
        const int64_t top = std::clamp<int64_t>(cell.y, 0, height);
        const int64_t bottom = std::clamp<int64_t>(cell.y + cell.side, 0, height);
        for (int64_t row = top; row < bottom && left < right; ++row) {
            ranges.emplace_back(static_cast<std::size_t>((row * width + left) * 4),
                                static_cast<std::size_t>((right - left) * 4));
        }
    }
    return ranges;
}

std::vector<std::array<int32_t, 2>> chunksShowingTiles(const MapTerrain& terrain,
                                                       const std::vector<bool>& tiles) {
    std::vector<std::array<int32_t, 2>> chunks;
    const int32_t width = terrain.width;
    const int32_t height = terrain.height;
    if (terrain.blendTileVersion == 0 || width < 2 || height < 2) {
        return chunks;  // no cell reads the atlas
    }
    const auto cells = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    auto fits = [&](const std::vector<int16_t>& table, bool optional) {
        return table.size() == cells || (optional && table.empty());
    };
    const bool whole = fits(terrain.tileIndexes, false) && fits(terrain.blendTileIndexes, true) &&
                       fits(terrain.extraBlendIndexes, true) && fits(terrain.cliffInfoIndexes, true);
    // An entry holds the source tile number above two low bits that pick a quarter of it: entry 22
    // asks for flag 5. Negative entries and tiles past the flags count as not shown.
    auto shows = [&](int64_t tile) {
        const int64_t number = tile >> 2;
        return tile >= 0 && static_cast<std::size_t>(number) < tiles.size() &&
               tiles[static_cast<std::size_t>(number)];
    };
    std::vector<bool> blendShows(terrain.blendTiles.size());
    for (std::size_t i = 0; i < blendShows.size(); ++i) {
        blendShows[i] = shows(terrain.blendTiles[i].blendIndex);
    }
    std::vector<bool> cliffShows(terrain.cliffInfos.size());
    for (std::size_t i = 0; i < cliffShows.size(); ++i) {
        cliffShows[i] = shows(terrain.cliffInfos[i].tileIndex);
    }
    // An index past the list counts as shown, so that the chunk is built again and its build can
    // report the bad index.
    auto listed = [](const std::vector<bool>& flags, int32_t index) {
        return static_cast<std::size_t>(index) >= flags.size() || flags[static_cast<std::size_t>(index)];
    };
    // The answer for every value a table entry can hold (by its 16 bits, so
    // a negative one reads a 0), so the cells (half a million on a 710 x 710
    // map, on every undo of a new texture) are read one byte a table.
    constexpr std::size_t entries = std::size_t{1} << 16;
    std::vector<uint8_t> tileByEntry(entries), blendByEntry(entries), cliffByEntry(entries);
    for (int32_t value = 0; value < (1 << 15); ++value) {
        tileByEntry[static_cast<std::size_t>(value)] = shows(value) ? 1 : 0;
        blendByEntry[static_cast<std::size_t>(value)] = value >= 1 && listed(blendShows, value) ? 1 : 0;
        cliffByEntry[static_cast<std::size_t>(value)] = value > 0 && listed(cliffShows, value) ? 1 : 0;
    }
    struct Table {
        const int16_t* entries;
        const uint8_t* shows;
    };
    std::vector<Table> tables = {{terrain.tileIndexes.data(), tileByEntry.data()}};
    // The extra blend table names the same blend tiles as the first, so both read one lookup.
    for (const auto& [table, byEntry] : {std::pair{&terrain.blendTileIndexes, &blendByEntry},
                                         std::pair{&terrain.extraBlendIndexes, &blendByEntry},
                                         std::pair{&terrain.cliffInfoIndexes, &cliffByEntry}}) {
        if (!table->empty()) {  // an empty table holds 0 for every cell, which shows nothing
            tables.push_back({table->data(), byEntry->data()});
        }
    }
    // Ors a whole run together with no exit inside it, which keeps the inner loop free of
    // branches. The cast to 16 unsigned bits sends negative entries to the upper half of the
    // lookup, which stays 0.
    auto rowShows = [&](std::size_t from, std::size_t to) {
        uint8_t any = 0;
        for (const Table& table : tables) {
            for (std::size_t cell = from; cell < to; ++cell) {
                any |= table.shows[static_cast<uint16_t>(table.entries[cell])];
            }
        }
        return any != 0;
    };
    const int32_t step = TerrainChunkBuilder::chunkCells;
    for (int32_t y0 = 0; y0 < height - 1; y0 += step) {
        for (int32_t x0 = 0; x0 < width - 1; x0 += step) {
            // With a table of the wrong length each chunk is listed without a look at its cells,
            // which also keeps rowShows from reading past the end of a short table.
            bool found = !whole;  // its build reports the tables
            // The last column and row of samples only close the cells before them, so cells stop
            // one short of the width and height.
            const int32_t xEnd = std::min(x0 + step, width - 1);
            for (int32_t y = y0; y < std::min(y0 + step, height - 1) && !found; ++y) {
                const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
                found = rowShows(row + static_cast<std::size_t>(x0), row + static_cast<std::size_t>(xEnd));
            }
            if (found) {
                chunks.push_back({x0, y0});
            }
        }
    }
    return chunks;
}

}  // namespace qor_editor
