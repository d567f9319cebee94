/*
 * Changes single properties of an object, such as its name, tint, cost or health, by writing
 * fields to map.ini. The setters refuse unknown objects and unusable values with a text, then
 * write into a block obtained from ensureEditBlock or ensureSets and finish with done(). Health
 * and weapon damage lie deeper, in a Body module and a Weapon block, so those setters may first
 * copy the definition into map.ini under a new tag or name. The runLayerEdit overloads add a
 * message to each result.
 */
#include "core/layer/layer_field_edits.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

#include "core/gamedata/game_catalogue.h"
#include "core/gamedata/ini_text.h"
#include "core/gamedata/number_format.h"
#include "core/layer/layer_blocks.h"

namespace qor_editor {

namespace {

using layer_blocks::bodyOf;

// The position is the weapon slot number, 0 to 2, so the order matters.
constexpr std::array<std::string_view, 3> kSlotWords = {"PRIMARY", "SECONDARY", "TERTIARY"};

std::string decimal(std::int64_t value) {
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string noObject(std::string_view object) {
    return "No object " + std::string(object);
}

// An infinite or NaN value would be written as text the game cannot read.
bool above(float value, float bound) {
    // NaN fails the comparison by itself, but infinity would pass it without isfinite. The bound
    // is excluded here and included in atLeast: 0 fails above(0, 0) and passes atLeast(0, 0).
    return std::isfinite(value) && value > bound;
}

bool atLeast(float value, float bound) {
    return std::isfinite(value) && value >= bound;
}

// Gives an empty word outside 0 to 2, because runLayerEdit asks for the word even when the slot
// was refused.
std::string_view slotWord(std::int32_t slot) {
    return slot >= 0 && slot <= 2 ? kSlotWords[static_cast<std::size_t>(slot)] : std::string_view();
}

// The size test must come first: with a longer end the subtraction would wrap and substr would
// throw.
bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

// The object's field holds a label, such as MAP:Tank for Tank, and the text itself goes into the
// map's strings under that label. Empty text removes both.
std::string MapLayer::setDisplayName(std::string_view object, std::string_view text) {
    if (anyObject(object) == nullptr) {
        return noObject(object);
    }
    std::string label = "MAP:" + std::string(object);
    ini::Document& doc = files.ini;
    if (text.empty()) {
        if (std::optional<std::size_t> block = doc.findBlock("Object", object)) {
            doc.removeField(*block, "DisplayName");
        }
        files.strings.remove(label);
        return done();
    }
    doc.setField(ensureEditBlock(object), "DisplayName", label);
    files.strings.set(label, text);
    // The map's own buttons that build this object get the same label, so they show the new name
    // too.
    for (const std::string& name : newButtons) {
        auto it = buttons.find(name);
        if (it == buttons.end() || !layer_blocks::buildsObject(it->second.command) ||
            it->second.object != object) {
            continue;
        }
        if (std::optional<std::size_t> block = doc.findBlock("CommandButton", name)) {
            doc.setField(*block, "TextLabel", label);
        }
    }
    return done();
}

std::string MapLayer::setScale(std::string_view object, float scale) {
    if (anyObject(object) == nullptr) {
        return noObject(object);
    }
    if (!above(scale, 0.0f)) {
        return "Scale is a number above 0";
    }
    files.ini.setField(ensureEditBlock(object), "Scale", formatNumber(scale));
    return done();
}

std::string MapLayer::setTint(std::string_view object, float red, float green, float blue) {
    if (anyObject(object) == nullptr) {
        return noObject(object);
    }
    if (!atLeast(red, 0.0f) || !atLeast(green, 0.0f) || !atLeast(blue, 0.0f)) {
        return "A color multiplier is 0 or more";
    }
    std::size_t block = ensureEditBlock(object);
    const LayerObject* listed = find(object);
    // 1, 1, 1 leaves colors unchanged. For an object that is neither the map's own nor a reskin,
    // the field can then simply go; for the others the white tint is written out.
    bool white = red == 1.0f && green == 1.0f && blue == 1.0f;
    if (white && (listed == nullptr || listed->kind != LayerKind::map) &&
        !files.ini.findBlock("ObjectReskin", object)) {
        // The definition's own tint shows again.
        files.ini.removeField(block, "ColorTint");
    } else {
        files.ini.setField(block, "ColorTint", formatTint({red, green, blue}));
    }
    return done();
}

std::string MapLayer::setBuildCost(std::string_view object, std::int32_t cost) {
    if (anyObject(object) == nullptr) {
        return noObject(object);
    }
    // Both ends are allowed, so 0 and 65535 pass while -1 and 65536 are refused.
    if (cost < 0 || cost > 65535) {
        return "BuildCost is a whole number from 0 to 65535";
    }
    files.ini.setField(ensureEditBlock(object), "BuildCost", decimal(cost));
    return done();
}

std::string MapLayer::setBuildTime(std::string_view object, float seconds) {
    if (anyObject(object) == nullptr) {
        return noObject(object);
    }
    if (!atLeast(seconds, 0.0f)) {
        return "BuildTime is 0 seconds or more";
    }
    files.ini.setField(ensureEditBlock(object), "BuildTime", formatNumber(seconds));
    return done();
}

// Changes the Body module in the object's map.ini block. If there is none yet, the definition's
// module is copied in first, wrapped in a ReplaceModule that names the old tag.
std::string MapLayer::setMaxHealth(std::string_view object, float health) {
    if (anyObject(object) == nullptr) {
        return noObject(object);
    }
    if (!above(health, 0.0f)) {
        return "Health is a number above 0";
    }
    ini::Document& doc = files.ini;
    std::size_t block = ensureEditBlock(object);
    std::optional<std::size_t> body = bodyOf(doc, block);
    if (!body) {
        std::optional<std::vector<std::string>> lines = definitionBody(object, 0);
        if (!lines || lines->empty()) {
            return std::string(object) + " has no Body module to change";
        }
        std::string_view key;
        std::string_view value;
        // For "Body = ActiveBody ModuleTag_02" the value splits into type ActiveBody and tag
        // ModuleTag_02. The comment is stripped first so that its words cannot pass for a tag.
        ini::splitLine(ini::trim(ini::stripComment(lines->front())), key, value);
        std::string type(ini::firstWord(value));
        std::string tag(ini::firstWord(ini::afterFirstWord(value)));
        if (tag.empty()) {
            return std::string(object) + "'s Body module has no tag";
        }
        std::string indent = doc.childIndent(block);
        std::vector<std::string> moved = layer_blocks::reindent(*lines, indent + "  ");
        // The copy needs a tag of its own: ReplaceModule names ModuleTag_02 and the module inside
        // it becomes ModuleTag_02_Map.
        moved.front() = indent + "  Body = " + type + " " + tag + "_Map";
        // A module read back without its End would leave the wrapper open.
        if (lines->size() < 2 || !ini::equalsNoCase(ini::trim(ini::stripComment(lines->back())), "End")) {
            moved.push_back(indent + "  End");
        }
        std::vector<std::string> copied;
        copied.reserve(moved.size() + 2);
        copied.push_back(indent + "ReplaceModule " + tag);
        copied.insert(copied.end(), moved.begin(), moved.end());
        copied.push_back(indent + "End");
        // Goes in at the block's end, so the fields already there keep their place.
        doc.insert(doc.blockEnd(block), copied);
        // The insertion changed the line positions, so the object and its new Body are looked up
        // again.
        std::optional<std::size_t> edit = doc.findBlock("Object", object);
        body = edit ? bodyOf(doc, *edit) : std::nullopt;
        if (!body) {
            return std::string(object) + ": the Body module could not be copied";
        }
    }
    std::optional<std::size_t> initial = doc.findChild(*body, "InitialHealth");
    std::optional<std::size_t> maximum = doc.findChild(*body, "MaxHealth");
    // Decided before MaxHealth is overwritten, since it compares the old values. With 200 and 200,
    // a new health of 500 sets both; with an initial 100 of 200, the 100 stays. The comparison is
    // on text, so 200 and 200.0 count as different.
    bool follows =
        !initial || (maximum && ini::firstWord(doc.value(*initial)) == ini::firstWord(doc.value(*maximum)));
    std::string number = formatNumber(health);
    doc.setField(*body, "MaxHealth", number);
    if (follows) {
        std::optional<std::size_t> edit = doc.findBlock("Object", object);
        std::optional<std::size_t> again = edit ? bodyOf(doc, *edit) : std::nullopt;
        if (again) {
            doc.setField(*again, "InitialHealth", number);
        }
    }
    return done();
}

std::string MapLayer::setArmor(std::string_view object, std::string_view armor) {
    if (anyObject(object) == nullptr) {
        return noObject(object);
    }
    // An Armor block in map.ini is enough; the game's list is asked only after that, and without a
    // catalog map.ini alone decides. The name must match exactly in the game's list.
    bool known = files.ini.findBlock("Armor", armor).has_value();
    if (!known && game.catalog != nullptr) {
        const std::vector<std::string>& armors = game.catalog->armors;
        known = std::find(armors.begin(), armors.end(), armor) != armors.end();
    }
    if (!known) {
        return "No Armor " + std::string(armor) + " in Armor.ini";
    }
    files.ini.setField(ensureSets(object, "ArmorSet"), "Armor", armor);
    return done();
}

// Gives the object its own copy of the weapon and changes the damage there, so other objects that
// use the original weapon keep theirs.
std::string MapLayer::setWeaponDamage(std::string_view object, std::int32_t slot, float damage) {
    const ObjectInfo* info = anyObject(object);
    if (info == nullptr) {
        return noObject(object);
    }
    if (slot < 0 || slot > 2) {
        return "The weapon slot is PRIMARY, SECONDARY or TERTIARY";
    }
    if (!atLeast(damage, 0.0f)) {
        return "Damage is 0 or more";
    }
    std::string_view word = slotWord(slot);
    // An object without weapon data is treated like one with an empty slot and refused below.
    std::string weapon = info->weapons ? (*info->weapons)[static_cast<std::size_t>(slot)] : std::string();
    if (weapon.empty()) {
        return std::string(object) + " has no " + std::string(word) + " weapon";
    }
    std::string ending = "_" + std::string(object);
    std::string target = weapon;
    // For weapon Gun on object Tank the copy is Gun_Tank. A later edit finds that name in the slot
    // and changes it in place; without this test it would make Gun_Tank_Tank.
    bool own = newWeapons.count(weapon) != 0 && weapon.size() > ending.size() && endsWith(weapon, ending);
    if (!own) {
        target = weapon + ending;
        // A copy may already exist while the slot still names the original weapon; it is then
        // reused and only the slot is pointed at it.
        if (!files.ini.findBlock("Weapon", target)) {
            std::vector<std::string> lines = blockLines("Weapon", weapon);
            // Refuses before anything is written, as there is no text to copy.
            if (lines.empty()) {
                return "The weapon " + weapon + " is not in the game data";
            }
            lines.front() = "Weapon " + target;
            insertBlock(0, std::move(lines));
        }
        // Puts the copy's name in the slot's Weapon field; without this the object would go on
        // using the original.
        setSlotField(ensureSets(object, "WeaponSet"), "Weapon", word, target);
    }
    if (std::optional<std::size_t> block = files.ini.findBlock("Weapon", target)) {
        files.ini.setField(*block, "PrimaryDamage", formatNumber(damage));
    }
    return done();
}

// Here and in the overloads below, the message describes the requested change even if it was
// refused, so it holds only when refusal is empty.
LayerEditOutcome runLayerEdit(MapLayer& layer, const commands::SetDisplayName& edit) {
    LayerEditOutcome outcome;
    outcome.refusal = layer.setDisplayName(edit.object, edit.text);
    outcome.message = edit.object + ": name \"" + edit.text + "\"";
    return outcome;
}

LayerEditOutcome runLayerEdit(MapLayer& layer, const commands::SetScale& edit) {
    LayerEditOutcome outcome;
    outcome.refusal = layer.setScale(edit.object, edit.scale);
    outcome.message = edit.object + ": scale " + formatNumber(edit.scale);
    return outcome;
}

LayerEditOutcome runLayerEdit(MapLayer& layer, const commands::SetBuildCost& edit) {
    LayerEditOutcome outcome;
    outcome.refusal = layer.setBuildCost(edit.object, edit.cost);
    outcome.message = edit.object + ": cost " + decimal(edit.cost);
    return outcome;
}

LayerEditOutcome runLayerEdit(MapLayer& layer, const commands::SetBuildTime& edit) {
    LayerEditOutcome outcome;
    outcome.refusal = layer.setBuildTime(edit.object, edit.seconds);
    outcome.message = edit.object + ": build time " + formatNumber(edit.seconds) + " s";
    return outcome;
}

LayerEditOutcome runLayerEdit(MapLayer& layer, const commands::SetMaxHealth& edit) {
    LayerEditOutcome outcome;
    outcome.refusal = layer.setMaxHealth(edit.object, edit.health);
    outcome.message = edit.object + ": health " + formatNumber(edit.health);
    return outcome;
}

LayerEditOutcome runLayerEdit(MapLayer& layer, const commands::SetArmor& edit) {
    LayerEditOutcome outcome;
    outcome.refusal = layer.setArmor(edit.object, edit.armor);
    outcome.message = edit.object + ": armor " + edit.armor;
    return outcome;
}

LayerEditOutcome runLayerEdit(MapLayer& layer, const commands::SetTint& edit) {
    LayerEditOutcome outcome;
    outcome.refusal = layer.setTint(edit.object, edit.red, edit.green, edit.blue);
    outcome.message = edit.object + ": color tint " + formatTint({edit.red, edit.green, edit.blue});
    return outcome;
}

LayerEditOutcome runLayerEdit(MapLayer& layer, const commands::SetWeaponDamage& edit) {
    LayerEditOutcome outcome;
    outcome.refusal = layer.setWeaponDamage(edit.object, edit.slot, edit.damage);
    outcome.message =
        edit.object + ": " + std::string(slotWord(edit.slot)) + " damage " + formatNumber(edit.damage);
    return outcome;
}

}  // namespace qor_editor
