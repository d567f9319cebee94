#include "core/terrain/terrain_shape.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "core/gamedata/number_grammar.h"

namespace qor_editor {
namespace {

std::optional<double> boundedNumber(std::string_view text) {
    const auto [value, ok] = commands::parseNumber(text);
    if (!ok || !(std::fabs(value) <= kShapeLimit)) {
        return std::nullopt;
    }
    return value;
}

// The non-empty pieces between semicolons.
std::vector<std::string_view> pointPieces(std::string_view body) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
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

std::optional<PolygonPoint> parsePoint(std::string_view piece) {
    const auto numbers = TerrainShapeParser::parseNumbers(piece);
    if (!numbers || numbers->size() != 2) {
        return std::nullopt;
    }
    return PolygonPoint{static_cast<float>((*numbers)[0]), static_cast<float>((*numbers)[1])};
}

std::optional<std::vector<PolygonPoint>> parsePoints(const std::vector<std::string_view>& pieces,
                                                     std::size_t first) {
    std::vector<PolygonPoint> points;
    for (std::size_t i = first; i < pieces.size(); ++i) {
        const auto point = parsePoint(pieces[i]);
        if (!point) {
            return std::nullopt;
        }
        points.push_back(*point);
    }
    return points;
}

}  // namespace

std::optional<std::vector<double>> TerrainShapeParser::parseNumbers(std::string_view text) {
    std::vector<double> numbers;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        const std::string_view piece =
            text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        const auto value = boundedNumber(piece);
        if (!value) {
            return std::nullopt;
        }
        numbers.push_back(*value);
        if (comma == std::string_view::npos) {
            return numbers;
        }
        start = comma + 1;
    }
}

std::optional<TerrainShape> TerrainShapeParser::parse(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view kind = text.substr(0, colon);
    const std::string_view body = text.substr(colon + 1);
    if (body.empty()) {
        return std::nullopt;
    }
    if (kind == "disc") {
        const auto numbers = parseNumbers(body);
        if (!numbers || numbers->size() != 3 || !((*numbers)[2] > 0)) {
            return std::nullopt;
        }
        const auto& n = *numbers;
        return ShapeDisc{static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2])};
    }
    if (kind == "rect") {
        const auto numbers = parseNumbers(body);
        if (!numbers || numbers->size() != 4) {
            return std::nullopt;
        }
        const auto& n = *numbers;
        return ShapeRectangle{static_cast<float>(std::min(n[0], n[2])), static_cast<float>(std::min(n[1], n[3])),
                              static_cast<float>(std::max(n[0], n[2])), static_cast<float>(std::max(n[1], n[3]))};
    }
    if (kind == "polygon") {
        const auto points = parsePoints(pointPieces(body), 0);
        if (!points || points->size() < 3) {
            return std::nullopt;
        }
        return ShapePolygon{*points};
    }
    if (kind == "path") {
        const auto pieces = pointPieces(body);
        if (pieces.empty()) {
            return std::nullopt;
        }
        const auto [width, ok] = commands::parseNumber(pieces.front());
        if (!ok || !(width > 0) || width > kShapeLimit) {
            return std::nullopt;
        }
        const auto points = parsePoints(pieces, 1);
        if (!points || points->size() < 2) {
            return std::nullopt;
        }
        return ShapePath{static_cast<float>(width), *points};
    }
    return std::nullopt;
}

}  // namespace qor_editor
