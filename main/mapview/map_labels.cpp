/*
 * Paints the two kinds of map label. Each label function measures its text in points, derives the
 * plate's size from that and passes a painting closure to drawnPicture, which allocates the image
 * and scales the painter, so the layout code never deals in pixels. The closures capture locals by
 * reference, which holds because they run before drawnPicture returns. Fonts derive from the
 * application font, so a QGuiApplication must exist.
 */
#include "main/mapview/map_labels.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>

namespace qor_app {
namespace {

// Reads the colour as 0xRRGGBB and ignores the top byte, so the result is opaque: 0xFF8000 gives
// 255, 128, 0.
QColor colorOf(std::uint32_t color) {
    return QColor((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF);
}

QFont systemFont(int pixels, QFont::Weight weight) {
    QFont font = QGuiApplication::font();
    font.setPixelSize(pixels);  // points: the painter is scaled to pixels
    font.setWeight(weight);
    return font;
}

// A picture of the size in points at the scale's pixel density, drawn by
// `draw` on a clear background in points, y down from the top edge. None for
// a scale that is not a finite positive number or a size out of reach.
std::optional<LabelPicture> drawnPicture(double width, double height, double scale,
                                         const std::function<void(QPainter&)>& draw) {
    if (!std::isfinite(scale) || !(scale > 0)) {
        return std::nullopt;
    }
    // Rounded up so a fractional last pixel is not cut off: 50 points at scale 1.25 are 62.5
    // pixels, so 63.
    const double pixelWidth = std::ceil(width * scale);
    const double pixelHeight = std::ceil(height * scale);
    // Written as negated comparisons so that NaN is refused too, before the casts to int.
    if (!(pixelWidth >= 1) || !(pixelHeight >= 1) || pixelWidth > 16384 || pixelHeight > 16384) {
        return std::nullopt;
    }
    QImage image(static_cast<int>(pixelWidth), static_cast<int>(pixelHeight), QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull()) {
        return std::nullopt;
    }
    image.fill(Qt::transparent);
    {
        // The enclosing block ends the painter before the image is moved out below; painting must
        // be finished by then.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.scale(scale, scale);
        draw(painter);
    }
    LabelPicture picture;
    // Taken from the rounded pixel size, so 63 pixels at 1.25 report 50.4 points, not 50. Drawn at
    // that size, picture pixels match display pixels one to one.
    picture.width = image.width() / scale;
    picture.height = image.height() / scale;
    picture.image = std::move(image);
    return picture;
}

}  // namespace

// Weighs the channels by perceived brightness: pure green gives 0.587 and keeps white text, yellow
// gives 0.886 and gets dark text.
bool labelTextIsDark(std::uint32_t color) {
    const double r = ((color >> 16) & 0xFF) / 255.0;
    const double g = ((color >> 8) & 0xFF) / 255.0;
    const double b = (color & 0xFF) / 255.0;
    return 0.299 * r + 0.587 * g + 0.114 * b > 0.6;
}

std::optional<LabelPicture> startLabelPicture(int start, std::uint32_t color, double scale) {
    const QFont wordFont = systemFont(12, QFont::DemiBold);
    const QFont numberFont = systemFont(19, QFont::ExtraBold);
    const QString word = QStringLiteral("Start ");
    const QString number = QString::number(start);
    const QFontMetricsF wordMetrics(wordFont);
    const QFontMetricsF numberMetrics(numberFont);
    const double tw = wordMetrics.horizontalAdvance(word) + numberMetrics.horizontalAdvance(number);
    // Word and number share one baseline, so the line's height is the larger ascent plus the
    // larger descent, which may come from different fonts.
    const double ascent = std::max(wordMetrics.ascent(), numberMetrics.ascent());
    const double th = ascent + std::max(wordMetrics.descent(), numberMetrics.descent());
    // Leaves 9 points of padding on either side of the text; the 3 added to the width make room
    // for 1.5 points of rim at both ends.
    const double body = std::ceil(tw) + 18;
    const double width = body + 3;
    return drawnPicture(width, 36, scale, [&](QPainter& painter) {
        // The body spans 8.5 to 34.5 points above the bottom edge; the
        // pointer's tip sits 1.5 points above it.
        const QRectF bodyRect(1.5, 1.5, body, 26);
        QPainterPath outline;
        outline.addRoundedRect(bodyRect, 13, 13);
        QPainterPath pointer;
        pointer.moveTo(width / 2 - 6, 36 - 9.5);
        pointer.lineTo(width / 2, 36 - 1.5);
        pointer.lineTo(width / 2 + 6, 36 - 9.5);
        pointer.closeSubpath();
        // Merged into one shape so that the rim does not run across the body where the pointer
        // joins it.
        outline = outline.united(pointer);
        outline.setFillRule(Qt::WindingFill);
        QPen rim(QColor(0, 0, 0, 191), 3);
        rim.setJoinStyle(Qt::RoundJoin);
        // The stroke is centred on the outline; the fill painted after it covers the inner half
        // and leaves 1.5 points of rim showing.
        painter.strokePath(outline, rim);
        painter.fillPath(outline, colorOf(color));
        const QColor text = labelTextIsDark(color) ? QColor::fromRgbF(0.08f, 0.08f, 0.08f) : QColor(Qt::white);
        painter.setPen(text);
        const double x = bodyRect.center().x() - tw / 2;
        const double baseline = bodyRect.center().y() - th / 2 + ascent;
        painter.setFont(wordFont);
        painter.drawText(QPointF(x, baseline), word);
        painter.setFont(numberFont);
        painter.drawText(QPointF(x + wordMetrics.horizontalAdvance(word), baseline), number);
    });
}

// The width adds 6 points on each side of the text, matching the x of 6 at which it is drawn.
std::optional<LabelPicture> nameLabelPicture(const std::string& text, std::uint32_t color, double scale) {
    const QString shown = text.empty() ? QStringLiteral("(no name)") : QString::fromStdString(text);
    const QFont font = systemFont(12, QFont::DemiBold);
    const QFontMetricsF metrics(font);
    const double tw = metrics.horizontalAdvance(shown);
    const double th = metrics.ascent() + metrics.descent();
    const double width = std::ceil(tw) + 12;
    return drawnPicture(width, 20, scale, [&](QPainter& painter) {
        QPainterPath plate;
        plate.addRoundedRect(QRectF(0, 0, width, 20), 6, 6);
        painter.fillPath(plate, QColor(0, 0, 0, 153));
        painter.setPen(colorOf(color));
        painter.setFont(font);
        // Centres the line in the 20-point plate: with ascent 12 and descent 3 the baseline is 10
        // - 7.5 + 12 = 14.5.
        painter.drawText(QPointF(6, 10 - th / 2 + metrics.ascent()), shown);
    });
}

}  // namespace qor_app
