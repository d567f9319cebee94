// The object edits of the map layer on any map.ini. A small game built in
// code; every edit is run on every object the layer lists and on a few fixed
// names. No edit may throw or crash, every edit leaves a document whose lines
// read back as they are, and a refused argument changes nothing.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/gamedata/game_catalogue.h"
#include "core/gamedata/ini_document.h"
#include "core/gamedata/ini_text.h"
#include "core/layer/layer_files.h"
#include "core/layer/map_layer.h"
#include "fuzz/layer_fuzz_support.h"

namespace {

using qor_editor::MapLayer;

// Binds the target name for the reports made in this code; the shared function it forwards to
// aborts, so nothing after a call to it runs.
[[noreturn]] void finding(const char* what, std::string_view name, std::string_view text) {
    layer_fuzz::finding("layer_edits", what, name, text);
}

// Owns the object list and the catalogue that the layers read. Layers get pointers into it through
// access(), so an instance must outlive every layer it was given to and must not be moved
// meanwhile.
struct Game {
    std::vector<qor_editor::ObjectInfo> objects;
    qor_editor::GameCatalog catalog;

    // Tank is fully linked: its command set TankSet holds Command_Fire in slot 0, and its first
    // weapon TankGun has 10 damage. Ghost has a name and a kind but nothing else, so edits also
    // meet an object without model, weapons or command set. The names must match across the
    // entries, as the links are plain strings.
    Game() {
        qor_editor::ObjectInfo tank;
        tank.name = "Tank";
        tank.kind = "Object";
        tank.model = "ATank";
        tank.commandSet = "TankSet";
        tank.weapons = std::array<std::string, 3>{"TankGun", "", ""};
        objects.push_back(tank);
        qor_editor::ObjectInfo ghost;
        ghost.name = "Ghost";
        ghost.kind = "Object";
        objects.push_back(ghost);
        qor_editor::ButtonInfo fire;
        fire.name = "Command_Fire";
        fire.command = "FIRE_WEAPON";
        catalog.buttons[fire.name] = fire;
        qor_editor::CommandSetInfo set;
        set.name = "TankSet";
        set.slots[0] = "Command_Fire";
        catalog.commandSets[set.name] = set;
        qor_editor::WeaponInfo gun;
        gun.name = "TankGun";
        gun.primaryDamage = 10.0f;
        catalog.weapons[gun.name] = gun;
        catalog.armors = {"TankArmor"};
    }

    MapLayer::Game access() const { return layer_fuzz::gameAccess(objects, catalog); }
};

void checkDocument(const MapLayer& layer, const char* edit, std::string_view name) {
    layer_fuzz::checkDocument("layer_edits", layer, edit, name);
}

// Runs one edit on a fresh layer over the input; a refusal of an argument
// must leave the files untouched.
template <class Fn>
void run(const Game& game, std::string_view ini, std::string_view name, const char* edit,
         bool argumentRefused, Fn&& fn) {
    MapLayer layer;
    layer.setGame(game.access());
    layer.load(ini, std::string_view("MAP:Name\n\"x\"\nEND\n"));
    // Taken after load, so that only what the edit does counts as a change.
    const qor_editor::LayerFiles before = layer.files;
    // An edit answers with a reason text, and an empty one means it was taken. With
    // argumentRefused false either answer passes, since the name may be unknown.
    const std::string refusal = fn(layer);
    // Both halves are needed: for "scale 0" the edit must give a reason and the files must still
    // equal the copy. A refusal because of the name satisfies this as well.
    if (argumentRefused && (refusal.empty() || !(layer.files == before))) {
        finding("a bad argument was taken or changed the files", name, edit);
    }
    checkDocument(layer, edit, name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Static, so it is built on the first input and outlives the layers made below.
    static const Game game;
    const std::string_view ini(reinterpret_cast<const char*>(data), size);

    // Two names from the game, one the game lacks, and "tank", which the game lookup resolves to
    // Tank because it ignores case.
    std::vector<std::string> names = {"Tank", "Ghost", "Nothing", "tank"};
    {
        MapLayer probe;
        probe.setGame(game.access());
        probe.load(ini, std::nullopt);
        for (const qor_editor::LayerObject& object : probe.objects) {
            // Four fixed names plus at most eight from the input. With 16 edits for each name, one
            // input costs at most 192 loads in run.
            if (names.size() < 12) {
                names.push_back(object.name);
            }
        }
    }
    for (const std::string& name : names) {
        run(game, ini, name, "copy", false, [&](MapLayer& l) { return l.copy(name, "FuzzCopy"); });
        run(game, ini, name, "override", false, [&](MapLayer& l) { return l.override(name); });
        run(game, ini, name, "delete", false, [&](MapLayer& l) { return l.remove(name); });
        run(game, ini, name, "revert", false, [&](MapLayer& l) { return l.revert(name); });
        // The value carries quotes and a line feed; a feed left inside a map.ini line would be
        // reported by checkDocument.
        run(game, ini, name, "name", false,
            [&](MapLayer& l) { return l.setDisplayName(name, "A \"name\"\n"); });
        run(game, ini, name, "scale", false, [&](MapLayer& l) { return l.setScale(name, 1.5f); });
        run(game, ini, name, "scale 0", true, [&](MapLayer& l) { return l.setScale(name, 0.0f); });
        run(game, ini, name, "tint", false, [&](MapLayer& l) { return l.setTint(name, 1.0f, 1.0f, 1.0f); });
        run(game, ini, name, "cost", false, [&](MapLayer& l) { return l.setBuildCost(name, 100); });
        run(game, ini, name, "cost -1", true, [&](MapLayer& l) { return l.setBuildCost(name, -1); });
        run(game, ini, name, "time", false, [&](MapLayer& l) { return l.setBuildTime(name, 2.0f); });
        run(game, ini, name, "health", false, [&](MapLayer& l) { return l.setMaxHealth(name, 50.0f); });
        run(game, ini, name, "armor", false, [&](MapLayer& l) { return l.setArmor(name, "TankArmor"); });
        // Weapon slots count from 0 and an object has three, so 0 is the first and the 3 used
        // below is one past the last.
        run(game, ini, name, "damage", false, [&](MapLayer& l) { return l.setWeaponDamage(name, 0, 5.0f); });
        run(game, ini, name, "damage slot 3", true,
            [&](MapLayer& l) { return l.setWeaponDamage(name, 3, 5.0f); });
        run(game, ini, name, "cameo", false,
            [&](MapLayer& l) { return l.setCameo(name, 30.0f, 25.0f, 1.0f, "Water"); });
    }
    return 0;
}
