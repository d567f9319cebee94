#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "core/mapfile/data_chunk.h"
#include "core/terrain/height_command.h"
#include "core/terrain/passability_command.h"
#include "core/terrain/polygon_trigger_command.h"
#include "core/terrain/start_position_command.h"
#include "core/terrain/texture_command.h"
#include "core/terrain/tool_states.h"
#include "core/terrain/water_command.h"

// The edit records of the open map. Angles of single objects are radians as
// the map stores them; the angles of the selection and of placement are the
// degrees the user types. Ids of single-object edits are taken as written
// (the editor refuses unknown ones); id lists hold only ids of at least 1.

namespace qor_editor::commands {

struct PlaceObject {
    std::string templateName;
    float x = 0;
    float y = 0;
    float angle = 0;  // radians
    std::string owner;
    bool operator==(const PlaceObject&) const = default;
};

struct MoveObject {
    int64_t id = 0;
    float x = 0;
    float y = 0;
    bool operator==(const MoveObject&) const = default;
};

struct RotateObject {
    int64_t id = 0;
    float angle = 0;  // radians
    bool operator==(const RotateObject&) const = default;
};

struct DeleteObject {
    int64_t id = 0;
    bool operator==(const DeleteObject&) const = default;
};

struct Undo {
    bool operator==(const Undo&) const = default;
};
struct Redo {
    bool operator==(const Redo&) const = default;
};

struct Modifiers {
    bool shift = false;
    bool alt = false;
    bool cmd = false;
    bool operator==(const Modifiers&) const = default;
};

// The ids are what the view found under the pointer.
struct Press {
    std::optional<PolygonPoint> point;
    Modifiers modifiers;
    std::vector<int64_t> ids;
    float pickRadius = 10;
    bool operator==(const Press&) const = default;
};

struct Drag {
    std::optional<PolygonPoint> point;
    bool operator==(const Drag&) const = default;
};

// The ids are the objects inside the band the pointer drew.
struct Release {
    std::vector<int64_t> ids;
    bool operator==(const Release&) const = default;
};

struct RightClick {
    std::optional<PolygonPoint> point;
    std::vector<int64_t> ids;
    float pickRadius = 10;
    bool operator==(const RightClick&) const = default;
};

struct DeleteSelection {
    bool operator==(const DeleteSelection&) const = default;
};

struct RotateSelection {
    double angle = 0;  // degrees
    bool operator==(const RotateSelection&) const = default;
};

struct Copy {
    bool operator==(const Copy&) const = default;
};

struct Paste {
    std::optional<PolygonPoint> point;  // the view centre when absent
    bool operator==(const Paste&) const = default;
};

struct Duplicate {
    bool operator==(const Duplicate&) const = default;
};
struct Cancel {
    bool operator==(const Cancel&) const = default;
};
struct SelectAll {
    bool operator==(const SelectAll&) const = default;
};
struct UseObjectTool {
    bool operator==(const UseObjectTool&) const = default;
};

struct ChooseTemplate {
    std::string templateName;
    bool operator==(const ChooseTemplate&) const = default;
};

struct UseWaypointTool {
    bool operator==(const UseWaypointTool&) const = default;
};

struct UseRoadTool {
    bool bridge = false;
    std::string type;  // empty keeps a fitting type or takes the game's first
    bool operator==(const UseRoadTool&) const = default;
};

struct SetPlacementOwner {
    std::string owner;
    bool operator==(const SetPlacementOwner&) const = default;
};

struct SetPlacementAngle {
    double angle = 0;  // degrees
    bool operator==(const SetPlacementAngle&) const = default;
};

struct ShowPicker {
    bool operator==(const ShowPicker&) const = default;
};
struct CancelPlacement {
    bool operator==(const CancelPlacement&) const = default;
};
struct ClearNote {
    bool operator==(const ClearNote&) const = default;
};

struct SetSelection {
    std::vector<int64_t> ids;
    bool operator==(const SetSelection&) const = default;
};

struct SetOwner {
    std::string owner;
    bool operator==(const SetOwner&) const = default;
};

struct SetHeight {
    float height = 0;
    bool operator==(const SetHeight&) const = default;
};

struct SetAngle {
    double angle = 0;  // degrees
    bool operator==(const SetAngle&) const = default;
};

struct SetProperty {
    DictValue value;
    bool operator==(const SetProperty&) const = default;
};

struct UnsetProperty {
    std::string key;
    bool operator==(const UnsetProperty&) const = default;
};

struct LinkWaypoints {
    bool operator==(const LinkWaypoints&) const = default;
};

}  // namespace qor_editor::commands

