#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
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

    // Block helpers of the object edits. None refreshes except done and
    // setIni; the edit that calls them refreshes once at its end.
    std::string checkNewName(std::string_view name) const;
    // The edit block, else the last ObjectReskin block of the name.
    std::optional<std::size_t> findObjectBlock(std::string_view name) const;
    // Category 0 other keys, 1 ObjectReskin, 2 Object, 3 CommandButton,
    // 4 CommandSet; returns the index of the new opening line.
    std::size_t insertBlock(int category, std::vector<std::string> lines);
    // The last Object block of the name, made when missing.
    std::size_t ensureEditBlock(std::string_view name);
    // map.ini's block, else the game's CommandSet, CommandButton or Weapon.
    std::vector<std::string> blockLines(std::string_view type, std::string_view name) const;
    std::vector<std::string> definitionChildren(std::string_view object, std::string_view keyword,
                                                int depth) const;
    std::optional<std::vector<std::string>> definitionBody(std::string_view object, int depth) const;
    std::vector<std::vector<std::string>> definitionPowerModules(std::string_view object,
                                                                 std::string_view power, int depth) const;
    std::string done();
    // The object's unconditioned keyword block (WeaponSet, ArmorSet) inside
    // its edit block, copied from the definition or made when missing.
    std::size_t ensureSets(std::string_view object, std::string_view keyword);
    void setSlotField(std::size_t setLine, std::string_view key, std::string_view slotWord,
                      std::string_view rest);

    // Which objects the map has of its own.
    std::string copy(std::string_view source, std::string_view name);
    std::string override(std::string_view name);
    std::string remove(std::string_view name);
    std::string revert(std::string_view name);
    // Drops map-made buttons, weapons and sets nothing names any more, and
    // empty command sets, one block per pass.
    void collectGarbage();

    // One property of an object for this map only.
    std::string setDisplayName(std::string_view object, std::string_view text);
    std::string setScale(std::string_view object, float scale);
    std::string setTint(std::string_view object, float red, float green, float blue);
    std::string setBuildCost(std::string_view object, std::int32_t cost);
    std::string setBuildTime(std::string_view object, float seconds);
    std::string setMaxHealth(std::string_view object, float health);
    std::string setArmor(std::string_view object, std::string_view armor);
    std::string setWeaponDamage(std::string_view object, std::int32_t slot, float damage);

    // Which command buttons an object shows, through the map's own command
    // sets. Slots are numbered 1 to 18; an edit that picks a slot itself only
    // takes 1 to 14, the control bar.
    static std::int32_t firstFreeSlot(const std::array<std::string, 18>& slots, std::int32_t count);
    std::array<std::string, 18> currentSlots(std::string_view object) const;
    std::string setSlots(std::string_view object, const std::array<std::string, 18>& slots);
    std::string setButton(std::string_view object, std::int32_t slot, std::string_view button);
    std::string swapButtons(std::string_view object, std::int32_t slot, std::int32_t other);
    std::string checkFreeSlot(std::string_view object, std::array<std::string, 18>& slots) const;
    std::string addButton(std::string_view object, std::string_view button);
    std::string train(std::string_view object, std::string_view unit);
    std::string addBuildButton(std::string_view object, std::string_view unit, std::int32_t slot);
    // The ability behind a button of the source, and the button.
    std::string copyAbility(std::string_view object, std::string_view source, std::string_view button,
                            std::int32_t slot);

    // The button and portrait pictures, drawn from the object's models.
    std::string setCameo(std::string_view object, float yaw, float pitch, float zoom,
                         std::string_view background);

private:
    const ObjectInfo* gameObject(std::string_view name) const;
    bool collectOnce();
};

}  // namespace qor_editor
