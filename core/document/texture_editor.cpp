/*
 * Carries out the texture edits on the open map: painting a shape, brush strokes, fills, edge
 * blending and cliff texture coordinates. Commands go through run to one method each, which works
 * on a copy of the terrain and passes it to applyWork once it is accepted. A drag works
 * differently: beginStroke, applyBrush for each pointer move and endStroke run in that order, lay
 * tiles straight into the document, and share a TextureStroke. When blend tiles run out, painting
 * with blending, strokes, fills and edge blending try once more from an optimized copy.
 */
#include "core/document/texture_editor.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <variant>

#include "core/document/map_document.h"
#include "core/terrain/brush_sweep.h"
#include "core/terrain/cliff_texture_mapper.h"
#include "core/terrain/height_brush.h"
#include "core/terrain/shape_distance.h"
#include "core/terrain/texture_filler.h"
#include "core/terrain/texture_painter.h"
#include "core/terrain/tile_optimizer.h"

namespace qor_editor {
namespace {

// A pointer step is taken at least this often along the drag, in world units.
constexpr double kBrushStep = 5.0;
// Bounds the steps of one drag segment whatever the pointer reports; the
// sweep is first cut to the stretch where a brush centre can be taken.
constexpr double kMostBrushSteps = 1 << 20;

const MapTerrain& terrainOf(const MapDocument& document) {
    return document.file.terrain;
}

// The edits ask this first, because they index the per-cell tables, which a map without blend tile
// data may not have.
bool hasBlendTileData(const MapTerrain& terrain) {
    return terrain.blendTileVersion != 0 && !terrain.tileIndexes.empty();
}

TextureOutcome refused(std::string note) {
    return TextureOutcome{false, std::move(note), true};
}

std::string counted(int64_t count, std::string_view one) {
    std::string text = std::to_string(count) + " " + std::string(one);
    if (count != 1) {
        text += "s";
    }
    return text;
}

// Sizes of zero or less give no cells; cast to unsigned, a negative one would become a huge count.
std::size_t cellCount(const MapTerrain& terrain) {
    if (terrain.width <= 0 || terrain.height <= 0) {
        return 0;
    }
    return static_cast<std::size_t>(terrain.width) * static_cast<std::size_t>(terrain.height);
}

// Blend tiles in use: entry 0 is reserved, so a list of fewer than two holds none.
int64_t usedBlendTiles(const MapTerrain& terrain) {
    return terrain.blendTiles.size() < 2 ? 0 : static_cast<int64_t>(terrain.blendTiles.size()) - 1;
}

// Entry 0 is left out of the count, as an index of 0 marks a cell without a cliff info. The empty
// case keeps the result from being -1.
int64_t usedCliffInfos(const MapTerrain& terrain) {
    return terrain.cliffInfos.empty() ? 0 : static_cast<int64_t>(terrain.cliffInfos.size()) - 1;
}

// The palette refusals shared by paint, the stroke and fill: the texture must
// be one the game can lay. `prefix` starts the note ("terrain.paint: ",
// "Fill: " or nothing, which capitalises the first word).
std::optional<TextureOutcome> paletteRefusal(const TexturePalette& palette, const std::string& name,
                                             std::string_view prefix, const GlobalTextureClass*& found) {
    // The found pointer points into the palette, so the palette must outlive its use. It may be
    // set on a refusal too; callers use it just when no refusal comes back.
    found = TextureEditor::globalClass(palette, name);
    if (found == nullptr) {
        const std::string lead = prefix.empty() ? "The game" : std::string(prefix) + "the game";
        return refused(lead + " has no image of " + name + " (Art/Terrain): it cannot be painted");
    }
    if (found->blendEdges) {
        return refused(std::string(prefix) + name +
                       " is a BlendEdges texture (a custom blend edge), not one to paint");
    }
    return std::nullopt;
}

// Copies the four per-cell tables of one row span from `source`.
void copyCells(MapTerrain& target, const MapTerrain& source, std::size_t first, std::size_t last) {
    // The range is half-open and counts cells of the whole grid, so both terrains must have the
    // same width. The at calls throw rather than write past a short table.
    for (std::size_t i = first; i < last; ++i) {
        target.tileIndexes.at(i) = source.tileIndexes.at(i);
        target.blendTileIndexes.at(i) = source.blendTileIndexes.at(i);
        target.extraBlendIndexes.at(i) = source.extraBlendIndexes.at(i);
        target.cliffInfoIndexes.at(i) = source.cliffInfoIndexes.at(i);
    }
}

// Compares the same four tables that copyCells writes. A table added to one must be added to the
// other, or its changes would be missed or not copied.
bool cellDiffers(const MapTerrain& a, const MapTerrain& b, std::size_t i) {
    return a.tileIndexes.at(i) != b.tileIndexes.at(i) ||
           a.blendTileIndexes.at(i) != b.blendTileIndexes.at(i) ||
           a.extraBlendIndexes.at(i) != b.extraBlendIndexes.at(i) ||
           a.cliffInfoIndexes.at(i) != b.cliffInfoIndexes.at(i);
}

TextureOutcome accepted(MapDocument& document, const MapTerrain& finished, const std::string& label) {
    // A full copy, because applyWork changes the terrain that terrainOf refers to and describe
    // needs both states.
    const MapTerrain before = terrainOf(document);
    TextureEditor::applyWork(document, finished);
    return TextureOutcome{true, TextureEditor::describe(label, before, terrainOf(document)), false};
}

// Optimizes a copy, so the document keeps its own tables if the second try fails too.
MapTerrain optimizedCopy(const MapTerrain& terrain, const TexturePalette& palette) {
    MapTerrain copy = terrain;
    TileOptimizer::optimize(copy, palette.classes);
    return copy;
}

// One fill attempt's answer; `retry` when only a blend-tile overflow (or a
// limit without a name) stopped it.
struct FillAttempt {
    // Empty exactly when retry is set.
    std::optional<TextureOutcome> outcome;
    bool retry = false;
};

// The class of a cell's base tile (blends over it are not looked at).
std::optional<std::string> classNameAt(const MapTerrain& terrain, const TextureCell& cell) {
    const std::size_t entry = static_cast<std::size_t>(cell.y) * static_cast<std::size_t>(terrain.width) +
                              static_cast<std::size_t>(cell.x);
    // The low two bits of a tile index are dropped to get the source tile: 37 >> 2 is 9, which
    // belongs to a class with firstTile 8 and 4 tiles (8 to 11).
    const int64_t tile = terrain.tileIndexes.at(entry) >> 2;
    for (const MapTextureClass& textureClass : terrain.textureClasses) {
        // The end is summed in 64 bits, so a large firstTile cannot overflow. A negative firstTile
        // matches no tile.
        if (textureClass.firstTile >= 0 && textureClass.firstTile <= tile &&
            tile < int64_t{textureClass.firstTile} + textureClass.numTiles) {
            return textureClass.name;
        }
    }
    return std::nullopt;
}

// A swap the re-laid tables cannot hold: the limit, in the words of a swap
// (the map's class count stays, and replace is what was asked).
std::string swapLimitNote(TextureLimit limit, const std::string& name, const std::string& replaced) {
    const std::string prefix = "Fill with replace: " + name + " cannot take the place of " + replaced +
                               ": the map's textures, re-laid, would ";
    switch (limit) {
        case TextureLimit::sourceTiles:
            return prefix + "pass the engine's limit of " + std::to_string(maxSourceTiles) +
                   " texture tiles (NUM_SOURCE_TILES)";
        case TextureLimit::textureClasses:
            return prefix + "pass the engine's limit of " + std::to_string(maxTextureClasses) +
                   " texture classes (NUM_TEXTURE_CLASSES)";
        case TextureLimit::atlasSpace:
            return prefix + "not fit the engine's terrain texture (" + std::to_string(atlasGridSize) + " x " +
                   std::to_string(atlasGridSize) + " tiles, updateTileTexturePositions)";
        // Leaves the switch for the return below, so that the function has a value on each path.
        case TextureLimit::blendTiles:
            break;
    }
    return prefix + "pass the engine's limit of " + std::to_string(maxBlendTiles) +
           " blend tiles (NUM_BLEND_TILES)";
}

FillAttempt fillAttempt(MapDocument& document, MapTerrain& work, const TextureCell& cell,
                        const GlobalTextureClass& globalClass, bool replace, const TexturePalette& palette) {
    const std::string& name = globalClass.name;
    // A swap when the texture is not on the map yet; which class it takes the
    // place of is read before the fill changes the work copy.
    const bool swap = replace && TextureClassAllocator::find(work, name) < 0;
    // Empty when this is no swap or the cell's tile belongs to no class.
    const std::string replaced = swap ? classNameAt(work, cell).value_or(std::string()) : std::string();
    std::optional<TextureLimit> limit;
    // The fill changes the work copy in place, even when it then stops at a limit. Each attempt
    // therefore needs a fresh copy.
    const FillResult result = TextureFiller::fill(work, cell.x, cell.y, globalClass, replace,
                                                  palette.threeWayBlends, palette.classes, limit);
    switch (result) {
        case FillResult::filled:
            return {accepted(document, work, (replace ? "Fill (replace) " : "Fill ") + name), false};
        case FillResult::nothingToFill:
            return {refused("Fill: the cell there shows no texture class of the map"), false};
        // Not a refusal: nothing changes, but the error flag stays false.
        case FillResult::alreadyThere:
            return {TextureOutcome{false, "Fill: the region there is " + name + " already", false}, false};
        case FillResult::replaceTooLarge:
            return {
                refused(
                    "Fill with replace: " + name +
                    " is not on the map and has more tiles than the texture it would replace; VededEduziru "
                    "swaps a texture only for one of no more tiles"),
                false};
        case FillResult::limited:
            // Optimizing makes room for blend tiles alone, so any other named limit is final. The
            // note takes its counts from the document, since the work copy may be half filled.
            if (limit && *limit != TextureLimit::blendTiles) {
                return {refused(swap ? swapLimitNote(*limit, name, replaced)
                                     : TextureEditor::limitNote(limit, terrainOf(document), name)),
                        false};
            }
            break;
    }
    // The document is untouched here, so the caller can start again from its terrain.
    return {std::nullopt, true};
}

}  // namespace

// Handles the commands that just set up the tool and returns true for them. False tells run that
// the command is an edit.
bool TextureEditor::configure(const TextureCommand& command, TextureToolState& state) {
    if (std::holds_alternative<UseTextureTool>(command)) {
        return true;  // the map editor makes the tool current
    }
    if (const auto* chosen = std::get_if<SetTexture>(&command)) {
        state.texture = chosen->texture;
        return true;
    }
    return false;
}

TextureOutcome TextureEditor::run(const TextureCommand& command, MapDocument& document,
                                  TextureToolState& state, const TexturePalette& palette) {
    if (configure(command, state)) {
        // The first flag is true although the document did not change: the command was taken, and
        // there is nothing to say about it.
        return TextureOutcome{true, {}, false};
    }
    if (const auto* edit = std::get_if<PaintTexture>(&command)) {
        return paint(document, *edit, palette);
    }
    if (const auto* edit = std::get_if<FillTexture>(&command)) {
        return fill(document, edit->point, edit->texture, edit->replace, palette);
    }
    if (const auto* edit = std::get_if<BlendTextureEdges>(&command)) {
        return blend(document, edit->point, palette);
    }
    // The last alternative is taken without a test, and std::get throws for any other. A new
    // command needs its own branch above this line.
    return cliffTexture(document, std::get<AdjustCliffTexture>(command).point);
}

// The name must match exactly, including case. The pointer is into the palette and is null when no
// class has the name.
const GlobalTextureClass* TextureEditor::globalClass(const TexturePalette& palette, std::string_view name) {
    for (const GlobalTextureClass& entry : palette.classes) {
        if (entry.name == name) {
            return &entry;
        }
    }
    return nullptr;
}

// Turns a world point into a grid cell, border included: with border 10, x = 25 is floor(2.5) + 10
// = column 12. Floor matters left of the origin, where x = -5 is column 9; truncation would give
// 10.
std::optional<TextureCell> TextureEditor::cellAt(const MapTerrain& terrain, const PolygonPoint& point) {
    const double x = point.x;
    const double y = point.y;
    if (!std::isfinite(x) || !std::isfinite(y)) {
        return std::nullopt;
    }
    // Compared in double before any conversion, so a far point cannot overflow.
    const double cx = std::floor(x / 10.0) + terrain.border;
    const double cy = std::floor(y / 10.0) + terrain.border;
    // The last sample row and column start no cell, so a terrain 100 wide has columns 0 to 98.
    if (!(cx >= 0 && cx < static_cast<double>(terrain.width) - 1 && cy >= 0 &&
          cy < static_cast<double>(terrain.height) - 1)) {
        return std::nullopt;
    }
    return TextureCell{static_cast<int32_t>(cx), static_cast<int32_t>(cy)};
}

// The terrain must be the map without the refused edit, since the notes state how much it uses
// now.
std::string TextureEditor::limitNote(std::optional<TextureLimit> limit, const MapTerrain& terrain,
                                     std::string_view name) {
    const std::string prefix = "Refused: with " + std::string(name);
    const std::string replaceHint = ". Fill with replace puts it in place of one of the map's textures";
    if (!limit) {
        return "Refused: a limit of the engine";
    }
    switch (*limit) {
        case TextureLimit::sourceTiles:
            return prefix + " the map would pass the engine's limit of " + std::to_string(maxSourceTiles) +
                   " texture tiles (NUM_SOURCE_TILES); its " + std::to_string(terrain.textureClasses.size()) +
                   " texture classes have " + std::to_string(terrain.bitmapTileCount) + replaceHint;
        case TextureLimit::textureClasses:
            return prefix + " the map would pass the engine's limit of " + std::to_string(maxTextureClasses) +
                   " texture classes (NUM_TEXTURE_CLASSES)" + replaceHint;
        // The class asked for is not in the terrain yet, hence the one added to the count.
        case TextureLimit::atlasSpace:
            return prefix + " the map's " + std::to_string(terrain.textureClasses.size() + 1) +
                   " texture classes would not fit the engine's terrain texture (" +
                   std::to_string(atlasGridSize) + " x " + std::to_string(atlasGridSize) +
                   " tiles, updateTileTexturePositions)" + replaceHint;
        case TextureLimit::blendTiles:
            return "Refused: the blends would pass the engine's limit of " + std::to_string(maxBlendTiles) +
                   " blend tiles (NUM_BLEND_TILES), even with the tables optimized";
    }
    return "Refused: a limit of the engine";
}

// Builds the note by comparing the two states cell by cell, so it reports what changed and not
// what was asked. Both must have the same grid.
std::string TextureEditor::describe(std::string_view label, const MapTerrain& before,
                                    const MapTerrain& after) {
    int64_t retextured = 0;
    int64_t blended = 0;
    for (std::size_t i = 0; i < after.tileIndexes.size(); ++i) {
        // Each cell counts once: one whose tile changed is not counted as blended as well, even if
        // its blends changed too.
        if (after.tileIndexes[i] != before.tileIndexes.at(i)) {
            ++retextured;
        } else if (after.blendTileIndexes.at(i) != before.blendTileIndexes.at(i) ||
                   after.extraBlendIndexes.at(i) != before.extraBlendIndexes.at(i)) {
            ++blended;
        }
    }
    std::string note = std::string(label) + ": " + counted(retextured, "cell") + " of another texture, " +
                       std::to_string(blended) + " more blended";
    for (const MapTextureClass& added : after.textureClasses) {
        // Compared by name, so a class that just moved to another place in the list is not
        // reported as added.
        if (TextureClassAllocator::find(before, added.name) < 0) {
            note += "; texture class " + added.name + " added (" + std::to_string(added.numTiles) +
                    " tiles, " + std::to_string(after.bitmapTileCount) + " of " +
                    std::to_string(maxSourceTiles) + " used)";
        }
    }
    const int64_t blendBefore = usedBlendTiles(before);
    const int64_t blendAfter = usedBlendTiles(after);
    // The number can also fall, when the accepted result came from the optimized copy.
    if (blendBefore != blendAfter) {
        note += "; blend tiles " + std::to_string(blendBefore) + " -> " + std::to_string(blendAfter) +
                " of " + std::to_string(maxBlendTiles);
    }
    return note;
}

// Blends the edges of the regions the painted cells lie in. False means the blend tiles ran out;
// the terrain is then partly blended and must be thrown away. A texture that has no class on the
// map leaves nothing to blend and counts as success.
bool TextureEditor::blendPainted(MapTerrain& terrain, const std::string& name,
                                 const std::vector<uint64_t>& cells, const TexturePalette& palette) {
    const int32_t textureClass = TextureClassAllocator::find(terrain, name);
    if (textureClass < 0 || terrain.width <= 0) {
        return true;
    }
    TexturePainter painter(terrain, palette.threeWayBlends);
    // One mask for the whole loop; autoBlendOut marks in it the regions already handled.
    std::vector<uint8_t> regionMask(cellCount(terrain), 0);
    const auto width = static_cast<uint64_t>(terrain.width);
    for (const uint64_t cell : cells) {
        // Cells are stored as y * width + x: with width 100, cell 1234 is column 34 of row 12.
        const auto x = static_cast<int32_t>(cell % width);
        const auto y = static_cast<int32_t>(cell / width);
        // A cell of a region blended already would grow that whole region
        // again (on a map mostly of this texture, the whole map per cell)
        // and find its edges blended.
        if (regionMask.at(static_cast<std::size_t>(cell)) == 0 &&
            painter.textureClass(x, y, false) == textureClass) {
            painter.autoBlendOut(x, y, regionMask);
        }
    }
    return !painter.blendTilesFull();
}

// Brings a finished work copy into the document as one undo step, recording just the boxes and
// tables that differ. The copy must have the document's width and height, because cells are
// matched by index.
void TextureEditor::applyWork(MapDocument& document, const MapTerrain& finished) {
    // A reference to the live terrain, so all comparisons are done before the first change below.
    const MapTerrain& current = terrainOf(document);
    const int32_t width = current.width;
    const int32_t height = current.height;
    // The changed cells' box within each patch of 4 x 4 cells, so the
    // document notes where the change is and not the one box around all of
    // it (a stroke from corner to corner had the whole map's ground rebuilt).
    constexpr int32_t kPatch = 4;
    // Rounded up, so a partial patch at the edge counts: 10 cells make 3 patches.
    const int32_t patchesAcross = width <= 0 ? 0 : (width + kPatch - 1) / kPatch;
    std::map<int64_t, TerrainRectangle> changed;
    for (int32_t y = 0; y < height; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (int32_t x = 0; x < width; ++x) {
            if (cellDiffers(current, finished, row + static_cast<std::size_t>(x))) {
                // Numbers the patches row by row: with 3 patches across, cell (9, 5) is in patch 1
                // * 3 + 2 = 5.
                const int64_t key = int64_t{y / kPatch} * patchesAcross + int64_t{x / kPatch};
                // The first changed cell of a patch starts its box; later ones widen it.
                auto [at, added] = changed.try_emplace(key, TerrainRectangle{x, y, x + 1, y + 1});
                if (!added) {
                    TerrainRectangle& r = at->second;
                    r.x0 = std::min(r.x0, x);
                    r.y0 = std::min(r.y0, y);
                    r.x1 = std::max(r.x1, x + 1);
                    r.y1 = std::max(r.y1, y + 1);
                }
            }
        }
    }
    const TerrainBlockCopier copier;
    const TerrainTables tables = copier.copyTables(finished);
    // Compared first, so an edit that changes cells alone does not store the tables in its undo
    // step.
    const bool tablesDiffer = !(tables == copier.copyTables(current));
    document.begin();
    try {
        if (tablesDiffer) {
            document.changeTerrainTables([&](MapTerrain& terrain) { copier.restoreTables(terrain, tables); });
        }
        for (const auto& [key, rect] : changed) {
            // The box may include cells that did not change; copying them writes the values they
            // already have.
            document.changeTerrain(rect, [&](MapTerrain& terrain) {
                for (int32_t y = rect.y0; y < rect.y1; ++y) {
                    const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
                    copyCells(terrain, finished, row + static_cast<std::size_t>(rect.x0),
                              row + static_cast<std::size_t>(rect.x1));
                }
            });
        }
    } catch (...) {
        // Closes the step before passing the exception on, so that begin and commit stay paired.
        document.commit();
        throw;
    }
    document.commit();
}

// Lays one texture on the cells whose middle lies in the shape, then blends the edges when the
// record asks for it. The cell list is worked out once and serves both attempts.
TextureOutcome TextureEditor::paint(MapDocument& document, const PaintTexture& record,
                                    const TexturePalette& palette) {
    const MapTerrain& terrain = terrainOf(document);
    if (!hasBlendTileData(terrain)) {
        return refused("The map has no BlendTileData: nothing to paint");
    }
    const GlobalTextureClass* globalTexture = nullptr;
    if (auto refusal = paletteRefusal(palette, record.texture, "terrain.paint: ", globalTexture)) {
        return *refusal;
    }
    const std::string& name = record.texture;

    int64_t minX = 0;
    int64_t minY = 0;
    int64_t maxX = 0;
    int64_t maxY = 0;
    ShapeDistance::bounds(record.shape, minX, minY, maxX, maxY);
    const int64_t border = terrain.border;
    // Shape units are 160 to a cell. Division truncates toward zero, so the range is a cell wider
    // on each side: with border 10, minY = -50 gives -50 / 160 = 0 and first row 9, which is the
    // row holding -50.
    const int64_t firstRow = std::max<int64_t>(0, border - 1 + minY / 160);
    const int64_t lastRow = std::min<int64_t>(border + 1 + maxY / 160, int64_t{terrain.height} - 2);
    const int64_t firstColumn = std::max<int64_t>(0, border - 1 + minX / 160);
    const int64_t lastColumn = std::min<int64_t>(border + 1 + maxX / 160, int64_t{terrain.width} - 2);
    std::vector<uint64_t> cells;
    for (int64_t y = firstRow; y <= lastRow; ++y) {
        for (int64_t x = firstColumn; x <= lastColumn; ++x) {
            // A distance of 0 means the middle of the cell is in the shape. With border 10, column
            // 12 has its middle at 2 * 160 + 80 = 400.
            if (ShapeDistance::distance(record.shape, (x - border) * 160 + 80, (y - border) * 160 + 80) ==
                0) {
                cells.push_back(static_cast<uint64_t>(y) * static_cast<uint64_t>(terrain.width) +
                                static_cast<uint64_t>(x));
            }
        }
    }
    if (cells.empty()) {
        return refused("The shape holds the middle of no cell of the map: nothing painted");
    }

    // The first attempt keeps the map's tables as they are; the second starts over from an
    // optimized copy, not from the half-blended first one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        MapTerrain work = attempt == 0 ? terrain : optimizedCopy(terrain, palette);
        std::optional<TextureLimit> limit;
        const std::optional<int32_t> index = TextureClassAllocator::allocate(work, *globalTexture, limit);
        if (!index) {
            return refused(limitNote(limit, terrain, name));  // more room only comes from fewer blends
        }
        {
            // This painter is gone before blendPainted makes its own on the same terrain.
            TexturePainter painter(work, palette.threeWayBlends);
            const auto width = static_cast<uint64_t>(work.width);
            for (const uint64_t cell : cells) {
                painter.setTileIndex(static_cast<int32_t>(cell % width), static_cast<int32_t>(cell / width),
                                     *index);
            }
        }
        // Without blending there is nothing to retry, so the first attempt is accepted.
        if (record.blend && !blendPainted(work, name, cells, palette)) {
            continue;
        }
        return accepted(document, work, "Paint " + name);
    }
    // Reached just when the blends overflowed in both attempts.
    return refused(limitNote(TextureLimit::blendTiles, terrain, name));
}

