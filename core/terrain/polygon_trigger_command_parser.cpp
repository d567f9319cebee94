#include "core/terrain/polygon_trigger_command_parser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "core/gamedata/number_grammar.h"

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

// A number that a float holds; a larger one would turn into infinity.
std::optional<float> floatOf(std::string_view text) {
    const auto [value, ok] = commands::parseNumber(text);
    if (!ok || std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max())) {
        return std::nullopt;
    }
    return static_cast<float>(value);
}

Parsed parsePoint(std::string_view word, const CommandArguments& arguments, int32_t id, bool insert) {
    const auto index = PolygonTriggerCommandParser::parseIndex(arguments[1]);
    if (!index) {
        return commands::badArgument(word, kIndexReason);
    }
    const auto x = floatOf(arguments[2]);
    const auto y = x ? floatOf(arguments.rest(3)) : std::nullopt;
    if (!x || !y) {
        return commands::badArgument(word, kPointReason);
    }
    if (insert) {
        return InsertPolygonTriggerPoint{id, *index, PolygonPoint{*x, *y}};
    }
    return MovePolygonTriggerPoint{id, *index, PolygonPoint{*x, *y}};
}

Parsed parseSelect(std::string_view word, const CommandArguments& arguments) {
    if (arguments[0].empty()) {
        return SelectPolygonTrigger{std::nullopt, -1};
    }
    const auto id = PolygonTriggerCommandParser::parseId(arguments[0]);
    if (!id) {
        return commands::badArgument(word, kIdReason);
    }
    const std::string pointText = arguments.rest(1);
    if (pointText.empty()) {
        return SelectPolygonTrigger{*id, -1};
    }
    const auto point = PolygonTriggerCommandParser::parseIndex(pointText);
    if (!point) {
        return commands::badArgument(word, kIndexReason);
    }
    return SelectPolygonTrigger{*id, *point};
}

}  // namespace

bool PolygonTriggerCommandParser::handles(std::string_view word) {
    return (word.size() >= 8 && word.substr(0, 8) == "polygon.") || word == "placement.polygon";
}

std::optional<int32_t> PolygonTriggerCommandParser::parseId(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    int32_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<int32_t> PolygonTriggerCommandParser::parseIndex(std::string_view text) {
    const auto value = parseId(text);
    if (!value || *value < 0) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::vector<PolygonPoint>> PolygonTriggerCommandParser::parsePoints(std::string_view text) {
    std::vector<PolygonPoint> points;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(';', start), text.size());
        const std::string_view piece = text.substr(start, end - start);
        start = end + 1;
        if (piece.empty()) {
            continue;
        }
        const std::size_t comma = piece.find(',');
        if (comma == std::string_view::npos) {
            return std::nullopt;
        }
        const auto x = floatOf(piece.substr(0, comma));
        const auto y = floatOf(piece.substr(comma + 1));
        if (!x || !y) {
            return std::nullopt;
        }
        points.push_back(PolygonPoint{*x, *y});
    }
    return points;
}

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
        auto points = parsePoints(arguments.rest(1));
        if (!points) {
            return commands::badArgument(word, kPointsReason);
        }
        return CreatePolygonTrigger{std::string(arguments[0]), std::move(*points)};
    }

    if (arguments[0].empty()) {
        return commands::missing(word, "polygon trigger id");
    }
    const auto id = parseId(arguments[0]);
    if (!id) {
        return commands::badArgument(word, kIdReason);
    }
    if (word == "polygon.move") {
        const auto dx = floatOf(arguments[1]);
        const auto dy = dx ? floatOf(arguments[2]) : std::nullopt;
        if (!dx || !dy) {
            return commands::badArgument(word, kOffsetReason);
        }
        return MovePolygonTrigger{*id, *dx, *dy};
    }
    if (word == "polygon.delete") {
        return DeletePolygonTrigger{*id};
    }
    if (word == "polygon.rename") {
        if (arguments.size() < 2) {
            return commands::missing(word, "name");
        }
        return RenamePolygonTrigger{*id, arguments.rest(1)};
    }
    if (word == "polygon.points") {
        auto points = arguments.size() < 2 ? std::nullopt : parsePoints(arguments.rest(1));
        if (!points) {
            return commands::badArgument(word, kPointsReason);
        }
        return SetPolygonTriggerPoints{*id, std::move(*points)};
    }
    if (word == "polygon.move_point") {
        return parsePoint(word, arguments, *id, false);
    }
    if (word == "polygon.insert_point") {
        return parsePoint(word, arguments, *id, true);
    }
    if (word == "polygon.delete_point") {
        const auto index = parseIndex(arguments[1]);
        if (!index) {
            return commands::badArgument(word, kIndexReason);
        }
        return DeletePolygonTriggerPoint{*id, *index};
    }
    return commands::fail(std::string(commands::kUnknownCommand), std::string(word) + ": no such command");
}

}  // namespace qor_editor
