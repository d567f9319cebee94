// "map.new" arguments and GameData.ini text on any bytes. The input is read
// as GameData.ini and, decoded as command arguments, as a new map; an
// accepted new map of modest size is built with the defaults read and must
// read back with its water area and every start position.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "core/document/new_map_builder.h"
#include "core/mapfile/map_file.h"
#include "core/terrain/command_arguments.h"
#include "core/terrain/new_map_command_parser.h"
#include "core/terrain/new_map_game_data.h"

namespace {

using namespace qor_editor;

[[noreturn]] void finding(const char* what, std::string_view text) {
    std::fprintf(stderr, "new_map: %s\n%.*s\n", what, static_cast<int>(text.size()), text.data());
    std::abort();
}

// Keeps the runs quick: building writes every sample.
constexpr int64_t kLargestBuilt = 200000;

void build(const NewMap& map, const GameDataDefaults& defaults, std::string_view input) {
    NewMapGameData data;
    data.defaults = defaults;
    data.factions = {{"FactionAmerica", "America"}, {"GLA", "GLA"}};
    data.textureClass = MapTextureClass{0, 9, 3, 0, map.texture};
    data.mapNameLabel = "MAP:Fuzz";
    std::string error = "unset";
    const std::string bytes = NewMapBuilder::build(map, data, error);
    if (bytes.empty() || !error.empty()) {
        finding("a new map that does not build", input);
    }
    MapFile file;
    if (!parseMap(bytes, file, error)) {
        finding("a built new map that does not read back", input);
    }
    int32_t starts = 0;
    for (const MapObject& object : file.objects) {
        if (findDictValue(object.properties, "waypointName") != nullptr) {
            ++starts;
        }
    }
    if (starts != map.startPositions || file.polygons.size() != 1 || file.sides.size() != 4 ||
        file.terrain.width != map.width + 2 * map.border) {
        finding("a built new map that lost a part", input);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    GameDataDefaults defaults;
    GameDataReader::readText(input, defaults);

    auto decoded = commands::CommandArgumentCodec::decode(input);
    if (decoded.index() != 0) {
        return 0;
    }
    const auto parsed = NewMapCommandParser::parseNewMap(std::get<0>(decoded));
    if (const auto* error = std::get_if<commands::Error>(&parsed)) {
        if (error->code != commands::kBadArgument && error->code != commands::kMissingArgument) {
            finding("a refusal with another code", input);
        }
        return 0;
    }
    const NewMap& map = std::get<NewMap>(parsed);
    if (!NewMapSize::fits(map.width, map.height, map.border) || map.startPositions < 2 ||
        map.startPositions > 8 || !(map.baseHeight >= 0 && map.baseHeight <= 159.375f)) {
        finding("an accepted new map out of its limits", input);
    }
    if (NewMapSize::terrainBytes(map.width, map.height, map.border) <= kLargestBuilt) {
        build(map, defaults, input);
    }
    return 0;
}
