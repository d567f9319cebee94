#pragma once

#include <array>
#include <optional>
#include <string>

#include "core/gamedata/ini_scanner.h"
#include "core/gamedata/object_info.h"

namespace qor_editor {

// A CommandButton block; every value is the first word of its line.
struct ButtonInfo {
    std::string name;
    std::string command;
    std::string object;
    std::string weaponSlot;
    std::string specialPower;
    std::string upgrade;  // "None" is stored as empty
    std::string textLabel;
    std::string buttonImage;
    std::string descriptLabel;
    Source source;

    bool operator==(const ButtonInfo&) const = default;
};

// A CommandSet block: slot n of the file (1 to 18) is element n - 1.
struct CommandSetInfo {
    std::string name;
    std::array<std::string, 18> slots;
    Source source;

    bool operator==(const CommandSetInfo&) const = default;
};

// A Weapon block's damages.
struct WeaponInfo {
    std::string name;
    std::optional<float> primaryDamage;
    std::optional<float> secondaryDamage;
    Source source;

    bool operator==(const WeaponInfo&) const = default;
};

// Apply one classified line of a block; only field lines directly inside the
// block (depth 1) count, other lines and unknown keys are ignored.
void readButtonLine(ButtonInfo& button, const ini::LineView& line);
void readCommandSetLine(CommandSetInfo& set, const ini::LineView& line);
void readWeaponLine(WeaponInfo& weapon, const ini::LineView& line);

}  // namespace qor_editor
