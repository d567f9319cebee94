/*
 * Turns the words and arguments of the height commands into HeightCommand records, or into an
 * Error that says what was expected. parse picks a branch by the word; the longer commands have
 * their own function, which checks the arguments in order and returns at the first refusal.
 * Nothing is applied here and no state is kept between calls. The last argument of each command is
 * read with rest, so surplus arguments are joined to it by tabs instead of being dropped
 * unnoticed.
 */
#include "core/terrain/height_command_parser.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/gamedata/number_grammar.h"
#include "core/terrain/terrain_shape.h"

namespace qor_editor {
namespace {

using commands::CommandArguments;
using commands::Error;
using Parsed = std::variant<HeightCommand, Error>;

// This is 255 steps of 0.625, the step the strength refusal names; 255 is also the most a height
// byte holds.
constexpr double kHighest = 159.375;

// A number within low ... high, both ends included.
std::optional<double> numberIn(std::string_view text, double low, double high) {
    // The reason for a failure is not passed on: text that is no number and a number outside the
    // range both come back empty, so the caller's message has to cover both.
    const auto [value, ok] = commands::parseNumber(text);
    if (!ok || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

std::optional<int32_t> wholeIn(std::string_view text, double low, double high) {
    const auto value = numberIn(text, low, high);
    // Refuses a fraction such as 2.5 instead of rounding it. The range has been checked by now, so
    // with the limits used here the conversion to int32_t fits.
    if (!value || *value != std::floor(*value)) {
        return std::nullopt;
    }
    return static_cast<int32_t>(*value);
}

// An optional whole radius: 1 when the text is empty.
std::optional<int32_t> radiusOf(const std::string& text) {
    // Only an empty text means the default; a given 0 or 6 is refused, not clamped.
    if (text.empty()) {
        return 1;
    }
    return wholeIn(text, 1, 5);
}

constexpr std::string_view kRadiusReason = "the radius is a whole number of samples from 1 to 5";
constexpr std::string_view kRampWidthReason = "the ramp's width is 1 to 1000 world units";

Parsed parseTool(std::string_view word, const CommandArguments& arguments) {
    // With rest, "raise" followed by a further argument matches no tool name and is refused.
    const auto tool = heightToolNamed(arguments.rest(0));
    if (!tool) {
        return commands::badArgument(word, "the height tools are raise, lower, plateau, smooth and ramp");
    }
    return UseHeightTool{*tool};
}

Parsed parseBrush(std::string_view word, const CommandArguments& arguments) {
    if (arguments.size() < 3) {
        return commands::missing(word, "shape (round or square), width and feather (world units)");
    }
    BrushShape shape = BrushShape::round;
    if (arguments[0] == "square") {
        shape = BrushShape::square;
    } else if (arguments[0] != "round") {
        return commands::badArgument(word, "the brush is round or square");
    }
    // The accepted range is the stated one widened by half a sample at both ends: 10 - 5 and 510 +
    // 5. The value is passed on as given, not rounded here.
    const auto width = numberIn(arguments[1], 5, 515);
    if (!width) {
        return commands::badArgument(word, "the width is 10 to 510 world units (1 to 51 samples of 10)");
    }
    // Takes slightly more than the stated 200: 204 passes and 205 does not.
    const auto feather = numberIn(arguments.rest(2), 0, 204);
    if (!feather) {
        return commands::badArgument(word, "the feather is 0 to 200 world units (0 to 20 samples of 10)");
    }
    return SetHeightBrush{shape, static_cast<float>(*width), static_cast<float>(*feather)};
}

Parsed parseSmoothing(std::string_view word, const CommandArguments& arguments) {
    // There is no size check because a missing argument reads as empty text: for the radius that
    // means the default of 1.
    const auto rate = wholeIn(arguments[0], 1, 10);
    if (!rate) {
        return commands::badArgument(word, "the rate is a whole number from 1 to 10");
    }
    const auto radius = radiusOf(arguments.rest(1));
    if (!radius) {
        return commands::badArgument(word, kRadiusReason);
    }
    return SetSmoothing{*rate, *radius};
}

Parsed parseShapeHeight(std::string_view word, const CommandArguments& arguments) {
    if (arguments.size() < 3) {
        return commands::missing(word, "shape, mode (set, raise, lower, at_least, at_most) and value");
    }
    // The shape parser reports through `fault` whether a number was out of range or the text had
    // the wrong form, and numberRefusal picks its answer by that.
    commands::NumberFault fault = commands::NumberFault::none;
    auto shape = TerrainShapeParser::parse(arguments[0], fault);
    if (!shape) {
        return commands::numberRefusal(word, fault, kShapeReason);
    }
    HeightMode mode = HeightMode::set;
    const std::string_view modeText = arguments[1];
    if (modeText == "set") {
        mode = HeightMode::set;
    } else if (modeText == "raise") {
        mode = HeightMode::raise;
    } else if (modeText == "lower") {
        mode = HeightMode::lower;
    } else if (modeText == "at_least") {
        mode = HeightMode::atLeast;
    } else if (modeText == "at_most") {
        mode = HeightMode::atMost;
    } else {
        return commands::badArgument(word, "the mode is set, raise, lower, at_least or at_most");
    }
    // The same 0 to 159.375 holds for all modes, so the amount for raise and lower carries no
    // sign; the mode alone gives the direction.
    const auto value = HeightCommandParser::parseHeight(arguments[2]);
    if (!value) {
        return commands::badArgument(word, "the value is a number of world units from 0 to 159.375");
    }
    const std::string featherText = arguments.rest(3);
    double feather = 0;
    // An empty feather counts as not given and stays 0, a hard edge, while a text that is present
    // must parse.
    if (!featherText.empty()) {
        const auto given = numberIn(featherText, 0, 10000);
        if (!given) {
            return commands::badArgument(word, "the feather is 0 to 10000 world units");
        }
        feather = *given;
    }
    return ShapeHeight{std::move(*shape), mode, *value, static_cast<float>(feather)};
}

Parsed parseShapeSmooth(std::string_view word, const CommandArguments& arguments) {
    if (arguments.size() < 2) {
        return commands::missing(word, "shape and strength (0 to 1)");
    }
    commands::NumberFault fault = commands::NumberFault::none;
    auto shape = TerrainShapeParser::parse(arguments[0], fault);
    if (!shape) {
        return commands::numberRefusal(word, fault, kShapeReason);
    }
    // Both ends are allowed, so a strength of 0 is a valid command.
    const auto strength = numberIn(arguments[1], 0, 1);
    if (!strength) {
        return commands::badArgument(
            word, "the strength is 0 to 1: how far towards the average around each sample");
    }
    const auto radius = radiusOf(arguments.rest(2));
    if (!radius) {
        return commands::badArgument(word, kRadiusReason);
    }
    return ShapeSmooth{std::move(*shape), static_cast<float>(*strength), *radius};
}

Parsed parseRamp(std::string_view word, const CommandArguments& arguments) {
    if (arguments.size() < 3) {
        return commands::missing(word, "start (x,y or x,y,z), end (x,y or x,y,z) and width");
    }
    commands::NumberFault startFault = commands::NumberFault::none;
    commands::NumberFault endFault = commands::NumberFault::none;
    // Both ends are parsed before either is refused, so that worse can choose between their two
    // faults.
    const auto start = HeightCommandParser::parseRampEnd(arguments[0], startFault);
    const auto end = HeightCommandParser::parseRampEnd(arguments[1], endFault);
    if (!start || !end) {
        return commands::numberRefusal(word, commands::worse(startFault, endFault),
                                       "an end is x,y or x,y,z (world units, the height 0 to 159.375)");
    }
    // Heights are not compared: 10,10,0 and 10,10,50 are refused, because a ramp needs some length
    // on the ground. The test runs on the floats that the record will hold.
    if (start->x == end->x && start->y == end->y) {
        return commands::badArgument(word, "the ends are at the same point");
    }
    const auto width = numberIn(arguments.rest(2), 1, 1000);
    if (!width) {
        return commands::badArgument(word, kRampWidthReason);
    }
    return RampTerrain{*start, *end, static_cast<float>(*width)};
}

Parsed parseGrid(std::string_view word, const CommandArguments& arguments) {
    if (arguments.size() < 5) {
        return commands::missing(word, "first point (x,y), spacing, columns, rows and the values");
    }
    commands::NumberFault fault = commands::NumberFault::none;
    const auto first = TerrainShapeParser::parsePoint(arguments[0], fault);
    if (!first) {
        return commands::numberRefusal(word, fault, "the first point is x,y (world units)");
    }
    const auto spacing = numberIn(arguments[1], 1, 10000);
    if (!spacing) {
        return commands::badArgument(word, "the spacing is 1 to 10000 world units");
    }
    const auto columns = wholeIn(arguments[2], 2, 1024);
    // The rows are read only when the columns are good, as one refusal covers both.
    const auto rows = columns ? wholeIn(arguments[3], 2, 1024) : std::nullopt;
    if (!columns || !rows) {
        return commands::badArgument(word, "columns and rows are whole numbers from 2 to 1024");
    }
    std::string text = arguments.rest(4);
    if (!text.empty() && text.back() == ',') {
        text.pop_back();  // one trailing comma is allowed
    }
    std::vector<float> values;
    // A grid of 3 columns and 2 rows expects 6 values; the largest, 1024 x 1024, expects 1048576.
    const int64_t expected = int64_t{*columns} * *rows;
    std::size_t start = 0;
    while (true) {
        // Each pass takes the text up to the next comma, and the pass that finds none is the last.
        // After a final comma `start` equals the length, where substr still gives an empty piece
        // instead of throwing.
        const std::size_t comma = text.find(',', start);
        const std::string_view piece = std::string_view(text).substr(
            start, comma == std::string::npos ? std::string_view::npos : comma - start);
        const auto value = HeightCommandParser::parseHeight(piece);
        if (!value) {
            return commands::badArgument(word, "a value is a height of 0 to 159.375 world units");
        }
        values.push_back(*value);
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    // The count is compared after the whole list is read, so a bad value is reported before a
    // wrong count, and the message can say how many were given.
    if (static_cast<int64_t>(values.size()) != expected) {
        return commands::badArgument(word, "the values are columns x rows numbers (" +
                                               std::to_string(expected) + "), " +
                                               std::to_string(values.size()) + " given");
    }
    return GridHeights{first->x, first->y, static_cast<float>(*spacing), *columns, *rows, std::move(values)};
}

}  // namespace

std::optional<HeightTool> heightToolNamed(std::string_view text) {
    if (text == "raise") {
        return HeightTool::raise;
    }
    if (text == "lower") {
        return HeightTool::lower;
    }
    if (text == "plateau") {
        return HeightTool::plateau;
    }
    if (text == "smooth") {
        return HeightTool::smooth;
    }
    if (text == "ramp") {
        return HeightTool::ramp;
    }
    return std::nullopt;
}

bool HeightCommandParser::handles(std::string_view word, const CommandArguments& arguments) {
    // The tool word is claimed only when it names a height tool; for another name the answer is
    // false, so a caller can offer the command elsewhere. The words below must match the branches
    // of parse.
    if (word == "terrain.tool") {
        return heightToolNamed(arguments.rest(0)).has_value();
    }
    return word == "terrain.brush" || word == "terrain.strength" || word == "terrain.target" ||
           word == "terrain.smoothing" || word == "terrain.ramp_width" || word == "terrain.height" ||
           word == "terrain.smooth" || word == "terrain.ramp" || word == "terrain.heights";
}

std::optional<float> HeightCommandParser::parseHeight(std::string_view text) {
    // 159.375 is exact in a float, so the upper limit survives the narrowing.
    const auto value = numberIn(text, 0, kHighest);
    if (!value) {
        return std::nullopt;
    }
    return static_cast<float>(*value);
}

// For callers that need only success or failure: the fault is dropped.
std::optional<RampEnd> HeightCommandParser::parseRampEnd(std::string_view text) {
    commands::NumberFault fault = commands::NumberFault::none;
    return parseRampEnd(text, fault);
}

std::optional<RampEnd> HeightCommandParser::parseRampEnd(std::string_view text,
                                                         commands::NumberFault& fault) {
    // Pieces are commas plus one, so "10,20" has 2 and "10,20,5" has 3. Other counts are refused
    // before the indexing below, with the fault that makes numberRefusal give the caller's reason
    // about the form.
    const auto pieces = std::count(text.begin(), text.end(), ',') + 1;
    if (pieces < 2 || pieces > 3) {
        fault = commands::NumberFault::notANumber;
        return std::nullopt;
    }
    const auto numbers = TerrainShapeParser::parseNumbers(text, fault);
    if (!numbers) {
        return std::nullopt;
    }
    RampEnd end{static_cast<float>((*numbers)[0]), static_cast<float>((*numbers)[1]), std::nullopt};
    // With two numbers z stays unset, which keeps a height that was not given apart from a given
    // 0.
    if (numbers->size() == 3) {
        const double z = (*numbers)[2];
        if (z < 0 || z > kHighest) {
            fault = commands::NumberFault::notANumber;  // the refusal names the height's range
            return std::nullopt;
        }
        end.z = static_cast<float>(z);
    }
    return end;
}

std::variant<HeightCommand, commands::Error> HeightCommandParser::parse(std::string_view word,
                                                                        const CommandArguments& arguments) {
    if (word == "terrain.tool") {
        return parseTool(word, arguments);
    }
    if (word == "terrain.brush") {
        return parseBrush(word, arguments);
    }
    if (word == "terrain.strength") {
        // The stated limits widened by half a step of 0.625: 0.625 - 0.3125 and 13.125 + 0.3125.
        const auto value = numberIn(arguments.rest(0), 0.3125, 13.4375);
        if (!value) {
            return commands::badArgument(
                word, "the strength is 0.625 to 13.125 world units (1 to 21 steps of 0.625)");
        }
        return SetHeightStrength{static_cast<float>(*value)};
    }
    if (word == "terrain.target") {
        const auto value = parseHeight(arguments.rest(0));
        if (!value) {
            return commands::badArgument(word, "a height is a number of world units from 0 to 159.375");
        }
        return SetHeightTarget{*value};
    }
    if (word == "terrain.smoothing") {
        return parseSmoothing(word, arguments);
    }
    if (word == "terrain.ramp_width") {
        // The same range and refusal as the width in parseRamp; change them together.
        const auto value = numberIn(arguments.rest(0), 1, 1000);
        if (!value) {
            return commands::badArgument(word, kRampWidthReason);
        }
        return SetRampWidth{static_cast<float>(*value)};
    }
    if (word == "terrain.height") {
        return parseShapeHeight(word, arguments);
    }
    if (word == "terrain.smooth") {
        return parseShapeSmooth(word, arguments);
    }
    if (word == "terrain.ramp") {
        return parseRamp(word, arguments);
    }
    if (word == "terrain.heights") {
        return parseGrid(word, arguments);
    }
    // Reached when no branch above knows the word, so a word added to handles alone would end
    // here.
    return commands::fail(std::string(commands::kUnknownCommand), std::string(word) + ": no such command");
}

}  // namespace qor_editor
