/*
 * Builds three small maps in memory and writes each into its own folder under the game's Maps
 * folder. The helpers make single sides and start points, writeMap puts them together into one
 * MapSpec, and writeScenarioMap adds the lighting and writes the file. Script lists carry no
 * player name here, so a list belongs to the side at the same position, and both orders have to
 * change together.
 */
#include "script_maps.h"

#include <algorithm>

#include "fixtures/map_builder.h"
#include "fixtures/script_builder.h"

namespace qor_scenario {

namespace {

using qor_editor::AsciiText;
using qor_editor::UnicodeText;

qor_test::MapSideSpec side(const std::string& name, const std::string& display, const std::string& faction,
                           bool human) {
    qor_test::MapSideSpec spec;
    spec.properties = {{"playerName", AsciiText{name}},
                       {"playerIsHuman", human},
                       {"playerDisplayName", UnicodeText{display}},
                       {"playerFaction", AsciiText{faction}},
                       {"playerColor", int32_t{0xffffff}}};
    return spec;
}

// The id goes into both the number and the name, so start(1, 100, 100) becomes waypoint 1, named
// "Player_1_Start". Ids must therefore differ within a map.
qor_editor::MapObject start(int32_t id, float x, float y) {
    qor_editor::MapObject point;
    point.x = x;
    point.y = y;
    point.flags = 0x100;
    point.templateName = "*Waypoints/Waypoint";
    point.properties = {{"waypointID", id}, {"waypointName", AsciiText{"Player_" + std::to_string(id) + "_Start"}}};
    return point;
}

// Sides, their script lists (one per side, in order) and whether the map has
// the two start positions of a skirmish map.
void writeMap(const std::filesystem::path& path, const std::string& title,
              std::vector<qor_test::MapSideSpec> sides, std::optional<qor_test::StoredScripts> scripts,
              bool skirmish) {
    qor_test::MapSpec spec;
    spec.terrain = qor_test::makeTerrain(48, 48, 4, 11);
    spec.worldInfo = {{"mapName", AsciiText{title}}, {"isMultiplayer", skirmish}, {"compression", int32_t{0}}};
    spec.sides = std::move(sides);
    spec.teams = {{{"teamName", AsciiText{"team"}}, {"teamOwner", AsciiText{""}}, {"teamIsSingleton", true}}};
    // Set outright, like the links, polygons and extra chunks below, so that a map holds nothing
    // beyond its start points, whatever a MapSpec begins with.
    spec.objects = {};
    if (skirmish) {
        spec.objects = {start(1, 100, 100), start(2, 300, 300)};
    }
    spec.links = {};
    spec.polygons = {};
    spec.extraChunks = {};
    if (scripts) {
        // The lambda keeps its own copy of the lists, so it stays valid apart from the parameter.
        // Without scripts, sidesChildren is left untouched.
        spec.sidesChildren = [scripts = *scripts](qor_editor::DataChunkWriter& writer) {
            qor_test::writePlayerScriptsList(writer, scripts);
        };
    }
    writeScenarioMap(path, spec);
}

// The sample scripts with the group's spawn script first, so the first script
// of the group has a sentence with parameters.
qor_test::StoredScripts campaignScripts() {
    qor_test::StoredScripts scripts = qor_test::sampleStoredScripts();
    for (qor_test::StoredListItem& item : scripts.lists.front().items) {
        if (auto* group = std::get_if<qor_test::StoredGroup>(&item)) {
            // Moves the last script to the front and keeps the order of the others: A, B, C
            // becomes C, A, B. The group must hold at least one script, because end() - 1 needs an
            // element.
            std::rotate(group->scripts.begin(), group->scripts.end() - 1, group->scripts.end());
        }
    }
    return scripts;
}

}  // namespace

std::filesystem::path scriptMapPath(const ScenarioGame& game, const char* name) {
    // The name serves as both folder and file stem, as in
    // Maps/ScenarioCivilian/ScenarioCivilian.map.
    return game.zeroHour / "Maps" / name / (std::string(name) + ".map");
}

// Existing files are overwritten. A failed write throws, so the maps after it are not written.
void writeScriptMaps(const ScenarioGame& game) {
    // A mission: fewer than two start positions, every player runs its own.
    writeMap(scriptMapPath(game, kCampaignMapName), "Scenario Campaign",
             {side("PlyrAmerica", "America", "FactionAmerica", true),
              side("PlyrChina", "China", "FactionChina", false)},
             campaignScripts(), false);

    qor_test::StoredScript rules;
    rules.name = kCivilianScript;
    rules.comment = "The map's own rule";
    qor_test::StoredLine flag;
    flag.type = 1;
    flag.name = "SET_FLAG";
    flag.parameters = {qor_test::textParameter(qor_editor::script_param::FLAG, "CivilianReady")};
    rules.actions = {flag};
    qor_test::StoredList none;
    qor_test::StoredList civilian;
    civilian.items = {rules};
    qor_test::StoredScripts skirmishScripts;
    // The middle list lines up with PlyrCivilian, the second side below; the empty ones hold the
    // places of the neutral and AI sides.
    skirmishScripts.lists = {none, civilian, none};
    writeMap(scriptMapPath(game, kCivilianMapName), "Scenario Civilian",
             {side("", "Neutral", "", false), side("PlyrCivilian", "Civilian", "FactionCivilian", false),
              side("SkirmishAmerica", "America AI", "FactionAmerica", false)},
             skirmishScripts, true);

    // Keeps an AI side and a civilian side, since script_maps_test.cpp expects one player of each
    // role even without scripts.
    writeMap(scriptMapPath(game, kNoScriptsMapName), "Scenario No Scripts",
             {side("", "Neutral", "", false), side("SkirmishAmerica", "America AI", "FactionAmerica", false),
              side("PlyrCivilian", "Civilian", "FactionCivilian", false)},
             std::nullopt, true);
}

}  // namespace qor_scenario
