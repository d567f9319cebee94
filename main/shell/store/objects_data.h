#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "main/shell/store/object_item.h"

namespace qor_app {

struct ButtonItem {
    std::string name;
    std::string command;
    std::string object;
    std::string weaponSlot;
    std::string specialPower;
    std::string text;
    std::string layer;

    bool operator==(const ButtonItem&) const = default;
};

// The map's own object layer (map.ini, map.str) as the core checked it.
struct LayerState {
    int objectCount = 0;
    int errors = 0;
    int warnings = 0;
    bool edited = false;
    std::string iniText;
    std::string stringsText;
    std::string message;

    bool operator==(const LayerState&) const = default;
};

struct LayerWeapon {
    std::string object;
    std::string slot;
    std::string weapon;
    std::optional<double> damage;
    bool mapWeapon = false;

    bool operator==(const LayerWeapon&) const = default;
};

struct LayerNote {
    std::int64_t id = 0;
    std::string object;
    std::string level;
    std::string text;

    bool operator==(const LayerNote&) const = default;
};

// Everything the objects screen shows of the game and the map's layer.
struct ObjectsData {
    std::vector<ObjectItem> objects;
    std::map<std::string, std::map<int, std::string>> commandSets;  // set -> slot -> button
    std::map<std::string, ButtonItem> buttons;
    std::vector<std::string> armors;
    LayerState layer;
    std::vector<LayerWeapon> weapons;
    std::vector<LayerNote> notes;

    bool operator==(const ObjectsData&) const = default;
};

}  // namespace qor_app