// Prepares a drag: checks the texture, gives it a class on the map and resets the stroke. It
// begins no undo step itself, though its table change belongs to the one the drag is recorded in.
TextureOutcome TextureEditor::beginStroke(MapDocument& document, const TextureToolState& state,
                                          const TexturePalette& palette, TextureStroke& stroke) {
    const MapTerrain& terrain = terrainOf(document);
    if (!hasBlendTileData(terrain)) {
        return refused("The map has no BlendTileData: nothing to paint");
    }
    if (state.texture.empty()) {
        return refused("Choose a texture to paint with first");
    }
    const GlobalTextureClass* globalTexture = nullptr;
    if (auto refusal = paletteRefusal(palette, state.texture, "", globalTexture)) {
        return *refusal;
    }
    // Checked before the document is touched, which is why the result of the allocation below is
    // not looked at.
    if (const auto limit = TextureClassAllocator::check(terrain, *globalTexture)) {
        return refused(limitNote(limit, terrain, state.texture));
    }
    // The class must be in the document before the first tile, because applyBrush looks it up by
    // name and lays nothing without it.
    if (TextureClassAllocator::find(terrain, state.texture) < 0) {
        document.changeTerrainTables([&](MapTerrain& changed) {
            std::optional<TextureLimit> limit;
            TextureClassAllocator::allocate(changed, *globalTexture, limit);
        });
    }
    stroke.texture = state.texture;
    stroke.cells.clear();
    // One mark for each cell. Its size also lets applyBrush notice a stroke that was not begun on
    // this grid.
    stroke.painted.assign(cellCount(terrainOf(document)), 0);
    // Without the reset, the first brush step would sweep from the end of the previous stroke.
    stroke.lastPoint.reset();
    stroke.lastX.reset();
    stroke.lastY.reset();
    return TextureOutcome{true, {}, false};
}

