/*
 * Builds the help texts for the texture tools: terms gives the fixed glossary rows, and typeHelp
 * makes one paragraph for a single terrain type. Both put the engine limits into the prose through
 * number, from the same constants, so a changed limit shows up in the glossary and in the type
 * texts together. Neither keeps any state or reads the map; each call builds new strings that
 * belong to the caller.
 */
#include "core/terrain/texture_help.h"

#include <charconv>

#include "core/terrain/texture_limits.h"

namespace qor_editor {
namespace {

// Decimal whatever the process locale.
std::string number(int64_t value) {
    // The longest int64_t, -9223372036854775808, takes 20 characters, so 24 are enough for any
    // value. That is why the error code of to_chars is not looked at and only its end pointer is
    // used.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    // to_chars writes no terminating zero, so the string is made from the two ends. 8192 comes out
    // as "8192", without a thousands separator.
    return std::string(digits, end);
}

}  // namespace

// Each row starts with 0 and "terrain", followed by a key that no other row here has, a title and
// the text. Five of the keys (paint, fill, eyedropper, blend, cliff_texture) are spelled like the
// words of textureToolName, but the two lists are written separately, so a rename in one does not
// reach the other.
std::vector<EditorTermRow> TextureHelp::terms() {
    // Made once before the list because most of them appear in more than one row. Limits spliced
    // in this way follow their constants; figures typed into the prose, such as 64 x 64 pixels, 10
    // x 10 tiles or 7.5 world units, do not and have to be edited by hand, and so does the 8192
    // given as a literal.
    const std::string sourceTiles = number(maxSourceTiles);
    const std::string classes = number(maxTextureClasses);
    const std::string blendTiles = number(maxBlendTiles);
    const std::string grid = number(atlasGridSize);
    // Neighbouring string literals are joined before any + is applied, so a limit can be spliced
    // in the middle of a text as long as one side of each + is a std::string. A literal that
    // follows a number starts with its own space, or the words would run together. The rows come
    // out in the order written.
    return {
        {0, "terrain", "texture", "Texture (texture class)",
         "A TerrainType of Terrain.ini: its Texture is a TGA under Art/Terrain cut into tiles of 64 x 64 "
         "pixels (at most 10 x 10). The map's BlendTileData lists the texture classes it uses and gives "
         "every cell a quarter of one tile, so a tile covers 2 x 2 cells and the class repeats every 2 x "
         "width cells. A cell can show a second and a third texture blended over it."},
        {0, "terrain", "paint", "Paint",
         "VededEduziru's Tile and Big Tile tools: every cell under the brush (round or square, its width in "
         "cells) shows the texture, its blends and cliff stretching removed. When you release, the edges of "
         "what you painted are blended outward, as VededEduziru's Auto Edge Out does. The whole stroke is "
         "one undo step."},
        {0, "terrain", "fill", "Fill",
         "VededEduziru's Flood Fill: the cells of the clicked cell's texture that touch it by a side, and "
         "those touching them, take the texture. They keep their blends, and the blends of the old texture "
         "on the cells around become blends of the new one, so the edges stay soft. With replace "
         "(terrain.fill), every cell of that texture on the map changes."},
        {0, "terrain", "eyedropper", "Eyedropper",
         "VededEduziru's Eyedropper: the texture of the clicked cell (its base tile, under any blend) "
         "becomes the one Paint and Fill use."},
        {0, "terrain", "blend", "Blend (auto edge)",
         "VededEduziru's Auto Edge Out: the region of the clicked cell's texture grows over a cell of "
         "another texture it covers on 3 sides or 6 of 8 neighbours, then every cell around the region gets "
         "the region's texture blended over it: from one side, from a corner, or as a long diagonal when "
         "two sides touch it. A cell blended already gets a third texture (3-way blend, GameData's "
         "Use3WayTerrainBlends)."},
        {0, "terrain", "cliff_texture", "Cliff texture",
         "VededEduziru's cliff mode of the Flood Fill tool (doCliffAdjustment): from the clicked cell, "
         "every steep cell of its texture (two corners more than 7.5 world units apart) reached through "
         "steep cells gets texture coordinates stretched along its slope, matched to its neighbours', so "
         "the texture runs down a cliff instead of smearing; flat cells between them are matched too. Only "
         "with this tool, as in VededEduziru (the owner's decision 5). Painting a texture over a cell "
         "removes its stretching."},
        {0, "terrain", "cliff_info", "Cliff info",
         "A record of BlendTileData: the four corners' texture coordinates of a stretched cell, its texture "
         "class, and whether the cell's diagonal turns. The game draws a cell with it when its texture is "
         "that class (GameData's AdjustCliffTextures). A map has at most " +
             number(maxCliffInfos) + " (NUM_CLIFF_INFO)."},
        {0, "terrain", "blend_tile", "Blend tile",
         "A record of BlendTileData: which tile is laid over a cell and how its alpha falls (horizontal, "
         "vertical, a diagonal, a long diagonal, inverted or flipped). Cells with the same blend share one "
         "record. A map has at most " +
             blendTiles +
             " (NUM_BLEND_TILES); a texture edit that would need more is refused after the tables are "
             "optimized."},
        {0, "terrain", "texture_class", "Class",
         "The Class of a Terrain.ini TerrainType (DESERT_1, GRASS, ROCK, CONCRETE, ...): only the folder "
         "VededEduziru lists it under. The game does not use it."},
        {0, "terrain", "restrict_construction", "RestrictConstruction",
         "A field of a Terrain.ini TerrainType: nothing can be built where a building's footprint would "
         "cover a cell of this texture (BuildAssistant::isLocationLegalToBuild). Gameplay, not looks: use "
         "it for roads and cliffs that must stay free."},
        {0, "terrain", "blend_edges", "BlendEdges",
         "A field of a Terrain.ini TerrainType: the texture is a custom blend edge (a drawn edge between "
         "two textures), never painted itself. The editor does not lay custom edges yet; every blend is an "
         "alpha blend."},
        {0, "terrain", "texture_limits", "Texture limits",
         "What the engine takes: at most " + sourceTiles +
             " tiles of all the map's texture classes (NUM_SOURCE_TILES), " + classes +
             " texture classes, and the classes must fit the terrain texture (" + grid + " x " + grid +
             " tiles). A texture that would not fit is refused with a note; Fill with replace can put it in "
             "place of a texture of the map."},
        {0, "terrain", "texture_usage", "Terrain texture",
         "All the ground textures of a map share one texture in video memory, " + number(8192) + " x " +
             number(8192) +
             " pixels. The line shows how much of it the map's textures take, as the game packs them "
             "(bigger textures first, each in the first free square). A texture the map does not have yet "
             "is added there when you paint with it; when it no longer fits, it is refused and the map "
             "stays as it was. Textures that would not fit now are greyed in the palette, with the reason "
             "in their \"?\". Fill with replace swaps one of the map's textures for another, which frees "
             "the old one's place. The engine also allows at most " +
             classes + " textures, " + sourceTiles + " texture tiles and " + blendTiles +
             " blend tiles per map; when one of those is nearer, the line's \"?\" names it."},
        {0, "terrain", "optimize", "Optimize on save",
         "When the textures were edited, the map is saved with its tables made again like VededEduziru's "
         "optimizeTiles: the texture classes in order of first use, the blend tiles nothing uses dropped, "
         "identical ones merged. The map looks the same."},
    };
}

// Joins the text in a fixed order: name and image, size or absence, class, then the two flags. The
// image itself is not opened; the caller passes its tile count and its width in tiles, and nothing
// here checks that the one is the square of the other.
std::string TextureHelp::typeHelp(const TerrainType& type, int32_t tiles, int32_t width) {
    std::string text = type.name + " (Terrain.ini): the image Art/Terrain/" + type.texture;
    // Zero and negative counts both stand for an image the game lacks. The width is not used then,
    // but the class and flag sentences below still follow.
    if (tiles < 1) {
        text += ", which the game does not have: it cannot be painted";
    } else {
        // The width is printed for both sides, as the image is square: width 4 and 16 tiles read
        // "4 x 4 tiles (16 of the map's ...)", closed by the limit on source tiles.
        text += ", " + number(width) + " x " + number(width) + " tiles (" + number(tiles) + " of the map's " +
                number(maxSourceTiles) + ")";
    }
    // Begins with the full stop that ends the first sentence, whichever branch above wrote its
    // last words.
    text +=
        ". Class " + type.terrainClass + ": the folder VededEduziru lists it under, not used by the game.";
    // The two flags are independent, so a type can get both sentences, one or none. Each starts
    // with a space because the text before it ends in a full stop.
    if (type.restrictConstruction) {
        text += " RestrictConstruction: nothing can be built over it in the game.";
    }
    if (type.blendEdges) {
        text += " BlendEdges: a custom blend edge, not painted.";
    }
    return text;
}

}  // namespace qor_editor
