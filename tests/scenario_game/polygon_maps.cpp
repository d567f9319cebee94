// The map the polygon-trigger check works on: a small skirmish map with two
// areas and a water area near its corners, so the middle of the view, where
// the check draws a new one, is free of them.

#include "fixtures/map_builder.h"
#include "scenario_game.h"

namespace qor_scenario {

namespace {

using qor_editor::AsciiText;
using qor_editor::UnicodeText;

}  // namespace

qor_editor::MapPolygon squarePolygon(const std::string& name, std::int32_t id, int x0, int y0, int side, int z,
                                     bool water) {
    qor_editor::MapPolygon polygon;
    polygon.name = name;
    polygon.id = id;
    polygon.water = water;
    polygon.points = {{x0, y0, z}, {x0 + side, y0, z}, {x0 + side, y0 + side, z}, {x0, y0 + side, z}};
    return polygon;
}

std::filesystem::path polygonMapPath(const ScenarioGame& game, const char* name) {
    return game.zeroHour / "Maps" / name / (std::string(name) + ".map");
}

qor_test::MapSpec neutralMapSpec(const std::string& title, int side, std::uint32_t seed) {
    qor_test::MapSpec spec;
    spec.terrain = qor_test::makeTerrain(side, side, 4, seed);
    spec.worldInfo = {{"mapName", AsciiText{title}}, {"isMultiplayer", true}, {"compression", int32_t{0}}};
    qor_test::MapSideSpec neutral;
    neutral.properties = {{"playerName", AsciiText{""}},
                          {"playerIsHuman", false},
                          {"playerDisplayName", UnicodeText{"Neutral"}},
                          {"playerFaction", AsciiText{""}},
                          {"playerColor", int32_t{0xffffff}}};
    spec.sides = {neutral};
    spec.teams = {{{"teamName", AsciiText{"team"}}, {"teamOwner", AsciiText{""}}, {"teamIsSingleton", true}}};
    spec.objects = {};
    spec.links = {};
    spec.polygons = {};
    spec.extraChunks = {};
    return spec;
}

void writePolygonMaps(const ScenarioGame& game) {
    qor_test::MapSpec spec = neutralMapSpec("Scenario Polygons", kPolygonMapSide, 7);
    // The water area first, so the first area is not the list's first member.
    spec.polygons = {squarePolygon("Lake", 1, 20, 440, 100, 12, true),
                     squarePolygon(kPolygonTarget, 2, 20, 20, 100, 0, false),
                     squarePolygon("North Ridge", 3, 440, 440, 100, 0, false)};
    writeScenarioMap(polygonMapPath(game), spec);
    // The same with the name the check gives its new one already taken, in
    // the corner the others leave free: the rename is refused.
    spec.polygons.push_back(squarePolygon(kPolygonNewName, 4, 440, 20, 100, 0, false));
    writeScenarioMap(polygonMapPath(game, kPolygonNameTakenMapName), spec);
}

}  // namespace qor_scenario