bool TextureEditor::brushReaches(const MapDocument& document, const HeightToolState& brush,
                                 const PolygonPoint& point) {
    return BrushSweep::brushReaches(terrainOf(document), brush, point);
}

// Uses the same last point, step and bound as applyBrush, so it asks about the path that would be
// painted, without changing anything.
bool TextureEditor::dragReaches(const MapDocument& document, const HeightToolState& brush,
                                const TextureStroke& stroke, const PolygonPoint& point) {
    return BrushSweep::sweepReaches(terrainOf(document), brush, stroke.lastPoint, point, kBrushStep, kMostBrushSteps);
}

// Lays tiles along the path from the last pointer position to this one and tells whether any brush
// step was laid. Blending waits for endStroke, so the cells are just collected here.
bool TextureEditor::applyBrush(MapDocument& document, const HeightToolState& brush, TextureStroke& stroke,
                               const PolygonPoint& point) {
    const int32_t textureClass = TextureClassAllocator::find(terrainOf(document), stroke.texture);
    if (textureClass < 0 || terrainOf(document).tileIndexes.empty()) {
        return false;
    }
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) {
        return false;  // no ground under the pointer
    }
    if (stroke.painted.size() != cellCount(terrainOf(document))) {
        return false;  // not begun on this map
    }
    const int32_t width = brush.width;
    // Laying tiles changes the tables too (single tiles may add cliff infos,
    // every width drops the painted cells' repair records), so they must be
    // in the step before the first tile, or undo cannot bring them back.
    document.changeTerrainTables([](MapTerrain&) {});
    bool applied = false;
    // The first call has no last point and sweeps from the point to itself, which gives a single
    // dab.
    BrushSweep::forEachStep(
        terrainOf(document), stroke.lastPoint.value_or(point), point, kBrushStep, kMostBrushSteps,
        [&](const PolygonPoint& position) {
            int32_t cx = 0;
            int32_t cy = 0;
            if (!BrushFalloff::pointedIndex(terrainOf(document), position, width, cx, cy) ||
                !PaintBrush::reaches(terrainOf(document), brush.shape, width, cx, cy)) {
                return true;
            }
            // Steps are 5 units apart and cells 10 wide, so consecutive steps often point at the
            // same index; laying it again would repeat the same work.
            if (stroke.lastX == cx && stroke.lastY == cy) {
                return true;
            }
            stroke.lastX = cx;
            stroke.lastY = cy;
            // The brush square starts half a width before the centre, rounded down: width 5 at 20
            // covers 18 to 22, width 4 covers 18 to 21.
            const int32_t x0 = cx - width / 2;
            const int32_t y0 = cy - width / 2;
            document.changeTerrain(
                TerrainRectangle{x0, y0, x0 + width, y0 + width}, [&](MapTerrain& terrain) {
                    // Laying tiles never blends, so the three-way setting plays no part.
                    TexturePainter painter(terrain, true);
                    const auto rowWidth = static_cast<uint64_t>(terrain.width);
                    PaintBrush::forEachCell(terrain, brush.shape, width, cx, cy, [&](int32_t x, int32_t y) {
                        if (width == 1) {
                            painter.setSingleTileIndex(x, y, textureClass);
                        } else {
                            painter.setTileIndex(x, y, textureClass);
                        }
                        const uint64_t cell = static_cast<uint64_t>(y) * rowWidth + static_cast<uint64_t>(x);
                        // The mark puts a cell in the list once however often the brush passes
                        // over it, so the count in the final note is right and blending visits it
                        // once.
                        uint8_t& mark = stroke.painted.at(static_cast<std::size_t>(cell));
                        if (mark == 0) {
                            mark = 1;
                            stroke.cells.push_back(cell);
                        }
                    });
                });
            applied = true;
            return true;
        });
    // Set even when no tile was laid, so a drag that leaves the map and returns continues from
    // where the pointer really was.
    stroke.lastPoint = point;
    return applied;
}

