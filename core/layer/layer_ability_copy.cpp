/*
 * Gives an object what makes another object's button work, a special power module or a weapon, and
 * then puts the button in its command set. The lookups and the slot choice come first, then the
 * edits of map.ini, then a refresh, and last the new slot list goes to setSlots. Refusals come
 * back as text that runLayerEdit stores in the outcome.
 */
#include "core/layer/layer_ability_copy.h"

#include <array>
#include <optional>
#include <vector>

#include "core/gamedata/ini_text.h"
#include "core/gamedata/object_values.h"
#include "core/layer/layer_blocks.h"

namespace qor_editor {

namespace {

using layer_blocks::joinLines;
using layer_blocks::reindent;

// In the order of weaponSlotIndex, so an index from there names the same slot here.
constexpr std::array<std::string_view, 3> kWeaponSlotNames = {"PRIMARY", "SECONDARY", "TERTIARY"};

// The index is not checked: it must be 0 to 2.
std::string slotName(std::int32_t index) { return std::string(kWeaponSlotNames[static_cast<std::size_t>(index)]); }

// The module's opening line with its tag made unique to the source; what
// follows the tag, a comment included, is dropped.
std::string taggedOpening(std::string_view line, std::string_view indent, std::string_view source) {
    ini::Document one = ini::Document::parse(line);
    std::string_view key = one.key(0);
    std::string_view value = one.value(0);
    std::string_view first = ini::firstWord(value);
    std::string_view second = ini::firstWord(ini::afterFirstWord(value));
    return std::string(indent) + std::string(key) + " = " + std::string(first) + " " + std::string(second) + "_" +
           std::string(source);
}

// The rest after the slot word of the last AutoChooseSources for the slot in
// the source's unconditioned weapon sets.
std::optional<std::string> autoChooseSources(const std::vector<std::string>& weaponSets, std::string_view slot) {
    ini::Document doc = ini::Document::parse(joinLines(weaponSets));
    std::optional<std::string> found;
    doc.forEachBlock([&](std::size_t block) {
        std::optional<std::size_t> conditions = doc.findChild(block, "Conditions");
        // A set without a Conditions field counts as unconditioned, as does one that says None.
        // The return only skips this block; the walk goes on.
        if (conditions && !ini::equalsNoCase(ini::firstWord(doc.value(*conditions)), "None")) {
            return;
        }
        std::int32_t inner = doc.lines[block].depth + 1;
        std::size_t end = doc.blockEnd(block);
        for (std::size_t j = block + 1; j < end; ++j) {
            if (doc.lines[j].depth == inner && doc.lines[j].kind == ini::kFieldLine &&
                ini::equalsNoCase(doc.key(j), "AutoChooseSources") &&
                ini::equalsNoCase(ini::firstWord(doc.value(j)), slot)) {
                // A later match overwrites an earlier one, which makes the last one count.
                found = std::string(ini::afterFirstWord(doc.value(j)));
            }
        }
    });
    return found;
}

}  // namespace

std::string MapLayer::copyAbility(std::string_view object, std::string_view source, std::string_view buttonName,
                                  std::int32_t slot) {
    const ObjectInfo* objectInfo = anyObject(object);
    if (objectInfo == nullptr) {
        return "No object " + std::string(object);
    }
    const ObjectInfo* sourceInfo = anyObject(source);
    if (sourceInfo == nullptr) {
        return "No object " + std::string(source);
    }
    const ButtonInfo* found = button(buttonName);
    if (found == nullptr) {
        return "No CommandButton " + std::string(buttonName);
    }
    // Edits below refresh the layer; keep what is needed of the lookups.
    const ButtonInfo theButton = *found;
    // An object without weapon data is treated as having three empty slots.
    const std::array<std::string, 3> ownWeapons = objectInfo->weapons.value_or(std::array<std::string, 3>{});
    const std::optional<std::array<std::string, 3>> sourceWeapons = sourceInfo->weapons;

    // Out of range would index past the slots; the parser never sends it.
    if (slot < 0 || slot > 18) {
        return "A command set slot is 1 to 18";
    }
    // Only the automatic choice stops at 14; a caller that names the slot can go up to 18.
    if (slot == 0) {
        slot = firstFreeSlot(currentSlots(object), 14);
        if (slot == 0) {
            return std::string(object) + "'s command set is full (14 buttons)";
        }
    }
    std::string placed = theButton.name;
    ini::Document& doc = files.ini;

    if (!ini::equalsNoCase(theButton.command, "FIRE_WEAPON")) {
        const std::string& power = theButton.specialPower;
        // Modules are copied only when the object has none for this power yet, so running the edit
        // twice does not add them twice. A button without a special power needs no module and is
        // just placed.
        if (!power.empty() && definitionPowerModules(object, power, 0).empty()) {
            std::vector<std::vector<std::string>> modules = definitionPowerModules(source, power, 0);
            if (modules.empty()) {
                return std::string(source) + " has no module with the special power " + power;
            }
            const std::size_t block = ensureEditBlock(object);
            const std::string indent = doc.childIndent(block);
            const std::string inner = indent + "  ";
            // All the modules share one AddModule wrapper, written two spaces further out than
            // they are.
            std::vector<std::string> lines{indent + "AddModule"};
            for (const std::vector<std::string>& module : modules) {
                if (module.empty()) {
                    continue;
                }
                std::vector<std::string> moved = reindent(module, inner);
                // The opening line is built from the unmoved text and replaces the reindented one;
                // the module's other lines keep their content.
                moved.front() = taggedOpening(module.front(), inner, source);
                lines.insert(lines.end(), moved.begin(), moved.end());
            }
            lines.push_back(indent + "End");
            // blockEnd is the index of the closing line, so the wrapper lands inside the object's
            // block, after what is already there.
            doc.insert(doc.blockEnd(block), lines);
        }
    } else {
        // A button that names no slot is taken to fire PRIMARY. A word that is no slot name gives
        // -1, which leaves the weapon empty and ends in the refusal below.
        const std::string buttonSlot = theButton.weaponSlot.empty() ? std::string("PRIMARY") : theButton.weaponSlot;
        const std::int32_t e = weaponSlotIndex(buttonSlot).value_or(-1);
        std::string weapon;
        if (sourceWeapons && e >= 0 && e <= 2) {
            weapon = (*sourceWeapons)[static_cast<std::size_t>(e)];
        }
        if (weapon.empty()) {
            return std::string(source) + " has no " + buttonSlot + " weapon for " + theButton.name;
        }
        // e is the weapon's slot on the source and f its slot on the object. A slot that already
        // holds the weapon is preferred, then the first empty one. With GunA in PRIMARY and GunB
        // to be copied from the source's PRIMARY, e is 0 and f is 1.
        std::int32_t f = -1;
        for (std::int32_t i = 0; i < 3 && f < 0; ++i) {
            if (ownWeapons[static_cast<std::size_t>(i)] == weapon) {
                f = i;
            }
        }
        for (std::int32_t i = 0; i < 3 && f < 0; ++i) {
            if (ownWeapons[static_cast<std::size_t>(i)].empty()) {
                f = i;
            }
        }
        if (f < 0) {
            return std::string(object) + " has no free weapon slot (PRIMARY, SECONDARY and TERTIARY are taken)";
        }
        // When the object already carries the weapon in slot f, its weapon sets stay untouched.
        if (ownWeapons[static_cast<std::size_t>(f)] != weapon) {
            setSlotField(ensureSets(object, "WeaponSet"), "Weapon", slotName(f), weapon);
            // Read under the source's slot e but written under the object's slot f, since the two
            // can differ.
            std::optional<std::string> sources =
                autoChooseSources(definitionChildren(source, "WeaponSet", 0), slotName(e));
            if (sources) {
                setSlotField(ensureSets(object, "WeaponSet"), "AutoChooseSources", slotName(f), *sources);
            }
        }
        // The button's WeaponSlot names the source's slot, so a different slot needs a button of
        // its own, such as "Name_SECONDARY". One that exists under that name is used again.
        if (f != e) {
            placed = theButton.name + "_" + slotName(f);
            if (button(placed) == nullptr) {
                std::vector<std::string> lines = blockLines("CommandButton", theButton.name);
                if (lines.empty()) {
                    return "The button " + theButton.name + " is not in the game data";
                }
                // The copy keeps all the button's lines but the opening one; only then is its
                // WeaponSlot changed.
                lines.front() = "CommandButton " + placed;
                const std::size_t block = insertBlock(3, std::move(lines));
                doc.setField(block, "WeaponSlot", slotName(f));
            }
        }
    }

    refresh();
    // Read after the refresh, so the list reflects the edits above. Slots count from 1: slot 14 is
    // index 13.
    std::array<std::string, 18> slots = currentSlots(object);
    slots[static_cast<std::size_t>(slot - 1)] = placed;
    return setSlots(object, slots);
}

LayerEditOutcome runLayerEdit(MapLayer& layer, const commands::CopyAbility& edit) {
    LayerEditOutcome outcome;
    outcome.refusal = layer.copyAbility(edit.object, edit.source, edit.button, edit.slot);
    // Filled in even when the edit was refused, so refusal has to be looked at first.
    outcome.message = edit.object + " has " + edit.source + "'s " + edit.button;
    return outcome;
}

}  // namespace qor_editor
