/*
 * Copies the recognized fields of button, command set and weapon blocks into their records, one
 * classified line at a time. Nested lines are dropped here, so a caller can pass on the lines of a
 * block without filtering them by depth. A repeated key overwrites what an earlier line stored.
 */
#include "core/gamedata/catalog_records.h"

#include <charconv>

#include "core/gamedata/ini_text.h"
#include "core/gamedata/leading_number.h"
#include "core/gamedata/number_grammar.h"

namespace qor_editor {

namespace {

using ini::equalsNoCase;

bool isDirectField(const ini::LineView& line) {
    return line.kind == ini::kFieldLine && line.depth == 1;
}

// Only the first word is parsed. A word that does not parse gives an empty result, which
// readWeaponLine stores, so a bad later line also clears a damage read earlier.
std::optional<float> readDamage(std::string_view value) {
    auto [number, ok] = commands::parseNumber(ini::firstWord(value));
    if (!ok) {
        return std::nullopt;
    }
    return toSingle(number);
}

}  // namespace

void readButtonLine(ButtonInfo& button, const ini::LineView& line) {
    if (!isDirectField(line)) {
        return;
    }
    std::string_view word = ini::firstWord(line.value);
    std::string_view key = line.key;
    if (equalsNoCase(key, "Command")) {
        button.command.assign(word);
    } else if (equalsNoCase(key, "Object")) {
        button.object.assign(word);
    } else if (equalsNoCase(key, "WeaponSlot")) {
        button.weaponSlot.assign(word);
    } else if (equalsNoCase(key, "SpecialPower")) {
        button.specialPower.assign(word);
    } else if (equalsNoCase(key, "Upgrade")) {
        button.upgrade = equalsNoCase(word, "None") ? std::string() : std::string(word);
    } else if (equalsNoCase(key, "TextLabel")) {
        button.textLabel.assign(word);
    } else if (equalsNoCase(key, "ButtonImage")) {
        button.buttonImage.assign(word);
    } else if (equalsNoCase(key, "DescriptLabel")) {
        button.descriptLabel.assign(word);
    }
}

void readCommandSetLine(CommandSetInfo& set, const ini::LineView& line) {
    if (!isDirectField(line)) {
        return;
    }
    // The whole key must be the number: no sign of its own, nothing after it.
    int slot = 0;
    const char* first = line.key.data();
    const char* last = first + line.key.size();
    // "12" gives slot 12. "3x" stops before last, "+3" does not parse and "-3" falls below 1, so
    // these keys are ignored.
    auto result = std::from_chars(first, last, slot, 10);
    if (line.key.empty() || result.ec != std::errc() || result.ptr != last || slot < 1 ||
        slot > 18) {
        return;
    }
    // Key 1 goes to slots[0] and key 18 to slots[17].
    set.slots[static_cast<std::size_t>(slot - 1)].assign(ini::firstWord(line.value));
}

void readWeaponLine(WeaponInfo& weapon, const ini::LineView& line) {
    if (!isDirectField(line)) {
        return;
    }
    if (equalsNoCase(line.key, "PrimaryDamage")) {
        weapon.primaryDamage = readDamage(line.value);
    } else if (equalsNoCase(line.key, "SecondaryDamage")) {
        weapon.secondaryDamage = readDamage(line.value);
    }
}

}  // namespace qor_editor