// Finishes the drag by blending the edges of what was painted. The tiles are in the document
// already, so the work copy starts from the painted state.
TextureOutcome TextureEditor::endStroke(MapDocument& document, const TextureStroke& stroke,
                                        const TexturePalette& palette) {
    if (stroke.cells.empty()) {
        // Nothing was painted, but beginStroke may have added a texture class, and that must not
        // stay behind.
        document.revertOpenTerrain();
        return {};
    }
    MapTerrain work = terrainOf(document);
    if (!blendPainted(work, stroke.texture, stroke.cells, palette)) {
        // Taken from the document again, because the first copy holds the blends that did fit.
        work = optimizedCopy(terrainOf(document), palette);
        if (!blendPainted(work, stroke.texture, stroke.cells, palette)) {
            // When even the optimized tables have no room, the painted tiles go too; the stroke is
            // not left with hard edges.
            document.revertOpenTerrain();
            return refused(limitNote(TextureLimit::blendTiles, terrainOf(document), stroke.texture));
        }
    }
    const auto n = static_cast<int64_t>(stroke.cells.size());
    // The note compares with the terrain after painting, so its own counts cover the blending. The
    // painted cells are therefore counted in the label.
    return accepted(
        document, work,
        "Paint " + stroke.texture + " (" + counted(n, "cell") + " under the brush), edges blended");
}

