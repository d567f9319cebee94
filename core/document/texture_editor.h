#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/mapfile/map_terrain.h"
#include "core/terrain/texture_command.h"
#include "core/terrain/texture_limits.h"
#include "core/terrain/texture_palette.h"
#include "core/terrain/tool_states.h"

namespace qor_editor {

class MapDocument;

struct TextureOutcome {
    bool changed = false;  // the map changed, or a setting was taken
    std::string note;
    bool error = false;  // the note is a refusal
    bool operator==(const TextureOutcome&) const = default;
};

// One paint stroke from press to release, owned by the map editor.
struct TextureStroke {
    std::string texture;
    // Cell entries y * width + x, each once, in the order first painted.
    std::vector<uint64_t> cells;
    std::vector<uint8_t> painted;  // one per cell: 1 once the cell is in `cells`
    std::optional<PolygonPoint> lastPoint;
    std::optional<int32_t> lastX;
    std::optional<int32_t> lastY;
};

struct TextureCell {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const TextureCell&) const = default;
};

// The texture tools on the open map. Stateless: the map editor owns the tool
// state, the stroke and the palette. Every edit works on a copy of the
// terrain and only a finished copy enters the document (applyWork), so a
// refused edit leaves the map exactly as it was.
struct TextureEditor {
    // True for the two settings (tool and texture); false, changing nothing,
    // for the edits of the map.
    static bool configure(const TextureCommand& command, TextureToolState& state);
    static TextureOutcome run(const TextureCommand& command, MapDocument& document, TextureToolState& state,
                              const TexturePalette& palette);

    static TextureOutcome paint(MapDocument& document, const PaintTexture& record,
                                const TexturePalette& palette);

    // Inside the undo step the map editor opened at the press: a class the
    // map lacks is added in that step, so a refused or empty stroke takes it
    // away again.
    static TextureOutcome beginStroke(MapDocument& document, const TextureToolState& state,
                                      const TexturePalette& palette, TextureStroke& stroke);
    // Whether the brush under a world point reaches the map: always on the
    // map; off it, when it visits a cell of the height map.
    static bool brushReaches(const MapDocument& document, const HeightToolState& brush,
                             const PolygonPoint& point);
    // Whether a drag to a world point reaches the map anywhere its brush
    // sweeps from the stroke's last point: a drag that ends off the map
    // still paints up to the edge.
    static bool dragReaches(const MapDocument& document, const HeightToolState& brush,
                            const TextureStroke& stroke, const PolygonPoint& point);
    // Lays the stroke's class under the brush at steps of at most 5 world
    // units from the last point; blending waits for endStroke. A brush over
    // the edge lays it where it lies; a step that reaches the map nowhere
    // lays nothing.
    static bool applyBrush(MapDocument& document, const HeightToolState& brush, TextureStroke& stroke,
                           const PolygonPoint& point);
    static TextureOutcome endStroke(MapDocument& document, const TextureStroke& stroke,
                                    const TexturePalette& palette);

    static TextureOutcome fill(MapDocument& document, const PolygonPoint& point, const std::string& name,
                               bool replace, const TexturePalette& palette);
    static TextureOutcome blend(MapDocument& document, const PolygonPoint& point,
                                const TexturePalette& palette);
    static TextureOutcome cliffTexture(MapDocument& document, const PolygonPoint& point);
    // The class of the base tile under the point (blends are not looked at).
    static std::optional<std::string> textureAt(const MapDocument& document, const PolygonPoint& point);

    static const GlobalTextureClass* globalClass(const TexturePalette& palette, std::string_view name);
    static std::optional<TextureCell> cellAt(const MapTerrain& terrain, const PolygonPoint& point);
    // The refusal of an engine limit, from the terrain as it was before the edit.
    static std::string limitNote(std::optional<TextureLimit> limit, const MapTerrain& terrain,
                                 std::string_view name);
    static std::string describe(std::string_view label, const MapTerrain& before, const MapTerrain& after);
    // Blends the edges of the painted cells outward; false when the blends
    // met the blend-tile limit.
    static bool blendPainted(MapTerrain& terrain, const std::string& name, const std::vector<uint64_t>& cells,
                             const TexturePalette& palette);
    // Puts a finished copy into the document: the tables when they differ,
    // and the four per-cell tables over the smallest rectangle that differs;
    // one undo step, or part of the open one.
    static void applyWork(MapDocument& document, const MapTerrain& finished);
};

}  // namespace qor_editor
