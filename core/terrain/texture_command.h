#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "core/terrain/terrain_shape.h"
#include "core/terrain/tool_states.h"

namespace qor_editor {

// The values are the tools' places in the tool bar and in the store.
enum class TextureTool : int32_t { paint = 0, fill = 1, eyedropper = 2, blend = 3, cliffTexture = 4 };

// "paint", "fill", "eyedropper", "blend" or "cliff_texture".
std::string_view textureToolName(TextureTool tool);

struct UseTextureTool {
    TextureTool tool = TextureTool::paint;
    bool operator==(const UseTextureTool&) const = default;
};

// Any text: a name the game lacks is answered when it is painted with.
struct SetTexture {
    std::string texture;
    bool operator==(const SetTexture&) const = default;
};

struct PaintTexture {
    TerrainShape shape;
    std::string texture;
    bool blend = true;  // blend the edges outward
    bool operator==(const PaintTexture&) const = default;
};

struct FillTexture {
    PolygonPoint point;  // world units
    std::string texture;
    bool replace = false;  // every cell of that texture on the map
    bool operator==(const FillTexture&) const = default;
};

struct BlendTextureEdges {
    PolygonPoint point;
    bool operator==(const BlendTextureEdges&) const = default;
};

struct AdjustCliffTexture {
    PolygonPoint point;
    bool operator==(const AdjustCliffTexture&) const = default;
};

// The index is the record's place: settings 0 and 1, edits of the map 2 to 5.
using TextureCommand = std::variant<UseTextureTool, SetTexture, PaintTexture, FillTexture, BlendTextureEdges,
                                    AdjustCliffTexture>;

}  // namespace qor_editor
