/*
 * Declares the plain records that describe a map's object layer, with the JSON conversions for
 * them. Layer is the root: an optional summary, the objects with their weapons and buttons, and
 * the notes. The records own their strings and lists, so they stay valid once the store rows they
 * were filled from are gone.
 */
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/agent/editor_control.h"
#include "core/agent/json_text.h"

namespace qor_editor::agent {

// Filled by position in StoreMapReader::layer, so a change in the order of the members must be
// made there too.
struct LayerSummary {
    std::int32_t object_count = 0;
    std::int32_t errors = 0;
    std::int32_t warnings = 0;
    bool edited = false;
    std::string message;
    std::string map_ini;
    std::string map_str;
};

// The agent's weapon record; distinct from the app's type of the same name.
struct LayerWeapon {
    std::string slot;
    std::string weapon;
    bool map_weapon = false;
    // Empty when the store has no damage for the weapon, which is not the same as a damage of 0.
    std::optional<double> damage;
};

struct CommandSetButton {
    std::int32_t slot = 0;
    std::string button;
};

struct LayerObject {
    std::string name;
    std::string layer;
    std::string parent;
    std::string display_text;
    std::string model;
    std::string command_set;
    std::int32_t build_cost = 0;
    double build_time = 0.0;
    double scale = 1.0;
    // Red, green and blue, in that order.
    std::array<double, 3> tint{1.0, 1.0, 1.0};
    double max_health = 0.0;
    std::string armor;
    std::string map_changed;
    std::string changed_slots;
    std::vector<LayerWeapon> weapons;
    std::vector<CommandSetButton> buttons;
};

// The agent's note record; distinct from the app's type of the same name.
struct LayerNote {
    std::string object;
    std::string level;
    std::string text;
};

struct Layer {
    std::optional<LayerSummary> summary;
    std::vector<LayerObject> objects;
    std::vector<LayerNote> notes;
};

// The JSON library finds these by argument-dependent lookup, so they have to stay in the namespace
// of their types.
void to_json(json& j, const LayerSummary& v);
void from_json(const json& j, LayerSummary& v);
void to_json(json& j, const LayerWeapon& v);
void from_json(const json& j, LayerWeapon& v);
void to_json(json& j, const CommandSetButton& v);
void from_json(const json& j, CommandSetButton& v);
void to_json(json& j, const LayerObject& v);
void from_json(const json& j, LayerObject& v);
void to_json(json& j, const LayerNote& v);
void from_json(const json& j, LayerNote& v);
void to_json(json& j, const Layer& v);
void from_json(const json& j, Layer& v);

// MapCameo is not defined in this header, but its conversions are made beside those of the layer
// records.
void to_json(json& j, const MapCameo& v);
void from_json(const json& j, MapCameo& v);

}  // namespace qor_editor::agent
