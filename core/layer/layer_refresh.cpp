/*
 * Rebuilds what a MapLayer derives from its files: the definitions in map.ini laid over the
 * game's, the list of objects and the notes about problems. MapLayer::refresh empties the derived
 * members, then a Refresher reads the blocks from top to bottom, adds game objects touched only
 * through a command set, and resolves each listed object into text, slots and weapons. While
 * blocks are being read, the layer's maps hold just the definitions above the current one, which
 * is how order mistakes are found. The final pass sees the finished maps, so its checks ignore
 * order.
 */
#include <array>
#include <charconv>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/gamedata/game_catalogue.h"
#include "core/gamedata/ini_text.h"
#include "core/gamedata/object_field_reader.h"
#include "core/gamedata/object_values.h"
#include "core/layer/map_layer.h"

namespace qor_editor {

namespace {

using ini::equalsNoCase;

// Supplies the starting fields of a new Object block. An Object block for this name counts as the
// map's own, not as an override of a game object.
constexpr std::string_view kDefaultThing = "DefaultThingTemplate";
constexpr std::string_view kMapIni = "map.ini";
// Indexed like LayerObject::weapons: 0, 1 and 2.
constexpr std::array<std::string_view, 3> kSlotNames = {"PRIMARY", "SECONDARY", "TERTIARY"};

std::string number(std::int64_t value) {
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string str(std::string_view text) {
    return std::string(text);
}

// Module keys that raise an error when they open a block directly inside an object; one level
// deeper they are not tested.
bool isBareModule(std::string_view key) {
    return equalsNoCase(key, "Draw") || equalsNoCase(key, "Body") || equalsNoCase(key, "Behavior") ||
           equalsNoCase(key, "ClientUpdate") || equalsNoCase(key, "ClientBehavior");
}

bool buildsObject(std::string_view command) {
    return equalsNoCase(command, "UNIT_BUILD") || equalsNoCase(command, "DOZER_CONSTRUCT");
}

// The cast matters where char is signed: there the byte 0xC3 is negative and would not compare as
// 0x80 or above.
bool hasHighByte(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return true;
        }
    }
    return false;
}

// Gives a pointer into the map rather than a copy, and null for an absent name.
template <class Map>
const typename Map::mapped_type* entryOf(const Map& map, std::string_view name) {
    auto it = map.find(std::string(name));
    return it == map.end() ? nullptr : &it->second;
}

struct Listed {
    std::string name;
    LayerKind kind = LayerKind::copy;
    std::int32_t line = 0;
};

// The working state of one refresh: what the blocks above have named.
class Refresher {
public:
    explicit Refresher(MapLayer& layer) : layer_(layer) {}

    // The order is fixed: the second step needs all command sets and skips objects that already
    // have a definition, and the third resolves what the first two have listed.
    void run() {
        readIni();
        listCommandSetChanges();
        buildObjects();
    }

private:
    MapLayer& layer_;
    // Names that an Object block has set so far; a reskin of one of them further down gets a
    // warning.
    std::set<std::string> changedObjects_;
    std::vector<Listed> listed_;
    // Position in listed_ by name. An index stays valid when the vector grows, where a pointer to
    // an element might not.
    std::map<std::string, std::size_t> listedIndex_;

    // May be null, so its users test it before reading the game's weapons, strings, sets or
    // buttons.
    const GameCatalog* catalog() const { return layer_.game.catalog; }

    // An empty object name marks a note that belongs to map.ini as a whole, not to one object.
    void note(std::string object, NoteLevel level, std::string text) {
        layer_.notes.push_back(LayerNote{std::move(object), level, std::move(text)});
    }

    void list(const std::string& name, LayerKind kind, std::int32_t line) {
        if (listedIndex_.count(name) == 0) {
            listedIndex_.emplace(name, listed_.size());
            listed_.push_back(Listed{name, kind, line});
        }
    }

    const ObjectInfo* gameObject(std::string_view name) const {
        return layer_.game.findObject ? layer_.game.findObject(name) : nullptr;
    }

