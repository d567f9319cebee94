/*
 * Turns the arguments of the new map command into a NewMap, or into an error at the first argument
 * that is refused. The arguments are checked in their order, except that width, height and border
 * are read together, as they share one reason and limit each other through NewMapSize. Nothing is
 * looked up or written here, so a texture name is only checked for being there. Start position
 * words are passed on to StartPositionCommandParser.
 */
#include "core/terrain/new_map_command_parser.h"

#include <cctype>
#include <string>

#include "core/gamedata/number_grammar.h"
#include "core/mapfile/map_name.h"

namespace qor_editor {
namespace {

// The top of a one-byte height sample, 255 steps of 0.625 world units. The refusal of the base
// height spells the number out, so both have to change together.
constexpr double kHighest = 159.375;

}  // namespace

bool NewMapCommandParser::handles(std::string_view word) {
    return word == kNewMapWord || StartPositionCommandParser::handles(word);
}

std::optional<int32_t> NewMapCommandParser::parseWhole(std::string_view text) {
    commands::NumberFault fault = commands::NumberFault::none;
    return parseWhole(text, fault);
}

// A leading plus is refused before readInteger sees the text, so "+5" is not a number here. On a
// refusal `fault` tells the caller why.
std::optional<int32_t> NewMapCommandParser::parseWhole(std::string_view text, commands::NumberFault& fault) {
    if (text.starts_with('+')) {
        fault = commands::NumberFault::notANumber;
        return std::nullopt;
    }
    return commands::readInteger<int32_t>(text, fault);
}

std::variant<NewMap, commands::Error> NewMapCommandParser::parseNewMap(
    const commands::CommandArguments& arguments) {
    const std::string_view word = kNewMapWord;
    if (arguments.size() < 7) {
        return commands::missing(word,
                                 "name, width, height, border (cells), base height (world units), texture (a "
                                 "Terrain.ini type) and start positions (2 to 8)");
    }
    NewMap map;
    const std::string_view name = arguments[0];
    // The name becomes a folder and a file inside the user Maps folder.
    if (const MapNameFault fault = mapNameFault(name); fault != MapNameFault::none) {
        // The sentence follows the command's word: its first letter in lower case.
        std::string reason(mapNameFaultText(fault));
        // The cast to unsigned char is needed because tolower is undefined for negative char
        // values. front() also needs a fault text that is not empty.
        reason.front() = static_cast<char>(std::tolower(static_cast<unsigned char>(reason.front())));
        if (fault == MapNameFault::blank) {
            return commands::missing(word, "name: " + reason);
        }
        return commands::badArgument(word, reason);
    }
    if (mapNameTooLong(name)) {
        return commands::badArgument(word, kMapNameTooLong);
    }
    map.name = std::string(name);

    commands::NumberFault widthFault = commands::NumberFault::none;
    commands::NumberFault heightFault = commands::NumberFault::none;
    commands::NumberFault borderFault = commands::NumberFault::none;
    const auto width = parseWhole(arguments[1], widthFault);
    const auto height = parseWhole(arguments[2], heightFault);
    const auto border = parseWhole(arguments[3], borderFault);
    // All three numbers are read before any is refused, so that one error can carry the worst of
    // their faults.
    const commands::NumberFault sizeFault =
        commands::worse(widthFault, commands::worse(heightFault, borderFault));
    constexpr std::string_view kSizeReason =
        "the width and height are whole numbers of cells (1 or more), the border 0 or more";
    if (!width || !height || !border) {
        return commands::numberRefusal(word, sizeFault, kSizeReason);
    }
    if (*width < 1 || *height < 1 || *border < 0) {
        return commands::badArgument(word, kSizeReason);
    }
    if (!NewMapSize::fits(*width, *height, *border)) {
        // Worked out from the border given: for a border of 100 the message names 824 x 824 cells,
        // whichever side was too long.
        const std::string side = std::to_string(NewMapSize::largestPlayableSide(*border));
        return commands::badArgument(word,
                                     "a new map is at most 1024 x 1024 with its border (width + 2 x border, "
                                     "height + 2 x border): with a border of " +
                                         std::to_string(*border) + " at most " + side + " x " + side +
                                         " cells");
    }
    map.width = *width;
    map.height = *height;
    map.border = *border;

    const auto [baseHeight, isNumber] = commands::parseNumber(arguments[4]);
    if (!isNumber || baseHeight < 0 || baseHeight > kHighest) {
        return commands::badArgument(word, "the base height is a number of world units from 0 to 159.375");
    }
    map.baseHeight = static_cast<float>(baseHeight);

    if (arguments[5].empty()) {
        return commands::missing(word, "texture (a Terrain.ini type, GET /terrain/textures lists them)");
    }
    map.texture = std::string(arguments[5]);

    // The overload without a fault is enough, since text that is no number, a number too large for
    // int32_t and a count outside 2 to 8 all get the same sentence.
    const auto starts = parseWhole(arguments[6]);
    if (!starts || *starts < 2 || *starts > 8) {
        return commands::badArgument(
            word,
            "a new map has 2 to 8 start positions (a map of fewer is not in the game's "
            "skirmish and multiplayer lists)");
    }
    map.startPositions = *starts;

    const std::string_view last = arguments[7];
    if (!last.empty()) {
        if (last != "replace") {
            return commands::badArgument(word, "the last argument is \"replace\" or nothing");
        }
        map.replace = true;
    }
    // `path` is still empty at this point; the core fills it when it takes the command.
    return map;
}

std::variant<StartPositionEdit, commands::Error> NewMapCommandParser::parseStartPositionEdit(
    std::string_view word, const commands::CommandArguments& arguments) {
    return StartPositionCommandParser::parseStartPositionEdit(word, arguments);
}

}  // namespace qor_editor
