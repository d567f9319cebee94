/*
 * Turns a command word and its arguments into one WaterCommand, or into an error that says what
 * was expected. handles tells whether a word belongs here, and parse then picks the branch for it,
 * with the longer commands in helpers of their own. The number, point and outline readers answer
 * nullopt for bad text; points and outlines also report a NumberFault, which lets the refusal tell
 * a malformed text from a number out of range. Nothing is changed here: the result is only a
 * value.
 */
#include "core/terrain/water_command_parser.h"

#include <algorithm>
#include <string>

#include "core/gamedata/number_grammar.h"
#include "core/terrain/area_limits.h"

namespace qor_editor {
namespace {

using commands::CommandArguments;
using commands::Error;
using Parsed = std::variant<WaterCommand, Error>;

// Applies to every height read here. The sentence below repeats the number, so the two have to
// change together.
constexpr double kHighest = 159.375;
constexpr std::string_view kHeightReason = "a height is a number of world units from 0 to 159.375";
constexpr std::string_view kOutlineReason =
    "the outline is polygon:x,y;x,y;x,y... or rect:x0,y0,x1,y1 (world units)";

// Arguments are checked from left to right and the first bad one is reported, so a bad name hides
// a bad outline.
Parsed parseArea(std::string_view word, const CommandArguments& arguments) {
    if (arguments.size() < 3) {
        return commands::missing(word, "name, height and outline (polygon:x,y;x,y;x,y or rect:x0,y0,x1,y1)");
    }
    if (auto refused = areaNameRefusal(word, arguments[0])) {
        return *refused;
    }
    const auto height = WaterCommandParser::parseHeight(arguments[1]);
    if (!height) {
        return commands::badArgument(word, kHeightReason);
    }
    commands::NumberFault fault = commands::NumberFault::none;
    // The outline is everything from the third argument on, not just that one argument.
    auto outline = WaterCommandParser::parseOutline(arguments.rest(2), fault);
    if (!outline) {
        return areaCoordinateRefusal(word, fault, kOutlineReason);
    }
    return SetWaterArea{std::string(arguments[0]), *height, std::move(*outline)};
}

Parsed parseFill(std::string_view word, const CommandArguments& arguments) {
    if (arguments.size() < 3) {
        return commands::missing(word, "name, point (x,y) and height");
    }
    if (auto refused = areaNameRefusal(word, arguments[0])) {
        return *refused;
    }
    commands::NumberFault fault = commands::NumberFault::none;
    const auto point = WaterCommandParser::parsePoint(arguments[1], fault);
    if (!point) {
        return areaCoordinateRefusal(word, fault, "the point is x,y (world units)");
    }
    const auto height = WaterCommandParser::parseHeight(arguments[2]);
    if (!height) {
        return commands::badArgument(word, kHeightReason);
    }
    // Always handed on, so this value and not the default in FillWaterArea decides when no spacing
    // is given. A new default has to be set in both.
    float spacing = 20;
    const std::string spacingText = arguments.rest(3);
    if (!spacingText.empty()) {
        const auto [value, ok] = commands::parseNumber(spacingText);
        // The range is tested before the value is narrowed to float; 1 and 10000 themselves are
        // allowed.
        if (!ok || value < 1 || value > 10000) {
            return commands::badArgument(
                word, "the spacing of the points is a number of world units from 1 to 10000");
        }
        spacing = static_cast<float>(value);
    }
    return FillWaterArea{std::string(arguments[0]), *point, *height, spacing};
}

Parsed parseHeightWord(std::string_view word, const CommandArguments& arguments) {
    if (arguments.size() < 2) {
        return commands::missing(word, "name and height");
    }
    const auto height = WaterCommandParser::parseHeight(arguments[1]);
    if (!height) {
        return commands::badArgument(word, kHeightReason);
    }
    return SetWaterHeight{std::string(arguments[0]), *height};
}

}  // namespace

// Claims every word that starts with water., even one parse has no branch for; such a word ends in
// parse's unknown-command error.
bool WaterCommandParser::handles(std::string_view word) {
    return word.starts_with("water.") || word == "terrain.tool";
}

std::optional<float> WaterCommandParser::parseHeight(std::string_view text) {
    const auto [value, ok] = commands::parseNumber(text);
    // Both ends are allowed: 0 and 159.375 pass, -1 and 159.4 do not.
    if (!ok || value < 0 || value > kHighest) {
        return std::nullopt;
    }
    return static_cast<float>(value);
}

std::optional<PolygonPoint> WaterCommandParser::parsePoint(std::string_view text) {
    commands::NumberFault fault = commands::NumberFault::none;
    return parsePoint(text, fault);
}

std::optional<PolygonPoint> WaterCommandParser::parsePoint(std::string_view text,
                                                           commands::NumberFault& fault) {
    fault = commands::NumberFault::none;
    const std::size_t comma = text.find(',');
    // Without a comma there are no two numbers to judge, so this is a fault of form.
    if (comma == std::string_view::npos) {
        fault = commands::NumberFault::notANumber;
        return std::nullopt;
    }
    commands::NumberFault xFault = commands::NumberFault::none;
    commands::NumberFault yFault = commands::NumberFault::none;
    // Both halves are read even if the first is bad, so that the worse of the two faults is
    // reported. The split is at the first comma: in 1,2,3 the second half is 2,3.
    const auto x = parseAreaCoordinate(text.substr(0, comma), xFault);
    const auto y = parseAreaCoordinate(text.substr(comma + 1), yFault);
    fault = commands::worse(xFault, yFault);
    if (!x || !y) {
        return std::nullopt;
    }
    return PolygonPoint{*x, *y};
}

std::optional<std::vector<PolygonPoint>> WaterCommandParser::parseOutline(std::string_view text) {
    commands::NumberFault fault = commands::NumberFault::none;
    return parseOutline(text, fault);
}

// Reads either form into a list of points. A malformed number ends the reading at once, while one
// with another fault is remembered and reading goes on, since a later piece may hold a worse
// fault. The result is refused at the end if anything was remembered.
std::optional<std::vector<PolygonPoint>> WaterCommandParser::parseOutline(std::string_view text,
                                                                          commands::NumberFault& fault) {
    fault = commands::NumberFault::none;
    constexpr std::string_view kRect = "rect:";
    constexpr std::string_view kPolygon = "polygon:";
    if (text.starts_with(kRect)) {
        std::string_view body = text.substr(kRect.size());
        float values[4] = {};
        for (int i = 0; i < 4; ++i) {
            const std::size_t comma = body.find(',');
            // The first three numbers end at a comma and the fourth takes all that is left.
            const std::string_view piece = i < 3 ? body.substr(0, comma) : body;
            if (i < 3 && comma == std::string_view::npos) {
                fault = commands::NumberFault::notANumber;
                return std::nullopt;
            }
            // A fifth number leaves a comma in the last piece, which is no number.
            commands::NumberFault found = commands::NumberFault::none;
            const auto value = parseAreaCoordinate(piece, found);
            fault = commands::worse(fault, found);
            if (found == commands::NumberFault::notANumber) {
                return std::nullopt;
            }
            // The 0 only fills the place of a number that had a fault; the check after the loop
            // returns before it could be used.
            values[i] = value.value_or(0);
            if (i < 3) {
                body = body.substr(comma + 1);
            }
        }
        if (fault != commands::NumberFault::none) {
            return std::nullopt;
        }
        if (values[0] == values[2] || values[1] == values[3]) {
            fault = commands::NumberFault::notANumber;  // no inside: a form fault, not a range one
            return std::nullopt;
        }
        // The two corners may come in any order. For rect:100,50,0,0 the points are 0,0 then 100,0
        // then 100,50 then 0,50, the same as for rect:0,0,100,50.
        const float x0 = std::min(values[0], values[2]);
        const float x1 = std::max(values[0], values[2]);
        const float y0 = std::min(values[1], values[3]);
        const float y1 = std::max(values[1], values[3]);
        return std::vector<PolygonPoint>{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    }
    if (text.starts_with(kPolygon)) {
        std::string_view body = text.substr(kPolygon.size());
        std::vector<PolygonPoint> points;
        while (true) {
            const std::size_t semicolon = body.find(';');
            const std::string_view piece = body.substr(0, semicolon);
            // Empty pieces are skipped, so doubled or trailing semicolons do no harm:
            // 0,0;10,0;;10,10; gives three points.
            if (!piece.empty()) {
                commands::NumberFault found = commands::NumberFault::none;
                const auto point = parsePoint(piece, found);
                fault = commands::worse(fault, found);
                if (found == commands::NumberFault::notANumber) {
                    return std::nullopt;
                }
                if (point) {
                    points.push_back(*point);
                }
            }
            // No semicolon means the piece just read was the last. Otherwise the body shrinks past
            // the semicolon, so the loop always ends.
            if (semicolon == std::string_view::npos) {
                break;
            }
            body = body.substr(semicolon + 1);
        }
        if (fault != commands::NumberFault::none) {
            return std::nullopt;
        }
        // The points are not counted here: polygon: with nothing after it gives an empty list, not
        // nullopt.
        return points;
    }
    // Text with neither prefix is a fault of form. Prefixes are matched exactly, so Rect: also
    // ends here.
    fault = commands::NumberFault::notANumber;
    return std::nullopt;
}

std::variant<WaterCommand, Error> WaterCommandParser::parse(std::string_view word,
                                                            const CommandArguments& arguments) {
    if (word == "terrain.tool") {
        const std::string tool = arguments.rest(0);
        if (tool.empty()) {
            return commands::missing(word, "tool");
        }
        // Any tool but water is refused, the others in the message included, so a parser for those
        // has to see the word before this one does.
        if (tool != "water") {
            return commands::badArgument(
                word,
                "the terrain tools are raise, lower, plateau, smooth, ramp, paint, fill, eyedropper, blend, "
                "cliff_texture, passability and water");
        }
        return WaterCommand{UseWaterTool{}};
    }
    if (word == "water.area") {
        return parseArea(word, arguments);
    }
    if (word == "water.fill") {
        return parseFill(word, arguments);
    }
    if (word == "water.height") {
        return parseHeightWord(word, arguments);
    }
    if (word == "water.mode") {
        const std::string mode = arguments.rest(0);
        if (mode == "area") {
            // The numbers are those of WaterToolState::mode: 0 for area, 1 for fill.
            return WaterCommand{ChooseWaterToolMode{0}};
        }
        if (mode == "fill") {
            return WaterCommand{ChooseWaterToolMode{1}};
        }
        return commands::badArgument(
            word,
            "the mode is area (right-click the points) or fill (trace where the water meets the ground)");
    }
    if (word == "water.tool_height") {
        const auto height = parseHeight(arguments.rest(0));
        if (!height) {
            return commands::badArgument(word, kHeightReason);
        }
        return WaterCommand{SetWaterToolHeight{*height}};
    }
    // Reached by words that handles accepts for their prefix alone, such as water.depth.
    return commands::fail(std::string(commands::kUnknownCommand), std::string(word) + ": no such command");
}

}  // namespace qor_editor