// Fills the region around a point, with one retry from optimized tables. Neither attempt changes
// the document unless it succeeds.
TextureOutcome TextureEditor::fill(MapDocument& document, const PolygonPoint& point, const std::string& name,
                                   bool replace, const TexturePalette& palette) {
    const MapTerrain& terrain = terrainOf(document);
    if (!hasBlendTileData(terrain)) {
        return refused("The map has no BlendTileData: nothing to fill");
    }
    if (name.empty()) {
        return refused("Choose a texture to fill with first");
    }
    const std::optional<TextureCell> cell = cellAt(terrain, point);
    if (!cell) {
        return refused("Fill: the point is outside the map's cells");
    }
    const GlobalTextureClass* globalTexture = nullptr;
    if (auto refusal = paletteRefusal(palette, name, "Fill: ", globalTexture)) {
        return *refusal;
    }
    MapTerrain work = terrain;
    FillAttempt first = fillAttempt(document, work, *cell, *globalTexture, replace, palette);
    if (first.outcome) {
        return *first.outcome;
    }
    // Starts from the document's terrain once more, since the first attempt has changed the work
    // copy.
    work = optimizedCopy(terrain, palette);
    FillAttempt second = fillAttempt(document, work, *cell, *globalTexture, replace, palette);
    if (second.outcome) {
        return *second.outcome;
    }
    return refused(limitNote(TextureLimit::blendTiles, terrainOf(document), name));
}

