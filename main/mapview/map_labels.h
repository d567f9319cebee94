#pragma once

// The pictures of the map's text labels: a start label above every start
// position in its player's colour, and the name of a shown polygon trigger.
// Drawn with QPainter into premultiplied RGBA images, rows top first, at the
// display's pixel density; the renderer caches them as textures.

#include <QImage>

#include <cstdint>
#include <optional>
#include <string>

namespace qor_app {

struct LabelPicture {
    QImage image;  // Format_RGBA8888_Premultiplied
    double width = 0;   // in points: pixels divided by the scale
    double height = 0;
};

// Dark text on a light player colour (luminance strictly above 0.6).
bool labelTextIsDark(std::uint32_t color);

// "Start " and the number in a rounded body with a pointer whose tip lies
// 1.5 points above the picture's bottom edge. None for a scale that is not
// a finite positive number.
std::optional<LabelPicture> startLabelPicture(int start, std::uint32_t color, double scale);
// The text (or "(no name)") on a dark rounded plate.
std::optional<LabelPicture> nameLabelPicture(const std::string& text, std::uint32_t color, double scale);

}  // namespace qor_app
