/*
 * Reads a shape argument in two stages: the text before the colon picks the kind, then the body is
 * split, counted and only then read as numbers. The count comes first, so a body with too few or
 * too many numbers is a fault of form even when one of them is also out of range. Faults travel
 * through the reference parameter and are merged with commands::worse, while an empty optional
 * says that nothing usable was read. The overloads without a fault run the same code and drop it.
 */
#include "core/terrain/terrain_shape.h"

#include <algorithm>
#include <cstddef>

namespace qor_editor {
namespace {

using commands::NumberFault;

// The non-empty pieces between semicolons.
std::vector<std::string_view> pointPieces(std::string_view body) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    // The bound is <= because a body ending in a semicolon leaves start equal to the size; that
    // last piece is empty and is dropped. After the real last piece start is size + 1, which ends
    // the loop.
    while (start <= body.size()) {
        std::size_t end = body.find(';', start);
        if (end == std::string_view::npos) {
            end = body.size();
        }
        if (end > start) {
            pieces.push_back(body.substr(start, end - start));
        }
        start = end + 1;
    }
    return pieces;
}

// How many numbers a comma-separated text gives, read or not: a count of
// the wrong form is told before a number out of range.
std::size_t commaPieces(std::string_view text) {
    // One more than the commas, so "5,6" gives 2 and an empty text gives 1.
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), ',')) + 1;
}

// Every piece is read, so a later piece of the wrong form is told before an
// earlier number out of range.
std::optional<std::vector<PolygonPoint>> parsePoints(const std::vector<std::string_view>& pieces,
                                                     std::size_t first, NumberFault& fault) {
    std::vector<PolygonPoint> points;
    for (std::size_t i = first; i < pieces.size(); ++i) {
        NumberFault found = NumberFault::none;
        const auto point = TerrainShapeParser::parsePoint(pieces[i], found);
        // Merged into the caller's fault, which is not reset here: parse sets it to none before it
        // calls.
        fault = commands::worse(fault, found);
        if (point) {
            points.push_back(*point);
        }
    }
    if (fault != NumberFault::none) {
        return std::nullopt;
    }
    return points;
}

// A shape of the wrong form: none, and the form's fault over any range one.
std::optional<TerrainShape> wrongForm(NumberFault& fault) {
    fault = NumberFault::notANumber;
    return std::nullopt;
}

}  // namespace

std::optional<std::vector<double>> TerrainShapeParser::parseNumbers(std::string_view text) {
    NumberFault fault = NumberFault::none;
    return parseNumbers(text, fault);
}

std::optional<std::vector<double>> TerrainShapeParser::parseNumbers(std::string_view text,
                                                                    NumberFault& fault) {
    fault = NumberFault::none;
    std::vector<double> numbers;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        const std::string_view piece =
            text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        NumberFault found = NumberFault::none;
        const auto value = commands::readNumber(piece, found, kShapeLimit);
        // The loop goes on after a bad piece, so "99999,abc" ends with the fault of form from the
        // second piece and not the range fault of the first.
        fault = commands::worse(fault, found);
        if (value) {
            numbers.push_back(*value);
        }
        if (comma == std::string_view::npos) {
            break;
        }
        start = comma + 1;
    }
    if (fault != NumberFault::none) {
        return std::nullopt;
    }
    return numbers;
}

std::optional<PolygonPoint> TerrainShapeParser::parsePoint(std::string_view text, NumberFault& fault) {
    // This also guards the two index reads below: once parseNumbers succeeds on one comma, there
    // are exactly two numbers.
    if (commaPieces(text) != 2) {
        fault = NumberFault::notANumber;
        return std::nullopt;
    }
    const auto numbers = parseNumbers(text, fault);
    if (!numbers) {
        return std::nullopt;
    }
    return PolygonPoint{static_cast<float>((*numbers)[0]), static_cast<float>((*numbers)[1])};
}

std::optional<TerrainShape> TerrainShapeParser::parse(std::string_view text) {
    NumberFault fault = NumberFault::none;
    return parse(text, fault);
}

std::optional<TerrainShape> TerrainShapeParser::parse(std::string_view text, NumberFault& fault) {
    fault = NumberFault::none;
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        return wrongForm(fault);
    }
    const std::string_view kind = text.substr(0, colon);
    const std::string_view body = text.substr(colon + 1);
    // Refused before the kind is looked at, so "disc:" and an unknown kind with no body get the
    // same fault.
    if (body.empty()) {
        return wrongForm(fault);
    }
    if (kind == "disc") {
        if (commaPieces(body) != 3) {
            return wrongForm(fault);
        }
        const auto numbers = parseNumbers(body, fault);
        if (!numbers) {
            return std::nullopt;
        }
        // Written as a negated > so that a NaN would be refused along with zero and negative
        // radii. A radius of 0 is a fault of form, not of range.
        if (!((*numbers)[2] > 0)) {
            return wrongForm(fault);
        }
        const auto& n = *numbers;
        return ShapeDisc{static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2])};
    }
    if (kind == "rect") {
        if (commaPieces(body) != 4) {
            return wrongForm(fault);
        }
        const auto numbers = parseNumbers(body, fault);
        if (!numbers) {
            return std::nullopt;
        }
        const auto& n = *numbers;
        // Any two opposite corners will do: rect:10,20,4,5 is stored as 4,5,10,20. Equal
        // coordinates are accepted and give a rectangle without area.
        return ShapeRectangle{static_cast<float>(std::min(n[0], n[2])), static_cast<float>(std::min(n[1], n[3])),
                              static_cast<float>(std::max(n[0], n[2])), static_cast<float>(std::max(n[1], n[3]))};
    }
    if (kind == "polygon") {
        const auto pieces = pointPieces(body);
        // Empty pieces are already gone, so "0,0;;4,0;4,4" counts as three points and "0,0;4,0;"
        // as two.
        if (pieces.size() < 3) {
            return wrongForm(fault);
        }
        const auto points = parsePoints(pieces, 0, fault);
        if (!points) {
            return std::nullopt;
        }
        return ShapePolygon{*points};
    }
    if (kind == "path") {
        const auto pieces = pointPieces(body);
        // Three pieces here are the width and two points, the fewest that make a line.
        if (pieces.size() < 3) {
            return wrongForm(fault);
        }
        // The width has its own fault, merged only after the points are read, so a malformed point
        // still wins over a width out of range.
        NumberFault widthFault = NumberFault::none;
        const auto width = commands::readNumber(pieces.front(), widthFault, kShapeLimit);
        if (width && !(*width > 0)) {
            widthFault = NumberFault::notANumber;
        }
        const auto points = parsePoints(pieces, 1, fault);
        fault = commands::worse(fault, widthFault);
        // Past this check the width can be dereferenced: the code relies on readNumber setting a
        // fault whenever it gives no value.
        if (fault != NumberFault::none) {
            return std::nullopt;
        }
        return ShapePath{static_cast<float>(*width), *points};
    }
    return wrongForm(fault);
}

}  // namespace qor_editor