// Blends the edges of the region a point lies in, without laying any tile of its own choice. It
// follows the same two attempts as paint.
TextureOutcome TextureEditor::blend(MapDocument& document, const PolygonPoint& point,
                                    const TexturePalette& palette) {
    const MapTerrain& terrain = terrainOf(document);
    if (!hasBlendTileData(terrain)) {
        return refused("The map has no BlendTileData: nothing to blend");
    }
    const std::optional<TextureCell> cell = cellAt(terrain, point);
    if (!cell) {
        return refused("Blend: the point is outside the map's cells");
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        MapTerrain work = attempt == 0 ? terrain : optimizedCopy(terrain, palette);
        bool full = false;
        {
            TexturePainter painter(work, palette.threeWayBlends);
            // A negative class means the cell cannot serve as the start of a region. The work copy
            // is dropped and the document stays as it was.
            if (painter.textureClass(cell->x, cell->y, false) < 0) {
                return refused(
                    "Blend: the cell there is blended already; click a cell of the region whose edges to "
                    "blend "
                    "(VededEduziru's Auto Edge Out starts from an unblended one)");
            }
            // A fresh mask for each attempt; marks from the first would make the second skip cells
            // it has to blend.
            std::vector<uint8_t> regionMask(cellCount(work), 0);
            painter.autoBlendOut(cell->x, cell->y, regionMask);
            full = painter.blendTilesFull();
        }
        if (!full) {
            return accepted(document, work, "Blend edges");
        }
    }
    // The blend tile note does not use the name, so it can be empty.
    return refused(limitNote(TextureLimit::blendTiles, terrain, {}));
}