    // During the reading pass this covers the game's weapons and those defined higher up in
    // map.ini; a weapon defined further down is still unknown.
    bool knownWeapon(std::string_view name) const {
        return entryOf(layer_.weapons, name) != nullptr ||
               (catalog() != nullptr && entryOf(catalog()->weapons, name) != nullptr);
    }

    void readIni() {
        const std::vector<ini::Document::Line>& lines = layer_.files.ini.lines;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const ini::Document::Line& line = lines[i];
            // Inner lines are left to the block readers, which walk them from their opener.
            if (line.depth != 0) {
                continue;
            }
            std::int32_t lineNumber = static_cast<std::int32_t>(i + 1);
            if (line.kind == ini::kEndLine && line.recovered) {
                note("", NoteLevel::error,
                     "map.ini line " + number(lineNumber) +
                         ": End without a block; the game stops reading map.ini there");
            } else if (line.kind == ini::kOpenerLine) {
                // A block opened before the previous one was closed is noted and still read, so
                // later blocks can refer to what it defines.
                if (line.recovered) {
                    note("", NoteLevel::error,
                         "map.ini line " + number(lineNumber) + ": the block before it has no End");
                }
                readBlock(i, lineNumber);
            }
        }
    }

    void readBlock(std::size_t index, std::int32_t line) {
        const ini::Document& doc = layer_.files.ini;
        std::string type = str(doc.key(index));
        std::string_view value = doc.value(index);
        // For "ObjectReskin Tank2 Tank" the name is Tank2 and the source is Tank; in other blocks
        // the second word goes unused.
        std::string name = str(ini::firstWord(value));
        std::string source = str(ini::firstWord(ini::afterFirstWord(value)));
        // Only nameless object blocks stop here. A nameless button, set or weapon is read on under
        // the empty name, which the garbage collection skips.
        if ((type == "Object" || type == "ObjectReskin") && name.empty()) {
            note("", NoteLevel::error, "map.ini line " + number(line) + ": " + type + " without a name");
        } else if (type == "ObjectReskin") {
            readReskin(index, line, name, source);
        } else if (type == "Object") {
            readObject(index, line, name);
        } else if (type == "CommandButton") {
            readButton(index, line, name);
        } else if (type == "CommandSet") {
            readCommandSet(index, line, name);
        } else if (type == "Weapon") {
            // Types that are known but have no reader here fall through without a note.
            readWeapon(index, line, name);
        } else if (!ini::isBlockType(type)) {
            note("", NoteLevel::error,
                 "map.ini line " + number(line) + ": \"" + type +
                     "\" is not a block the game knows; it stops reading map.ini there");
        }
    }

    void readReskin(std::size_t index, std::int32_t line, const std::string& name,
                    const std::string& source) {
        const ObjectInfo* base = layer_.anyObject(source);
        if (base == nullptr) {
            note(name, NoteLevel::error,
                 "ObjectReskin " + name + " (line " + number(line) + "): there is no object " + source +
                     " before it; the game stops reading map.ini there");
            return;
        }
        if (changedObjects_.count(source) != 0) {
            note(name, NoteLevel::warning,
                 "ObjectReskin " + name + " (line " + number(line) + ") comes after a block that changes " +
                     source + "; the game then loses the reskin's own settings (put it first)");
        }
        // The reskin starts as a full copy of the source at this point, so blocks further down
        // that change the source do not reach it.
        ObjectInfo definition = *base;
        definition.kind = "ObjectReskin";
        definition.base = source;
        LayerKind kind = LayerKind::copy;
        if (name != kDefaultThing && layer_.game.findObject && gameObject(name) != nullptr) {
            kind = LayerKind::override;
        }
        readObjectLines(index, line, name, definition, kind);
    }

