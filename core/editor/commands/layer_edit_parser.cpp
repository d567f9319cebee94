/*
 * Turns the words that edit the map's object layer, its strings and its map.ini text into a
 * Command, or into an Error that says why the line was refused. parseLayerEdit checks the object
 * name first, builds the short edits itself and hands the longer ones to a helper that reads the
 * same arguments again. parseMapString does the same job for the string and ini words. The first
 * failing check ends the parse, so their order decides which message the user sees. No state is
 * kept between calls, and text is copied into the edit, so a command does not point into the typed
 * line.
 */
#include "core/editor/commands/layer_edit_parser.h"

#include <cstdint>
#include <optional>
#include <string>

#include "core/gamedata/number_grammar.h"

namespace qor_editor::commands {

namespace {

using Result = std::variant<Command, Error>;

// Takes any edit struct that converts to LayerEdit and wraps it in a Command; every success in
// this parser goes out through here.
Result layer(LayerEdit&& edit) { return Command{std::move(edit)}; }

std::string text(std::string_view view) { return std::string(view); }

Error badArgumentText(std::string message) { return fail(text(kBadArgument), std::move(message)); }

// Text that is no whole number and a number outside 1 to 18 both come back as nullopt, so callers
// have one failure to report: "18" is read, "0" and "19" are not.
std::optional<std::int32_t> readSlot(std::string_view argument) {
    std::optional<std::int32_t> slot = parseInteger<std::int32_t>(argument);
    if (!slot || *slot < 1 || *slot > 18) {
        return std::nullopt;
    }
    return slot;
}

Error slotFailure(std::string_view word) {
    return badArgumentText(text(word) + ": a command set slot is 1 to 18");
}

// An optional slot: absent is 0, "let the edit choose".
bool readOptionalSlot(std::string_view argument, std::int32_t& slot) {
    // readSlot refuses a typed "0", so a 0 in the finished edit can only mean that no slot was
    // given. After a failure the slot is 0 too, so callers must go by the return value.
    slot = 0;
    if (argument.empty()) {
        return true;
    }
    std::optional<std::int32_t> read = readSlot(argument);
    if (!read) {
        return false;
    }
    slot = *read;
    return true;
}

// Relies on parseLayerEdit having refused an empty object name. Text fields are settled first,
// because everything after them goes through readFloat.
Result parseSetField(std::string_view word, const CommandArguments& args) {
    std::string object = text(args[0]);
    std::string_view field = args[1];
    std::string_view value = args[2];
    // The size tells a value that was left out from one given as empty text, which display_name
    // accepts below.
    if (field.empty() || args.size() < 3) {
        return missing(word);
    }
    if (field == "armor") {
        // An object cannot be given an empty armor name, whereas an empty display name goes
        // through as a value.
        if (value.empty()) {
            return missing(word);
        }
        return layer(SetArmor{std::move(object), text(value)});
    }
    if (field == "display_name") {
        return layer(SetDisplayName{std::move(object), text(value)});
    }
    // The number is read before the field name is known to be valid, so an unknown field with the
    // value "abc" is refused for its number, and only one with a numeric value reaches the
    // "unknown field" message.
    NumberFault fault = NumberFault::none;
    const auto read = readFloat(value, fault);
    if (!read) {
        return numberRefusal(word, fault);
    }
    const float number = *read;
    if (field == "build_cost") {
        // The text is parsed again as an integer instead of rounding the float: "2.5" passes
        // readFloat but is refused here, and 65535 is the last cost accepted.
        std::optional<std::int32_t> cost = parseInteger<std::int32_t>(value);
        if (!cost || *cost < 0 || *cost > 65535) {
            return badArgumentText("BuildCost is a whole number from 0 to 65535");
        }
        return layer(SetBuildCost{std::move(object), *cost});
    }
    if (field == "build_time") {
        if (number < 0) {
            return badArgumentText("BuildTime is 0 seconds or more");
        }
        return layer(SetBuildTime{std::move(object), number});
    }
    if (field == "max_health") {
        // Zero is refused for health and scale, while a build time or a build cost of 0 is
        // allowed.
        if (number <= 0) {
            return badArgumentText("Health is a number above 0");
        }
        return layer(SetMaxHealth{std::move(object), number});
    }
    if (field == "scale") {
        if (number <= 0) {
            return badArgumentText("Scale is a number above 0");
        }
        return layer(SetScale{std::move(object), number});
    }
    return badArgumentText(text(word) + ": unknown field " + text(field));
}

// Fields that are not given keep the defaults of SetCameo, so an object name alone already makes a
// complete command.
Result parseCameo(std::string_view word, const CommandArguments& args) {
    SetCameo cameo;
    cameo.object = text(args[0]);
    // The numbers are optional from the right: a gap stops the reading.
    float* targets[] = {&cameo.yaw, &cameo.pitch, &cameo.zoom};
    for (std::size_t i = 0; i < 3; ++i) {
        std::string_view argument = args[i + 1];
        // With yaw "10", an empty pitch and zoom "2", only the yaw is taken: the loop ends at the
        // pitch and the zoom keeps its default.
        if (argument.empty()) {
            break;
        }
        NumberFault fault = NumberFault::none;
        const auto number = readFloat(argument, fault);
        if (!number) {
            return numberRefusal(word, fault);
        }
        *targets[i] = *number;
    }
    // Tested after the loop, so it covers the default as well: SetCameo's own zoom has to stay
    // above 0, or a line without a zoom would be refused.
    if (cameo.zoom <= 0.0f) {
        return badArgumentText("Zoom is a number above 0");
    }
    // Read by its fixed position, even when the numbers before it stopped at a gap. The names
    // match in this exact letter case, and an empty one leaves the default.
    std::string_view background = args[4];
    if (!background.empty()) {
        if (background != "Water" && background != "Ground" && background != "None") {
            return badArgumentText("Background is Water, Ground or None");
        }
        cameo.background = text(background);
    }
    return layer(std::move(cameo));
}

Result parseTint(std::string_view word, const CommandArguments& args) {
    if (args.size() < 4) {
        return missing(word);
    }
    float values[3] = {};
    for (std::size_t i = 0; i < 3; ++i) {
        NumberFault fault = NumberFault::none;
        const auto number = readFloat(args[i + 1], fault);
        // A number too large for a float gets its own error; text that is no number shares the
        // message for a negative one. Channels are checked in order, so the first bad one is
        // reported.
        if (fault == NumberFault::outOfRange) {
            return outOfRange(word);
        }
        if (!number || *number < 0) {
            return badArgumentText("A color multiplier is 0 or more");
        }
        values[i] = *number;
    }
    return layer(SetTint{text(args[0]), values[0], values[1], values[2]});
}

Result parseDamage(std::string_view word, const CommandArguments& args) {
    if (args.size() < 3) {
        return missing(word);
    }
    // Weapon slots count from 0, unlike the command set slots, which start at 1: "SECONDARY"
    // becomes 1. Lower case is refused.
    std::string_view slotWord = args[1];
    std::int32_t slot = 0;
    if (slotWord == "PRIMARY") {
        slot = 0;
    } else if (slotWord == "SECONDARY") {
        slot = 1;
    } else if (slotWord == "TERTIARY") {
        slot = 2;
    } else {
        return badArgumentText("The weapon slot is PRIMARY, SECONDARY or TERTIARY");
    }
    NumberFault fault = NumberFault::none;
    const auto damage = readFloat(args[2], fault);
    if (!damage) {
        return numberRefusal(word, fault);
    }
    if (*damage < 0) {
        return badArgumentText("Damage is 0 or more");
    }
    return layer(SetWeaponDamage{text(args[0]), slot, *damage});
}

}  // namespace

Result parseLayerEdit(std::string_view word, const CommandArguments& args) {
    if (args[0].empty()) {
        return missing(word);
    }
    // An own copy, so a branch can move it into its edit while args stays intact. The helpers for
    // set, tint, damage and cameo take the name from args[0] instead.
    std::string object = text(args[0]);
    if (word == "mapobj.copy") {
        if (args[1].empty()) {
            return missing(word);
        }
        return layer(CopyObject{std::move(object), text(args[1])});
    }
    if (word == "mapobj.override") {
        return layer(OverrideObject{std::move(object)});
    }
    if (word == "mapobj.delete") {
        return layer(RemoveObject{std::move(object)});
    }
    if (word == "mapobj.revert") {
        return layer(RevertObject{std::move(object)});
    }
    if (word == "mapobj.set") {
        return parseSetField(word, args);
    }
    if (word == "mapobj.tint") {
        return parseTint(word, args);
    }
    if (word == "mapobj.damage") {
        return parseDamage(word, args);
    }
    if (word == "mapobj.button") {
        // The slot is required here, but the button name is not checked: an empty third argument
        // is passed on as an empty name.
        std::optional<std::int32_t> slot = readSlot(args[1]);
        if (!slot) {
            return slotFailure(word);
        }
        return layer(SetButton{std::move(object), *slot, text(args[2])});
    }
    if (word == "mapobj.swap") {
        // Both slots are read before either is judged, and one message covers both. Two equal
        // slots are not refused here.
        std::optional<std::int32_t> slot = readSlot(args[1]);
        std::optional<std::int32_t> other = readSlot(args[2]);
        if (!slot || !other) {
            return slotFailure(word);
        }
        return layer(SwapButtons{std::move(object), *slot, *other});
    }
    if (word == "mapobj.ability") {
        if (args[1].empty() || args[2].empty()) {
            return missing(word);
        }
        // Stays 0 when the fourth argument is empty, which leaves the choice of slot to the edit.
        std::int32_t slot = 0;
        if (!readOptionalSlot(args[3], slot)) {
            return slotFailure(word);
        }
        return layer(CopyAbility{std::move(object), text(args[1]), text(args[2]), slot});
    }
    if (word == "mapobj.build") {
        if (args[1].empty()) {
            return missing(word);
        }
        std::int32_t slot = 0;
        if (!readOptionalSlot(args[2], slot)) {
            return slotFailure(word);
        }
        return layer(AddBuildButton{std::move(object), text(args[1]), slot});
    }
    if (word == "mapobj.train") {
        if (args[1].empty()) {
            return missing(word);
        }
        return layer(TrainUnit{std::move(object), text(args[1])});
    }
    if (word == "mapobj.add") {
        if (args[1].empty()) {
            return missing(word);
        }
        return layer(AddButton{std::move(object), text(args[1])});
    }
    if (word == "mapobj.cameo") {
        return parseCameo(word, args);
    }
    return fail(text(kUnknownCommand));
}

Result parseMapString(std::string_view word, const CommandArguments& args) {
    // Handled before the test for an empty first argument, since this word has no name: its whole
    // argument text is the value, and that may begin with an empty argument.
    if (word == "map.ini.set") {
        if (args.size() == 0) {
            return missing(word);
        }
        return layer(SetMapIni{args.rest(0)});
    }
    if (args[0].empty()) {
        return missing(word);
    }
    if (word == "map.str.delete") {
        return layer(DeleteMapString{text(args[0])});
    }
    if (word == "map.str.set") {
        // Counts arguments instead of testing for empty text, so a string can be set to an empty
        // value as long as that value is given.
        if (args.size() < 2) {
            return missing(word);
        }
        return layer(SetMapString{text(args[0]), args.rest(1)});
    }
    return fail(text(kUnknownCommand));
}

}  // namespace qor_editor::commands
