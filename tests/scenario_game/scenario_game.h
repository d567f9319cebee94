#pragma once

// The game the scripted checks run on, written from code into one folder:
// a Zero Hour and a base game folder, the scenario maps, and fake game apps.
// Every scenario's needs are listed here, and the precondition test asserts
// them, so no fixture silently stops meeting what a scenario relies on.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qor_test {
struct MapSpec;
}  // namespace qor_test
namespace qor_editor {
struct MapPolygon;
}  // namespace qor_editor

namespace qor_scenario {

// What the scenarios are given, all below the folder written.
struct ScenarioGame {
    std::filesystem::path zeroHour;  // ZeroHour: INIZH.big, W3DZH.big, loose INI, textures, maps
    std::filesystem::path base;      // Generals: INI.big and English.big
    std::filesystem::path mainMap;   // the map the main scenario edits
    std::filesystem::path bigMap;    // a large map that loads for a while
    std::filesystem::path nextMap;   // the map after it in the list filtered by its last five letters
    std::filesystem::path bareMap;   // a map without players, objects or waypoints
    std::filesystem::path terrainMap;  // a basin with steep walls, 4 x 4 chunks, no snow texture
    std::filesystem::path allTexturesMap;  // every paintable texture of the game in use
    // A folder with a map file's name: a save there is refused (the map
    // properties check's negative control saves to it).
    std::filesystem::path refusedSave;
    std::filesystem::path gameApp;   // QOR.app: runs until it is stopped
    std::filesystem::path quittingApp;  // QORQuits.app: ends at once
    // QOROwnFaction.app: runs like QOR.app but starts kOwnFaction, not the
    // faction it is given (the main check's negative control plays it).
    std::filesystem::path ownFactionApp;
    // PerfZeroHour: the Zero Hour folder again with kPerfMapCount more maps
    // and kPerfObjectCount more objects, for the performance scenario alone.
    std::filesystem::path perfZeroHour;
};

// The names the scenarios use.
inline constexpr const char* kPlacedTemplate = "ScenarioTank";
inline constexpr const char* kMainMapName = "ScenarioMain";
inline constexpr const char* kBigMapName = "MD_GLA04_INTRO";
inline constexpr const char* kNextMapName = "MD_GLA04_INTRO_NEXT";
inline constexpr const char* kBareMapName = "ScenarioBare";
inline constexpr const char* kTerrainMapName = "ScenarioTerrain";
inline constexpr const char* kAllTexturesMapName = "ScenarioAllTextures";
// The plain road type after the first: the road pop-up's other choice.
inline constexpr const char* kSecondRoadType = "ScenarioDirtRoad";
// The faction QOROwnFaction.app starts whatever it is told.
inline constexpr const char* kOwnFaction = "FactionAmerica";

// The terrain map's shape, in height samples (border included): the basin's
// floor lies within kBasinRadius of the middle sample, its wall 4 samples wide.
inline constexpr int kTerrainSide = 100;
inline constexpr int kTerrainBorder = 4;
inline constexpr int kTerrainMiddle = 50;
inline constexpr int kBasinRadius = 16;
std::uint8_t basinHeight(int x, int y);
// The tank under the heights check's raise stroke: this far east of the middle, in world units.
inline constexpr float kStrokeObjectOffset = 30.0f;
// A texture of 5 x 5 tiles that the terrain map's texture has no room for.
inline constexpr const char* kBigTexture = "TEMountain01";
// The terrain checks' late negative controls: the terrain map as a strip of
// kStripHeight samples (heights), with a cliff info on every steep cell
// (passability), in a checkerboard of its two textures (textures), and with
// a mesa at the highest ground in the middle (water).
inline constexpr const char* kStripMapName = "ScenarioTerrainStrip";
inline constexpr int kStripWidth = 300;
inline constexpr int kStripHeight = 16;
inline constexpr const char* kCliffsMapName = "ScenarioTerrainCliffs";
inline constexpr const char* kCheckeredMapName = "ScenarioTerrainCheckered";
inline constexpr const char* kMesaMapName = "ScenarioTerrainMesa";
// Writes the terrain map (terrain_maps.cpp).
void writeTerrainMaps(const ScenarioGame& game);

// The polygon-trigger map (polygon_maps.cpp): "Lake" (water), the area
// kPolygonTarget and "North Ridge" near the corners, the middle left free.
inline constexpr const char* kPolygonMapName = "ScenarioPolygons";
inline constexpr const char* kPolygonTarget = "Harbor Zone";
inline constexpr int kPolygonMapSide = 64;
// The name the check gives the polygon trigger it draws, and the map that
// has an area of that name already (its negative control).
inline constexpr const char* kPolygonNewName = "Strait";
inline constexpr const char* kPolygonNameTakenMapName = "ScenarioPolygonsTaken";
std::filesystem::path polygonMapPath(const ScenarioGame& game, const char* name = kPolygonMapName);
// A skirmish map of side x side samples (border 4) with the neutral player and
// one team and nothing on it (polygon_maps.cpp).
qor_test::MapSpec neutralMapSpec(const std::string& title, int side, std::uint32_t seed);
// Writes a map file of the game (scenario_map_writer.cpp), every one of them
// lit as the game lights a map at daytime, whatever lights its MapSpec carries.
void writeScenarioMap(const std::filesystem::path& path, const qor_test::MapSpec& spec);
// A square polygon trigger with its corners at height z.
qor_editor::MapPolygon squarePolygon(const std::string& name, std::int32_t id, int x0, int y0, int side, int z,
                                     bool water);
void writePolygonMaps(const ScenarioGame& game);

// The trigger colours map (trigger_maps.cpp), made after the game folders:
// a .qormap with a category, kTriggerMapFirst first among two triggers, a
// variable, and the placed template's scale changed by its object layer.
inline constexpr const char* kTriggerMapName = "ScenarioTriggers";
inline constexpr const char* kTriggerMapFirst = "Setup";
std::filesystem::path triggerMapPath(const ScenarioGame& game);
// The same triggers, category and variable with no object layer.
inline constexpr const char* kTriggerMapWithoutLayerName = "ScenarioTriggersNoLayer";
std::filesystem::path triggerMapWithoutLayerPath(const ScenarioGame& game);
void writeTriggerMaps(const ScenarioGame& game);
// A map edited by an editor core of its own, one command line after the
// other (each must be taken), and saved as the .qormap file `target`.
void writeEditedMap(const ScenarioGame& game, const std::filesystem::path& source,
                    const std::vector<std::string>& lines, const std::filesystem::path& target);

// Enough that the map list and the object table scroll several screens.
inline constexpr int kPerfMapCount = 160;
inline constexpr int kPerfObjectCount = 2000;
// Writes the performance scenario's game (perf_game.cpp), after every other map.
void writePerfGame(const ScenarioGame& game);

// Removes `root` when it exists and writes the whole game below it.
ScenarioGame writeScenarioGame(const std::filesystem::path& root);

// Where each part lies below a folder written by writeScenarioGame.
ScenarioGame scenarioGameAt(const std::filesystem::path& root);

}  // namespace qor_scenario
