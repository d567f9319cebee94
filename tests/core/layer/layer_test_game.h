/*
 * Builds the game side of a MapLayer in memory, so that tests need no game files. The add
 * functions fill a vector of objects and a catalogue, and access then hands out pointers to both
 * plus a lookup function. The layer reads through them, so the TestGame has to outlive it and stay
 * at the same address.
 */
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/gamedata/game_catalogue.h"
#include "core/gamedata/ini_text.h"
#include "core/gamedata/object_info.h"
#include "core/layer/map_layer.h"
#include "fixtures/csf_builder.h"

namespace qor_editor::layer_test {

// A small game built in code: objects, buttons, sets, weapons and strings.
struct TestGame {
    std::vector<ObjectInfo> objects;
    GameCatalog catalog;

    // The returned reference lasts only until the next addObject, which may move the vector. The
    // source line is the object's position counted from 1.
    ObjectInfo& addObject(std::string name, std::string commandSet = "") {
        ObjectInfo info;
        info.name = std::move(name);
        info.kind = "Object";
        info.commandSet = std::move(commandSet);
        info.source = Source{"data/ini/object/test.ini", static_cast<std::int32_t>(objects.size() + 1)};
        objects.push_back(info);
        return objects.back();
    }

    void addButton(std::string name, std::string command, std::string object = "",
                   std::string weaponSlot = "") {
        ButtonInfo button;
        button.name = name;
        button.command = std::move(command);
        button.object = std::move(object);
        button.weaponSlot = std::move(weaponSlot);
        // The name is copied above, not moved, because it is needed here as the key. Adding a name
        // twice replaces the first entry.
        catalog.buttons[name] = button;
    }

    void addSet(std::string name, std::map<int, std::string> slots) {
        CommandSetInfo set;
        set.name = name;
        for (const auto& [slot, button] : slots) {
            // Slot 1 goes to index 0, so slot numbers have to start at 1.
            set.slots[static_cast<std::size_t>(slot - 1)] = button;
        }
        catalog.commandSets[name] = set;
    }

    void addWeapon(std::string name, float damage) {
        WeaponInfo weapon;
        weapon.name = name;
        weapon.primaryDamage = damage;
        catalog.weapons[name] = weapon;
    }

    void setStrings(const std::vector<qor_test::CsfLabel>& labels) {
        // The labels are built into CSF bytes and read back, so tests use the real string reader.
        catalog.strings.read(qor_test::buildCsf(labels));
    }

    // The objects vector must not grow after this: the lookup points into it.
    MapLayer::Game access() const {
        MapLayer::Game game;
        game.catalog = &catalog;
        game.gameObjects = &objects;
        // Gives the first match regardless of letter case, or null.
        game.findObject = [this](std::string_view name) -> const ObjectInfo* {
            for (const ObjectInfo& info : objects) {
                if (ini::equalsNoCase(info.name, name)) {
                    return &info;
                }
            }
            return nullptr;
        };
        return game;
    }
};

}  // namespace qor_editor::layer_test
