// The command set, button and ability edits of the map layer on any map.ini.
// A small game built in code; every edit runs on every object the layer
// lists and on a few fixed names. No edit may throw or crash, every edit
// leaves a document whose lines read back as they are, and a slot out of
// range is refused without a change.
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

// Puts this target's name on the report. It does not return, so callers need no path after it.
[[noreturn]] void finding(const char* what, std::string_view name, std::string_view text) {
    layer_fuzz::finding("layer_buttons", what, name, text);
}

// The fixed game the edits run against: two objects, one child object, four buttons, two command
// sets and a weapon. The names refer to each other, for example Tank to TankSet and TankSet to
// Command_Fire, so a renamed entry must be changed wherever it is used, the name lists in the fuzz
// entry point included.
struct Game {
    std::vector<qor_editor::ObjectInfo> objects;
    qor_editor::GameCatalog catalog;

    Game() {
        qor_editor::ObjectInfo tank;
        tank.name = "Tank";
        tank.kind = "Object";
        tank.commandSet = "TankSet";
        tank.displayName = "OBJECT:Tank";
        tank.weapons = std::array<std::string, 3>{"TankGun", "", ""};
        objects.push_back(tank);
        qor_editor::ObjectInfo factory;
        factory.name = "Factory";
        factory.kind = "Object";
        factory.kindOf = "STRUCTURE";
        factory.commandSet = "FactorySet";
        objects.push_back(factory);
        // Copied from the tank, so the child carries the same command set, display name and weapon
        // as its base, and an edit of either meets a shared set.
        qor_editor::ObjectInfo child = tank;
        child.name = "BigTank";
        child.kind = "ChildObject";
        child.base = "Tank";
        objects.push_back(child);

        // Entries are stored under their own name, so key and name cannot drift apart. The object
        // and power texts stay empty for commands that use neither.
        auto button = [this](const char* name, const char* command, const char* object, const char* power) {
            qor_editor::ButtonInfo info;
            info.name = name;
            info.command = command;
            info.object = object;
            info.specialPower = power;
            catalog.buttons[info.name] = info;
        };
        button("Command_Fire", "FIRE_WEAPON", "", "");
        button("Command_Stop", "STOP", "", "");
        button("Command_BuildTank", "UNIT_BUILD", "Tank", "");
        button("Command_Drop", "SPECIAL_POWER", "", "Drop");
        qor_editor::CommandSetInfo tankSet;
        tankSet.name = "TankSet";
        tankSet.slots[0] = "Command_Fire";
        tankSet.slots[1] = "Command_Stop";
        catalog.commandSets[tankSet.name] = tankSet;
        qor_editor::CommandSetInfo factorySet;
        factorySet.name = "FactorySet";
        factorySet.slots[0] = "Command_BuildTank";
        catalog.commandSets[factorySet.name] = factorySet;
        qor_editor::WeaponInfo gun;
        gun.name = "TankGun";
        gun.primaryDamage = 10.0f;
        catalog.weapons[gun.name] = gun;
    }

    MapLayer::Game access() const { return layer_fuzz::gameAccess(objects, catalog); }
};

void checkDocument(const MapLayer& layer, const char* edit, std::string_view name) {
    layer_fuzz::checkDocument("layer_buttons", layer, edit, name);
}

// Runs one edit on a freshly loaded layer, so a finding depends on the input, the name and that
// edit alone, not on earlier edits. fn returns the refusal text, empty when the edit was taken.
// With argumentRefused false either outcome passes, and only the document is checked.
template <class Fn>
void run(const Game& game, std::string_view ini, std::string_view name, const char* edit, bool argumentRefused,
         Fn&& fn) {
    MapLayer layer;
    layer.setGame(game.access());
    layer.load(ini, std::nullopt);
    // Taken after the load, so anything loading itself does to the files is not counted as a
    // change by the edit.
    const qor_editor::LayerFiles before = layer.files;
    const std::string refusal = fn(layer);
    // A refusal needs both a message and untouched files; either one missing is a finding.
    if (argumentRefused && (refusal.empty() || !(layer.files == before))) {
        finding("a bad slot was taken or changed the files", name, edit);
    }
    // Refused edits are checked too, since they must also leave a readable document.
    checkDocument(layer, edit, name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built once, on the first input, and const, so runs cannot affect each other through it.
    static const Game game;
    const std::string_view ini(reinterpret_cast<const char*>(data), size);

    // The last name belongs to no object of the built game, which takes the edits down their path
    // for an unknown object unless the input defines it.
    std::vector<std::string> names = {"Tank", "Factory", "BigTank", "Nothing"};
    std::vector<std::string> buttons = {"Command_Fire", "Command_Stop", "Command_Drop", ""};
    {
        // This layer is only read, to learn which names the input brings in. They are copied as
        // strings because the layer ends with this block.
        MapLayer probe;
        probe.setGame(game.access());
        probe.load(ini, std::nullopt);
        for (const qor_editor::LayerObject& object : probe.objects) {
            // Four fixed names plus at most two from the input, and the same for the buttons
            // below. This bounds the work: with six of each, a name takes 8 + 6 * 6 = 44 edits,
            // 264 in total, and each one loads the input again.
            if (names.size() < 6) {
                names.push_back(object.name);
            }
        }
        for (const auto& [button, info] : probe.buttons) {
            if (buttons.size() < 6) {
                buttons.push_back(button);
            }
        }
    }
    for (const std::string& name : names) {
        // These four pass a slot that must be refused whatever the object is. The lower bound
        // differs by edit: 0 is a bad slot for setButton, while addBuildButton and copyAbility are
        // also called with 0 below, where a refusal is not demanded.
        run(game, ini, name, "slot 0", true, [&](MapLayer& l) { return l.setButton(name, 0, "Command_Stop"); });
        run(game, ini, name, "slot 19", true, [&](MapLayer& l) { return l.swapButtons(name, 1, 19); });
        run(game, ini, name, "build slot -1", true, [&](MapLayer& l) { return l.addBuildButton(name, "Tank", -1); });
        run(game, ini, name, "ability slot 19", true,
            [&](MapLayer& l) { return l.copyAbility(name, "Tank", "Command_Fire", 19); });
        // From here on the slots are not required to be refused. Whether an edit succeeds depends
        // on the object and the input, so a refusal is as good as a change.
        run(game, ini, name, "swap", false, [&](MapLayer& l) { return l.swapButtons(name, 1, 14); });
        run(game, ini, name, "train", false, [&](MapLayer& l) { return l.train(name, "Tank"); });
        // The object is asked to build itself, so the builder and the built object are the same
        // entry.
        run(game, ini, name, "build own", false, [&](MapLayer& l) { return l.addBuildButton(name, name, 0); });
        run(game, ini, name, "build child", false, [&](MapLayer& l) { return l.addBuildButton(name, "BigTank", 18); });
        for (const std::string& button : buttons) {
            run(game, ini, name, "set", false, [&](MapLayer& l) { return l.setButton(name, 3, button); });
            run(game, ini, name, "add", false, [&](MapLayer& l) { return l.addButton(name, button); });
            run(game, ini, name, "ability", false, [&](MapLayer& l) { return l.copyAbility(name, "Tank", button, 0); });
            // Sources are the first three names, the objects of the built game. One of them can
            // equal the edited name, so copying an ability from an object to itself is covered as
            // well.
            for (std::size_t i = 0; i < names.size() && i < 3; ++i) {
                run(game, ini, name, "ability from", false,
                    [&](MapLayer& l) { return l.copyAbility(name, names[i], button, 16); });
            }
        }
    }
    return 0;
}
