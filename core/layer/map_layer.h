#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/gamedata/catalog_records.h"
#include "core/gamedata/ini_scanner.h"
#include "core/gamedata/object_info.h"
#include "core/layer/layer_files.h"
#include "core/layer/layer_types.h"

namespace qor_editor {

class GameCatalog;
class GameFiles;

// The open map's own map.ini, map.str and trigger text, and what the game
// makes of them: the objects the map touches with map.ini applied, the
// command sets, buttons and weapons it defines, and notes on every fault the
// game would refuse or show wrongly. Nothing here throws for content.
//
// The lookups return pointers into the layer's own maps or the game's data;
// they are valid until the next refresh, setGame or load.
class MapLayer {
public:
    // What the layer needs of the open game; every part may be missing.
    struct Game {
        const GameFiles* gameFiles = nullptr;
        const GameCatalog* catalog = nullptr;
        // The game's object of a name (case ignored), or null.
        std::function<const ObjectInfo*(std::string_view)> findObject;
        const std::vector<ObjectInfo>* gameObjects = nullptr;  // catalogue order
    };

    Game game;
    LayerFiles files;
    LayerFiles savedFiles;
    bool hasIni = false;
    bool hasStrings = false;

    // Rebuilt from scratch by refresh.
    std::vector<LayerObject> objects;
    std::vector<LayerNote> notes;
    std::map<std::string, ObjectInfo> effectiveObjects;
    std::map<std::string, CommandSetInfo> commandSets;
    std::map<std::string, ButtonInfo> buttons;
    std::map<std::string, WeaponInfo> weapons;
    std::set<std::string> newCommandSets;
    std::set<std::string> newButtons;
    std::set<std::string> newWeapons;

    void setGame(Game access);
    void load(std::optional<std::string_view> iniText, std::optional<std::string_view> stringsText);
    // Both the current and the saved unit; no refresh.
    void loadTriggers(std::string_view text);
    void setTriggers(std::string_view text);
    void clear();
    // Keeps savedFiles, hasIni and hasStrings.
    void restore(const LayerFiles& unit);
    void refresh();

    // None means no such file is written.
    std::optional<std::string> iniText() const;
    std::optional<std::string> stringsText() const;
    bool empty() const;

    // Exact (case-sensitive) names.
    const LayerObject* find(std::string_view name) const;
    const ObjectInfo* effective(std::string_view name) const;
    // The layer's definition, else the game's (case ignored).
    const ObjectInfo* anyObject(std::string_view name) const;
    bool isGameObject(std::string_view name) const;
    const ButtonInfo* button(std::string_view name) const;
    const WeaponInfo* weapon(std::string_view name) const;
    const CommandSetInfo* commandSet(std::string_view name) const;
    // map.str first (case ignored), else the game's string table.
    const std::string* text(std::string_view label) const;

    // Calls fn for each line of the block opened at index, through its End.
    void walk(std::size_t index, const std::function<void(const ini::LineView&)>& fn) const;

    // Edits of the map's own text files; each gives an empty text when done,
    // else the refusal, and a refusal leaves the layer unchanged.
    std::string setString(std::string_view label, std::string_view text);
    std::string removeString(std::string_view label);
    // Takes any text: what the game cannot read becomes notes.
    std::string setIni(std::string_view text);

private:
    const ObjectInfo* gameObject(std::string_view name) const;
};

}  // namespace qor_editor
