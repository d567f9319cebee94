/*
 * Defines the requests that can be made of polygon triggers, one plain record for each, and the
 * outcome that reports back. The records are gathered in one variant, so a request is told apart
 * by its type or its index and not by a field. They hold values only and check nothing themselves:
 * ranges and names must be judged before a record is built or when it is carried out.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/terrain/tool_states.h"

namespace qor_editor {

struct CreatePolygonTrigger {
    std::string name;  // empty: the editor picks a free one
    std::vector<PolygonPoint> points;
    bool operator==(const CreatePolygonTrigger&) const = default;
};

struct SetPolygonTriggerPoints {
    int32_t id = 0;
    std::vector<PolygonPoint> points;
    bool operator==(const SetPolygonTriggerPoints&) const = default;
};

// Has the same fields as the insert record; only the type says whether a point is moved or added.
struct MovePolygonTriggerPoint {
    int32_t id = 0;
    // Counts from 0; the command parser refuses negative values but cannot know the number of
    // points.
    int32_t index = 0;
    PolygonPoint point;
    bool operator==(const MovePolygonTriggerPoint&) const = default;
};

struct InsertPolygonTriggerPoint {
    int32_t id = 0;
    int32_t index = 0;
    PolygonPoint point;
    bool operator==(const InsertPolygonTriggerPoint&) const = default;
};

struct DeletePolygonTriggerPoint {
    int32_t id = 0;
    int32_t index = 0;
    bool operator==(const DeletePolygonTriggerPoint&) const = default;
};

struct MovePolygonTrigger {
    int32_t id = 0;
    // An offset in x and y, not a new position.
    float dx = 0;
    float dy = 0;
    bool operator==(const MovePolygonTrigger&) const = default;
};

struct RenamePolygonTrigger {
    int32_t id = 0;
    std::string name;
    bool operator==(const RenamePolygonTrigger&) const = default;
};

struct DeletePolygonTrigger {
    int32_t id = 0;
    bool operator==(const DeletePolygonTrigger&) const = default;
};

// "polygon.select" alone gives no id and -1; "polygon.select 5" gives 5 and -1; "polygon.select 5
// 2" gives 5 and 2.
struct SelectPolygonTrigger {
    std::optional<int32_t> id;  // none selects nothing
    int32_t point = -1;         // -1: the whole polygon trigger
    bool operator==(const SelectPolygonTrigger&) const = default;
};

struct ShowPolygonTriggers {
    bool shown = false;
    bool operator==(const ShowPolygonTriggers&) const = default;
};

// Carries no data, so two of these always compare equal.
struct ClosePolygonTrigger {
    bool operator==(const ClosePolygonTrigger&) const = default;
};

struct UsePolygonTriggerTool {
    bool operator==(const UsePolygonTriggerTool&) const = default;
};

// The index is the record's place; keep the order.
using PolygonTriggerCommand =
    std::variant<CreatePolygonTrigger, SetPolygonTriggerPoints, MovePolygonTriggerPoint, InsertPolygonTriggerPoint,
                 DeletePolygonTriggerPoint, MovePolygonTrigger, RenamePolygonTrigger, DeletePolygonTrigger,
                 SelectPolygonTrigger, ShowPolygonTriggers, ClosePolygonTrigger, UsePolygonTriggerTool>;

// What a polygon-trigger or water operation did; a non-empty note, or any
// refusal, becomes the editor's note.
struct PolygonTriggerOutcome {
    bool changed = false;
    std::string note;
    bool error = false;  // the note is a refusal
    bool operator==(const PolygonTriggerOutcome&) const = default;
};

}  // namespace qor_editor
