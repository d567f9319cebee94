#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/mapfile/map_terrain.h"
#include "core/terrain/texture_palette.h"

namespace qor_editor {

// The engine limits a texture edit can meet; the numbers are stored and published.
enum class TextureLimit : int32_t { sourceTiles = 0, textureClasses = 1, atlasSpace = 2, blendTiles = 3 };

inline constexpr int32_t maxSourceTiles = 1024;  // NUM_SOURCE_TILES
inline constexpr int32_t maxTextureClasses = 256;
inline constexpr int64_t atlasTexels = 8192LL * 8192;  // the one terrain texture in video memory
inline constexpr int64_t atlasPlaceTexels = 264 * 264;
inline constexpr int32_t maxBlendTiles = 16192;  // NUM_BLEND_TILES, entry 0 included
inline constexpr int32_t maxCliffInfos = 32384;  // NUM_CLIFF_INFO, entry 0 included
inline constexpr int32_t atlasGridSize = 31;

// "source_tiles", "texture_classes", "atlas_space" or "blend_tiles"; empty for other values.
std::string textureLimitName(TextureLimit limit);

struct AtlasPlacement {
    bool fits = true;
    uint32_t usedPlaces = 0;
};

// Packs texture classes into the atlas grid the way the game does: bigger
// textures first, each into the first free square a row offers.
struct TextureAtlasFit {
    static AtlasPlacement place(const std::vector<MapTextureClass>& classes);
    static bool fits(const std::vector<MapTextureClass>& classes);
};

// Adds a game texture to a map's class table only while every limit holds.
struct TextureClassAllocator {
    static int32_t find(const MapTerrain& terrain, const std::string& name);
    static std::optional<TextureLimit> check(const MapTerrain& terrain,
                                             const GlobalTextureClass& globalClass);
    // The class index, or empty with the limit passed in `limit`. The caller
    // refreshes its painter's classes afterwards.
    static std::optional<int32_t> allocate(MapTerrain& terrain, const GlobalTextureClass& globalClass,
                                           std::optional<TextureLimit>& limit);
};

}  // namespace qor_editor
