/*
 * Checks the pictures made for start positions and polygon names, and the rule that picks dark or
 * light text. Each test calls the label functions directly and reads sizes and single pixels from
 * the result, so no map or renderer is involved. Widths and heights are in points, images in
 * pixels, and the scale ties the two together.
 */
#include "main/mapview/map_labels.h"

#include <gtest/gtest.h>

#include <QColor>

namespace {

using qor_app::labelTextIsDark;
using qor_app::nameLabelPicture;
using qor_app::startLabelPicture;

// The limit is strict: 0x99 is 153/255 = 0.6 and keeps light text, 0x9A is 154/255 = 0.604 and
// gets dark text.
TEST(MapLabels, TextIsDarkOnlyOnLightPlayerColours) {
    struct Row {
        std::uint32_t color;
        bool dark;
    } rows[] = {
        {0xFFFF00, true},   // yellow, luminance 0.886
        {0x0000FF, false},  // blue, 0.114
        {0xFFFFFF, true},
        {0x000000, false},
        {0x999999, false},  // 0.6 exactly is not above it
        {0x9A9A9A, true},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(labelTextIsDark(row.color), row.dark) << std::hex << row.color;
    }
}

TEST(MapLabels, StartLabelsHaveWholePixelsAndTheirPointerAtTheBottom) {
    const auto one = startLabelPicture(1, 0x0000FF, 1);
    const auto twelve = startLabelPicture(12, 0x0000FF, 1);
    ASSERT_TRUE(one && twelve);
    EXPECT_EQ(one->height, 36);
    EXPECT_EQ(one->image.height(), 36);
    EXPECT_GT(twelve->width, one->width);
    EXPECT_EQ(twelve->width, static_cast<double>(twelve->image.width()));

    // At scale 2: 72 pixels high, still 36 points.
    const auto sharp = startLabelPicture(1, 0x0000FF, 2);
    ASSERT_TRUE(sharp);
    EXPECT_EQ(sharp->image.height(), 72);
    EXPECT_EQ(sharp->height, 36);
    EXPECT_EQ(sharp->width * 2, sharp->image.width());

    // The body's left end is the player colour; the corners beside the
    // pointer stay clear, and the pointer reaches down to its tip.
    const QImage& image = one->image;
    EXPECT_EQ(image.pixelColor(6, 14).rgb(), QColor(0, 0, 255).rgb());
    EXPECT_EQ(image.pixelColor(0, 35).alpha(), 0);
    EXPECT_EQ(image.pixelColor(image.width() - 1, 35).alpha(), 0);
    EXPECT_GT(image.pixelColor(image.width() / 2, 32).alpha(), 200);
}

TEST(MapLabels, BadScalesMakeNoPicture) {
    // Zero, negative, not-a-number and huge scales must each give an empty result instead of an
    // image of unusable size.
    for (double scale : {0.0, -1.0, std::nan(""), 1e9}) {
        EXPECT_FALSE(startLabelPicture(1, 0xFF0000, scale)) << scale;
        EXPECT_FALSE(nameLabelPicture("Zone", 0xFF0000, scale)) << scale;
    }
}

TEST(MapLabels, AnEmptyPolygonNameShowsNoNameOnADarkPlate) {
    const auto empty = nameLabelPicture("", 0xFFC740, 1);
    const auto shortName = nameLabelPicture("A", 0xFFC740, 1);
    ASSERT_TRUE(empty && shortName);
    EXPECT_EQ(empty->height, 20);
    // Wider than a one-letter name, so an empty name still gets some text in its place.
    EXPECT_GT(empty->width, shortName->width);
    // The plate: black at 0.6, premultiplied.
    const QColor plate = empty->image.pixelColor(2, 10);
    // 0.6 of 255 is 153.
    EXPECT_NEAR(plate.alpha(), 153, 2);
}

}  // namespace
