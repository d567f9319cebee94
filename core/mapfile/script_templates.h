#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace qor_editor {

// Conditions and actions are numbered in separate tables.
enum class ScriptLineKind : std::uint8_t { condition = 0, action = 1 };

// Parameter type numbers as stored in script lines.
namespace script_param {
inline constexpr std::int32_t INT = 0;
inline constexpr std::int32_t REAL = 1;
inline constexpr std::int32_t SCRIPT = 2;
inline constexpr std::int32_t TEAM = 3;
inline constexpr std::int32_t COUNTER = 4;
inline constexpr std::int32_t FLAG = 5;
inline constexpr std::int32_t COMPARISON = 6;
inline constexpr std::int32_t WAYPOINT = 7;
inline constexpr std::int32_t BOOLEAN = 8;
inline constexpr std::int32_t TRIGGER_AREA = 9;
inline constexpr std::int32_t TEXT_STRING = 10;
inline constexpr std::int32_t SIDE = 11;
inline constexpr std::int32_t SOUND = 12;
inline constexpr std::int32_t SCRIPT_SUBROUTINE = 13;
inline constexpr std::int32_t UNIT = 14;
inline constexpr std::int32_t OBJECT_TYPE = 15;
inline constexpr std::int32_t COORD3D = 16;
inline constexpr std::int32_t ANGLE = 17;
inline constexpr std::int32_t TEAM_STATE = 18;
inline constexpr std::int32_t RELATION = 19;
inline constexpr std::int32_t AI_MOOD = 20;
inline constexpr std::int32_t DIALOG = 21;
inline constexpr std::int32_t MUSIC = 22;
inline constexpr std::int32_t MOVIE = 23;
inline constexpr std::int32_t WAYPOINT_PATH = 24;
inline constexpr std::int32_t LOCALIZED_TEXT = 25;
inline constexpr std::int32_t BRIDGE = 26;
inline constexpr std::int32_t KIND_OF_PARAM = 27;
inline constexpr std::int32_t ATTACK_PRIORITY_SET = 28;
inline constexpr std::int32_t RADAR_EVENT_TYPE = 29;
inline constexpr std::int32_t SPECIAL_POWER = 30;
inline constexpr std::int32_t SCIENCE = 31;
inline constexpr std::int32_t UPGRADE = 32;
inline constexpr std::int32_t COMMANDBUTTON_ABILITY = 33;
inline constexpr std::int32_t BOUNDARY = 34;
inline constexpr std::int32_t BUILDABLE = 35;
inline constexpr std::int32_t SURFACES_ALLOWED = 36;
inline constexpr std::int32_t SHAKE_INTENSITY = 37;
inline constexpr std::int32_t COMMAND_BUTTON = 38;
inline constexpr std::int32_t FONT_NAME = 39;
inline constexpr std::int32_t OBJECT_STATUS = 40;
inline constexpr std::int32_t COMMANDBUTTON_ALL_ABILITIES = 41;
inline constexpr std::int32_t SKIRMISH_WAYPOINT_PATH = 42;
inline constexpr std::int32_t COLOR = 43;
inline constexpr std::int32_t EMOTICON = 44;
inline constexpr std::int32_t OBJECT_PANEL_FLAG = 45;
inline constexpr std::int32_t FACTION_NAME = 46;
inline constexpr std::int32_t OBJECT_TYPE_LIST = 47;
inline constexpr std::int32_t REVEALNAME = 48;
inline constexpr std::int32_t SCIENCE_AVAILABILITY = 49;
inline constexpr std::int32_t LEFT_OR_RIGHT = 50;
inline constexpr std::int32_t PERCENT = 51;
}  // namespace script_param

// One line template. Only the first parameterCount types and the first
// textCount pieces are meaningful; the rest of each array is filler.
struct ScriptTemplate {
    std::string_view internalName;
    std::string_view uiName;
    std::int32_t parameterCount = 0;
    std::array<std::int32_t, 12> parameterTypes{};
    std::int32_t textCount = 0;
    std::array<std::string_view, 12> texts{};
};

// The rows live in constant storage for the whole process; callers may keep
// indices and pointers into them.
std::span<const ScriptTemplate> scriptTemplates(ScriptLineKind kind);

// First row whose internal name equals `name` exactly (case-sensitive).
std::optional<std::size_t> findScriptTemplate(ScriptLineKind kind, std::string_view name);

// Name of parameter type 0..51; empty for anything else.
std::string_view scriptParameterTypeName(std::int32_t type);
std::int32_t scriptParameterTypeCount();

}  // namespace qor_editor
