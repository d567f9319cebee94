/*
 * Builds the terrain of a flat, single-texture map in memory and writes it with the other chunks
 * of a map file, in a fixed order. The terrain comes first and checks its input, so a refused size
 * or texture class throws before a chunk is opened. The helpers append to one shared
 * DataChunkWriter, and each closes the chunks it opens, so their call order is the chunk order of
 * the file. Sizes in the map record leave out the border; the terrain grid and the water area take
 * it in.
 */
#include "core/document/new_map_writer.h"

#include <cmath>
#include <limits>

#include "core/mapfile/cliff_rule.h"
#include "core/mapfile/data_chunk.h"
#include "core/mapfile/map_terrain_codec.h"
#include "core/terrain/terrain_error.h"

namespace qor_editor {
namespace {

constexpr int32_t kLightingEnd = 0x7FA0A0A0;

// Wraps the text as AsciiText, so the dictionary entry gets that type; unicode below gives the
// other text type, and the two are not interchangeable.
DictValue ascii(const char* name, std::string text) {
    return DictValue{name, AsciiText{std::move(text)}};
}

DictValue unicode(const char* name, std::string text) {
    return DictValue{name, UnicodeText{std::move(text)}};
}

// The name is kept beside the dictionary so that writeSides can name and assign the side's team
// without looking it up again.
struct Side {
    std::string playerName;
    Dict properties;
};

// The neutral player lists its allies before its enemies; every other side
// the other way round, as the game's own maps have them.
std::vector<Side> sidesOf(const std::vector<Faction>& factions) {
    std::vector<Side> sides;
    sides.push_back(
        {"",
         {ascii("playerName", ""), DictValue{"playerIsHuman", false}, unicode("playerDisplayName", "Neutral"),
          ascii("playerFaction", ""), ascii("playerAllies", ""), ascii("playerEnemies", "")}});
    // The neutral side above is spelled out by hand, as its display name differs from its player
    // name; here one name serves as both.
    const auto side = [](const std::string& name, const std::string& faction) {
        return Side{
            name,
            {ascii("playerName", name), DictValue{"playerIsHuman", false}, unicode("playerDisplayName", name),
             ascii("playerFaction", faction), ascii("playerEnemies", ""), ascii("playerAllies", "")}};
    };
    sides.push_back(side("PlyrCivilian", "FactionCivilian"));
    for (const Faction& faction : factions) {
        // A faction named FactionChina becomes player SkirmishChina, while playerFaction keeps the
        // full FactionChina.
        sides.push_back(side(skirmishSideName(faction.name), faction.name));
    }
    return sides;
}

// Writes the sides, then one team per side, then the script lists, all from the same vector. The
// two counts and the number of script lists therefore agree, and a change to sidesOf reaches all
// three.
void writeSides(DataChunkWriter& out, const std::vector<Faction>& factions) {
    const std::vector<Side> sides = sidesOf(factions);
    out.openChunk("SidesList", 3);
    out.writeInt(static_cast<int32_t>(sides.size()));
    for (const Side& side : sides) {
        out.writeDict(side.properties);
        out.writeInt(0);  // no build list
    }
    out.writeInt(static_cast<int32_t>(sides.size()));
    for (const Side& side : sides) {
        // The team name is derived from the side: PlyrCivilian owns teamPlyrCivilian.
        out.writeDict({ascii("teamName", "team" + side.playerName), ascii("teamOwner", side.playerName),
                       DictValue{"teamIsSingleton", true}});
    }
    out.openChunk("PlayerScriptsList", 1);
    // An empty ScriptList is written for each side, in the order of the sides, instead of leaving
    // the outer list empty.
    for (std::size_t i = 0; i < sides.size(); ++i) {
        out.openChunk("ScriptList", 1);
        out.closeChunk();
    }
    // The script lists are nested in SidesList, so the first call closes PlayerScriptsList and the
    // second SidesList.
    out.closeChunk();
    out.closeChunk();
}

// Toward zero; a value from GameData.ini beyond 32 bits is held at the end
// of the range instead of being converted out of range.
int32_t truncated(float value) {
    // Worked in double, which holds both 32-bit limits exactly; a float would round the upper one
    // up. A value of -2.7 gives -2.
    const double t = std::trunc(static_cast<double>(value));
    // Written as a negated comparison so that NaN, which compares false with everything, also ends
    // here and never reaches the cast.
    if (!(t > std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    if (t > std::numeric_limits<int32_t>::max()) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(t);
}

void writeDefaultWater(DataChunkWriter& out, const NewMap& map, float waterHeight) {
    // Sizes passed NewMapSize::fits, so these products are a few thousand.
    const int32_t b = map.border;
    // In world units, 10 to a sample, with the origin at the inner corner of the border. For width
    // 100 and border 10 the rectangle runs from -100 to 1100 along x.
    const int32_t low = -10 * b;
    const int32_t right = 10 * (map.width + b);
    const int32_t top = 10 * (map.height + b);
    const int32_t z = truncated(waterHeight);
    out.openChunk("PolygonTriggers", 4);
    out.writeInt(1);
    out.writeAsciiString(kDefaultWaterName);
    out.writeAsciiString("");
    out.writeInt(1);   // id
    out.writeByte(1);  // water
    out.writeByte(0);  // river
    out.writeInt(0);   // river start
    out.writeInt(4);
    // The corners go round the outline in order, so the sides do not cross; each is written with
    // the same z, which keeps the water level.
    const int32_t points[4][2] = {{low, low}, {right, low}, {right, top}, {low, top}};
    for (const auto& point : points) {
        out.writeInt(point[0]);
        out.writeInt(point[1]);
        out.writeInt(z);
    }
    out.closeChunk();
}

// Nine reals without labels: ambient colour, diffuse colour, direction. Their order alone tells a
// reader which is which.
void writeLight(DataChunkWriter& out, const MapLight& light) {
    for (const float value :
         {light.ambientRed, light.ambientGreen, light.ambientBlue, light.diffuseRed, light.diffuseGreen,
          light.diffuseBlue, light.directionX, light.directionY, light.directionZ}) {
        out.writeReal(value);
    }
}

void writeLighting(DataChunkWriter& out, const GameDataDefaults& defaults) {
    out.openChunk("GlobalLighting", 3);
    out.writeInt(defaults.timeOfDay);
    // Each time of day takes six lights of nine reals, 54 in all, with no count before them, so
    // neither the number of lights nor their order may change alone.
    for (int32_t t = 0; t < kTimesOfDay; ++t) {
        const auto& terrain = defaults.terrainLights[static_cast<std::size_t>(t)];
        const auto& objects = defaults.objectLights[static_cast<std::size_t>(t)];
        // The first terrain and object lights, then the extra ones that
        // version 3 added after them.
        writeLight(out, terrain[0]);
        writeLight(out, objects[0]);
        writeLight(out, objects[1]);
        writeLight(out, objects[2]);
        writeLight(out, terrain[1]);
        writeLight(out, terrain[2]);
    }
    out.writeInt(kLightingEnd);
    out.closeChunk();
}

}  // namespace

// The prefix is cut only at the front and only in this exact spelling: FactionChina and China both
// give SkirmishChina.
std::string skirmishSideName(const std::string& faction) {
    constexpr std::string_view prefix = "Faction";
    if (faction.size() >= prefix.size() && std::string_view(faction).substr(0, prefix.size()) == prefix) {
        return "Skirmish" + faction.substr(prefix.size());
    }
    return "Skirmish" + faction;
}

MapTerrain NewMapWriter::terrain(const NewMap& map, const MapTextureClass& textureClass) {
    // Tested before the sums and allocations below, which all grow with the size.
    if (!NewMapSize::fits(map.width, map.height, map.border)) {
        throw TerrainError("a new map is at most 1024 x 1024 samples with its border");
    }
    // Every tile index must fit the file's 16 bits.
    const int64_t classWidth = textureClass.width < 2 ? 1 : textureClass.width;
    // The class fills a square of tiles. First tile 8 and width 4 end at tile 23, whose highest
    // index is 23 * 4 + 3 = 95; the last tile that still fits is 8191, with index 32767. The
    // 64-bit sums keep a huge width from wrapping past the test.
    const int64_t lastTile = int64_t{textureClass.firstTile} + classWidth * classWidth - 1;
    if (textureClass.firstTile < 0 || lastTile * 4 + 3 > std::numeric_limits<int16_t>::max()) {
        throw TerrainError("the texture class of a new map has tiles past the tile table");
    }
    MapTerrain terrain;
    terrain.heightMapVersion = 4;
    terrain.blendTileVersion = 8;
    // The grid has the border on both sides, while boundaries below holds the size without it:
    // width 100 and border 10 make 120 samples.
    terrain.width = map.width + 2 * map.border;
    terrain.height = map.height + 2 * map.border;
    terrain.border = map.border;
    terrain.boundaries = {{map.width, map.height}};

    const std::size_t samples =
        static_cast<std::size_t>(terrain.width) * static_cast<std::size_t>(terrain.height);
    // Heights are stored as whole steps in one byte, so the base height is rounded to the nearest
    // step: 2.6 steps become 3.
    double level = std::floor(static_cast<double>(map.baseHeight) / heightStep + 0.5);
    if (!(level >= 0)) {
        level = 0;  // a NaN base height too
    }
    // Held at the largest byte, since converting a greater value would be out of range.
    if (level > 255) {
        level = 255;
    }
    terrain.heights.assign(samples, static_cast<uint8_t>(level));

    // The texture's tiles repeat every width x width tiles; a tile covers
    // two by two cells.
    const auto w = static_cast<int32_t>(classWidth);
    terrain.tileIndexes.resize(samples);
    for (int32_t y = 0; y < terrain.height; ++y) {
        for (int32_t x = 0; x < terrain.width; ++x) {
            // With first tile 8 and w = 4, the cell x = 5, y = 3 lies in tile 8 + 2 + 4 * 1 = 14.
            // The low two bits pick the quarter of the tile, here 2 + 1, so the index is 14 * 4 +
            // 3 = 59.
            const int32_t tile = textureClass.firstTile + (x / 2) % w + w * ((y / 2) % w);
            terrain.tileIndexes[static_cast<std::size_t>(y) * static_cast<std::size_t>(terrain.width) +
                                static_cast<std::size_t>(x)] =
                static_cast<int16_t>(tile * 4 + (y & 1) * 2 + (x & 1));
        }
    }
    terrain.blendTileIndexes.assign(samples, 0);
    terrain.extraBlendIndexes.assign(samples, 0);
    terrain.cliffInfoIndexes.assign(samples, 0);
    // One block of rowBytes per row, sized and zeroed before the flags are worked out from the
    // heights filled in above.
    terrain.cellCliffState.assign(
        static_cast<std::size_t>(CliffRule::rowBytes(terrain)) * static_cast<std::size_t>(terrain.height), 0);
    CliffRule::initCliffFlagsFromHeights(terrain);

    terrain.bitmapTileCount = textureClass.numTiles;
    terrain.textureClasses = {textureClass};
    terrain.edgeTileCount = 0;
    MapBlendTile reserved;
    reserved.customEdgeClass = -1;
    // The samples above all hold index 0, so both this table and the cliff table get one entry to
    // stand at that index.
    terrain.blendTiles = {reserved};
    terrain.cliffInfos = {MapCliffInfo{}};
    return terrain;
}

std::string NewMapWriter::write(const NewMap& map, const NewMapGameData& gameData) {
    const MapTerrain ground = terrain(map, gameData.textureClass);
    const TerrainEncoder encoder;
    DataChunkWriter out;

    // The versions given here and for BlendTileData must stay equal to heightMapVersion and
    // blendTileVersion as set in terrain(), because the encoder's bytes go in as they are.
    out.openChunk("HeightMapData", 4);
    out.writeBytes(encoder.encodeHeightMapData(ground));
    out.closeChunk();
    out.openChunk("BlendTileData", 8);
    out.writeBytes(encoder.encodeBlendTileData(ground));
    out.closeChunk();

    out.openChunk("WorldInfo", 1);
    out.writeDict({ascii("mapName", gameData.mapNameLabel), DictValue{"weather", gameData.defaults.weather}});
    out.closeChunk();

    writeSides(out, gameData.factions);

    out.openChunk("ObjectsList", 3);
    out.closeChunk();

    writeDefaultWater(out, map, gameData.defaults.waterPositionZ);
    writeLighting(out, gameData.defaults);

    out.openChunk("WaypointsList", 1);
    // A count of zero; NewMapBuilder adds the start positions later, through the document.
    out.writeInt(0);
    out.closeChunk();
    return out.file();
}

}  // namespace qor_editor
