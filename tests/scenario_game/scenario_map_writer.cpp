// Every map of the scenario game is written here, lit as the game lights a
// map by default: without lights the map view draws terrain and models black,
// and the checks that judge pictures would be judging shadows. Its cliff
// cells sample their own texture's picture, not the empty atlas around it.

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

#include "core/terrain/terrain_atlas.h"
#include "fixtures/map_builder.h"
#include "scenario_game.h"

namespace qor_scenario {

namespace {

using qor_editor::MapCliffInfo;
using qor_editor::MapLight;
using qor_editor::MapTerrain;

constexpr float byteColour(int value) {
    return static_cast<float>(value) / 255.0f;
}

MapLight light(std::array<int, 3> ambient, std::array<int, 3> diffuse, std::array<float, 3> direction) {
    return {byteColour(ambient[0]), byteColour(ambient[1]), byteColour(ambient[2]),
            byteColour(diffuse[0]), byteColour(diffuse[1]), byteColour(diffuse[2]),
            direction[0],           direction[1],           direction[2]};
}

// The lighting of the game's GameData.ini, as a real map made from it keeps
// it: morning, afternoon, evening and night, the afternoon in use.
void lightByDay(qor_test::MapSpec& spec) {
    spec.withLighting = true;
    spec.lightingVersion = 3;
    spec.timeOfDay = 2;
    spec.withShadowColour = true;
    spec.shadowColour = 0x7fa0a0a0;
    spec.terrainLights = {light({128, 100, 77}, {230, 180, 153}, {-0.96f, 0.05f, -0.29f}),
                          light({56, 52, 44}, {255, 255, 255}, {-0.81f, 0.38f, -0.45f}),
                          light({64, 59, 51}, {153, 128, 102}, {-1.0f, 0.0f, -0.2f}),
                          light({26, 26, 39}, {51, 51, 77}, {-1.0f, 1.0f, -2.0f})};
    spec.objectLights = spec.terrainLights;
    spec.objectLights[0] = light({128, 102, 77}, {230, 179, 153}, {-0.96f, 0.05f, -0.29f});
    // Only the afternoon has second and third lights; the other times keep
    // them dark, pointing straight down.
    std::array<std::array<MapLight, 4>, 4> extra{};
    const MapLight back = light({0, 0, 0}, {30, 30, 20}, {0.81f, -0.48f, -0.34f});
    extra[1] = {light({0, 0, 0}, {60, 60, 80}, {0.79f, 0.62f, -0.0f}), back,
                light({0, 0, 0}, {60, 60, 120}, {0.79f, 0.62f, -0.0f}), back};
    spec.extraLights = extra;
}

// The game measures a cliff's texture corners in parts of its 2048-texel
// page from the bottom-left corner of the cliff tile's class picture: u to
// the right, v upwards (so never above 0), both within the picture's side.
// The fixture terrain's made-up corners lie far outside that square, where
// the map view's atlas holds nothing and draws the cells black; they are
// scaled into it, keeping their shape.
void fitCliffCorners(MapTerrain& terrain) {
    constexpr float page = 2048.0f;
    for (std::size_t i = 1; i < terrain.cliffInfos.size(); ++i) {
        MapCliffInfo& info = terrain.cliffInfos[i];
        const int32_t tile = info.tileIndex >> 2;
        const auto owner = std::find_if(
            terrain.textureClasses.begin(), terrain.textureClasses.end(),
            [&](const auto& c) { return tile >= c.firstTile && tile < c.firstTile + c.numTiles; });
        if (owner == terrain.textureClasses.end()) {
            continue;
        }
        const float side =
            static_cast<float>(qor_editor::TerrainAtlasBuilder::imageSize(owner->width)) / page;
        std::array<float*, 4> us{&info.u0, &info.u1, &info.u2, &info.u3};
        std::array<float*, 4> vs{&info.v0, &info.v1, &info.v2, &info.v3};
        const bool inside =
            std::all_of(us.begin(), us.end(), [&](const float* u) { return *u >= 0 && *u <= side; }) &&
            std::all_of(vs.begin(), vs.end(), [&](const float* v) { return *v <= 0 && *v >= -side; });
        if (inside) {
            continue;
        }
        for (std::size_t k = 0; k < 4; ++k) {
            *us[k] = std::clamp(*us[k], 0.0f, 1.0f) * side;
            *vs[k] = -std::clamp(std::abs(*vs[k]), 0.0f, 1.0f) * side;
        }
    }
}

}  // namespace

void writeScenarioMap(const std::filesystem::path& path, const qor_test::MapSpec& spec) {
    qor_test::MapSpec lit = spec;
    lightByDay(lit);
    fitCliffCorners(lit.terrain);
    std::filesystem::create_directories(path.parent_path());
    std::string bytes = qor_test::buildMap(lit);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

}  // namespace qor_scenario
