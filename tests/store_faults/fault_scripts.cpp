#include "store_faults/fault_scripts.h"

namespace store_faults {
namespace {

// Where a world's lines point: fractions of the map's playable side turned
// into world units, and the textures a paint takes.
struct Places {
    World world;
    double side;              // world units across the part of the map the scripts use
    double originX, originY;  // its corner
    const char* newTexture;   // one the map does not use yet
    const char* usedTexture;  // one it does
    int32_t bigNewCells;      // the side of a new map bigger than the map, all the above on it
};

const Places kFixture{World::fixture, 1000, 50, 50, "TESnow01", "TEGrass01", 250};
const Places kCrowded{World::crowded, 1000, 50, 50, "TESnow01", "TEGrass01", 400};
const Places kDefcon6{World::defcon6, 2400, 900, 900, "desertD", "SandMediumType13d", 480};

std::string number(double value) {
    return std::to_string(static_cast<int64_t>(value));
}

std::vector<Script> scriptsOf(const Places& p, const char* suffix) {
    auto x = [&](double f) { return number(p.originX + f * p.side); };
    auto y = [&](double f) { return number(p.originY + f * p.side); };
    auto tabbed = [&](double fx, double fy) { return x(fx) + "\t" + y(fy); };
    auto comma = [&](double fx, double fy) { return x(fx) + "," + y(fy); };
    auto disc = [&](double fx, double fy, int r) {
        return "disc:" + comma(fx, fy) + "," + std::to_string(r);
    };
    const std::string rect = "rect:" + comma(0.1, 0.6) + "," + comma(0.3, 0.8);
    const std::string newTexture = p.newTexture;
    const std::string usedTexture = p.usedTexture;
    const std::vector<std::string> takeBack = {"map.undo", "map.redo"};
    // Bigger than the map, so that the lines on the map lie on it too.
    auto bigNewMap = [&](const char* name) {
        return "map.new\t" + std::string(name) + "\t" + std::to_string(p.bigNewCells) + "\t" +
               std::to_string(p.bigNewCells) + "\t10\t10\t" + usedTexture + "\t2";
    };
    auto withTakeBack = [&](std::vector<std::string> edits) {
        std::vector<std::string> lines;
        for (std::string& edit : edits) {
            lines.push_back(std::move(edit));
            lines.insert(lines.end(), takeBack.begin(), takeBack.end());
        }
        return lines;
    };
    std::vector<Script> scripts = {
        {"objects", p.world,
         withTakeBack({"map.place\tAmericaTankCrusader\t" + tabbed(0.4, 0.4) + "\t0\t",
                       "map.move\t{object}\t" + tabbed(0.5, 0.45), "map.delete\t{object}"})},
        {"clipboard", p.world,
         [&] {
             std::vector<std::string> lines = {"selection.set\t1", "edit.copy"};
             for (std::string& line : withTakeBack({"edit.paste\t" + tabbed(0.6, 0.3), "edit.duplicate"})) {
                 lines.push_back(std::move(line));
             }
             return lines;
         }()},
        {"paint_new_texture", p.world,
         withTakeBack({"terrain.paint\t" + disc(0.5, 0.5, 30) + "\t" + newTexture + "\tnone"})},
        {"paint_used_texture", p.world,
         withTakeBack({"terrain.paint\t" + disc(0.2, 0.5, 40) + "\t" + usedTexture + "\tnone"})},
        {"terrain_tools", p.world,
         withTakeBack({"terrain.height\t" + disc(0.5, 0.2, 40) + "\traise\t60",
                       "terrain.fill\t" + comma(0.7, 0.7) + "\t" + usedTexture + "\tnone",
                       // The blend starts from a cell the paint left unblended.
                       "terrain.paint\t" + disc(0.2, 0.5, 40) + "\t" + usedTexture + "\tnone",
                       "terrain.blend\t" + comma(0.2, 0.5),
                       "terrain.passability\t" + rect + "\timpassable"})},
        {"water_and_areas", p.world,
         withTakeBack({"water.area\tFault Pond\t40\t" + rect,
                       "polygon.create\tFault Zone\t" + comma(0.6, 0.6) + ";" + comma(0.8, 0.6) + ";" +
                           comma(0.8, 0.8),
                       "polygon.move_point\t{polygon}\t0\t" + tabbed(0.62, 0.58),
                       "polygon.insert_point\t{polygon}\t1\t" + tabbed(0.7, 0.55)})},
        {"layer_and_triggers", p.world,
         withTakeBack({"mapobj.override\tAmericaTankCrusader", "triggers.add\t\tFaultTrigger"})},
        {"saves",
         p.world,
         {"map.move\t1\t" + tabbed(0.45, 0.45), "map.save\t{dir}/UserMaps/Own/Own.qormap",
          "map.save_as\tNamed", "map.save\t{dir}/Elsewhere/Other.qormap", "map.undo"}},
        {"opens",
         p.world,
         {"map.move\t1\t" + tabbed(0.45, 0.45), "map.open\t{qormap}", "map.undo", "map.open\t{map}"}},
        {"new_map",
         p.world,
         {"map.move\t1\t" + tabbed(0.45, 0.45), "map.new\tFresh\t96\t96\t10\t10\t" + usedTexture + "\t2",
          "map.place\tAmericaTankCrusader\t300\t300\t0\t"}},
        {"game_open", p.world, {"map.move\t1\t" + tabbed(0.45, 0.45), "game.open\t{game}"}},
        // Edits a few seconds after a new map the store refused kept the map
        // (one bigger than the map, as an open a little room refuses while
        // the store still takes small writes): the rewrite that shows the
        // kept map again may have stored some of it by then.
        {"edits_while_kept",
         p.world,
         {"map.move\t1\t" + tabbed(0.45, 0.45), bigNewMap("Vast"), kWaitLine,
          "map.move\t1\t" + tabbed(0.5, 0.4), "map.place\tAmericaTankCrusader\t" + tabbed(0.4, 0.4) + "\t0\t",
          "map.move\t{object}\t" + tabbed(0.5, 0.45),
          "terrain.paint\t" + disc(0.5, 0.5, 30) + "\t" + newTexture + "\tnone",
          "terrain.paint\t" + disc(0.2, 0.5, 40) + "\t" + usedTexture + "\tnone", "map.undo"}},
        // A map kept, shown again once there is room, then kept a second
        // time and painted with a texture it does not use.
        {"kept_twice",
         p.world,
         {"map.move\t1\t" + tabbed(0.45, 0.45), bigNewMap("Vast"), "map.move\t1\t" + tabbed(0.5, 0.4),
          "map.place\tAmericaTankCrusader\t" + tabbed(0.4, 0.4) + "\t0\t", kRoomLine, bigNewMap("Wide"),
          "terrain.paint\t" + disc(0.5, 0.5, 30) + "\t" + newTexture + "\tnone",
          "map.place\tAmericaTankCrusader\t" + tabbed(0.3, 0.55) + "\t0\t"}},
        {"height_stroke",
         p.world,
         {"terrain.tool\traise", "terrain.brush\tround\t30\t0", "map.press\t" + tabbed(0.3, 0.7) + "\t\t\t10",
          "map.drag\t" + tabbed(0.35, 0.72), "map.drag\t" + tabbed(0.4, 0.74),
          "map.drag\t" + tabbed(0.45, 0.76), "map.release\t", "map.undo", "map.redo"}},
        {"paint_stroke",
         p.world,
         {"terrain.tool\tpaint", "terrain.texture\t" + newTexture, "terrain.brush\tround\t20\t0",
          "map.press\t" + tabbed(0.7, 0.3) + "\t\t\t10", "map.drag\t" + tabbed(0.75, 0.32),
          "map.drag\t" + tabbed(0.8, 0.34), "map.release\t", "map.undo", "map.redo"}},
    };
    for (Script& script : scripts) {
        script.name += suffix;
    }
    return scripts;
}

}  // namespace

const std::vector<Script>& faultScripts() {
    static const std::vector<Script> scripts = [] {
        std::vector<Script> all = scriptsOf(kFixture, "");
        std::vector<Script> real = scriptsOf(kDefcon6, "@defcon6");
        all.insert(all.end(), real.begin(), real.end());
        for (Script& script : scriptsOf(kCrowded, "@crowded")) {
            if (script.name.rfind("edits_while_kept@", 0) == 0 || script.name.rfind("kept_twice@", 0) == 0) {
                all.push_back(std::move(script));
            }
        }
        return all;
    }();
    return scripts;
}

}  // namespace store_faults

namespace store_faults {

// Differences the check still finds, each with why: an entry goes once its
// cause is mended.
const std::vector<KnownFault>& knownFaults() {
    // A script's name covers its runs on every world; "*" is every script.
    static const std::vector<KnownFault> known = {};
    return known;
}

}  // namespace store_faults
