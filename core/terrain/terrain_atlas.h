#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/gamedata/game_files.h"
#include "core/mapfile/map_terrain.h"
#include "core/model/image.h"

namespace qor_editor {

// Where one class image lies in the atlas: its top-left pixel and its side.
struct TerrainAtlasSlot {
    int32_t x = 0;
    int32_t y = 0;
    int32_t size = 0;
    bool operator==(const TerrainAtlasSlot&) const = default;
};

// One slot per texture class in table order, then the placeholder's slot,
// always last. tileClasses maps a source tile number to the class holding it
// (-1 for none); the chunk builder turns tile indexes into atlas corners with it.
struct TerrainAtlasLayout {
    std::vector<TerrainAtlasSlot> slots;
    std::vector<int32_t> tileClasses;
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const TerrainAtlasLayout&) const = default;
};

struct TerrainAtlas {
    qor_model::Image image;
    TerrainAtlasLayout layout;
    // Mean red, green and blue (0 to 1) per source tile number.
    std::vector<std::array<float, 3>> tileColors;
    std::vector<std::string> errors;
};

// Packs the images of a map's texture classes into one picture for the map
// view. This is a drawing aid only: the game packs its own terrain texture
// differently. Nothing the game lacks stops the build; each gap becomes an
// error text and a placeholder-coloured image, so the ground still draws.
class TerrainAtlasBuilder {
public:
    static constexpr std::array<uint8_t, 4> placeholderColor{128, 118, 104, 255};
    // A 16-bit tile index names at most this many source tiles, so the tile
    // tables never grow past it whatever a class claims.
    static constexpr int32_t maxSourceTiles = 8192;
    // The atlas grows no taller: a map that claims thousands of classes must
    // not make it run to gigabytes. Maps the game accepts stay far below it.
    static constexpr int32_t maxHeight = 8192;

    // The pixels of wrapped picture around each class image: a slot's cell
    // in the atlas is its image with this many pixels on every side.
    static constexpr int32_t border = 4;

    TerrainAtlas build(const MapTerrain& terrain, const GameFiles& files) const;
    static qor_model::Image placeholder(int32_t size);
    // The side of a class image for a class of that width.
    static int32_t imageSize(int32_t classWidth);

    // The texture file of each Terrain.ini type by its name in lower case,
    // from every copy of Terrain.ini the game holds; none found is an error.
    static std::map<std::string, std::string> terrainTypes(const GameFiles& files,
                                                           std::vector<std::string>& errors);
    // Draws class `index` of the terrain into `slot` of the atlas (a picture
    // the game lacks in the placeholder colour, with an error) and gives its
    // source tiles their class and colour, over any class that had them.
    static void drawClass(const MapTerrain& terrain, const GameFiles& files,
                          const std::map<std::string, std::string>& types, std::size_t index,
                          const TerrainAtlasSlot& slot, TerrainAtlas& atlas);
    // Makes the slot's cell (its image and border) transparent black again.
    static void clearSlot(const TerrainAtlasSlot& slot, qor_model::Image& atlas);
};

// The same atlas a class at a time, so that a map's open can stop between
// classes: each reads and scales one game texture. The terrain and the files
// must outlive it and stay as they are.
class TerrainAtlasSteps {
public:
    // Reads Terrain.ini, packs the slots and draws the placeholder.
    TerrainAtlasSteps(const MapTerrain& terrain, const GameFiles& files);
    bool done() const { return next_ >= terrain_.textureClasses.size(); }
    // Draws the next class in table order.
    void addNextClass();
    // The atlas once done.
    TerrainAtlas take() { return std::move(atlas_); }

private:
    const MapTerrain& terrain_;
    const GameFiles& files_;
    std::map<std::string, std::string> types_;
    std::vector<int32_t> sizes_;
    std::vector<TerrainAtlasSlot> slots_;
    std::vector<bool> placed_;
    std::size_t next_ = 0;
    TerrainAtlas atlas_;
};

}  // namespace qor_editor
