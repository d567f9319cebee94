// Texts of the preview panel, in the C locale whatever the process's.

#include <gtest/gtest.h>

#include "fixtures/comma_locale.h"
#include "main/objects/preview_texts.h"

namespace qor_app {
namespace {

// Checks the preview panel's captions and file sizes letter for letter, among them that a scale of
// 1 with a white tint has no caption and that decimals keep their point under a comma locale.
TEST(PreviewTexts, ScaleAndTintCaption) {
    qor_test::CommaLocale comma;
    EXPECT_EQ(previewScaleTintCaption(1, {1, 1, 1}), std::nullopt);
    EXPECT_EQ(previewScaleTintCaption(1, {1, 0.5f, 0.5f}),
              "Scale 1.00\u00d7 (grid: 10 game units)  Tint R 1.00 G 0.50 B 0.50");
    EXPECT_EQ(previewScaleTintCaption(1.25f, {1, 1, 1}),
              "Scale 1.25\u00d7 (grid: 10 game units)  Tint R 1.00 G 1.00 B 1.00");
}

TEST(PreviewTexts, FileSizes) {
    struct Case {
        std::uint64_t bytes;
        const char* text;
    };
    // The unit follows the rounded value: 999'499 rounds to 999 KB, but 999'500 would round to
    // 1000 KB and so becomes 1.0 MB.
    const Case cases[] = {{0, "0 bytes"},        {1, "1 byte"},         {999, "999 bytes"},
                          {1000, "1 KB"},        {14'400, "14 KB"},     {999'499, "999 KB"},
                          {999'500, "1.0 MB"},   {2'345'678, "2.3 MB"}, {3'210'000'000, "3.21 GB"}};
    for (const Case& c : cases) {
        EXPECT_EQ(fileSizeText(c.bytes), c.text) << c.bytes;
    }
    EXPECT_EQ(gifExportingText(30), "Exporting 30 frames\u2026");
    EXPECT_EQ(gifSavedText("Tank_Idle.gif", 2'345'678), "Saved Tank_Idle.gif, 2.3 MB");
}

}  // namespace
}  // namespace qor_app
