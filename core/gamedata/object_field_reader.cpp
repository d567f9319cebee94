/*
 * Turns the classified lines of one object block into the fields of an ObjectInfo. line() sends
 * openers to open(), fields to field() and ends to close(), and the stack of open keywords in
 * modules decides what a key means. Weapon and armor sets and further Draw modules are gathered in
 * scratch members, which close() moves to the target when their block ends. Lines must therefore
 * arrive in file order, and the target must outlive the reader.
 */
#include "core/gamedata/object_field_reader.h"

#include "core/gamedata/ini_text.h"
#include "core/gamedata/leading_number.h"
#include "core/gamedata/object_values.h"

namespace qor_editor {

namespace {

using ini::equalsNoCase;

bool isWrapper(std::string_view keyword) {
    return equalsNoCase(keyword, "AddModule") || equalsNoCase(keyword, "ReplaceModule") ||
           equalsNoCase(keyword, "InheritableModule") ||
           equalsNoCase(keyword, "OverrideableByLikeKind");
}

// Appends every word of a value to a space-separated list.
void appendWords(std::string& list, std::string_view value) {
    std::string_view rest = ini::trim(value);
    while (!rest.empty()) {
        std::string_view word = ini::firstWord(rest);
        if (!list.empty()) {
            list += ' ';
        }
        list += word;
        rest = ini::afterFirstWord(rest);
    }
}

}  // namespace

// The view points into modules, so it holds only until the next open() or close() changes the
// stack.
std::optional<std::string_view> ObjectFieldReader::module() const {
    if (modules.empty()) {
        return std::nullopt;
    }
    if (isWrapper(modules[0])) {
        if (modules.size() < 2) {
            return std::nullopt;
        }
        return std::string_view(modules[1]);
    }
    return std::string_view(modules[0]);
}

// Looks at the innermost block only; a block nested inside DefaultConditionState does not count as
// the default state.
bool ObjectFieldReader::inDefaultConditionState() const {
    return !modules.empty() && equalsNoCase(modules.back(), "DefaultConditionState");
}

void ObjectFieldReader::line(const ini::LineView& view) {
    // Depth 0 is outside the object's body; an opener or End from there would upset the module
    // stack.
    if (view.depth == 0) {
        return;
    }
    if (view.kind == ini::kOpenerLine) {
        open(view.key, view.value);
    } else if (view.kind == ini::kFieldLine) {
        field(view.key, view.value);
    } else if (view.kind == ini::kEndLine) {
        close();
    }
}

void ObjectFieldReader::open(std::string_view key, std::string_view value) {
    modules.emplace_back(key);
    std::size_t n = modules.size();
    ObjectInfo& info = *target;
    // True when the block just opened is itself a module: directly in the object, or directly
    // inside a wrapper.
    if (n == 1 || (n == 2 && isWrapper(modules[0]))) {
        bool draw = equalsNoCase(key, "Draw");
        bool justApplied = false;
        // A Draw under AddModule stands beside a model already known, so it becomes a piece.
        // justApplied keeps the clearing step below from wiping that model; drawCleared stays
        // false, so a later Draw outside AddModule can still replace it.
        if (draw && n == 2 && equalsNoCase(modules[0], "AddModule") && !info.model.empty()) {
            extraDrawsArePieces = true;
            justApplied = true;
        }
        // The first replacing Draw of an overriding block discards everything the earlier
        // definition drew. drawCleared lets this happen once, so a second Draw adds to the new
        // model instead of wiping it.
        if (draw && overrides && !drawCleared && !justApplied) {
            info.model.clear();
            info.muzzleFlashes.clear();
            info.hiddenSubObjects.clear();
            info.offset.reset();
            info.pieces.clear();
            drawCleared = true;
            modelFromDefaultState = false;
            extraDrawsArePieces = false;
        }
        // Each further Draw starts from a blank piece; while piece is set, drawField sends every
        // Draw line to it and the main model stays untouched.
        if (draw && extraDrawsArePieces) {
            piece = ModelPiece{};
            pieceHasOffset = false;
            pieceModelFromDefaultState = false;
        }
        // The test is on the first word of the value, whatever the keyword. The amount becomes 0
        // at once, so a module without a DepositAmount line reads as 0 rather than absent, and
        // inheritFields will not fill it from a base.
        if (equalsNoCase(ini::firstWord(value), "AutoDepositUpdate")) {
            inDepositModule = true;
            info.depositAmount = 0;
        }
    }
    if (n == 1) {
        bool weaponSet = equalsNoCase(key, "WeaponSet");
        bool armorSet = equalsNoCase(key, "ArmorSet");
        // The first WeaponSet of the block drops the weapons the target already holds, so an
        // overriding block replaces them as a whole. Later sets must not reset again, or they
        // would lose a default set stored before them.
        if (weaponSet && !weaponSetSeen) {
            weaponSetSeen = true;
            info.weapons.reset();
        }
        if (armorSet && !armorSetSeen) {
            armorSetSeen = true;
            info.armor.reset();
        }
        // A set counts as the default one until a Conditions line says otherwise. The scratch
        // values are cleared so that a slot filled by the previous set does not leak into this
        // one.
        if (weaponSet || armorSet) {
            defaultSet = true;
            setWeapons = {};
            setArmor.clear();
        }
    }
}

void ObjectFieldReader::field(std::string_view key, std::string_view value) {
    ObjectInfo& info = *target;
    if (modules.empty()) {
        if (equalsNoCase(key, "Side")) {
            info.side.assign(value);
        } else if (equalsNoCase(key, "Buildable")) {
            info.buildable.assign(value);
        } else if (equalsNoCase(key, "EditorSorting")) {
            info.editorSorting.assign(value);
        } else if (equalsNoCase(key, "KindOf")) {
            applyKindOf(info.kindOf, value);
        } else if (equalsNoCase(key, "DisplayName")) {
            info.displayName.assign(ini::firstWord(value));
        } else if (equalsNoCase(key, "CommandSet")) {
            info.commandSet.assign(ini::firstWord(value));
        } else if (equalsNoCase(key, "ButtonImage")) {
            info.buttonImage.assign(ini::firstWord(value));
        } else if (equalsNoCase(key, "BuildCost")) {
            // A value that does not parse leaves the field as it was, here and for the numeric
            // keys below.
            if (auto number = readIntegerNumber(value)) {
                info.buildCost = *number;
            }
        } else if (equalsNoCase(key, "BuildTime")) {
            if (auto number = readRealNumber(value)) {
                info.buildTime = *number;
            }
        } else if (equalsNoCase(key, "Scale")) {
            if (auto number = readRealNumber(value)) {
                info.scale = *number;
            }
        } else if (equalsNoCase(key, "ColorTint")) {
            if (auto tint = parseTint(value)) {
                info.colorTint = *tint;
            }
        }
        return;
    }
    if (modules.size() == 1 &&
        (equalsNoCase(modules[0], "WeaponSet") || equalsNoCase(modules[0], "ArmorSet"))) {
        if (equalsNoCase(key, "Conditions")) {
            // An empty list or a leading None marks the default set. With other conditions the set
            // is still read, but close() does not store it.
            defaultSet = value.empty() || equalsNoCase(ini::firstWord(value), "None");
        } else if (equalsNoCase(modules[0], "WeaponSet") && equalsNoCase(key, "Weapon")) {
            // The first word picks the slot and the second names the weapon: "SECONDARY Gun" puts
            // "Gun" at index 1. None is stored as an empty string, and an unknown slot is ignored.
            if (auto slot = weaponSlotIndex(ini::firstWord(value))) {
                std::string_view weapon = ini::firstWord(ini::afterFirstWord(value));
                setWeapons[static_cast<std::size_t>(*slot)] =
                    equalsNoCase(weapon, "None") ? std::string() : std::string(weapon);
            }
        } else if (equalsNoCase(modules[0], "ArmorSet") && equalsNoCase(key, "Armor")) {
            setArmor.assign(ini::firstWord(value));
        }
        return;
    }
    // Recognized by the flag and not by the module's keyword, so this has to come before the
    // keyword checks below.
    if (inDepositModule && equalsNoCase(key, "DepositAmount")) {
        if (auto number = readIntegerNumber(value)) {
            info.depositAmount = *number;
        }
        return;
    }
    std::optional<std::string_view> current = module();
    if (!current) {
        return;
    }
    if (equalsNoCase(*current, "Body")) {
        if (equalsNoCase(key, "MaxHealth")) {
            if (auto number = readRealNumber(value)) {
                info.maxHealth = *number;
            }
        }
        return;
    }
    if (equalsNoCase(*current, "Draw")) {
        // The last argument is the stack size at which a field stands directly in the Draw module;
        // drawField compares it with modules.size() to tell such fields from those in nested state
        // blocks.
        drawField(key, value, isWrapper(modules[0]) ? 2 : 1);
    }
}

void ObjectFieldReader::drawField(std::string_view key, std::string_view value,
                                  std::size_t moduleDepth) {
    ObjectInfo& info = *target;
    if (piece) {
        readPieceLine(key, value, moduleDepth);
        return;
    }
    if (extraDrawsArePieces) {
        return;
    }
    bool direct = modules.size() == moduleDepth;
    bool inDefault = inDefaultConditionState();
    if (equalsNoCase(key, "Offset")) {
        if (direct) {
            if (auto xyz = parseCoordinates(value)) {
                info.offset = *xyz;
            }
        }
    } else if (equalsNoCase(key, "WeaponMuzzleFlash")) {
        // The first word is skipped and the second kept. Flashes are taken from every nested
        // state, and repeats are not filtered out.
        std::string_view flash = ini::firstWord(ini::afterFirstWord(value));
        if (!flash.empty()) {
            if (!info.muzzleFlashes.empty()) {
                info.muzzleFlashes += ' ';
            }
            info.muzzleFlashes += flash;
        }
    } else if (equalsNoCase(key, "HideSubObject")) {
        // Names listed under a state other than the default one are left out, since they do not
        // apply to the default look.
        if (direct || inDefault) {
            appendWords(info.hiddenSubObjects, value);
        }
    } else if (equalsNoCase(key, "ModelName")) {
        if (direct && info.model.empty()) {
            info.model.assign(ini::firstWord(value));
        }
    } else if (equalsNoCase(key, "Model")) {
        // The first Model found stands in until DefaultConditionState names one, which then stays.
        // If one state gives A, the default gives B and a later state gives C, the model goes from
        // A to B and remains B.
        if (info.model.empty() || (inDefault && !modelFromDefaultState)) {
            info.model.assign(ini::firstWord(value));
            modelFromDefaultState = inDefault;
        }
    }
}

void ObjectFieldReader::readPieceLine(std::string_view key, std::string_view value,
                                      std::size_t moduleDepth) {
    if (!piece) {
        return;
    }
    bool direct = modules.size() == moduleDepth;
    bool inDefault = inDefaultConditionState();
    if (equalsNoCase(key, "Offset")) {
        if (direct) {
            if (auto xyz = parseCoordinates(value)) {
                piece->offset = *xyz;
                // The flag is needed because a piece starts with offset 0,0,0, which could not be
                // told from a zero offset written in the file.
                pieceHasOffset = true;
            }
        }
    } else if (equalsNoCase(key, "ModelScale")) {
        if (direct) {
            std::optional<double> number = readLeadingNumber(ini::firstWord(value));
            // Zero or a negative scale is ignored, and the piece keeps the scale it had, 1 unless
            // an earlier line set it.
            if (number && *number > 0.0) {
                if (auto single = toSingle(*number)) {
                    piece->scale = *single;
                }
            }
        }
    } else if (equalsNoCase(key, "HideSubObject")) {
        // Stricter than drawField: names standing directly in the module are not taken for a
        // piece.
        if (inDefault) {
            appendWords(piece->hiddenSubObjects, value);
        }
    } else if (equalsNoCase(key, "Model")) {
        if (piece->model.empty() || (inDefault && !pieceModelFromDefaultState)) {
            piece->model.assign(ini::firstWord(value));
            pieceModelFromDefaultState = inDefault;
        }
    }
}

void ObjectFieldReader::close() {
    if (modules.empty()) {
        return;
    }
    // The keyword is moved out before the pop destroys it, because the steps below need both the
    // closed name and the shortened stack.
    std::string closed = std::move(modules.back());
    modules.pop_back();
    ObjectInfo& info = *target;
    // A later default set overwrites an earlier one. A set without any weapon lines is stored as
    // three empty strings, which differs from absent and so blocks inheritance.
    if (modules.empty() && defaultSet) {
        if (equalsNoCase(closed, "WeaponSet")) {
            info.weapons = setWeapons;
        } else if (equalsNoCase(closed, "ArmorSet")) {
            info.armor = setArmor;
        }
    }
    // The counterpart of the test in open(), after the pop: a stack of 1 has become 0, or a
    // wrapper with its module has become the wrapper alone.
    if (modules.empty() || (modules.size() == 1 && isWrapper(modules[0]))) {
        inDepositModule = false;
        if (equalsNoCase(closed, "Draw")) {
            if (piece) {
                // A piece without a model or without an Offset line is dropped.
                if (!piece->model.empty() && pieceHasOffset) {
                    info.pieces.push_back(std::move(*piece));
                }
                // Moving from the piece leaves the optional set, so it must be reset or the lines
                // of the next Draw would still go to it.
                piece.reset();
            } else if (!info.model.empty()) {
                // Once a Draw has given the model, later ones become pieces. A Draw that gave none
                // leaves the next free to supply it.
                extraDrawsArePieces = true;
            }
        }
    }
}

}  // namespace qor_editor
