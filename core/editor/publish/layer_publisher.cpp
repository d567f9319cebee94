/*
 * Turns a map's layer over the game data into store rows and keeps them current. publish rewrites
 * the rows of each object, command set and button that the layer holds now or held at the last
 * publish, so a name that left the layer falls back to the game's own row or vanishes. The
 * publisher keeps those names between calls, and rolledBackTo adds those of another one. baseRow
 * fills an object's row from its definition, then mapChanges marks what differs from the object it
 * is measured against. The layer row and the raised serial come last, after the tables they
 * announce.
 */
#include "core/editor/publish/layer_publisher.h"

#include <charconv>
#include <cstdint>

#include "core/gamedata/game_catalogue.h"
#include "core/layer/layer_types.h"

namespace qor_editor {

namespace {

constexpr std::array<std::string_view, 3> kSlotNames = {"PRIMARY", "SECONDARY", "TERTIARY"};

std::string decimal(std::int64_t value) {
    // 24 characters hold any int64_t, whose longest text has 20 with its sign, so to_chars cannot
    // run out of room. It writes no terminating zero, hence the end pointer.
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

void addWord(std::string& list, std::string_view word) {
    if (!list.empty()) {
        list += ' ';
    }
    list += word;
}

std::set<std::string> unionOf(const std::set<std::string>& a, const std::set<std::string>& b) {
    std::set<std::string> all = a;
    all.insert(b.begin(), b.end());
    return all;
}

const std::array<std::string, 18>& emptySlots() {
    static const std::array<std::string, 18> none{};
    return none;
}

// The layer text of a set or button that map.ini defined at some time.
std::string layerTextOf(bool inMap, bool inGame) {
    // Happens for a name that only the last publish knew: map.ini no longer defines it, so what is
    // left is the game's.
    if (!inMap) {
        return "game";
    }
    return inGame ? "override" : "map";
}

}  // namespace

const ObjectInfo* LayerPublisher::findGameObject(const MapLayer& layer, std::string_view name) {
    return layer.game.findObject ? layer.game.findObject(name) : nullptr;
}

const CommandSetInfo* LayerPublisher::effectiveSet(const MapLayer& layer, std::string_view name) {
    return name.empty() ? nullptr : layer.commandSet(name);
}

// Gives what an object is measured against: an override against the game's object of the same
// name, a copy against the object it names as its base. For other layer texts, and where the
// lookup fails, it is null and mapChanges treats the object as new.
const ObjectInfo* LayerPublisher::baseOf(const MapLayer& layer, const ObjectInfo& info,
                                         std::string_view layerText) {
    if (layerText == "override") {
        return findGameObject(layer, info.name);
    }
    if (layerText == "copy") {
        return info.base.empty() ? nullptr : layer.anyObject(info.base);
    }
    return nullptr;
}

const std::array<std::string, 18>* LayerPublisher::baseSlots(const MapLayer& layer, const ObjectInfo& info,
                                                             std::string_view layerText) {
    const ObjectInfo* base = baseOf(layer, info, layerText);
    if (base == nullptr) {
        return nullptr;
    }
    if (layerText == "override") {
        // An override is compared with what the game alone shows.
        if (layer.game.catalog == nullptr) {
            return nullptr;
        }
        // Looked up in the game's catalogue directly, as layer.commandSet could return the set as
        // map.ini changed it and hide the change.
        auto found = layer.game.catalog->commandSets.find(base->commandSet);
        return found == layer.game.catalog->commandSets.end() ? nullptr : &found->second.slots;
    }
    const CommandSetInfo* set = effectiveSet(layer, base->commandSet);
    return set ? &set->slots : nullptr;
}

// Writes the two lists of what the map changed, parted by spaces: map_changed by field,
// changed_slots by slot number. An empty layer text marks a plain game object, and both lists stay
// as they were. Needs row.display_text filled in, so baseRow has to come first.
void LayerPublisher::mapChanges(const MapLayer& layer, const ObjectInfo& info, std::string_view layerText,
                                ObjectRow& row) {
    if (layerText.empty()) {
        return;
    }
    const ObjectInfo* base = baseOf(layer, info, layerText);
    std::string changed;
    if (base == nullptr) {
        // Nothing to compare with, so each field counts as changed; the words and their order are
        // those of the branch below, and a field added there belongs here too.
        changed = "display_name scale tint build_cost build_time max_health armor";
    } else {
        const std::string* baseText = layer.text(base->displayName);
        if ((baseText ? *baseText : std::string()) != row.display_text) {
            addWord(changed, "display_name");
        }
        // A field that was not given counts as its default, so writing a scale of 1.0 over none is
        // no change, while 1.5 is. The defaults have to stay equal to those in baseRow, or the
        // marks would not fit the values shown.
        if (base->scale.value_or(1.0f) != info.scale.value_or(1.0f)) {
            addWord(changed, "scale");
        }
        const std::array<float, 3> white{1.0f, 1.0f, 1.0f};
        if (base->colorTint.value_or(white) != info.colorTint.value_or(white)) {
            addWord(changed, "tint");
        }
        if (base->buildCost.value_or(0) != info.buildCost.value_or(0)) {
            addWord(changed, "build_cost");
        }
        if (base->buildTime.value_or(1.0f) != info.buildTime.value_or(1.0f)) {
            addWord(changed, "build_time");
        }
        if (base->maxHealth.value_or(0.0f) != info.maxHealth.value_or(0.0f)) {
            addWord(changed, "max_health");
        }
        if (base->armor != info.armor) {
            addWord(changed, "armor");
        }
    }

    const CommandSetInfo* own = effectiveSet(layer, info.commandSet);
    const std::array<std::string, 18>& slots = own ? own->slots : emptySlots();
    std::string changedSlots;
    if (base != nullptr) {
        const std::array<std::string, 18>* theirs = baseSlots(layer, info, layerText);
        const std::array<std::string, 18>& baseSlotNames = theirs ? *theirs : emptySlots();
        // Slots are compared by place and numbered from 1; a button taken out of slot 3 counts as
        // well, as a name against an empty one, and gives "3".
        for (std::size_t i = 0; i < 18; ++i) {
            if (slots[i] != baseSlotNames[i]) {
                addWord(changedSlots, decimal(static_cast<std::int64_t>(i) + 1));
            }
        }
    } else {
        for (std::size_t i = 0; i < 18; ++i) {
            if (!slots[i].empty()) {
                addWord(changedSlots, decimal(static_cast<std::int64_t>(i) + 1));
            }
        }
    }
    // Given a base, the slots decide, not the name of the set: a different set with the same
    // buttons in the same places is no change.
    if (base == nullptr || !changedSlots.empty()) {
        addWord(changed, "command_set");
    }
    row.map_changed = std::move(changed);
    row.changed_slots = std::move(changedSlots);
}

ObjectRow LayerPublisher::baseRow(const ObjectInfo& info, std::string_view layerText, std::string_view displayText,
                                  const std::function<const WeaponInfo*(const std::string&)>& weapon) {
    ObjectRow row;
    row.name = info.name;
    row.definition = info.kind;
    row.parent = info.base;
    row.side = info.side;
    row.kind_of = info.kindOf;
    row.buildable = info.buildable;
    row.editor_sorting = info.editorSorting;
    row.display_name = info.displayName;
    row.model = info.model;
    row.muzzle_flashes = info.muzzleFlashes;
    row.hidden_sub_objects = info.hiddenSubObjects;
    row.source_file = info.source.file;
    row.line = info.source.line;
    row.layer = std::string(layerText);
    row.display_text = std::string(displayText);
    row.command_set = info.commandSet;
    row.build_cost = info.buildCost.value_or(0);
    row.build_time = info.buildTime.value_or(1.0f);
    row.scale = info.scale.value_or(1.0f);
    const std::array<float, 3> tint = info.colorTint.value_or(std::array<float, 3>{1.0f, 1.0f, 1.0f});
    row.tint_r = tint[0];
    row.tint_g = tint[1];
    row.tint_b = tint[2];
    row.max_health = info.maxHealth.value_or(0.0f);
    row.armor = info.armor.value_or("");

    const std::array<std::string, 3> weapons = info.weapons.value_or(std::array<std::string, 3>{});
    // -1 stands for no known damage, be it an empty slot, an unknown weapon or one without a
    // damage value, so that a true 0 can be told from it.
    std::array<double, 3> damages{-1.0, -1.0, -1.0};
    for (std::size_t slot = 0; slot < 3; ++slot) {
        if (weapons[slot].empty()) {
            continue;
        }
        const WeaponInfo* found = weapon(weapons[slot]);
        if (found != nullptr && found->primaryDamage) {
            damages[slot] = *found->primaryDamage;
        }
    }
    row.weapon_primary = weapons[0];
    row.weapon_secondary = weapons[1];
    row.weapon_tertiary = weapons[2];
    row.damage_primary = damages[0];
    row.damage_secondary = damages[1];
    row.damage_tertiary = damages[2];
    return row;
}

ObjectRow LayerPublisher::objectRow(const MapLayer& layer, const ObjectInfo& info, std::string_view layerText,
                                    std::string_view displayText) {
    // map.ini's weapon first, then the game's.
    ObjectRow row = baseRow(info, layerText, displayText,
                            [&](const std::string& name) { return layer.weapon(name); });
    mapChanges(layer, info, layerText, row);
    return row;
}

// Adds the names another publisher has written to this one's, so that the next publish rewrites or
// removes their rows too. Clearing wasEmpty_ makes that publish write the layer row even if the
// layer is empty.
void LayerPublisher::rolledBackTo(const LayerPublisher& earlier) {
    objects_.insert(earlier.objects_.begin(), earlier.objects_.end());
    commandSets_.insert(earlier.commandSets_.begin(), earlier.commandSets_.end());
    buttons_.insert(earlier.buttons_.begin(), earlier.buttons_.end());
    wasEmpty_ = false;
}

LayerPublisher::Outcome LayerPublisher::publish(StoreState& state, const MapLayer& layer,
                                                std::string_view message) {
    Storage& store = state.storage();
    const GameCatalog* catalog = layer.game.catalog;

    // 1. Objects.
    std::set<std::string> nowObjects;
    for (const LayerObject& object : layer.objects) {
        nowObjects.insert(object.name);
    }
    // With A and B in the last publish and B and C now, all three are rewritten: A goes back to
    // the game's own row, or has none if the game does not know it.
    const std::set<std::string> allObjects = unionOf(nowObjects, objects_);
    for (const std::string& name : allObjects) {
        store.removeAll<ObjectRow>(sql::eq("name", sql::Value(name)));
        if (const LayerObject* object = layer.find(name)) {
            store.insert(objectRow(layer, object->info, layerKindName(object->kind), object->displayText));
        } else if (const ObjectInfo* game = findGameObject(layer, name)) {
            // The game's own text for the label, without the map's strings. The empty layer text
            // makes mapChanges leave both lists alone.
            const std::string* text = catalog ? catalog->strings.find(game->displayName) : nullptr;
            store.insert(objectRow(layer, *game, "", text ? *text : std::string()));
        }
    }
    objects_ = nowObjects;

    // 2. Command sets.
    std::set<std::string> nowSets;
    for (const auto& [name, set] : layer.commandSets) {
        nowSets.insert(name);
    }
    const std::set<std::string> allSets = unionOf(nowSets, commandSets_);
    for (const std::string& name : allSets) {
        store.removeAll<CommandSetSlotRow>(sql::eq("set_name", sql::Value(name)));
        const CommandSetInfo* set = layer.commandSet(name);
        if (set == nullptr) {
            continue;
        }
        const bool inGame = catalog != nullptr && catalog->commandSets.count(name) > 0;
        const std::string layerText = layerTextOf(nowSets.count(name) > 0, inGame);
        for (std::size_t i = 0; i < 18; ++i) {
            if (!set->slots[i].empty()) {
                store.insert(CommandSetSlotRow{0, name, static_cast<std::int32_t>(i + 1), set->slots[i], layerText});
            }
        }
    }
    commandSets_ = nowSets;

    // 3. Buttons.
    std::set<std::string> nowButtons;
    for (const auto& [name, button] : layer.buttons) {
        nowButtons.insert(name);
    }
    const std::set<std::string> allButtons = unionOf(nowButtons, buttons_);
    for (const std::string& name : allButtons) {
        store.removeAll<CommandButtonRow>(sql::eq("name", sql::Value(name)));
        const ButtonInfo* button = layer.button(name);
        if (button == nullptr) {
            continue;
        }
        const bool inGame = catalog != nullptr && catalog->buttons.count(name) > 0;
        const std::string* text = layer.text(button->textLabel);
        store.insert(CommandButtonRow{0, name, button->command, button->object, button->weaponSlot,
                                      button->specialPower, button->textLabel, text ? *text : std::string(),
                                      button->buttonImage, layerTextOf(nowButtons.count(name) > 0, inGame)});
    }
    buttons_ = nowButtons;

    // 4. Weapons of the layer's objects.
    store.removeAll<LayerWeaponRow>();
    for (const LayerObject& object : layer.objects) {
        for (std::size_t slot = 0; slot < 3; ++slot) {
            const LayerObject::Weapon& weapon = object.weapons[slot];
            if (weapon.name.empty()) {
                continue;
            }
            // A damage that is not known is stored as 0 with the flag beside it false, so the
            // flag, not the number, tells it from a true 0.
            store.insert(LayerWeaponRow{0, object.name, std::string(kSlotNames[slot]), weapon.name,
                                        weapon.damage.value_or(0.0f), weapon.damage.has_value(), weapon.fromMap});
        }
    }

    // 5. Notes.
    store.removeAll<LayerNoteRow>();
    std::int32_t errors = 0;
    std::int32_t warnings = 0;
    for (const LayerNote& note : layer.notes) {
        store.insert(LayerNoteRow{0, note.object, std::string(noteLevelName(note.level)), note.text});
        if (note.level == NoteLevel::error) {
            ++errors;
        } else {
            ++warnings;
        }
    }

    // 6. An empty layer that was empty before and touched nothing writes no row.
    const bool emptyNow = layer.empty() && layer.notes.empty();
    // Reads wasEmpty_ before it takes the new state below. The other way round, a publish that
    // clears a layer of nothing but notes would be skipped, and the layer row would keep the old
    // counts.
    const bool skip = allObjects.empty() && allSets.empty() && allButtons.empty() && layer.notes.empty() &&
                      wasEmpty_ && layer.empty() && message.empty();
    wasEmpty_ = emptyNow;

    Outcome outcome;
    if (skip) {
        // No revision is taken and no serial raised, so readers are not sent to read again.
        return outcome;
    }
    // 7. The row, then the signal to read the object tables again.
    LayerRow row;
    row.revision = state.takeRevision();
    row.object_count = static_cast<std::int32_t>(layer.objects.size());
    row.error_count = errors;
    row.warning_count = warnings;
    // The triggers travel in the same unit but are the map's, told by the map row.
    row.edited = !layer.files.sameLayerTexts(layer.savedFiles);
    row.ini_text = layer.iniText().value_or("");
    row.strings_text = layer.stringsText().value_or("");
    row.message = std::string(message);
    store.replace(row);
    store.update<StatusRow>({{"objects_revision", sql::Value(state.raiseObjectsSerial())}},
                            sql::eq("id", sql::Value(1)));
    outcome.rowWritten = true;
    // Includes the names that left the layer, since their rows changed too.
    outcome.objectNames = allObjects;
    return outcome;
}

}  // namespace qor_editor
