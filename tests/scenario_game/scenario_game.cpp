/*
 * Builds the scripted checks' game on disk, from INI text to maps and shell scripts.
 * scenarioGameAt settles where each part lies, and writeScenarioGame clears the root folder and
 * fills those places, handing the same ScenarioGame to the writers in the other headers. INI files
 * are first gathered in one map by path, then split between an archive and loose files. Maps begin
 * as a MapSpec from skirmishMap, which the caller may strip down before it is written. The parts
 * are tied together by names (templates, textures, text labels, factions), so a rename has to
 * reach both ends.
 */
#include "scenario_game.h"
#include "object_screen_objects.h"

#include <sys/stat.h>

#include <fstream>
#include <map>
#include <stdexcept>

#include "fixtures/big_archive_builder.h"
#include "fixtures/csf_builder.h"
#include "fixtures/game_folder_builder.h"
#include "fixtures/ini_builder.h"
#include "fixtures/map_builder.h"
#include "fixtures/texture_builder.h"
#include "fixtures/w3d_builder.h"
#include "object_maps.h"
#include "script_maps.h"
#include "trigger_editor_maps.h"
#include "trigger_play_app.h"

namespace qor_scenario {

namespace fs = std::filesystem;
using qor_editor::AsciiText;
using qor_editor::MapObject;
using qor_editor::UnicodeText;
using qor_test::IniWriter;

namespace {

// Creates missing parent folders first, since an ofstream does not, and replaces a file already
// there. Binary mode keeps the bytes as given. A failed open also leaves the stream in a failed
// state, so the check after the write reports that case too.
void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

// The sample game's INI with the scenarios' own files in place of some.
std::map<std::string, std::string> zeroHourIni() {
    // Keyed by path, so an assignment further down replaces the sample file of the same path
    // instead of adding a second one.
    std::map<std::string, std::string> files;
    for (auto& [path, text] : qor_test::sampleGameIni()) {
        files[path] = text;
    }
    IniWriter objects;
    // The DisplayName of the tank and of the soldier are keys into the generals.csf that
    // writeScenarioGame builds, so a changed key must be changed there too.
    objects.object({.name = kPlacedTemplate,
                    .fields = {{"Side", "America"},
                               {"EditorSorting", "VEHICLE"},
                               {"KindOf", "PRELOAD SELECTABLE VEHICLE CAN_ATTACK"},
                               {"DisplayName", "OBJECT:ScenarioTank"},
                               {"CommandSet", "SampleTankCommandSet"},
                               {"BuildCost", "900"}},
                    .model = "TANK",
                    .maxHealth = 480,
                    .weapons = {"SampleGun"},
                    .armor = "TankArmor"});
    objects.object({.name = "ScenarioSoldier",
                    .fields = {{"Side", "China"},
                               {"EditorSorting", "INFANTRY"},
                               {"KindOf", "SELECTABLE INFANTRY"},
                               {"DisplayName", "OBJECT:ScenarioSoldier"}},
                    .model = "SOLDIER",
                    .maxHealth = 120,
                    .weapons = {"SampleMissile"}});
    // Borrows the tank's model, so the tree needs no model file of its own.
    objects.object({.name = "ScenarioTree",
                    .fields = {{"EditorSorting", "SHRUBBERY"}, {"KindOf", "IMMOBILE"}},
                    .model = "TANK"});
    // The Data/INI/Object/ prefix decides where this text ends up: writeScenarioGame writes such
    // paths as loose files and puts the others in the archive.
    files["Data/INI/Object/ScenarioUnits.ini"] = objects.text();

    IniWriter templates;
    // FactionAmerica is also kOwnFaction, so a check tells QOROwnFaction.app from QOR.app only by
    // asking for another faction, such as FactionChina.
    templates.playerTemplate("FactionAmerica", "America", true)
        .playerTemplate("FactionChina", "China", true)
        .playerTemplate("FactionCivilian", "Civilian", false);
    files["Data/INI/PlayerTemplate.ini"] = templates.text();

    IniWriter colors;
    colors.multiplayerColor("ColorGold", 221, 226, 13)
        .multiplayerColor("ColorRed", 255, 0, 0)
        .multiplayerColor("ColorBlue", 0, 0, 255)
        .multiplayerColor("ColorGreen", 0, 200, 0);
    files["Data/INI/Multiplayer.ini"] = colors.text();

    IniWriter terrain;
    // Each picture named here is written under Art/Terrain by writeScenarioGame; a new entry needs
    // its picture there as well.
    terrain.terrain("TEDesert1", "TEDesert1.tga", "DesertClass")
        .terrain("TEGrass01", "TEGrass01.tga", "GrassClass")
        .terrain("EdgeRocks", "EdgeRocks.tga", "RockClass", true)
        .terrain("TESnow01", "TESnow01.tga", "SnowClass")
        .terrain(kBigTexture, std::string(kBigTexture) + ".tga", "MountainClass");
    files["Data/INI/Terrain.ini"] = terrain.text();

    // Two plain road types, so choosing another one in the road pop-up is a change.
    IniWriter roads;
    // The order counts: the precondition test reads the plain types back by id and expects
    // ScenarioRoad before kSecondRoadType.
    roads.road("ScenarioRoad").road(kSecondRoadType).road("ScenarioBridge", true);
    files["Data/INI/Roads.ini"] = roads.text();
    addLayerIni(files);
    return files;
}

// Sets the four bytes of each pixel to the colour and full alpha. The side decides how many
// 64-pixel tiles the texture holds: the default 128 gives 2 x 2, and the 320 used for kBigTexture
// gives 5 x 5.
qor_model::Image solid(uint8_t red, uint8_t green, uint8_t blue, uint32_t side = 128) {
    qor_model::Image image = qor_test::makeImage(side, side, {});
    for (std::size_t at = 0; at < image.pixels.size(); at += 4) {
        image.pixels[at] = red;
        image.pixels[at + 1] = green;
        image.pixels[at + 2] = blue;
        image.pixels[at + 3] = 255;
    }
    return image;
}

// An empty name stands for the neutral player and is the one case marked as not human.
std::vector<qor_editor::DictValue> player(const std::string& name, const std::string& display, const std::string& faction,
                                          int32_t color) {
    return {{"playerName", AsciiText{name}},
            {"playerIsHuman", !name.empty()},
            {"playerDisplayName", UnicodeText{display}},
            {"playerFaction", AsciiText{faction}},
            {"playerColor", color}};
}

// The id is what a MapSpec's links refer to, so it must be unique within its map. The name matters
// too: Player_1_Start and Player_2_Start are read back as starts 1 and 2.
MapObject waypoint(int32_t id, const std::string& name, float x, float y) {
    MapObject point;
    point.x = x;
    point.y = y;
    point.flags = 0x100;
    point.templateName = "*Waypoints/Waypoint";
    point.properties = {{"waypointID", id}, {"waypointName", AsciiText{name}}};
    return point;
}

// The owner is a team's name, not a player's: skirmishMap passes "team", the team it declares,
// which belongs to the neutral player through an empty teamOwner.
MapObject unit(const std::string& templateName, const std::string& owner, const std::string& name, float x, float y,
               float angle) {
    MapObject object;
    object.x = x;
    object.y = y;
    object.angle = angle;
    object.templateName = templateName;
    object.properties = {{"originalOwner", AsciiText{owner}},
                         {"objectInitialHealth", int32_t{100}},
                         {"objectEnabled", true},
                         {"objectName", AsciiText{name}}};
    return object;
}

// A two-player skirmish map: start waypoints, a few units and a tree, no water.
qor_test::MapSpec skirmishMap(const std::string& title, int32_t width, int32_t height, int objects) {
    qor_test::MapSpec spec;
    spec.terrain = qor_test::makeTerrain(width, height, 4, static_cast<uint32_t>(width + height));
    spec.worldInfo = {{"mapName", AsciiText{title}}, {"isMultiplayer", true}, {"compression", int32_t{0}}};
    qor_test::MapSideSpec neutral;
    neutral.properties = player("", "Neutral", "", 0xffffff);
    spec.sides = {neutral};
    spec.teams = {{{"teamName", AsciiText{"team"}}, {"teamOwner", AsciiText{""}}, {"teamIsSingleton", true}}};
    // World units across the playable part, 10 to a sample, without the 4 border samples on either
    // side. A 64 x 64 map gives 56 * 10 = 560, which puts Player_1_Start at (140, 140) and
    // Player_2_Start at (420, 420).
    float spanX = static_cast<float>(width - 8) * 10.0f;
    float spanY = static_cast<float>(height - 8) * 10.0f;
    spec.objects = {waypoint(1, "Player_1_Start", spanX * 0.25f, spanY * 0.25f),
                    waypoint(2, "Player_2_Start", spanX * 0.75f, spanY * 0.75f),
                    waypoint(3, "Scenario Path 1", spanX * 0.3f, spanY * 0.6f),
                    waypoint(4, "Scenario Path 2", spanX * 0.6f, spanY * 0.3f)};
    spec.links = {{3, 4}};
    for (int i = 0; i < objects; ++i) {
        // Places run through ten columns and ten rows, from 0.1 to 0.82 of the span. With a span
        // of 560, i = 11 falls in column 1 and row 1, at 560 * 0.18 = 100.8 on both axes. From i =
        // 100 on the places repeat, so the big map's 400 objects stand four to a place.
        float x = spanX * (0.1f + 0.8f * static_cast<float>(i % 10) / 10.0f);
        float y = spanY * (0.1f + 0.8f * static_cast<float>(i / 10 % 10) / 10.0f);
        // Among the main map's 12 objects, i = 2, 5, 8 and 11 become trees and the other 8 tanks,
        // the number the precondition test expects.
        spec.objects.push_back(unit(i % 3 == 2 ? "ScenarioTree" : kPlacedTemplate, "team",
                                    "Unit" + std::to_string(i + 1), x, y, 0.25f * static_cast<float>(i % 8)));
    }
    spec.polygons = {};
    spec.extraChunks = {};
    return spec;
}

// The play log: the game names its test copy and the faction, then keeps a
// child in its own process group until the editor stops them both. Given a
// faction of its own, it starts that one whatever the editor asked for.
std::string runScript(bool quits, std::string_view ownFaction) {
    // A known option uses two shifts, one in its branch for the value and one at the end of the
    // loop. Other words, such as -testMapAI 1, are dropped one by one.
    std::string script =
        "#!/bin/sh\n"
        "map=''\nfaction=''\n"
        "while [ $# -gt 0 ]; do\n"
        "  case \"$1\" in\n"
        "    -testMap) map=\"$2\"; shift ;;\n"
        "    -testMapFaction) faction=\"$2\"; shift ;;\n"
        "  esac\n"
        "  shift\n"
        "done\n";
    if (!ownFaction.empty()) {
        // Has to follow the argument loop to win over -testMapFaction. The name lands between
        // single quotes in the shell, so it must not contain one.
        script += "faction='" + std::string(ownFaction) + "'\n";
    }
    // Lowers the file name alone and keeps the folder's case:
    // /maps/__EditorTest/__EditorTest.qormap is logged as /maps/__EditorTest/__editortest.qormap.
    script +=
        "copy=$(basename \"$map\" | tr 'A-Z' 'a-z')\n"
        "echo \"QOR fake game: pid $$\"\n"
        "echo \"TEST_MAP start '$(dirname \"$map\")/$copy' faction=$faction\"\n";
    if (quits) {
        script += "echo 'TEST_MAP quit early'\nexit 3\n";
    } else {
        // Without the wait the shell would end at once and leave the sleep running alone. The log
        // holds both process ids, the shell's from $$ and the child's from $!.
        script +=
            "sleep 600 &\n"
            "echo \"child $!\"\n"
            "wait\n";
    }
    return script;
}

// The mode is set after the write because a file newly created by an ofstream has no execute
// permission.
void writeApp(const fs::path& app, bool quits, std::string_view ownFaction = {}) {
    fs::path script = app / "Contents" / "MacOS" / "run.sh";
    writeFile(script, runScript(quits, ownFaction));
    ::chmod(script.c_str(), 0755);
}

}  // namespace

// Works out paths without touching the disk, so it also serves a folder written by an earlier run.
ScenarioGame scenarioGameAt(const fs::path& root) {
    ScenarioGame game;
    game.zeroHour = root / "ZeroHour";
    game.base = root / "Generals";
    // Reads game.zeroHour through a reference, so that field must be set before the first call.
    auto mapPath = [&](const char* name) { return game.zeroHour / "Maps" / name / (std::string(name) + ".map"); };
    game.mainMap = mapPath(kMainMapName);
    game.bigMap = mapPath(kBigMapName);
    game.nextMap = mapPath(kNextMapName);
    game.bareMap = mapPath(kBareMapName);
    game.terrainMap = mapPath(kTerrainMapName);
    game.allTexturesMap = mapPath(kAllTexturesMapName);
    game.refusedSave = root / "RefusedSave" / "ScenarioMain.qormap";
    game.gameApp = root / "QOR.app";
    game.quittingApp = root / "QORQuits.app";
    game.ownFactionApp = root / "QOROwnFaction.app";
    game.perfZeroHour = root / "PerfZeroHour";
    return game;
}

ScenarioGame writeScenarioGame(const fs::path& root) {
    std::error_code ignored;
    fs::remove_all(root, ignored);
    ScenarioGame game = scenarioGameAt(root);

    // Zero Hour: most INI in its archive, the scenario objects loose beside it.
    qor_test::GameFolderBuilder zh(game.zeroHour);
    std::vector<qor_test::BigFile> iniArchive;
    for (auto& [path, text] : zeroHourIni()) {
        // True only when the path starts with the prefix. Archive entries are stored with
        // backslashes, so Data/INI/Roads.ini becomes Data\INI\Roads.ini.
        if (path.rfind("Data/INI/Object/", 0) == 0) {
            zh.loose(path, text);
        } else {
            std::string stored = path;
            std::replace(stored.begin(), stored.end(), '/', '\\');
            iniArchive.push_back({stored, text});
        }
    }
    zh.archive("INIZH.big", iniArchive);
    std::vector<qor_test::BigFile> models;
    for (const qor_test::FixtureFile& file : qor_test::w3dFixtureFiles()) {
        std::string stored = file.path;
        std::replace(stored.begin(), stored.end(), '/', '\\');
        models.push_back({stored, file.bytes});
    }
    zh.archive("W3DZH.big", models, qor_test::BigMagic::Big4);
    zh.loose("Art/Terrain/TEDesert1.tga", qor_test::tgaFile(solid(200, 170, 110)));
    zh.loose("Art/Terrain/TEGrass01.tga", qor_test::tgaFile(solid(60, 140, 50)));
    zh.loose("Art/Terrain/EdgeRocks.tga", qor_test::tgaFile(solid(120, 120, 120)));
    // Used by no map: the one the painting steps lay down.
    zh.loose("Art/Terrain/TESnow01.tga", qor_test::tgaFile(solid(235, 240, 245)));
    zh.loose("Art/Terrain/" + std::string(kBigTexture) + ".tga", qor_test::tgaFile(solid(150, 110, 80, 320)));
    zh.loose("Data/English/generals.csf",
             qor_test::buildCsf({qor_test::csfLabel("OBJECT:ScenarioTank", u"Scenario Tank"),
                                 qor_test::csfLabel("OBJECT:ScenarioSoldier", u"Scenario Soldier"),
                                 qor_test::csfLabel("OBJECT:SampleTank", u"Sample Tank")}));

    writeObjectScreenObjects(game);
    writeScenarioMap(game.mainMap, skirmishMap("Scenario Main", 64, 64, 12));
    // Large enough that opening it takes a while, so a second open can replace it.
    writeScenarioMap(game.bigMap, skirmishMap("Big Intro", 900, 900, 400));
    writeScenarioMap(game.nextMap, skirmishMap("Intro Next", 48, 48, 4));
    qor_test::MapSpec bare = skirmishMap("Bare", 32, 32, 0);
    bare.objects.clear();
    // The link joins waypoints 3 and 4, which went with the objects.
    bare.links.clear();
    bare.withSides = false;
    writeScenarioMap(game.bareMap, bare);
    writeTerrainMaps(game);
    writePolygonMaps(game);
    writeScriptMaps(game);
    writeLayerObjects(game);

    // The base game: its own archive, every file of it shadowed by Zero Hour.
    qor_test::GameFolderBuilder base(game.base);
    IniWriter weapons;
    weapons.weapon("SampleGun", 30.0);
    base.archive("INI.big", {{"Data\\INI\\Weapon.ini", weapons.text()}});
    // The same label reads "Scenario Tank" in the Zero Hour file, so the text shown tells which
    // file was used.
    base.archive("English.big", {{"Data\\English\\generals.csf",
                                  qor_test::buildCsf({qor_test::csfLabel("OBJECT:ScenarioTank", u"Base Tank")})}});

    fs::create_directories(game.refusedSave);
    writeApp(game.gameApp, false);
    writeApp(game.quittingApp, true);
    writeApp(game.ownFactionApp, false, kOwnFaction);
    writeTriggerErrorsApp(game);
    // These maps are edited and saved by an editor core that opens the game, so both game folders
    // must be complete by now.
    writeTriggerMaps(game);
    writeTriggerEditorMaps(game);
    writeLayerMaps(game);
    // Stays last: it repeats the Zero Hour folder, and a map written later would be missing from
    // the repeat.
    writePerfGame(game);
    return game;
}

}  // namespace qor_scenario
