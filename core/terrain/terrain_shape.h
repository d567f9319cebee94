#pragma once

#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "core/gamedata/number_grammar.h"
#include "core/terrain/tool_states.h"

namespace qor_editor {

// Areas given in a command line, in world units.
struct ShapeDisc {
    float x = 0;
    float y = 0;
    float radius = 0;  // positive
    bool operator==(const ShapeDisc&) const = default;
};

// Always stored with x0 <= x1 and y0 <= y1.
struct ShapeRectangle {
    float x0 = 0;
    float y0 = 0;
    float x1 = 0;
    float y1 = 0;
    bool operator==(const ShapeRectangle&) const = default;
};

// At least three points; the last joins the first. Inside is an odd number
// of crossings, so a self-crossing outline has holes.
struct ShapePolygon {
    std::vector<PolygonPoint> points;
    bool operator==(const ShapePolygon&) const = default;
};

// A band of `width` centred on the open line through at least two points.
struct ShapePath {
    float width = 0;
    std::vector<PolygonPoint> points;
    bool operator==(const ShapePath&) const = default;
};

using TerrainShape = std::variant<ShapeDisc, ShapeRectangle, ShapePolygon, ShapePath>;

// What every command that takes a shape answers to a shape it cannot read.
inline constexpr std::string_view kShapeReason =
    "the shape is disc:x,y,radius, rect:x0,y0,x1,y1, polygon:x,y;x,y;x,y... or path:width;x,y;x,y... "
    "(world units)";

// No coordinate, radius or width may be larger than this, in world units.
inline constexpr double kShapeLimit = 81920;

struct TerrainShapeParser {
    // Comma-separated numbers, each of magnitude at most 81920; empty when
    // any piece fails (an empty text or an empty piece too).
    static std::optional<std::vector<double>> parseNumbers(std::string_view text);
    // The same; `fault` tells a number past 81920 (or past a double) from a
    // text of the wrong form, which wins.
    static std::optional<std::vector<double>> parseNumbers(std::string_view text,
                                                           commands::NumberFault& fault);
    // Exactly two numbers "x,y" of parseNumbers.
    static std::optional<PolygonPoint> parsePoint(std::string_view text, commands::NumberFault& fault);
    // One shape argument: kind, colon, body; case-sensitive, no spaces.
    static std::optional<TerrainShape> parse(std::string_view text);
    static std::optional<TerrainShape> parse(std::string_view text, commands::NumberFault& fault);
};

}  // namespace qor_editor