namespace qor_editor {

struct SetWorldInfo {
    DictValue value;
    bool operator==(const SetWorldInfo&) const = default;
};

struct UnsetWorldInfo {
    std::string key;
    bool operator==(const UnsetWorldInfo&) const = default;
};

// The script import is the one map edit word the core parses itself.
struct ImportScripts {
    std::string path;
    std::string player;
    bool operator==(const ImportScripts&) const = default;
};

// The area and terrain tools parse their own words into these.
using PolygonTriggerEdit = PolygonTriggerCommand;
using WaterEdit = WaterCommand;
using HeightEdit = HeightCommand;
using TextureEdit = TextureCommand;
using PassabilityEdit = PassabilityCommand;

// The order is part of the protocol: keep it.
using MapEdit = std::variant<commands::PlaceObject, commands::MoveObject, commands::RotateObject,
                             commands::DeleteObject, commands::Undo, commands::Redo, commands::Press,
                             commands::Drag, commands::Release, commands::RightClick,
                             commands::DeleteSelection, commands::RotateSelection, commands::Copy,
                             commands::Paste, commands::Duplicate, commands::Cancel, commands::SelectAll,
                             commands::UseObjectTool, commands::ChooseTemplate, commands::UseWaypointTool,
                             commands::UseRoadTool, commands::SetPlacementOwner, commands::SetPlacementAngle,
                             commands::ShowPicker, commands::CancelPlacement, commands::ClearNote,
                             commands::SetSelection, commands::SetOwner, commands::SetHeight,
                             commands::SetAngle, commands::SetProperty, commands::UnsetProperty,
                             commands::LinkWaypoints, SetWorldInfo, UnsetWorldInfo, ImportScripts,
                             PolygonTriggerEdit, WaterEdit, StartPositionEdit, HeightEdit, TextureEdit,
                             PassabilityEdit>;

}  // namespace qor_editor

namespace qor_editor::commands {

// Choosing tools, templates, owners and angles, the picker, cancelling a
// placement and clearing the note work with no map open; every edit of the
// map needs one. Header only: the map editor asks it without linking the
// command parsers.
template <class Edit>
inline constexpr bool kNeedsMap = true;
template <>
inline constexpr bool kNeedsMap<UseObjectTool> = false;
template <>
inline constexpr bool kNeedsMap<ChooseTemplate> = false;
template <>
inline constexpr bool kNeedsMap<UseWaypointTool> = false;
template <>
inline constexpr bool kNeedsMap<UseRoadTool> = false;
template <>
inline constexpr bool kNeedsMap<SetPlacementOwner> = false;
template <>
inline constexpr bool kNeedsMap<SetPlacementAngle> = false;
template <>
inline constexpr bool kNeedsMap<ShowPicker> = false;
template <>
inline constexpr bool kNeedsMap<CancelPlacement> = false;
template <>
inline constexpr bool kNeedsMap<ClearNote> = false;

template <>
inline constexpr bool kNeedsMap<ShowPolygonTriggers> = false;
template <>
inline constexpr bool kNeedsMap<UsePolygonTriggerTool> = false;
template <>
inline constexpr bool kNeedsMap<UseWaterTool> = false;
template <>
inline constexpr bool kNeedsMap<ChooseWaterToolMode> = false;
template <>
inline constexpr bool kNeedsMap<SetWaterToolHeight> = false;
template <>
inline constexpr bool kNeedsMap<UseHeightTool> = false;
template <>
inline constexpr bool kNeedsMap<SetHeightBrush> = false;
template <>
inline constexpr bool kNeedsMap<SetHeightStrength> = false;
template <>
inline constexpr bool kNeedsMap<SetHeightTarget> = false;
template <>
inline constexpr bool kNeedsMap<SetSmoothing> = false;
template <>
inline constexpr bool kNeedsMap<SetRampWidth> = false;
template <>
inline constexpr bool kNeedsMap<UseTextureTool> = false;
template <>
inline constexpr bool kNeedsMap<SetTexture> = false;
template <>
inline constexpr bool kNeedsMap<UsePassabilityTool> = false;
template <>
inline constexpr bool kNeedsMap<SetPassabilityMode> = false;
template <>
inline constexpr bool kNeedsMap<ShowPassability> = false;

// A tool variant needs a map by the alternative inside it.
template <class Edit>
inline bool needsMapOf(const Edit&) {
    return kNeedsMap<Edit>;
}
template <class... Alternatives>
inline bool needsMapOf(const std::variant<Alternatives...>& edit) {
    return std::visit([](const auto& inner) { return needsMapOf(inner); }, edit);
}

inline bool needsMap(const MapEdit& edit) {
    return std::visit([](const auto& alternative) { return needsMapOf(alternative); }, edit);
}

}  // namespace qor_editor::commands
