#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "main/shell/store/vectors.h"

namespace qor_app {

// One game object template of the objects table; identified by its name.
struct ObjectItem {
    std::string name;
    std::string definition;
    std::string parent;
    std::string side;
    std::string editorSorting;
    std::string buildable;
    std::string model;
    std::string muzzleFlashes;
    std::string hiddenSubObjects;
    std::string kindOf;
    std::string sourceFile;
    int line = 0;
    std::string layer;  // how the map's own object layer touches it; empty when not
    std::string displayName;
    std::string displayText;
    std::string commandSet;
    int buildCost = 0;
    double buildTime = 0;
    float scale = 1;
    Vec3 tint{1, 1, 1};
    double maxHealth = 0;
    std::string armor;
    std::set<std::string> mapChanged;  // store keys of the fields the map's layer changed
    std::set<int> changedSlots;
    std::array<std::string, 3> weapons;            // primary, secondary, tertiary
    std::array<std::optional<double>, 3> damages;  // none where there is no value

    const std::string& id() const { return name; }
    bool changed(std::string_view key) const;

    bool operator==(const ObjectItem&) const = default;
};

// Equal items hash alike; a zero real hashes the same with either sign.
std::size_t hashValue(const ObjectItem& item);

}  // namespace qor_app

template <>
struct std::hash<qor_app::ObjectItem> {
    std::size_t operator()(const qor_app::ObjectItem& item) const { return qor_app::hashValue(item); }
};
