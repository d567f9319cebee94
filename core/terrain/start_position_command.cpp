/*
 * Turns the two start-position commands into edit records, and computes default start places and
 * the texts that go with them. parseStartPositionEdit picks the reader by the command word; each
 * reader returns either a filled edit or an error for the user, and no map is touched here.
 * StartPositionRing and the two text helpers are independent of the parsing.
 */
#include "core/terrain/start_position_command.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <system_error>

#include "core/gamedata/number_grammar.h"

namespace qor_editor {
namespace {

using commands::Error;
using Parsed = std::variant<StartPositionEdit, Error>;

// The whole field as a decimal integer (optional "-", digits) within low ... high.
std::optional<int32_t> wholeIn(std::string_view text, int32_t low, int32_t high) {
    if (text.empty() || text.front() == '+') {
        return std::nullopt;
    }
    int32_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    // from_chars stops at the first character that does not fit, so the end pointer must be
    // checked too: "3x" reads as 3 but is refused. A number past 32 bits comes back as an error
    // code.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

Parsed parseCount(std::string_view word, const commands::CommandArguments& arguments) {
    const auto count = wholeIn(arguments[0], 0, 8);
    if (!count) {
        return commands::badArgument(word, "the number of start positions is 0 to 8");
    }
    return StartPositionEdit{SetStartPositionCount{*count}};
}

Parsed parseStart(std::string_view word, const commands::CommandArguments& arguments) {
    if (arguments.size() < 2) {
        return commands::missing(word, "start position (1 to 8) and point (x,y in world units)");
    }
    const auto start = wholeIn(arguments[0], 1, 8);
    if (!start) {
        return commands::badArgument(word, "a start position is 1 to 8 (the waypoint Player_<n>_Start)");
    }
    const std::string_view point = arguments[1];
    // Splits at the first comma only; with "1,2,3" the y text handed to readFloat is "2,3".
    const auto comma = point.find(',');
    std::optional<float> x;
    std::optional<float> y;
    // Stays in force when there is no comma. Otherwise both halves are read before reporting, so
    // the refusal names the worse of the two faults.
    commands::NumberFault fault = commands::NumberFault::notANumber;
    if (comma != std::string_view::npos) {
        commands::NumberFault xFault = commands::NumberFault::none;
        commands::NumberFault yFault = commands::NumberFault::none;
        x = commands::readFloat(point.substr(0, comma), xFault);
        y = commands::readFloat(point.substr(comma + 1), yFault);
        fault = commands::worse(xFault, yFault);
    }
    if (!x || !y) {
        return commands::numberRefusal(word, fault, "the point is x,y (world units)");
    }
    return StartPositionEdit{SetStartPosition{*start, *x, *y}};
}

}  // namespace

bool StartPositionCommandParser::handles(std::string_view word) {
    return word == kSetStartPositionWord || word == kSetStartPositionCountWord;
}

std::variant<StartPositionEdit, commands::Error> StartPositionCommandParser::parseStartPositionEdit(
    std::string_view word, const commands::CommandArguments& arguments) {
    if (word == kSetStartPositionCountWord) {
        return parseCount(word, arguments);
    }
    if (word == kSetStartPositionWord) {
        return parseStart(word, arguments);
    }
    // Reached only for a word that handles() turns down.
    return commands::fail(std::string(commands::kUnknownCommand), std::string(word) + ": no such command");
}

// Start 1 sits at 225 degrees and each next one 360 / count degrees less: with four starts 225,
// 135, 45 and -45. The radii are 35 percent of the rectangle's sides. For start 1 in
// 0,0,1000,1000, x is 500 - 247.49, which rounds to 253, and y is the same.
std::array<float, 2> StartPositionRing::position(int32_t n, int32_t count,
                                                 const std::array<float, 4>& rectangle) {
    constexpr double pi = 3.14159265358979323846;
    // Any count below 2 is taken as 1, which also keeps a count of 0 out of the division.
    const double c = count < 2 ? 1.0 : static_cast<double>(count);
    const double degrees = 225.0 - (static_cast<double>(n) - 1.0) * 360.0 / c;
    const double angle = degrees * pi / 180.0;
    const double x0 = rectangle[0];
    const double y0 = rectangle[1];
    const double x1 = rectangle[2];
    const double y1 = rectangle[3];
    // Adding 0.5 before floor rounds to the nearest whole number, with halves going up for
    // negative coordinates as well.
    const double x = std::floor((x0 + x1) / 2.0 + 0.35 * (x1 - x0) * std::cos(angle) + 0.5);
    const double y = std::floor((y0 + y1) / 2.0 + 0.35 * (y1 - y0) * std::sin(angle) + 0.5);
    return {static_cast<float>(x), static_cast<float>(y)};
}

std::string waypointName(int32_t n) {
    return "Player_" + std::to_string(n) + "_Start";
}

// The general format turns to an exponent for large values: 12.5 gives "12.5", 1234567 gives
// "1.23457e+06". Six digits stay far below the buffer's 64 characters, so the result code is not
// looked at.
std::string number(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return std::string(buffer, result.ptr);
}

}  // namespace qor_editor