    void readObject(std::size_t index, std::int32_t line, const std::string& name) {
        const ObjectInfo* base = layer_.anyObject(name);
        ObjectInfo definition;
        LayerKind kind = LayerKind::map;
        // A name nobody has defined starts from the default template, or from an empty definition
        // if the game has none. Any other name builds on its existing definition.
        if (base == nullptr || name == kDefaultThing) {
            if (const ObjectInfo* blank = gameObject(kDefaultThing)) {
                definition = *blank;
            }
            definition.kind = "Object";
            definition.base.clear();
        } else {
            definition = *base;
            auto listed = listedIndex_.find(name);
            // Keeps the kind from the first listing: an Object block that adjusts an earlier copy
            // leaves it a copy. A known name not yet listed can only come from the game, hence
            // override.
            kind = listed != listedIndex_.end() ? listed_[listed->second].kind : LayerKind::override;
        }
        changedObjects_.insert(name);
        readObjectLines(index, line, name, definition, kind);
    }

    // Shared end of both object readers. It moves the definition into the layer, so the caller
    // must not use it afterwards.
    void readObjectLines(std::size_t index, std::int32_t line, const std::string& name,
                         ObjectInfo& definition, LayerKind kind) {
        definition.name = name;
        definition.source = Source{str(kMapIni), line};
        ObjectFieldReader reader(definition, true);
        layer_.walk(index, [&](const ini::LineView& view) {
            reader.line(view);
            if (view.kind == ini::kOpenerLine && view.depth == 1 && isBareModule(view.key)) {
                note(name, NoteLevel::error,
                     name + ": the module on line " + number(view.line) +
                         " is not inside AddModule or ReplaceModule; the game refuses that in map.ini");
            } else if (view.kind == ini::kFieldLine && view.depth == 2 && equalsNoCase(view.key, "Weapon")) {
                // The value holds the slot first and the weapon second: "PRIMARY TankGun" gives
                // TankGun. A missing weapon or None is accepted as an empty slot.
                std::string_view weapon = ini::firstWord(ini::afterFirstWord(view.value));
                if (!weapon.empty() && !equalsNoCase(weapon, "None") && !knownWeapon(weapon)) {
                    note(name, NoteLevel::error,
                         name + ": no weapon " + str(weapon) + " (line " + number(view.line) + ")");
                }
            }
        });
        layer_.effectiveObjects[name] = std::move(definition);
        list(name, kind, line);
    }

    // A known button is copied and then changed by the block's lines. An unknown one also enters
    // newButtons, which makes it a candidate for garbage collection.
    void readButton(std::size_t index, std::int32_t line, const std::string& name) {
        ButtonInfo definition;
        if (const ButtonInfo* base = layer_.button(name)) {
            definition = *base;
        } else {
            layer_.newButtons.insert(name);
        }
        definition.name = name;
        definition.source = Source{str(kMapIni), line};
        layer_.walk(index, [&](const ini::LineView& view) { readButtonLine(definition, view); });
        // Tested after the whole block is read, because the command and the object may come in
        // either order.
        if (buildsObject(definition.command) && !definition.object.empty() &&
            layer_.anyObject(definition.object) == nullptr) {
            note("", NoteLevel::error,
                 "CommandButton " + name + " builds " + definition.object +
                     ", which is not defined before it (line " + number(line) + ")");
        }
        layer_.buttons[name] = std::move(definition);
    }

    void readCommandSet(std::size_t index, std::int32_t line, const std::string& name) {
        CommandSetInfo definition;
        if (const CommandSetInfo* base = layer_.commandSet(name)) {
            definition = *base;
        } else {
            layer_.newCommandSets.insert(name);
        }
        definition.name = name;
        definition.source = Source{str(kMapIni), line};
        layer_.walk(index, [&](const ini::LineView& view) {
            readCommandSetLine(definition, view);
            // The button must be known by now, from the game or from a block higher up; one
            // defined below this set is reported.
            if (view.kind == ini::kFieldLine && view.depth == 1) {
                std::string_view button = ini::firstWord(view.value);
                if (layer_.button(button) == nullptr) {
                    note("", NoteLevel::error,
                         "CommandSet " + name + ": no CommandButton " + str(button) + " before line " +
                             number(view.line) + "; the game stops reading map.ini there");
                }
            }
        });
        layer_.commandSets[name] = std::move(definition);
    }

