/*
 * Sets and clears the stored cliff bit of cells, where 1 means impassable, either for a whole
 * shape at once or along a brush stroke. Both ways first list only the cells whose bit differs
 * from the wanted one, then flip the listed cells inside changeTerrain. That makes the counts
 * exact and leaves the document alone when nothing differs. A stroke runs through beginStroke, any
 * number of applyBrush calls and endStroke; the PassabilityStroke carries its mode, last position
 * and counts between them.
 */
#include "core/document/passability_editor.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>
#include <variant>
#include <vector>

#include "core/document/map_document.h"
#include "core/terrain/brush_sweep.h"
#include "core/terrain/cliff_bits.h"
#include "core/terrain/height_brush.h"
#include "core/terrain/shape_distance.h"
#include "core/terrain/texture_painter.h"

namespace qor_editor {
namespace {

struct Cell {
    int32_t x = 0;
    int32_t y = 0;
};

// A brush step at least this often along a drag, half a sample.
constexpr double kStepWorldUnits = 5;
// A drag to a point far off the map would otherwise take more steps than
// could ever finish; this many still step every 5 world units over any drag
// shorter than 327680 world units, thirty times the largest map.
constexpr double kMostSteps = 65536;

// The bit a cell should hold. Two modes give the same answer for each cell; fromHeights works it
// out from the terrain cell by cell, so one edit can set some bits and clear others.
int wantedBit(const MapTerrain& terrain, PassabilityMode mode, int32_t x, int32_t y) {
    switch (mode) {
        case PassabilityMode::passable:
            return 0;
        case PassabilityMode::impassable:
            return 1;
        case PassabilityMode::fromHeights:
            break;
    }
    return CliffBits::isCliffFromHeights(terrain, x, y) ? 1 : 0;
}

std::string_view shapeName(PassabilityMode mode) {
    switch (mode) {
        case PassabilityMode::passable:
            return "Passability: passable";
        case PassabilityMode::impassable:
            return "Passability: impassable";
        case PassabilityMode::fromHeights:
            break;
    }
    return "Passability by the engine's rule";
}

// First and last candidate index on one axis, both inclusive: one cell of
// margin beyond the bounds, limited to the cells of the grid.
std::pair<int64_t, int64_t> candidates(int64_t low, int64_t high, int32_t border, int32_t samples) {
    // Shape coordinates have 160 units to a cell and start inside the border. Division rounds
    // toward zero, so a negative bound can come out one cell too high, which the margin makes up
    // for: low = -200 with border 10 gives -1 + 10 - 1 = 8, the cell that holds it.
    const int64_t first = std::max<int64_t>(0, low / 160 + border - 1);
    // A row of n samples has n - 1 cells, so the last cell index is n - 2.
    const int64_t last = std::min<int64_t>(int64_t{samples} - 2, high / 160 + border + 1);
    return {first, last};
}

// Decimal whatever the process locale.
std::string number(int64_t value) {
    // The longest 64-bit value takes 20 characters with its sign, so the conversion cannot run out
    // of room and its error code is not looked at.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return std::string(digits, end);
}

}  // namespace

bool PassabilityEditor::configure(const PassabilityCommand& command, PassabilityToolState& state) {
    if (std::holds_alternative<UsePassabilityTool>(command)) {
        return true;  // the map editor makes the tool current
    }
    if (const auto* mode = std::get_if<SetPassabilityMode>(&command)) {
        state.mode = mode->mode;
        return true;
    }
    if (const auto* shown = std::get_if<ShowPassability>(&command)) {
        state.overlay = shown->shown;
        return true;
    }
    return false;
}

PassabilityOutcome PassabilityEditor::run(const PassabilityCommand& command, MapDocument& document,
                                          PassabilityToolState& state) {
    if (configure(command, state)) {
        return PassabilityOutcome{true, {}, false};
    }
    // std::get throws for any other record, so a new setting type must be handled in configure
    // before it can come through here.
    return paint(document, std::get<PaintPassability>(command));
}

PassabilityOutcome PassabilityEditor::paint(MapDocument& document, const PaintPassability& record) {
    const MapTerrain& terrain = document.file.terrain;
    if (terrain.cellCliffState.empty()) {
        return PassabilityOutcome{false, "The map has no passability bits (no BlendTileData)", true};
    }
    int64_t minX = 0;
    int64_t minY = 0;
    int64_t maxX = 0;
    int64_t maxY = 0;
    ShapeDistance::bounds(record.shape, minX, minY, maxX, maxY);
    const auto [firstY, lastY] = candidates(minY, maxY, terrain.border, terrain.height);
    const auto [firstX, lastX] = candidates(minX, maxX, terrain.border, terrain.width);

    std::vector<Cell> listed;
    bool anyInside = false;
    int64_t madeImpassable = 0;
    int64_t madePassable = 0;
    for (int64_t y = firstY; y <= lastY; ++y) {
        for (int64_t x = firstX; x <= lastX; ++x) {
            // The middle of the cell in shape units: with border 10, cell 12 has its middle at 2 *
            // 160 + 80 = 400.
            const int64_t middleX = (x - terrain.border) * 160 + 80;
            const int64_t middleY = (y - terrain.border) * 160 + 80;
            if (ShapeDistance::distance(record.shape, middleX, middleY) != 0) {
                continue;
            }
            // Set before the bits are compared, so that a shape beside the map and a shape over
            // cells that are right already get different answers below.
            anyInside = true;
            const Cell cell{static_cast<int32_t>(x), static_cast<int32_t>(y)};
            const int wanted = wantedBit(terrain, record.mode, cell.x, cell.y);
            if (wanted == CliffBits::cliffState(terrain, cell.x, cell.y)) {
                continue;
            }
            listed.push_back(cell);
            // The stored bit is known to differ here, so the wanted bit alone tells which way the
            // cell changes.
            ++(wanted == 1 ? madeImpassable : madePassable);
        }
    }
    if (!anyInside) {
        return PassabilityOutcome{false, "The shape holds the middle of no cell of the map: nothing changed",
                                  true};
    }
    const std::string_view name = shapeName(record.mode);
    if (listed.empty()) {
        return PassabilityOutcome{false, describe(name, 0, 0) + " (every cell was so already)", false};
    }
    TerrainRectangle rect{listed.front().x, listed.front().y, listed.front().x, listed.front().y};
    for (const Cell& cell : listed) {
        rect.x0 = std::min(rect.x0, cell.x);
        rect.y0 = std::min(rect.y0, cell.y);
        rect.x1 = std::max(rect.x1, cell.x);
        rect.y1 = std::max(rect.y1, cell.y);
    }
    // The far edges are exclusive: a single listed cell at 5, 7 gives the rectangle 5, 7, 6, 8.
    ++rect.x1;
    ++rect.y1;
    document.changeTerrain(rect, [&](MapTerrain& changed) {
        for (const Cell& cell : listed) {
            // Flipping gives the wanted bit because only differing cells were listed, each once; a
            // cell listed twice would flip back.
            CliffBits::setCliffState(changed, cell.x, cell.y,
                                     CliffBits::cliffState(changed, cell.x, cell.y) == 0);
        }
    });
    return PassabilityOutcome{true, describe(name, madeImpassable, madePassable), false};
}

// Clears the last position and the counts of the stroke before, then copies the mode, so changing
// the tool's mode halfway does not affect a running stroke.
void PassabilityEditor::beginStroke(const PassabilityToolState& state, PassabilityStroke& stroke) {
    stroke = PassabilityStroke{};
    stroke.mode = state.mode;
}

bool PassabilityEditor::brushReaches(const MapDocument& document, const HeightToolState& brush,
                                     const PolygonPoint& point) {
    return BrushSweep::brushReaches(document.file.terrain, brush, point);
}

bool PassabilityEditor::dragReaches(const MapDocument& document, const HeightToolState& brush,
                                    const PassabilityStroke& stroke, const PolygonPoint& point) {
    // Uses the same step length and step limit as applyBrush, so that the test looks at the same
    // places that the drag would paint.
    return BrushSweep::sweepReaches(document.file.terrain, brush, stroke.lastPoint, point, kStepWorldUnits, kMostSteps);
}

bool PassabilityEditor::applyBrush(MapDocument& document, const HeightToolState& brush,
                                   PassabilityStroke& stroke, const PolygonPoint& point) {
    const MapTerrain& terrain = document.file.terrain;
    // Returns before lastPoint is touched, so a point that is not finite never becomes the start
    // of the next segment.
    if (terrain.cellCliffState.empty() || !std::isfinite(point.x) || !std::isfinite(point.y)) {
        return false;
    }
    bool changedAny = false;
    std::vector<Cell> collected;
    // The first call of a stroke has no last point, so the way starts and ends at the pointer.
    BrushSweep::forEachStep(
        terrain, stroke.lastPoint.value_or(point), point, kStepWorldUnits, kMostSteps,
        [&](const PolygonPoint& position) {
            int32_t cx = 0;
            int32_t cy = 0;
            if (!BrushFalloff::pointedIndex(terrain, position, brush.width, cx, cy) ||
                !PaintBrush::reaches(terrain, brush.shape, brush.width, cx, cy)) {
                return true;
            }
            // Steps are half a sample long, so neighbouring ones often point at the same index,
            // where the brush would cover the same cells again. The index is kept in the stroke
            // and so also holds from one call to the next.
            if (stroke.lastX == cx && stroke.lastY == cy) {
                return true;
            }
            stroke.lastX = cx;
            stroke.lastY = cy;
            collected.clear();
            PaintBrush::forEachCell(terrain, brush.shape, brush.width, cx, cy, [&](int32_t x, int32_t y) {
                // Taking only cells that differ lets the change below be a plain flip, and lets a
                // step with none skip changeTerrain.
                if (CliffBits::cliffState(terrain, x, y) != wantedBit(terrain, stroke.mode, x, y)) {
                    collected.push_back(Cell{x, y});
                }
            });
            if (collected.empty()) {
                return true;
            }
            // The brush's full square, far edge exclusive: width 5 at index 10 covers 8 up to, but
            // not including, 13.
            const int32_t x0 = cx - brush.width / 2;
            const int32_t y0 = cy - brush.width / 2;
            document.changeTerrain(
                TerrainRectangle{x0, y0, x0 + brush.width, y0 + brush.width}, [&](MapTerrain& changed) {
                    for (const Cell& cell : collected) {
                        // Read before the flip, as it decides both the new bit and which count
                        // goes up.
                        const bool wasImpassable = CliffBits::cliffState(changed, cell.x, cell.y) == 1;
                        CliffBits::setCliffState(changed, cell.x, cell.y, !wasImpassable);
                        ++(wasImpassable ? stroke.madePassable : stroke.madeImpassable);
                    }
                });
            changedAny = true;
            return true;
        });
    // Moves on even when nothing was painted, so the next segment starts at the pointer and not at
    // the last painted place.
    stroke.lastPoint = point;
    return changedAny;
}

// Only reports; the bits were written by applyBrush, which also kept the counts. A stroke that
// flipped no cell answers unchanged, without an error.
PassabilityOutcome PassabilityEditor::endStroke(const PassabilityStroke& stroke) {
    const std::string_view name = stroke.mode == PassabilityMode::passable ? "Passability brush: passable"
                                                                           : "Passability brush: impassable";
    return PassabilityOutcome{stroke.madeImpassable > 0 || stroke.madePassable > 0,
                              describe(name, stroke.madeImpassable, stroke.madePassable), false};
}

std::string PassabilityEditor::describe(std::string_view name, int64_t impassable, int64_t passable) {
    std::string text(name);
    // Singular for exactly 1, so zero reads as 0 cells.
    text += ": " + number(impassable) + (impassable == 1 ? " cell" : " cells");
    text += " became impassable (cliff), " + number(passable) + " passable";
    return text;
}

}  // namespace qor_editor
