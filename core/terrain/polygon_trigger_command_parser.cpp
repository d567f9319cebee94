/*
 * Turns the polygon trigger words into one PolygonTriggerCommand or an Error, and keeps no state
 * between calls. Words that need no existing trigger are dealt with first; then the id is read
 * once for all the others, and the word decides what follows it. The number readers return nothing
 * on failure and report the kind of fault through a reference, from which the refusal's text is
 * chosen. Whether a trigger or point exists, and how many points an outline needs, is not judged
 * here.
 */
#include "core/terrain/polygon_trigger_command_parser.h"

#include <algorithm>
#include <string>

#include "core/terrain/area_limits.h"

namespace qor_editor {
namespace {

using commands::CommandArguments;
using commands::Error;
using Parsed = std::variant<PolygonTriggerCommand, Error>;

constexpr std::string_view kPointsReason =
    "points are x,y pairs separated by ; (\"100,200;300,200;300,400\")";
constexpr std::string_view kIdReason = "a polygon trigger id is a whole number";
constexpr std::string_view kIndexReason = "a point index is a whole number from 0";
constexpr std::string_view kPointReason = "the point is two numbers, x and y";
constexpr std::string_view kOffsetReason = "the offset is two numbers, dx and dy";

// Two coordinates (a point or an offset): none with the reason when either
// is no number, else none with the range reason when either is out of range.
std::optional<Error> coordinatePair(std::string_view word, std::string_view x, std::string_view y,
                                    std::string_view reason, PolygonPoint& pair) {
    commands::NumberFault xFault = commands::NumberFault::none;
    commands::NumberFault yFault = commands::NumberFault::none;
    const auto px = parseAreaCoordinate(x, xFault);
    const auto py = parseAreaCoordinate(y, yFault);
    if (!px || !py) {
        return areaCoordinateRefusal(word, commands::worse(xFault, yFault), reason);
    }
    // Written only when both numbers are good, so a refusal leaves the caller's pair as it was.
    pair = PolygonPoint{*px, *py};
    return std::nullopt;
}

// The points text, or the refusal: a piece that is not x,y gives the points
// reason even when another piece is only out of range.
std::variant<std::vector<PolygonPoint>, Error> pointsOf(std::string_view word, std::string_view text) {
    commands::NumberFault fault = commands::NumberFault::none;
    auto points = PolygonTriggerCommandParser::parsePoints(text, fault);
    if (points) {
        return std::move(*points);
    }
    return areaCoordinateRefusal(word, fault, kPointsReason);
}

// Shared by the words that move and insert a point, whose arguments are the same: id, index, x, y.
// The y is the rest of the line, so a stray extra argument is judged as part of it and not
// silently dropped.
Parsed parsePoint(std::string_view word, const CommandArguments& arguments, int32_t id, bool insert) {
    commands::NumberFault fault = commands::NumberFault::none;
    const auto index = PolygonTriggerCommandParser::parseIndex(arguments[1], fault);
    if (!index) {
        return commands::numberRefusal(word, fault, kIndexReason);
    }
    PolygonPoint point;
    if (auto refused = coordinatePair(word, arguments[2], arguments.rest(3), kPointReason, point)) {
        return *refused;
    }
    if (insert) {
        return InsertPolygonTriggerPoint{id, *index, point};
    }
    return MovePolygonTriggerPoint{id, *index, point};
}

// No id means select nothing, and an id without a point means the whole trigger. The -1 for the
// whole is set only here: typed as a point it is refused, because parseIndex takes no negative
// number.
Parsed parseSelect(std::string_view word, const CommandArguments& arguments) {
    if (arguments[0].empty()) {
        return SelectPolygonTrigger{std::nullopt, -1};
    }
    commands::NumberFault fault = commands::NumberFault::none;
    const auto id = PolygonTriggerCommandParser::parseId(arguments[0], fault);
    if (!id) {
        return commands::numberRefusal(word, fault, kIdReason);
    }
    const std::string pointText = arguments.rest(1);
    if (pointText.empty()) {
        return SelectPolygonTrigger{*id, -1};
    }
    const auto point = PolygonTriggerCommandParser::parseIndex(pointText, fault);
    if (!point) {
        return commands::numberRefusal(word, fault, kIndexReason);
    }
    return SelectPolygonTrigger{*id, *point};
}

}  // namespace

bool PolygonTriggerCommandParser::handles(std::string_view word) {
    // Accepts any word with this prefix, known or not; parse is left to refuse the unknown ones.
    return (word.size() >= 8 && word.substr(0, 8) == "polygon.") || word == "placement.polygon";
}

// For callers that need only the number and not why it failed.
std::optional<int32_t> PolygonTriggerCommandParser::parseId(std::string_view text) {
    commands::NumberFault fault = commands::NumberFault::none;
    return parseId(text, fault);
}

std::optional<int32_t> PolygonTriggerCommandParser::parseId(std::string_view text,
                                                            commands::NumberFault& fault) {
    // An id takes no "+", unlike the command words' integers.
    if (text.starts_with('+')) {
        fault = commands::NumberFault::notANumber;
        return std::nullopt;
    }
    return commands::readInteger<int32_t>(text, fault);
}

std::optional<int32_t> PolygonTriggerCommandParser::parseIndex(std::string_view text) {
    commands::NumberFault fault = commands::NumberFault::none;
    return parseIndex(text, fault);
}

// Built on parseId, so "+3" is refused here as well.
std::optional<int32_t> PolygonTriggerCommandParser::parseIndex(std::string_view text,
                                                               commands::NumberFault& fault) {
    const auto value = parseId(text, fault);
    // A negative number gives no result although it was read without a fault, so callers must test
    // the result and not the fault.
    if (!value || *value < 0) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::vector<PolygonPoint>> PolygonTriggerCommandParser::parsePoints(std::string_view text) {
    commands::NumberFault fault = commands::NumberFault::none;
    return parsePoints(text, fault);
}

// Empty pieces are skipped, so "1,2;;3,4;" gives two points. An empty text gives an empty list,
// which is a success and not a refusal.
std::optional<std::vector<PolygonPoint>> PolygonTriggerCommandParser::parsePoints(
    std::string_view text, commands::NumberFault& fault) {
    fault = commands::NumberFault::none;
    std::vector<PolygonPoint> points;
    std::size_t start = 0;
    // With <= a start equal to the size is still valid for substr and gives an empty piece, as
    // after a closing ";".
    while (start <= text.size()) {
        // The min turns "not found" into the end of the text, so the last piece needs no ";". In
        // "1,2;3,4" the pieces end at 3 and 7, and start then becomes 8, past the size of 7, which
        // ends the loop.
        const std::size_t end = std::min(text.find(';', start), text.size());
        const std::string_view piece = text.substr(start, end - start);
        // Moved on before any continue below; otherwise a skipped piece would be read again for
        // ever.
        start = end + 1;
        if (piece.empty()) {
            continue;
        }
        // Only the first comma divides the piece: "1,2,3" leaves "2,3" to be read as y.
        const std::size_t comma = piece.find(',');
        if (comma == std::string_view::npos) {
            fault = commands::NumberFault::notANumber;
            return std::nullopt;
        }
        commands::NumberFault xFault = commands::NumberFault::none;
        commands::NumberFault yFault = commands::NumberFault::none;
        const auto x = parseAreaCoordinate(piece.substr(0, comma), xFault);
        const auto y = parseAreaCoordinate(piece.substr(comma + 1), yFault);
        // Text that is no number outranks a range fault, so it ends the scan at once, whatever the
        // earlier pieces gave.
        if (xFault == commands::NumberFault::notANumber || yFault == commands::NumberFault::notANumber) {
            fault = commands::NumberFault::notANumber;
            return std::nullopt;
        }
        if (!x || !y) {
            fault = commands::NumberFault::outOfRange;  // the later pieces may still be no numbers
            continue;
        }
        points.push_back(PolygonPoint{*x, *y});
    }
    // One point out of range refuses the whole list; the good points are not returned without it.
    if (fault != commands::NumberFault::none) {
        return std::nullopt;
    }
    return points;
}

// The branches above the id check must stay above it, since their first argument is not an id or
// may be absent.
std::variant<PolygonTriggerCommand, commands::Error> PolygonTriggerCommandParser::parse(
    std::string_view word, const CommandArguments& arguments) {
    if (word == "polygon.show") {
        const std::string text = arguments.rest(0);
        if (text != "1" && text != "0") {
            return commands::badArgument(word, "1 shows the layer, 0 hides it");
        }
        return ShowPolygonTriggers{text == "1"};
    }
    if (word == "polygon.close") {
        return ClosePolygonTrigger{};
    }
    if (word == "placement.polygon") {
        return UsePolygonTriggerTool{};
    }
    if (word == "polygon.select") {
        return parseSelect(word, arguments);
    }
    if (word == "polygon.create") {
        if (arguments.size() < 2) {
            return commands::missing(word, "points (x,y;x,y;x,y)");
        }
        if (auto refused = areaNameRefusal(word, arguments[0])) {
            return *refused;
        }
        // The points are the rest of the line after the name, so the name here is a single
        // argument.
        auto points = pointsOf(word, arguments.rest(1));
        // The error case leaves here, so the std::get below finds the points and cannot throw.
        if (auto* refused = std::get_if<Error>(&points)) {
            return std::move(*refused);
        }
        return CreatePolygonTrigger{std::string(arguments[0]), std::get<std::vector<PolygonPoint>>(std::move(points))};
    }

    // From here on each word needs an id. An unknown word passes this check too, and is refused as
    // unknown only once its id has been read.
    if (arguments[0].empty()) {
        return commands::missing(word, "polygon trigger id");
    }
    commands::NumberFault idFault = commands::NumberFault::none;
    const auto id = parseId(arguments[0], idFault);
    if (!id) {
        return commands::numberRefusal(word, idFault, kIdReason);
    }
    if (word == "polygon.move") {
        // A PolygonPoint is borrowed for the offset: its x becomes dx and its y becomes dy.
        PolygonPoint offset;
        if (auto refused = coordinatePair(word, arguments[1], arguments[2], kOffsetReason, offset)) {
            return *refused;
        }
        return MovePolygonTrigger{*id, offset.x, offset.y};
    }
    if (word == "polygon.delete") {
        return DeletePolygonTrigger{*id};
    }
    if (word == "polygon.rename") {
        if (arguments.size() < 2) {
            return commands::missing(word, "name");
        }
        // The name is the rest of the line and may span several arguments, unlike the name in
        // polygon.create.
        std::string name = arguments.rest(1);
        if (auto refused = areaNameRefusal(word, name)) {
            return *refused;
        }
        return RenamePolygonTrigger{*id, std::move(name)};
    }
    if (word == "polygon.points") {
        if (arguments.size() < 2) {
            // Absent points get the same explanation of the format as malformed ones.
            return commands::badArgument(word, kPointsReason);
        }
        auto points = pointsOf(word, arguments.rest(1));
        if (auto* refused = std::get_if<Error>(&points)) {
            return std::move(*refused);
        }
        return SetPolygonTriggerPoints{*id, std::get<std::vector<PolygonPoint>>(std::move(points))};
    }
    if (word == "polygon.move_point") {
        return parsePoint(word, arguments, *id, false);
    }
    if (word == "polygon.insert_point") {
        return parsePoint(word, arguments, *id, true);
    }
    if (word == "polygon.delete_point") {
        commands::NumberFault fault = commands::NumberFault::none;
        // Only the form of the index is checked; an index past the last point still makes a
        // command.
        const auto index = parseIndex(arguments[1], fault);
        if (!index) {
            return commands::numberRefusal(word, fault, kIndexReason);
        }
        return DeletePolygonTriggerPoint{*id, *index};
    }
    // Reached by a word that handles lets through on its prefix but that no branch knows.
    return commands::fail(std::string(commands::kUnknownCommand), std::string(word) + ": no such command");
}

}  // namespace qor_editor