    // The map's own earlier version comes before the game's, so a second Weapon block for a name
    // adds to the first instead of starting over from the game's values.
    void readWeapon(std::size_t index, std::int32_t line, const std::string& name) {
        WeaponInfo definition;
        if (const WeaponInfo* own = entryOf(layer_.weapons, name)) {
            definition = *own;
        } else if (const WeaponInfo* game = catalog() ? entryOf(catalog()->weapons, name) : nullptr) {
            definition = *game;
        } else {
            layer_.newWeapons.insert(name);
        }
        definition.name = name;
        definition.source = Source{str(kMapIni), line};
        layer_.walk(index, [&](const ini::LineView& view) { readWeaponLine(definition, view); });
        layer_.weapons[name] = std::move(definition);
    }

    // Game objects the map changes only by redefining their command set.
    void listCommandSetChanges() {
        // Without the list of game objects there is nothing to search, and only objects with
        // blocks get listed.
        if (layer_.game.gameObjects == nullptr) {
            return;
        }
        // If the map changes a set that two game objects share and neither has a block, both are
        // listed. Sets new to the map are passed over, since they change nothing the game had.
        for (const ObjectInfo& object : *layer_.game.gameObjects) {
            if (object.name == kDefaultThing || object.commandSet.empty() ||
                layer_.commandSets.count(object.commandSet) == 0 ||
                layer_.newCommandSets.count(object.commandSet) != 0 ||
                layer_.effectiveObjects.count(object.name) != 0) {
                continue;
            }
            // The game's definition is stored unchanged, because buildObjects takes its data from
            // effectiveObjects.
            layer_.effectiveObjects[object.name] = object;
            list(object.name, LayerKind::override, 0);
        }
    }

    void buildObjects() {
        for (const Listed& entry : listed_) {
            LayerObject object;
            object.name = entry.name;
            object.kind = entry.kind;
            object.line = entry.line;
            // Each listed name was stored before it was listed, so the lookup creates no blank
            // entry. It yields the latest definition, even though kind and line come from the
            // first block.
            object.info = layer_.effectiveObjects[entry.name];
            const ObjectInfo& info = object.info;

            bool textFromMap = false;
            if (!info.displayName.empty()) {
                // The map's text wins over the game's; if neither has the label, the display text
                // keeps its default.
                if (const std::string* own = layer_.files.strings.find(info.displayName)) {
                    object.displayText = *own;
                    textFromMap = true;
                } else if (const std::string* game =
                               catalog() ? catalog()->strings.find(info.displayName) : nullptr) {
                    object.displayText = *game;
                }
            }

            const CommandSetInfo* set = nullptr;
            if (!info.commandSet.empty()) {
                set = layer_.commandSet(info.commandSet);
                if (set != nullptr) {
                    object.slots = set->slots;
                    // New sets are in commandSets as well, so this test has to come first; the
                    // other way round they would be marked as overrides. A set in neither keeps
                    // the default setLayer.
                    if (layer_.newCommandSets.count(info.commandSet) != 0) {
                        object.setLayer = SetLayer::map;
                    } else if (layer_.commandSets.count(info.commandSet) != 0) {
                        object.setLayer = SetLayer::override;
                    }
                } else {
                    note(object.name, NoteLevel::error, object.name + ": no CommandSet " + info.commandSet);
                }
            }

            if (info.weapons) {
                for (std::size_t i = 0; i < 3; ++i) {
                    LayerObject::Weapon& weapon = object.weapons[i];
                    weapon.name = (*info.weapons)[i];
                    if (weapon.name.empty()) {
                        continue;
                    }
                    // The map's version of a weapon hides the game's and sets fromMap. A weapon
                    // found in neither keeps its name and the default damage.
                    if (const WeaponInfo* own = entryOf(layer_.weapons, weapon.name)) {
                        weapon.damage = own->primaryDamage;
                        weapon.fromMap = true;
                    } else if (const WeaponInfo* game =
                                   catalog() ? entryOf(catalog()->weapons, weapon.name) : nullptr) {
                        weapon.damage = game->primaryDamage;
                    }
                }
            }

            // Runs after the weapons are filled in, because checkSlots looks for empty weapon
            // slots.
            if (set != nullptr) {
                checkSlots(object);
            }

            if (textFromMap && hasHighByte(object.displayText) && !layer_.files.strings.isUtf8()) {
                note(object.name, NoteLevel::warning,
                     object.name + ": the game shows map.str text as Latin-1; other letters come out wrong");
            }
            // info refers into object, so nothing may read it after this move.
            layer_.objects.push_back(std::move(object));
        }
    }

