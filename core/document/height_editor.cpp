/*
 * Carries out the height tools on an open map: brush strokes fed by mouse moves, and edits of a
 * whole area in one go. run offers a command to configure first and otherwise picks the matching
 * area edit, which goes through editArea: copy the heights and cliff bits, change the terrain, let
 * describe compare before and after. A stroke is beginStroke, then applyBrush per move, then
 * endStroke; what must last between these calls (tool, last centre, last time, touched rectangle)
 * lives in the caller's HeightStroke. Terrain is written only inside the callbacks given to
 * changeTerrain.
 */
#include "core/document/height_editor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <variant>
#include <vector>

#include "core/document/map_document.h"
#include "core/terrain/brush_sweep.h"
#include "core/terrain/cliff_bits.h"
#include "core/terrain/terrain_error.h"
#include "core/terrain/terrain_math.h"
#include "core/terrain/terrain_ramp.h"

namespace qor_editor {
namespace {

// Raise and Lower repeat at most this often while the mouse is held.
constexpr int64_t kRepeatMilliseconds = 60;

const MapTerrain& terrainOf(const MapDocument& document) { return document.file.terrain; }

using Centre = std::pair<int32_t, int32_t>;

// The centre a drag point takes its brush to. A Plateau stroke's drag to a
// point too far off for a centre of its own heads for the last centre on
// the way there, so the stretch up to the edge is still swept.
bool dragCentre(const MapTerrain& terrain, const HeightToolState& state, const HeightStroke& stroke,
                const PolygonPoint& point, int32_t& cx, int32_t& cy) {
    // A point with a centre of its own needs nothing from the stroke, so this comes first and also
    // serves a stroke's first application, when there is no last centre yet.
    if (BrushFalloff::pointedIndex(terrain, point, state.width, cx, cy)) {
        return true;
    }
    if (stroke.tool != HeightTool::plateau || !stroke.lastX || !stroke.lastY) {
        return false;
    }
    // Turns the last centre from a sample index back into world units. The border samples come
    // before the world's origin, so with a border of 10, index 12 lies 2 spacings along.
    PolygonPoint from{static_cast<float>((double{*stroke.lastX} - terrain.border) * sampleSpacing),
                      static_cast<float>((double{*stroke.lastY} - terrain.border) * sampleSpacing)};
    // The point is const, so clip gets a copy to shorten; the centre is then looked up from the
    // end that clip leaves in it.
    PolygonPoint to = point;
    return BrushSweep::clip(terrain, from, to) &&
           BrushFalloff::pointedIndex(terrain, to, state.width, cx, cy);
}

// The centres an application goes through: Plateau also applies at every
// centre sample between the last one and this, as mouse moves come tens of
// world units apart, and applications only at them leave a scalloped band.
// Going over a sample again changes nothing, so the band is level whatever
// the mouse's speed.
std::vector<Centre> strokeCentres(const HeightStroke& stroke, int32_t cx, int32_t cy) {
    std::vector<Centre> centres;
    if (stroke.tool == HeightTool::plateau && stroke.lastX && stroke.lastY) {
        const int64_t dx = int64_t{cx} - *stroke.lastX;
        const int64_t dy = int64_t{cy} - *stroke.lastY;
        // One step per sample along the longer axis, so neighbouring centres are at most one
        // sample apart on either axis. Each is rounded to the nearest sample, halves up: from
        // (0,0) to (4,1) the steps are 4 and the centres (1,0), (2,1), (3,1), then (4,1) from
        // below. With 0 or 1 steps the loop does not run, so the division by 2 * steps never meets
        // zero.
        const int64_t steps = std::max(std::llabs(dx), std::llabs(dy));
        for (int64_t i = 1; i < steps; ++i) {
            centres.emplace_back(
                static_cast<int32_t>(*stroke.lastX + floorDivide(2 * dx * i + steps, 2 * steps)),
                static_cast<int32_t>(*stroke.lastY + floorDivide(2 * dy * i + steps, 2 * steps)));
        }
    }
    // The target itself always comes last, for every tool, so the list is never empty and
    // applyBrush may read its front.
    centres.emplace_back(cx, cy);
    return centres;
}

std::string counted(int64_t count, std::string_view one) {
    std::string text = std::to_string(count) + " " + std::string(one);
    if (count != 1) {
        text += "s";
    }
    return text;
}

// Runs one area edit as a step of the document with its change note.
template <class Operation>
HeightOutcome editArea(MapDocument& document, const std::optional<TerrainRectangle>& rect,
                       std::string_view refusal, std::string_view name, Operation operation) {
    const MapTerrain& terrain = terrainOf(document);
    // A missing rectangle means that the area does not touch the map. Both cases return before
    // changeTerrain, so a refusal opens no undo step.
    if (!rect || terrain.heights.empty()) {
        return HeightOutcome{false, std::string(refusal), true};
    }
    // These must be real copies taken before the change: terrain refers to the document's own
    // data, and describe would otherwise compare the new heights with themselves.
    const std::vector<uint8_t> heights = terrain.heights;
    const std::vector<uint8_t> bits = terrain.cellCliffState;
    document.changeTerrain(*rect, [&](MapTerrain& changed) { operation(changed); });
    return HeightOutcome{true, HeightEditor::describe(name, terrainOf(document), heights, bits, *rect), false};
}

}  // namespace

bool HeightEditor::configure(const HeightCommand& command, HeightToolState& state) {
    if (std::holds_alternative<UseHeightTool>(command)) {
        return true;  // the map editor makes the tool current
    }
    if (const auto* brush = std::get_if<SetHeightBrush>(&command)) {
        state.shape = brush->shape;
        // Sizes are stored in samples and strengths in height steps, already clamped, so the brush
        // code reads them from the state without converting again. Smoothing and ramp width below
        // are stored as they come.
        state.width = brushSamples(brush->width, 1, 51);
        state.feather = brushSamples(brush->feather, 0, 20);
        return true;
    }
    if (const auto* strength = std::get_if<SetHeightStrength>(&command)) {
        state.strength = heightSteps(strength->value, 1, 21);
        return true;
    }
    if (const auto* target = std::get_if<SetHeightTarget>(&command)) {
        state.target = heightSteps(target->value, 0, 255);
        return true;
    }
    if (const auto* smoothing = std::get_if<SetSmoothing>(&command)) {
        state.smoothRate = smoothing->rate;
        state.smoothRadius = smoothing->radius;
        return true;
    }
    if (const auto* rampWidth = std::get_if<SetRampWidth>(&command)) {
        state.rampWidth = rampWidth->value;
        return true;
    }
    return false;
}

HeightOutcome HeightEditor::run(const HeightCommand& command, MapDocument& document, HeightToolState& state) {
    // Settings finish here with an empty note. This has to come first, because the code below
    // expects one of the four editing records.
    if (configure(command, state)) {
        return HeightOutcome{true, {}, false};
    }
    if (const auto* edit = std::get_if<ShapeHeight>(&command)) {
        return shapeHeight(document, *edit);
    }
    if (const auto* edit = std::get_if<ShapeSmooth>(&command)) {
        return shapeSmooth(document, *edit);
    }
    if (const auto* edit = std::get_if<RampTerrain>(&command)) {
        return rampBetween(document, *edit);
    }
    // The last alternative left; std::get throws std::bad_variant_access if a new command type is
    // added without a branch of its own above.
    return gridHeights(document, std::get<GridHeights>(command));
}

int32_t HeightEditor::brushSamples(double value, int32_t low, int32_t high) {
    // A sample is 10 world units here: 24 gives floor(2.9) = 2 and 25 gives floor(3.0) = 3.
    const double samples = std::floor(value / 10 + 0.5);
    // Written as a negated comparison so that NaN, which compares false with everything, also ends
    // at the low limit. Both limits are tested before the cast, as casting a double outside the
    // range of int32_t is undefined.
    if (!(samples > low)) {
        return low;
    }
    return samples >= high ? high : static_cast<int32_t>(samples);
}

int32_t HeightEditor::heightSteps(double value, int32_t low, int32_t high) {
    // A step of 0.625 is 10 sixteenths, so adding 5 before the floor division rounds to the
    // nearest step: 16 sixteenths give 21 / 10 = 2 steps. The clamp works on 64 bits, before the
    // value is narrowed.
    return static_cast<int32_t>(std::clamp<int64_t>(floorDivide(sixteenths(value) + 5, 10), low, high));
}

// Comes before any applyBrush: the later stroke calls take no tool of their own and go by the one
// in the stroke.
void HeightEditor::beginStroke(const MapDocument& document, HeightTool tool, HeightStroke& stroke) {
    HeightBrush::begin(terrainOf(document), tool, stroke);
}

bool HeightEditor::brushReaches(const MapDocument& document, const HeightToolState& state, HeightTool tool,
                                const PolygonPoint& point) {
    const MapTerrain& terrain = terrainOf(document);
    int32_t cx = 0;
    int32_t cy = 0;
    // Fails for a point too far off to have a centre index; cx and cy are used only once this has
    // succeeded.
    if (!BrushFalloff::pointedIndex(terrain, point, state.width, cx, cy)) {
        return false;
    }
    // On the map even a brush that weighs no sample (width 1, round) is
    // applied, as its stroke's note tells.
    return onTheMap(terrain.width, terrain.height, terrain.border, point.x, point.y) ||
           HeightBrush::reaches(terrain, state, tool, cx, cy);
}

bool HeightEditor::dragReaches(const MapDocument& document, const HeightToolState& state,
                               const HeightStroke& stroke, const PolygonPoint& point) {
    if (brushReaches(document, state, stroke.tool, point)) {
        return true;
    }
    const MapTerrain& terrain = terrainOf(document);
    int32_t cx = 0;
    int32_t cy = 0;
    // Without a last centre the sweep would be the end point alone, which brushReaches has already
    // turned down. dragCentre stands last because it is the test that fills cx and cy for the loop
    // below.
    if (stroke.tool != HeightTool::plateau || !stroke.lastX || !stroke.lastY ||
        !dragCentre(terrain, state, stroke, point, cx, cy)) {
        return false;
    }
    for (const auto& [x, y] : strokeCentres(stroke, cx, cy)) {
        if (HeightBrush::reaches(terrain, state, stroke.tool, x, y)) {
            return true;
        }
    }
    return false;
}

bool HeightEditor::applyBrush(MapDocument& document, const HeightToolState& state, HeightStroke& stroke,
                              const PolygonPoint& point, std::optional<int64_t> time) {
    const MapTerrain& terrain = terrainOf(document);
    if (terrain.heights.empty() || !dragReaches(document, state, stroke, point)) {
        return false;
    }
    const bool repeats = stroke.tool == HeightTool::raise || stroke.tool == HeightTool::lower;
    // A call without a time is never held back. The wait counts from the last applied move, not
    // the last one received: with moves at 0, 40 and 80 ms, the one at 40 is dropped and the one
    // at 80 applied.
    if (repeats && time && stroke.lastTime && *time - *stroke.lastTime < kRepeatMilliseconds) {
        return false;
    }
    int32_t cx = 0;
    int32_t cy = 0;
    // The result needs no check: dragReaches answers true only where this lookup succeeds.
    dragCentre(terrain, state, stroke, point, cx, cy);
    if (stroke.tool == HeightTool::plateau && stroke.lastX == cx && stroke.lastY == cy) {
        return false;
    }
    // Set only after the returns above; if dropped moves reset the clock too, a steady stream of
    // moves every 40 ms would never be applied again.
    if (time) {
        stroke.lastTime = time;
    }
    const std::vector<Centre> centres = strokeCentres(stroke, cx, cy);
    // Unites the reach of all centres, starting from the first, so that the single changeTerrain
    // call below announces every sample the sweep may write and the sweep stays one change.
    TerrainRectangle rect = HeightBrush::reach(state, stroke.tool, centres.front().first, centres.front().second);
    for (const auto& [x, y] : centres) {
        const TerrainRectangle one = HeightBrush::reach(state, stroke.tool, x, y);
        rect = TerrainRectangle{std::min(rect.x0, one.x0), std::min(rect.y0, one.y0), std::max(rect.x1, one.x1),
                                std::max(rect.y1, one.y1)};
    }
    document.changeTerrain(rect, [&](MapTerrain& changed) {
        for (const auto& [x, y] : centres) {
            HeightBrush::apply(changed, state, stroke, x, y);
        }
    });
    // Grows over the whole stroke, since endStroke describes this rectangle only. It may take in
    // corners that no brush covered; describe skips unchanged samples there.
    if (!stroke.touched) {
        stroke.touched = rect;
    } else {
        TerrainRectangle& touched = *stroke.touched;
        touched.x0 = std::min(touched.x0, rect.x0);
        touched.y0 = std::min(touched.y0, rect.y0);
        touched.x1 = std::max(touched.x1, rect.x1);
        touched.y1 = std::max(touched.y1, rect.y1);
    }
    return true;
}

HeightOutcome HeightEditor::endStroke(const MapDocument& document, const HeightStroke& stroke) {
    // No move was applied, so there is nothing to report and the default outcome goes back.
    if (!stroke.touched) {
        return {};
    }
    // Smooth keeps its starting heights in a field of its own; the starting cliff bits are in the
    // same field for every tool.
    const std::vector<uint8_t>& before =
        stroke.tool == HeightTool::smooth ? stroke.smoothStart : stroke.startHeights;
    return HeightOutcome{true,
                         describe(heightToolName(stroke.tool), terrainOf(document), before, stroke.startCliffBits,
                                  *stroke.touched),
                         false};
}

HeightOutcome HeightEditor::ramp(MapDocument& document, const HeightToolState& state, const PolygonPoint& press,
                                 const PolygonPoint& release) {
    // Equal ends leave the ramp no direction. The test is exact, so even the smallest drag passes
    // on to rampBetween.
    if (press.x == release.x && press.y == release.y) {
        return HeightOutcome{false, "Drag from one end of the ramp to the other: the ends are at the same point",
                             true};
    }
    return rampBetween(document, RampTerrain{RampEnd{press.x, press.y, std::nullopt},
                                             RampEnd{release.x, release.y, std::nullopt}, state.rampWidth});
}

HeightOutcome HeightEditor::rampBetween(MapDocument& document, const RampTerrain& ramp) {
    // reach and apply must get the same ends and width: the first decides the rectangle announced
    // to the document, the second writes within it.
    return editArea(document, TerrainRamp::reach(terrainOf(document), ramp.start, ramp.end, ramp.width),
                    "The ramp is outside the map", "Ramp",
                    [&](MapTerrain& terrain) { TerrainRamp::apply(terrain, ramp.start, ramp.end, ramp.width); });
}

HeightOutcome HeightEditor::shapeHeight(MapDocument& document, const ShapeHeight& edit) {
    // Rounds as heightSteps does, but over the full range 0 to 255, so a negative value becomes 0
    // steps.
    const auto steps = static_cast<int32_t>(std::clamp<int64_t>(floorDivide(sixteenths(edit.value) + 5, 10), 0, 255));
    return editArea(document, HeightShaper::reach(terrainOf(document), edit.shape, edit.feather),
                    "The shape is outside the map", "Height", [&](MapTerrain& terrain) {
                        HeightShaper::height(terrain, edit.shape, edit.mode, steps, edit.feather);
                    });
}

HeightOutcome HeightEditor::shapeSmooth(MapDocument& document, const ShapeSmooth& edit) {
    const double scaled = std::floor(static_cast<double>(edit.strength) * 255 + 0.5);
    // Maps 0 to 1 onto 0 to 255; 0.5 gives floor(128.0) = 128. NaN is replaced first because
    // std::clamp would pass it through, and casting it to an integer is undefined.
    const auto strength = static_cast<int32_t>(std::clamp(std::isnan(scaled) ? 0.0 : scaled, 0.0, 255.0));
    return editArea(document, HeightShaper::reach(terrainOf(document), edit.shape, 0),
                    "The shape is outside the map", "Smooth", [&](MapTerrain& terrain) {
                        HeightShaper::smooth(terrain, edit.shape, strength, edit.radius);
                    });
}

HeightOutcome HeightEditor::gridHeights(MapDocument& document, const GridHeights& edit) {
    // Checked before the step opens, so a broken record changes nothing.
    if (edit.columns < 1 || edit.rows < 1 ||
        edit.values.size() < static_cast<uint64_t>(edit.columns) * static_cast<uint64_t>(edit.rows)) {
        // Counts below 1 are ruled out before the casts, as a negative one would turn into a huge
        // unsigned number. A grid of 3 columns and 2 rows needs 6 values; more are accepted.
        // Unlike an area off the map, this is thrown and not returned as a refusal.
        throw TerrainError("The grid holds fewer heights than its columns and rows");
    }
    return editArea(document,
                    HeightShaper::gridReach(terrainOf(document), edit.x, edit.y, edit.spacing, edit.columns, edit.rows),
                    "The grid is outside the map", "Heights", [&](MapTerrain& terrain) {
                        HeightShaper::grid(terrain, edit.x, edit.y, edit.spacing, edit.columns, edit.rows,
                                           edit.values);
                    });
}

std::string HeightEditor::describe(std::string_view name, const MapTerrain& terrain,
                                   const std::vector<uint8_t>& beforeHeights,
                                   const std::vector<uint8_t>& beforeCliffBits, const TerrainRectangle& rect) {
    // The rectangle's far edges are exclusive, and a brush over the edge can reach past the map,
    // so it is cut to the map before indexing.
    const int32_t x0 = std::max(0, rect.x0);
    const int32_t x1 = std::min(terrain.width, rect.x1);
    const int32_t y0 = std::max(0, rect.y0);
    const int32_t y1 = std::min(terrain.height, rect.y1);
    int64_t samples = 0;
    int64_t smallest = 0;
    int64_t largest = 0;
    int64_t becameImpassable = 0;
    int64_t becamePassable = 0;
    for (int32_t y = y0; y < y1; ++y) {
        for (int32_t x = x0; x < x1; ++x) {
            const std::size_t i =
                static_cast<std::size_t>(y) * static_cast<std::size_t>(terrain.width) + static_cast<std::size_t>(x);
            if (i < terrain.heights.size() && i < beforeHeights.size() && terrain.heights[i] != beforeHeights[i]) {
                const int64_t difference = int64_t{terrain.heights[i]} - beforeHeights[i];
                // The first changed sample sets both ends. Starting from 0 instead would report a
                // ground raised by 2 to 4 steps as changed by 0 to 4.
                smallest = samples == 0 ? difference : std::min(smallest, difference);
                largest = samples == 0 ? difference : std::max(largest, difference);
                ++samples;
            }
            // Checked apart from the height test, so a cell whose own sample kept its height is
            // still counted. Only switches between 0 and 1 count; any other state is left out.
            const int before = CliffBits::cliffStateIn(beforeCliffBits, terrain, x, y);
            const int now = CliffBits::cliffState(terrain, x, y);
            if (before == 1 && now == 0) {
                ++becamePassable;
            } else if (before == 0 && now == 1) {
                ++becameImpassable;
            }
        }
    }
    std::string note(name);
    if (samples == 0) {
        note += ": the ground did not change";
    } else {
        // Steps become world units at 0.625 each: changes of 2 to 4 steps read as 1.25 to 2.5.
        // When all samples changed by the same amount, one number is given.
        note += ": " + counted(samples, "sample") + " changed (" + signedWorldUnits(smallest * 0.625);
        if (largest != smallest) {
            note += " to " + signedWorldUnits(largest * 0.625);
        }
        note += " world units)";
    }
    // One switched cell of either kind brings in both counts, so the other may read 0.
    if (becameImpassable > 0 || becamePassable > 0) {
        note += "; passability by the engine's rule: " + counted(becameImpassable, "cell") +
                " became impassable (cliff), " + std::to_string(becamePassable) + " passable";
    }
    return note;
}

}  // namespace qor_editor
