#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor_editor {

// Where a game definition block stands: normalized path and the line (from 1)
// of its opening line.
struct Source {
    std::string file;
    std::int32_t line = 0;

    bool operator==(const Source&) const = default;
};

// A further model drawn with an object (a later Draw module).
struct ModelPiece {
    std::string model;
    std::string hiddenSubObjects;  // words separated by one space
    std::array<float, 3> offset{0.0f, 0.0f, 0.0f};
    float scale = 1.0f;

    bool operator==(const ModelPiece&) const = default;
};

// The part of one Object, ObjectReskin or ChildObject definition the editor
// uses. Strings are empty and optionals absent when the definition does not
// give them.
struct ObjectInfo {
    std::string name;
    std::string kind;  // "Object", "ObjectReskin" or "ChildObject"
    std::string base;
    std::string side;
    std::string kindOf;  // words separated by one space
    std::string buildable;
    std::string editorSorting;
    std::string displayName;
    std::string model;
    std::string muzzleFlashes;
    std::string hiddenSubObjects;
    std::optional<std::array<float, 3>> offset;
    std::vector<ModelPiece> pieces;
    std::string commandSet;
    std::string buttonImage;
    std::optional<std::int32_t> buildCost;
    std::optional<float> buildTime;
    std::optional<float> scale;
    std::optional<std::array<float, 3>> colorTint;
    std::optional<float> maxHealth;
    std::optional<std::string> armor;
    std::optional<std::array<std::string, 3>> weapons;  // primary, secondary, tertiary
    std::optional<std::int32_t> depositAmount;
    Source source;

    bool operator==(const ObjectInfo&) const = default;
};

struct ObjectParseResult {
    std::vector<ObjectInfo> objects;  // file order
    std::vector<std::string> errors;  // "path:line: message"
};

// Splits one object INI file into definitions. Never throws for bad text:
// each structural problem becomes one error line and a definition without
// its End is dropped.
ObjectParseResult parseObjects(std::string_view text, std::string_view path);

// Copies into info the fields it does not set from base.
void inheritFields(ObjectInfo& info, const ObjectInfo& base);

// Fills the unset fields of every object naming a base, nearest ancestor
// first, at most 16 steps (so a cycle ends).
void resolveInheritance(std::vector<ObjectInfo>& objects);

}  // namespace qor_editor
