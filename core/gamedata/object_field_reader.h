#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/gamedata/ini_scanner.h"
#include "core/gamedata/object_info.h"

namespace qor_editor {

// The reading state of one object block: fed the block's classified lines
// between its opening line and its End, it fills the target ObjectInfo.
struct ObjectFieldReader {
    explicit ObjectFieldReader(ObjectInfo& info, bool overridesBase = false)
        : target(&info), overrides(overridesBase) {}

    ObjectInfo* target;  // not owned
    // Set when the block changes an existing definition (the map's own
    // objects): the first Draw module then replaces the drawn model.
    bool overrides = false;
    std::vector<std::string> modules;  // keywords of the blocks open inside the object
    bool modelFromDefaultState = false;
    bool extraDrawsArePieces = false;
    bool drawCleared = false;
    std::optional<ModelPiece> piece;
    bool pieceHasOffset = false;
    bool pieceModelFromDefaultState = false;
    bool weaponSetSeen = false;
    bool armorSetSeen = false;
    bool inDepositModule = false;
    bool defaultSet = true;
    std::array<std::string, 3> setWeapons;
    std::string setArmor;

    void line(const ini::LineView& view);

    // The keyword of the module being read: the first open block, or the
    // second when the first is a module wrapper such as AddModule.
    std::optional<std::string_view> module() const;

    void readPieceLine(std::string_view key, std::string_view value, std::size_t moduleDepth);

private:
    void open(std::string_view key, std::string_view value);
    void field(std::string_view key, std::string_view value);
    void close();
    void drawField(std::string_view key, std::string_view value, std::size_t moduleDepth);
    bool inDefaultConditionState() const;
};

}  // namespace qor_editor
