/*
 * Turns the passability words and their arguments into one PassabilityCommand or an Error, without
 * touching a map or keeping state. The word picks the branch, and each branch judges its own
 * arguments before it builds a record. Both mode words share modeNamed, which is told whether
 * "auto" is allowed.
 */
#include "core/terrain/passability_command_parser.h"

#include <string>

namespace qor_editor {

bool PassabilityCommandParser::handles(std::string_view word, const commands::CommandArguments& arguments) {
    if (word == "terrain.tool") {
        // This word alone does not settle the matter; the whole argument text must name the tool.
        return arguments.rest(0) == "passability";
    }
    return word == "terrain.passability" || word == "terrain.passability_mode" ||
           word == "terrain.passability_overlay";
}

std::optional<PassabilityMode> PassabilityCommandParser::modeNamed(std::string_view text, bool allowAuto) {
    if (text == "passable") {
        return PassabilityMode::passable;
    }
    if (text == "impassable") {
        return PassabilityMode::impassable;
    }
    if (allowAuto && text == "auto") {
        return PassabilityMode::fromHeights;
    }
    return std::nullopt;
}

std::variant<PassabilityCommand, commands::Error> PassabilityCommandParser::parse(
    std::string_view word, const commands::CommandArguments& arguments) {
    if (word == "terrain.tool") {
        // Tested again here, so parse does not depend on handles having been asked first.
        if (arguments.rest(0) != "passability") {
            return commands::badArgument(word, "the passability tool is passability");
        }
        return UsePassabilityTool{};
    }
    if (word == "terrain.passability") {
        // The size is tested before arguments[1] is read, and an empty mode counts as missing, not
        // as a bad one.
        if (arguments.size() < 2 || arguments[1].empty()) {
            return commands::missing(word, "shape and mode (auto, passable or impassable)");
        }
        commands::NumberFault fault = commands::NumberFault::none;
        auto shape = TerrainShapeParser::parse(arguments[0], fault);
        if (!shape) {
            return commands::numberRefusal(word, fault, kShapeReason);
        }
        // The mode is the rest of the line, so a stray extra argument is a bad mode.
        const auto mode = modeNamed(arguments.rest(1), true);
        if (!mode) {
            return commands::badArgument(
                word, "the mode is auto (the engine's rule from the heights), passable or impassable");
        }
        return PaintPassability{std::move(*shape), *mode};
    }
    if (word == "terrain.passability_mode") {
        const std::string text = arguments.rest(0);
        if (text.empty()) {
            return commands::missing(word, "the mode (passable or impassable)");
        }
        // "auto" is refused here although terrain.passability takes it: the brush can only set or
        // clear.
        const auto mode = modeNamed(text, false);
        if (!mode) {
            return commands::badArgument(word, "the brush paints passable or impassable");
        }
        return SetPassabilityMode{*mode};
    }
    if (word == "terrain.passability_overlay") {
        const std::string text = arguments.rest(0);
        // Only these two texts pass; an empty argument, "true" or "01" is refused.
        if (text != "1" && text != "0") {
            return commands::badArgument(word, "1 shows the overlay of the passability bits, 0 hides it");
        }
        return ShowPassability{text == "1"};
    }
    // Reached only by a word that handles does not accept.
    return commands::fail(std::string(commands::kUnknownCommand), std::string(word) + ": no such command");
}

}  // namespace qor_editor
