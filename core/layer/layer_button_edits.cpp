/*
 * Changes which command buttons an object shows by editing CommandSet, CommandButton and Object
 * blocks in map.ini. The edits read the object's 18 slots into an array, change it and hand the
 * whole array to setSlots, which decides where the result is written; train gets there through
 * addBuildButton. A returned text is the reason for a refusal, and the runLayerEdit overloads pair
 * it with a message. Slots count from 1 in parameters and in map.ini but from 0 in the arrays.
 */
#include "core/layer/layer_button_edits.h"

#include <charconv>
#include <optional>
#include <set>
#include <vector>

#include "core/gamedata/game_catalogue.h"
#include "core/gamedata/ini_text.h"
#include "core/layer/layer_blocks.h"

namespace qor_editor {

namespace {

using layer_blocks::buildsObject;

// Automatic placement fills slots 1 to 14; a caller that names a slot can still use 15 to 18.
constexpr std::int32_t kControlBar = 14;

// The longest value, -9223372036854775808, takes 20 characters, so the buffer cannot overflow.
// to_chars writes no terminator, hence the end taken from result.ptr.
std::string decimal(std::int64_t value) {
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string noObject(std::string_view object) { return "No object " + std::string(object); }

bool validSlot(std::int32_t slot) { return slot >= 1 && slot <= 18; }

// Slot 1 gives 0 and slot 18 gives 17, but slot 0 would wrap to the largest size_t, so the range
// is checked first.
std::size_t indexOf(std::int32_t slot) { return static_cast<std::size_t>(slot - 1); }

// Whether anything but blank and comment lines sits inside the block.
bool hasContent(const ini::Document& doc, std::size_t block) {
    std::size_t end = doc.blockEnd(block);
    for (std::size_t j = block + 1; j < end && j < doc.lines.size(); ++j) {
        if (doc.lines[j].kind == ini::kFieldLine || doc.lines[j].kind == ini::kOpenerLine) {
            return true;
        }
    }
    return false;
}

bool isBuildButtonOf(const ButtonInfo& button, std::string_view unit) {
    return buildsObject(button.command) && button.object == unit;
}

}  // namespace

// Returns 0 when nothing is free, which callers must rule out before indexOf. The limit of 18
// keeps a larger count inside the array.
std::int32_t MapLayer::firstFreeSlot(const std::array<std::string, 18>& slots, std::int32_t count) {
    for (std::int32_t n = 1; n <= count && n <= 18; ++n) {
        if (slots[indexOf(n)].empty()) {
            return n;
        }
    }
    return 0;
}

// Returns a copy to edit. An unknown object, an object without a set and a set that is not found
// all give 18 empty slots, so callers check anyObject themselves.
std::array<std::string, 18> MapLayer::currentSlots(std::string_view object) const {
    const ObjectInfo* info = anyObject(object);
    if (info == nullptr || info->commandSet.empty()) {
        return {};
    }
    const CommandSetInfo* set = commandSet(info->commandSet);
    return set ? set->slots : std::array<std::string, 18>{};
}

// Takes the wanted state of all 18 slots and writes it in one of three ways: into a set the map
// defines, as differences from the game's set, or as a new set for this object.
std::string MapLayer::setSlots(std::string_view object, const std::array<std::string, 18>& slots) {
    const ObjectInfo* info = anyObject(object);
    if (info == nullptr) {
        return noObject(object);
    }
    // Checked before the first write, so an unknown name leaves map.ini as it was.
    for (const std::string& name : slots) {
        if (!name.empty() && button(name) == nullptr) {
            return "No CommandButton " + name;
        }
    }
    const std::string set = info->commandSet;
    const LayerObject* listed = find(object);
    const bool inMap = listed != nullptr && listed->kind != LayerKind::override;
    ini::Document& doc = files.ini;

    // The map's own set: change it in place.
    if (!set.empty() && newCommandSets.count(set) > 0) {
        auto current = commandSets.find(set);
        const std::array<std::string, 18> before =
            current == commandSets.end() ? std::array<std::string, 18>{} : current->second.slots;
        for (std::int32_t n = 1; n <= 18; ++n) {
            const std::string& wanted = slots[indexOf(n)];
            if (wanted == before[indexOf(n)]) {
                continue;
            }
            // Looked up again for each slot, because a block is a line index and these edits can
            // add or remove lines.
            std::optional<std::size_t> block = doc.findBlock("CommandSet", set);
            if (!block) {
                break;
            }
            if (wanted.empty()) {
                doc.removeField(*block, decimal(n));
            } else {
                doc.setField(*block, decimal(n), wanted);
            }
        }
        return done();
    }

    // A game set shared through an override: map.ini holds only the slots
    // that differ from the game's.
    const CommandSetInfo* gameSet = nullptr;
    if (!set.empty() && game.catalog != nullptr) {
        auto found = game.catalog->commandSets.find(set);
        gameSet = found == game.catalog->commandSets.end() ? nullptr : &found->second;
    }
    // A slot without a line in map.ini keeps the game's button, so emptying one cannot be written
    // as a difference. If the game fills slot 3 and the caller wants it empty, this turns false
    // and the object gets its own set.
    bool keepsGameSlots = gameSet != nullptr;
    for (std::size_t i = 0; keepsGameSlots && i < 18; ++i) {
        if (!gameSet->slots[i].empty() && slots[i].empty()) {
            keepsGameSlots = false;
        }
    }
    if (gameSet != nullptr && !inMap && keepsGameSlots) {
        const std::array<std::string, 18> gameSlots = gameSet->slots;
        // Gives setField a block to write into; if no slot ends up with a line, the block is
        // erased after the loop.
        if (!doc.findBlock("CommandSet", set)) {
            insertBlock(4, {"CommandSet " + set, "End"});
        }
        for (std::int32_t n = 1; n <= 18; ++n) {
            std::optional<std::size_t> block = doc.findBlock("CommandSet", set);
            if (!block) {
                break;
            }
            // The value written is not empty, since keepsGameSlots rules out emptying a slot the
            // game fills. Putting the game's button back in slot 5 removes the earlier line for 5.
            if (slots[indexOf(n)] != gameSlots[indexOf(n)]) {
                doc.setField(*block, decimal(n), slots[indexOf(n)]);
            } else {
                doc.removeField(*block, decimal(n));
            }
        }
        if (std::optional<std::size_t> block = doc.findBlock("CommandSet", set)) {
            if (!hasContent(doc, *block)) {
                doc.eraseBlock(*block);
            } else if (std::optional<std::size_t> edit = doc.findBlock("Object", object)) {
                if (!hasContent(doc, *edit)) {
                    doc.eraseBlock(*edit);
                }
            }
        }
        return done();
    }

    // A set of the object's own.
    std::string name = std::string(object) + "CommandSet";
    // For an object Tank the name is TankCommandSet. If a set that is not the map's own has it,
    // TankCommandSet_Map is tried, and so on.
    while (commandSet(name) != nullptr && newCommandSets.count(name) == 0) {
        name += "_Map";
    }
    if (std::optional<std::size_t> old = doc.findBlock("CommandSet", name)) {
        doc.eraseBlock(*old);
    }
    std::vector<std::string> lines{"CommandSet " + name};
    for (std::int32_t n = 1; n <= 18; ++n) {
        if (!slots[indexOf(n)].empty()) {
            lines.push_back("  " + decimal(n) + " = " + slots[indexOf(n)]);
        }
    }
    lines.emplace_back("End");
    insertBlock(4, std::move(lines));
    // The object uses the new set only once its block names it. ensureEditBlock runs after
    // insertBlock, so the index it returns allows for the inserted lines.
    doc.setField(ensureEditBlock(object), "CommandSet", name);
    return done();
}

std::string MapLayer::setButton(std::string_view object, std::int32_t slot, std::string_view button) {
    if (!validSlot(slot)) {
        return "A command set slot is 1 to 18";
    }
    if (anyObject(object) == nullptr) {
        return noObject(object);
    }
    std::array<std::string, 18> slots = currentSlots(object);
    slots[indexOf(slot)] = std::string(button);
    return setSlots(object, slots);
}

// Either slot may be empty, which makes this a move. Moving a game button from slot 2 to an empty
// slot 5 empties slot 2, which setSlots cannot write as a difference.
std::string MapLayer::swapButtons(std::string_view object, std::int32_t slot, std::int32_t other) {
    if (!validSlot(slot) || !validSlot(other)) {
        return "A command set slot is 1 to 18";
    }
    if (anyObject(object) == nullptr) {
        return noObject(object);
    }
    std::array<std::string, 18> slots = currentSlots(object);
    std::swap(slots[indexOf(slot)], slots[indexOf(other)]);
    return setSlots(object, slots);
}

// Hands the slots back, so the caller edits the same array that was tested. With 1 to 14 taken it
// refuses even if 15 is empty.
std::string MapLayer::checkFreeSlot(std::string_view object, std::array<std::string, 18>& slots) const {
    if (anyObject(object) == nullptr) {
        return noObject(object);
    }
    slots = currentSlots(object);
    if (firstFreeSlot(slots, kControlBar) == 0) {
        return std::string(object) + " has no free button: all " + decimal(kControlBar) +
               " slots of its command set are taken (empty one first)";
    }
    return "";
}

std::string MapLayer::addButton(std::string_view object, std::string_view buttonName) {
    std::array<std::string, 18> slots;
    if (std::string refusal = checkFreeSlot(object, slots); !refusal.empty()) {
        return refusal;
    }
    if (button(buttonName) == nullptr) {
        return "No CommandButton " + std::string(buttonName);
    }
    // Searches all 18 slots, so a button in slot 16 counts as present although placement stops at
    // 14.
    for (std::int32_t n = 1; n <= 18; ++n) {
        if (slots[indexOf(n)] == buttonName) {
            return std::string(object) + " has " + std::string(buttonName) + " already (slot " + decimal(n) + ")";
        }
    }
    // Cannot be 0 here: checkFreeSlot refused that case with the same array and limit.
    slots[indexOf(firstFreeSlot(slots, kControlBar))] = std::string(buttonName);
    return setSlots(object, slots);
}

// Compares what the buttons build, not their names, so a differently named button for the unit
// also causes a refusal. The free slot is checked before addBuildButton can write a new button
// block.
std::string MapLayer::train(std::string_view object, std::string_view unit) {
    std::array<std::string, 18> slots;
    if (std::string refusal = checkFreeSlot(object, slots); !refusal.empty()) {
        return refusal;
    }
    if (anyObject(unit) == nullptr) {
        return noObject(unit);
    }
    for (std::int32_t n = 1; n <= 18; ++n) {
        const std::string& name = slots[indexOf(n)];
        if (name.empty()) {
            continue;
        }
        const ButtonInfo* found = button(name);
        if (found != nullptr && isBuildButtonOf(*found, unit)) {
            return std::string(object) + " builds " + std::string(unit) + " already (slot " + decimal(n) + ")";
        }
    }
    return addBuildButton(object, unit, 0);
}

// Finds or makes a button that builds the unit, then places it. Slot 0 takes the first free one; a
// given slot loses the button it held. If the set already has the button, the slots stay as they
// are.
std::string MapLayer::addBuildButton(std::string_view object, std::string_view unit, std::int32_t slot) {
    if (anyObject(object) == nullptr) {
        return noObject(object);
    }
    const ObjectInfo* unitInfo = anyObject(unit);
    if (unitInfo == nullptr) {
        return noObject(unit);
    }
    // Out of range would index past the slots; the parser never sends it.
    if (slot != 0 && !validSlot(slot)) {
        return "A command set slot is 1 to 18";
    }
    // map.ini's buttons first, then the game's that map.ini does not redefine.
    auto buildButtonOf = [this](std::string_view name) -> std::string {
        for (const auto& [key, info] : buttons) {
            if (isBuildButtonOf(info, name)) {
                return key;
            }
        }
        if (game.catalog != nullptr) {
            for (const auto& [key, info] : game.catalog->buttons) {
                if (buttons.count(key) == 0 && isBuildButtonOf(info, name)) {
                    return key;
                }
            }
        }
        return "";
    };

    std::string placed = buildButtonOf(unit);
    if (placed.empty()) {
        // A parent's build button is the template; the walk ends at a loop.
        std::string templateName;
        // The nearest ancestor with a build button wins. Seeding the set with the unit stops a
        // circular chain: for A based on B and B based on A, B is tried and the walk ends at A.
        std::set<std::string> seen{std::string(unit)};
        std::string parent = unitInfo->base;
        while (!parent.empty() && seen.insert(parent).second) {
            const ObjectInfo* parentInfo = anyObject(parent);
            if (parentInfo == nullptr) {
                break;
            }
            templateName = buildButtonOf(parent);
            if (!templateName.empty()) {
                break;
            }
            parent = parentInfo->base;
        }
        const std::string displayName = unitInfo->displayName;
        const std::string buttonImage = unitInfo->buttonImage;
        placed = "Command_Construct" + std::string(unit);
        std::vector<std::string> lines;
        if (!templateName.empty()) {
            lines = blockLines("CommandButton", templateName);
        }
        // Reached when no ancestor has a build button or its text was not found. The bare opener
        // is a placeholder that gets its name below.
        if (lines.empty()) {
            const bool structure = unitInfo->kindOf.find("STRUCTURE") != std::string::npos;
            lines = {"CommandButton", std::string("  Command = ") + (structure ? "DOZER_CONSTRUCT" : "UNIT_BUILD"),
                     "  Object = " + std::string(unit), "  ButtonBorderType = BUILD", "End"};
        }
        lines.front() = "CommandButton " + placed;
        ini::Document& doc = files.ini;
        const std::size_t block = insertBlock(3, std::move(lines));
        // A copied block still names the parent, so without this the new button would build the
        // parent.
        doc.setField(block, "Object", unit);
        if (!displayName.empty()) {
            doc.setField(block, "TextLabel", displayName);
        }
        // A picture copied from the template stays, while the label above is replaced whenever the
        // unit has a display name.
        if (!buttonImage.empty() && !doc.findChild(block, "ButtonImage")) {
            doc.setField(block, "ButtonImage", buttonImage);
        }
        // setSlots refuses names that button() does not find, so the new block must be known
        // before the slots are written.
        refresh();
    }

    std::array<std::string, 18> slots = currentSlots(object);
    for (const std::string& name : slots) {
        if (name == placed) {
            return "";
        }
    }
    std::int32_t target = slot;
    if (target == 0) {
        target = firstFreeSlot(slots, kControlBar);
        if (target == 0) {
            return std::string(object) + "'s command set is full (14 buttons)";
        }
    }
    slots[indexOf(target)] = placed;
    return setSlots(object, slots);
}

// The message is composed even when the edit is refused, so refusal has to be read first.
LayerEditOutcome runLayerEdit(MapLayer& layer, const commands::SetButton& edit) {
    LayerEditOutcome outcome;
    outcome.refusal = layer.setButton(edit.object, edit.slot, edit.button);
    outcome.message = edit.object + ": slot " + decimal(edit.slot) +
                      (edit.button.empty() ? std::string(" emptied") : " " + edit.button);
    return outcome;
}

LayerEditOutcome runLayerEdit(MapLayer& layer, const commands::SwapButtons& edit) {
    LayerEditOutcome outcome;
    outcome.refusal = layer.swapButtons(edit.object, edit.slot, edit.other);
    outcome.message =
        edit.object + ": slots " + decimal(edit.slot) + " and " + decimal(edit.other) + " swapped";
    return outcome;
}

LayerEditOutcome runLayerEdit(MapLayer& layer, const commands::AddBuildButton& edit) {
    LayerEditOutcome outcome;
    outcome.refusal = layer.addBuildButton(edit.object, edit.unit, edit.slot);
    outcome.message = edit.object + " builds " + edit.unit;
    return outcome;
}

// Unlike AddBuildButton, this refuses when the object already builds the unit.
LayerEditOutcome runLayerEdit(MapLayer& layer, const commands::TrainUnit& edit) {
    LayerEditOutcome outcome;
    outcome.refusal = layer.train(edit.object, edit.unit);
    outcome.message = edit.object + " builds " + edit.unit;
    return outcome;
}

LayerEditOutcome runLayerEdit(MapLayer& layer, const commands::AddButton& edit) {
    LayerEditOutcome outcome;
    outcome.refusal = layer.addButton(edit.object, edit.button);
    outcome.message = edit.object + " has " + edit.button;
    return outcome;
}

}  // namespace qor_editor
