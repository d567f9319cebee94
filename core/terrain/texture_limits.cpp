/*
 * Checks whether one more game texture still fits a map and, if so, enters it in the map's class
 * table. allocate looks the name up first, then has check test the source tile count, the class
 * count and the atlas space in that order, and changes the terrain only when none of them objects.
 * The atlas test packs a copy of the table with the new class added. A class's tiles begin where
 * the terrain's tile count stood, so table and count have to grow together.
 */
#include "core/terrain/texture_limits.h"

#include <array>

namespace qor_editor {

std::string textureLimitName(TextureLimit limit) {
    switch (limit) {
        case TextureLimit::sourceTiles:
            return "source_tiles";
        case TextureLimit::textureClasses:
            return "texture_classes";
        case TextureLimit::atlasSpace:
            return "atlas_space";
        case TextureLimit::blendTiles:
            return "blend_tiles";
    }
    return {};
}

// Two classes of width 16 already fail: the first takes rows and columns 0 to 15, and the second
// may start no further than 15 either way. Packing goes on after a failure, so usedPlaces still
// counts the classes that found room, here 256.
AtlasPlacement TextureAtlasFit::place(const std::vector<MapTextureClass>& classes) {
    AtlasPlacement result;
    if (classes.empty()) {
        return result;
    }
    constexpr int32_t n = atlasGridSize;
    std::array<uint8_t, n * n> used{};
    for (int32_t c = n; c >= 1; --c) {
        for (const MapTextureClass& textureClass : classes) {
            if (textureClass.width != c) {
                continue;
            }
            bool placed = false;
            for (int32_t r = 0; r <= n - c && !placed; ++r) {
                int32_t column = -1;
                for (int32_t col = 0; col <= n - c; ++col) {
                    if (used.at(static_cast<size_t>(r * n + col)) == 0) {
                        column = col;
                        break;
                    }
                }
                if (column < 0) {
                    continue;
                }
                // Only the row's first free place is tried, as the game does.
                bool free = true;
                for (int32_t dy = 0; dy < c && free; ++dy) {
                    for (int32_t dx = 0; dx < c; ++dx) {
                        if (used.at(static_cast<size_t>((r + dy) * n + column + dx)) != 0) {
                            free = false;
                            break;
                        }
                    }
                }
                // A blocked square sends the search to the next row, so a class can fail although
                // a free square exists further along a row.
                if (!free) {
                    continue;
                }
                for (int32_t dy = 0; dy < c; ++dy) {
                    for (int32_t dx = 0; dx < c; ++dx) {
                        used.at(static_cast<size_t>((r + dy) * n + column + dx)) = 1;
                    }
                }
                result.usedPlaces += static_cast<uint32_t>(c * c);
                placed = true;
            }
            if (!placed) {
                result.fits = false;
            }
        }
    }
    // The packing loop meets only widths 1 to 31, so a class of another width was passed over
    // there and has to be refused here.
    for (const MapTextureClass& textureClass : classes) {
        if (textureClass.width < 1 || textureClass.width > n) {
            result.fits = false;
        }
    }
    return result;
}

bool TextureAtlasFit::fits(const std::vector<MapTextureClass>& classes) {
    return place(classes).fits;
}

int32_t TextureClassAllocator::find(const MapTerrain& terrain, const std::string& name) {
    for (size_t i = 0; i < terrain.textureClasses.size(); ++i) {
        if (terrain.textureClasses[i].name == name) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

namespace {

MapTextureClass classFor(const MapTerrain& terrain, const GlobalTextureClass& globalClass) {
    MapTextureClass added;
    // Has to be read before allocate raises the count: with 40 tiles counted, the class starts at
    // tile 40.
    added.firstTile = terrain.bitmapTileCount;
    added.numTiles = globalClass.numTiles;
    added.width = globalClass.width;
    added.keptValue = 0;
    added.name = globalClass.name;
    return added;
}

}  // namespace

std::optional<TextureLimit> TextureClassAllocator::check(const MapTerrain& terrain,
                                                         const GlobalTextureClass& globalClass) {
    // A texture already in the table takes no new room, so it passes even when the map is full.
    if (find(terrain, globalClass.name) >= 0) {
        return std::nullopt;
    }
    // 64-bit sums: both counts may come from a map file.
    const int64_t sourceTiles = int64_t{terrain.bitmapTileCount} + globalClass.numTiles;
    // Exactly 1024 is allowed: 1020 counted tiles and a class of 4 pass, 1021 and 4 do not.
    if (sourceTiles > maxSourceTiles) {
        return TextureLimit::sourceTiles;
    }
    if (static_cast<int64_t>(terrain.textureClasses.size()) + 1 > maxTextureClasses) {
        return TextureLimit::textureClasses;
    }
    std::vector<MapTextureClass> classes = terrain.textureClasses;
    classes.push_back(classFor(terrain, globalClass));
    if (!TextureAtlasFit::fits(classes)) {
        return TextureLimit::atlasSpace;
    }
    return std::nullopt;
}

std::optional<int32_t> TextureClassAllocator::allocate(MapTerrain& terrain,
                                                       const GlobalTextureClass& globalClass,
                                                       std::optional<TextureLimit>& limit) {
    const int32_t existing = find(terrain, globalClass.name);
    // On this path limit stays as the caller passed it.
    if (existing >= 0) {
        return existing;
    }
    limit = check(terrain, globalClass);
    if (limit) {
        return std::nullopt;
    }
    const auto index = static_cast<int32_t>(terrain.textureClasses.size());
    terrain.textureClasses.push_back(classFor(terrain, globalClass));
    terrain.bitmapTileCount += globalClass.numTiles;
    return index;
}

}  // namespace qor_editor
