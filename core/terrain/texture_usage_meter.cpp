/*
 * Turns a terrain's counts into a TextureUsage and weighs that against the engine's capacities.
 * Both measuring entry points end in measureClasses, which has TextureAtlasFit place the class
 * list. Everything after that reads the finished usage and not the terrain: used and capacity give
 * the two sides of a fraction, and percent and closestLimit are built on that pair.
 */
#include "core/terrain/texture_usage_meter.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

namespace qor_editor {
namespace {

int32_t heldToInt32(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The size is capped while still unsigned, so a huge one cannot turn negative in the signed cast.
int32_t countOf(std::size_t size) {
    return heldToInt32(
        static_cast<int64_t>(std::min<std::size_t>(size, std::numeric_limits<int32_t>::max())));
}

// The class list and tile count come in apart from the terrain, so measureWith can pass a longer
// list than the map holds. Blend tiles are still counted from the terrain.
TextureUsage measureClasses(const MapTerrain& terrain, const std::vector<MapTextureClass>& classes,
                            int64_t sourceTiles) {
    TextureUsage usage;
    usage.sourceTiles = heldToInt32(sourceTiles);
    usage.classCount = countOf(classes.size());
    const AtlasPlacement placement = TextureAtlasFit::place(classes);
    usage.atlasFits = placement.fits;
    usage.atlasPlaces = placement.usedPlaces;
    // At the full 961 places this is 961 x 69,696 = 66,977,856 texels.
    usage.atlasArea = int64_t{placement.usedPlaces} * atlasPlaceTexels;
    usage.blendTileCount = countOf(terrain.blendTiles.size());
    return usage;
}

}  // namespace

TextureUsage TextureUsageMeter::measure(const MapTerrain& terrain) {
    return measureClasses(terrain, terrain.textureClasses, terrain.bitmapTileCount);
}

TextureUsage TextureUsageMeter::measureWith(const MapTerrain& terrain,
                                            const GlobalTextureClass& globalClass) {
    // The new class goes into a copy, so asking what would happen leaves the map as it is.
    std::vector<MapTextureClass> classes = terrain.textureClasses;
    MapTextureClass added;
    added.firstTile = terrain.bitmapTileCount;
    added.numTiles = globalClass.numTiles;
    added.width = globalClass.width;
    added.keptValue = 0;
    added.name = globalClass.name;
    classes.push_back(std::move(added));
    return measureClasses(terrain, classes, int64_t{terrain.bitmapTileCount} + globalClass.numTiles);
}

// When several limits are passed, the order of the tests decides which is named. The comparisons
// are strict: a map exactly at a capacity has not passed it.
std::optional<TextureLimit> TextureUsageMeter::passedLimit(const TextureUsage& usage) {
    if (usage.sourceTiles > maxSourceTiles) {
        return TextureLimit::sourceTiles;
    }
    if (usage.classCount > maxTextureClasses) {
        return TextureLimit::textureClasses;
    }
    if (!usage.atlasFits) {
        return TextureLimit::atlasSpace;
    }
    return std::nullopt;
}

int64_t TextureUsageMeter::capacity(TextureLimit limit) {
    switch (limit) {
        case TextureLimit::sourceTiles:
            return maxSourceTiles;
        case TextureLimit::textureClasses:
            return maxTextureClasses;
        case TextureLimit::atlasSpace:
            return atlasTexels;
        case TextureLimit::blendTiles:
            return maxBlendTiles;
    }
    // Reached only by a value outside the enum; 1 and not 0, because percent divides by it.
    return 1;
}

int64_t TextureUsageMeter::used(const TextureUsage& usage, TextureLimit limit) {
    switch (limit) {
        case TextureLimit::sourceTiles:
            return usage.sourceTiles;
        case TextureLimit::textureClasses:
            return usage.classCount;
        case TextureLimit::atlasSpace:
            return usage.atlasArea;
        case TextureLimit::blendTiles:
            return usage.blendTileCount;
    }
    return 0;
}

int64_t TextureUsageMeter::percent(const TextureUsage& usage, TextureLimit limit) {
    // Every use fits 2^31 x 100 and the atlas area 961 places, so this cannot overflow.
    return used(usage, limit) * 100 / capacity(limit);
}

TextureLimit TextureUsageMeter::closestLimit(const TextureUsage& usage) {
    constexpr std::array<TextureLimit, 4> order{TextureLimit::sourceTiles, TextureLimit::textureClasses,
                                                TextureLimit::atlasSpace, TextureLimit::blendTiles};
    TextureLimit closest = order[0];
    for (std::size_t i = 1; i < order.size(); ++i) {
        // used / capacity compared exactly: uses below 2^31 times capacities
        // below 2^27 stay far inside 64 bits.
        const TextureLimit limit = order[i];
        // Whole percents would hide small differences: 1 of 300 and 1 of 200 both truncate to 0,
        // but 1 x 300 > 1 x 200 still picks the second.
        if (used(usage, limit) * capacity(closest) > used(usage, closest) * capacity(limit)) {
            closest = limit;
        }
    }
    return closest;
}

std::string TextureUsageMeter::name(TextureLimit limit) {
    return textureLimitName(limit);
}

}  // namespace qor_editor
