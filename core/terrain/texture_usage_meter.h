#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/mapfile/map_terrain.h"
#include "core/terrain/texture_limits.h"
#include "core/terrain/texture_palette.h"

namespace qor_editor {

// How much of the engine's texture limits one terrain takes.
struct TextureUsage {
    int32_t sourceTiles = 0;
    int32_t classCount = 0;
    uint32_t atlasPlaces = 0;
    int64_t atlasArea = 0;  // texels: places x 264 x 264
    bool atlasFits = true;
    int32_t blendTileCount = 0;  // the reserved entry 0 included
    bool operator==(const TextureUsage&) const = default;
};

// Measures a terrain against the engine limits. Stateless; counts read from
// a map file are summed in 64 bits and held at the int32 range, so no count
// can wrap into a small one.
struct TextureUsageMeter {
    static TextureUsage measure(const MapTerrain& terrain);
    // With one more class made from the game texture, appended the way the
    // allocator would append it; a class of that name on the map is not looked for.
    static TextureUsage measureWith(const MapTerrain& terrain, const GlobalTextureClass& globalClass);
    // Source tiles, then classes, then the atlas; blend tiles never.
    static std::optional<TextureLimit> passedLimit(const TextureUsage& usage);
    static int64_t capacity(TextureLimit limit);
    static int64_t used(const TextureUsage& usage, TextureLimit limit);
    // used x 100 / capacity, truncated.
    static int64_t percent(const TextureUsage& usage, TextureLimit limit);
    // The limit whose use is the largest fraction of its capacity; a tie
    // keeps the earlier limit, so an empty map answers source tiles.
    static TextureLimit closestLimit(const TextureUsage& usage);
    static std::string name(TextureLimit limit);
};

}  // namespace qor_editor