// Adjusts the texture coordinates on steep cells from a point onward. There is a single attempt,
// because the limit here is on cliff infos and not on blend tiles.
TextureOutcome TextureEditor::cliffTexture(MapDocument& document, const PolygonPoint& point) {
    const MapTerrain& terrain = terrainOf(document);
    if (!hasBlendTileData(terrain)) {
        return refused("The map has no BlendTileData: no cliff texture to adjust");
    }
    const std::optional<TextureCell> cell = cellAt(terrain, point);
    if (!cell) {
        return refused("Cliff texture: the point is outside the map's cells");
    }
    MapTerrain work = terrain;
    {
        TexturePainter painter(work, true);
        CliffTextureMapper mapper(work, painter);
        if (!mapper.adjust(cell->x, cell->y)) {
            return refused("Cliff texture: the cell there shows no texture class of the map");
        }
        // The mapper may have changed the work copy by now; returning here drops it before it
        // reaches the document.
        if (mapper.cliffInfosFull()) {
            return refused("Refused: the cliff texture would pass the engine's limit of " +
                           std::to_string(maxCliffInfos) + " cliff infos (NUM_CLIFF_INFO)");
        }
    }
    int64_t stretched = 0;
    int64_t unstretched = 0;
    for (std::size_t i = 0; i < work.cliffInfoIndexes.size(); ++i) {
        const int16_t now = work.cliffInfoIndexes[i];
        if (now == terrain.cliffInfoIndexes.at(i)) {
            continue;
        }
        // A changed index other than 0 counts as stretched, also when the cell had another cliff
        // info before. A change to 0 means the cell lost its cliff info.
        if (now != 0) {
            ++stretched;
        } else {
            ++unstretched;
        }
    }
    // No index changed, so no undo step is made. This is an answer and not a refusal.
    if (stretched == 0 && unstretched == 0) {
        return TextureOutcome{
            false,
            "Cliff texture: no steep cell of that texture there (a cell is stretched when two of "
            "its corners are more than 7.5 world units apart)",
            false};
    }
    // Read before applyWork, because terrain refers to the document and would show the new count
    // afterwards.
    const int64_t infosBefore = usedCliffInfos(terrain);
    const int64_t infosAfter = usedCliffInfos(work);
    applyWork(document, work);
    return TextureOutcome{true,
                          "Cliff texture: " + counted(stretched, "cell") +
                              " with stretched texture coordinates, " + std::to_string(unstretched) +
                              " no longer stretched; cliff infos " + std::to_string(infosBefore) + " -> " +
                              std::to_string(infosAfter) + " of " + std::to_string(maxCliffInfos),
                          false};
}

std::optional<std::string> TextureEditor::textureAt(const MapDocument& document, const PolygonPoint& point) {
    const MapTerrain& terrain = terrainOf(document);
    const std::optional<TextureCell> cell = cellAt(terrain, point);
    // Tested here because classNameAt indexes the tiles with at, which would throw on a map
    // without them. A tile that belongs to no class gives no name either.
    if (!cell || terrain.tileIndexes.empty()) {
        return std::nullopt;
    }
    return classNameAt(terrain, *cell);
}

}  // namespace qor_editor