    void checkSlots(const LayerObject& object) {
        const CommandSetInfo* compared = nullptr;
        // For a set the game also has, its version is the yardstick: slots that still match it are
        // skipped, and only the map's changes are reported. A set new to the map has all its
        // filled slots checked.
        if (object.setLayer != SetLayer::map && catalog() != nullptr) {
            compared = entryOf(catalog()->commandSets, object.info.commandSet);
        }
        for (std::size_t i = 0; i < object.slots.size(); ++i) {
            const std::string& name = object.slots[i];
            if (name.empty() || (compared != nullptr && compared->slots[i] == name)) {
                continue;
            }
            std::string slot = number(static_cast<std::int64_t>(i + 1));
            // All blocks have been read by now, so a button defined below its set is found here,
            // although the reading pass noted its position.
            const ButtonInfo* button = entryOf(layer_.buttons, name);
            if (button == nullptr && catalog() != nullptr) {
                button = entryOf(catalog()->buttons, name);
            }
            if (button == nullptr) {
                note(object.name, NoteLevel::error,
                     object.name + ": slot " + slot + " has no CommandButton " + name);
                continue;
            }
            // The index counts from 0, so slot 15 is the first to get this warning.
            if (i >= 14) {
                note(object.name, NoteLevel::warning,
                     object.name + ": slot " + slot + " (" + name +
                         ") is not shown; the control bar has 14 buttons");
            }
            if (equalsNoCase(button->command, "FIRE_WEAPON")) {
                // A button without a weapon slot counts as PRIMARY. If the word resolves to 1 and
                // weapons[1] has no name, the warning speaks of the SECONDARY weapon.
                std::string_view word = button->weaponSlot.empty() ? std::string_view("PRIMARY")
                                                                   : std::string_view(button->weaponSlot);
                std::optional<std::int32_t> index = weaponSlotIndex(word);
                // The range test keeps the index inside both the weapons and kSlotNames.
                if (index && *index >= 0 && *index <= 2 &&
                    object.weapons[static_cast<std::size_t>(*index)].name.empty()) {
                    note(object.name, NoteLevel::warning,
                         object.name + ": " + name + " fires its " +
                             str(kSlotNames[static_cast<std::size_t>(*index)]) +
                             " weapon, which its WeaponSet (Conditions = None) does not have");
                }
            }
            if (buildsObject(button->command) && !button->object.empty() &&
                layer_.anyObject(button->object) == nullptr) {
                note(object.name, NoteLevel::error,
                     object.name + ": " + name + " builds " + button->object + ", which does not exist");
            }
        }
    }
};

}  // namespace

// Leaves files untouched and throws away everything derived from them. Pointers into these
// members, such as a LayerObject from find, must not be used after the call, and a loop over one
// of the sets has to stop.
void MapLayer::refresh() {
    objects.clear();
    notes.clear();
    effectiveObjects.clear();
    commandSets.clear();
    buttons.clear();
    weapons.clear();
    newCommandSets.clear();
    newButtons.clear();
    newWeapons.clear();
    Refresher(*this).run();
}

}  // namespace qor_editor
