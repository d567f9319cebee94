#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/gamedata/object_info.h"

namespace qor_editor {

// How the map touches an object: a reskin copy, a change of a game object
// (also through its command set), or an object the game lacks.
enum class LayerKind : std::int32_t { copy = 0, override = 1, map = 2 };

// Where an object's command set comes from.
enum class SetLayer : std::int32_t { game = 0, override = 1, map = 2 };

enum class NoteLevel : std::int32_t { error = 0, warning = 1 };

// Empty for a value out of range.
std::string_view layerKindName(LayerKind kind);
std::string_view setLayerName(SetLayer layer);
// Every value other than error names "warning".
std::string_view noteLevelName(NoteLevel level);

// One thing the game would refuse, stop at, or show wrongly. The object is
// empty for notes about a line of map.ini or a button or command set block.
struct LayerNote {
    std::string object;
    NoteLevel level = NoteLevel::error;
    std::string text;

    bool operator==(const LayerNote&) const = default;
};

// One object the map copies, overrides or defines, as the game reads it.
struct LayerObject {
    struct Weapon {
        std::string name;
        std::optional<float> damage;  // PrimaryDamage, from map.ini first, else the game's
        bool fromMap = false;

        bool operator==(const Weapon&) const = default;
    };

    std::string name;
    LayerKind kind = LayerKind::copy;
    ObjectInfo info;
    std::string displayText;
    std::array<std::string, 18> slots;
    SetLayer setLayer = SetLayer::game;
    std::array<Weapon, 3> weapons;  // PRIMARY, SECONDARY, TERTIARY
    std::int32_t line = 0;          // first block in map.ini; 0 when listed through its command set

    bool operator==(const LayerObject&) const = default;
};

// The map folder's other side files, written back with the map; an empty
// optional means the file was absent.
struct MapSideFiles {
    std::optional<std::string> soloIni;
    std::optional<std::string> readme;
    std::optional<std::string> assetUsage;

    bool operator==(const MapSideFiles&) const = default;
};

}  // namespace qor_editor
