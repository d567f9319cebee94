/*
 * Shapes the preview panel's captions from plain numbers: decimals come from a private to_chars
 * helper, whole counts from commandInteger, and the saved message builds on the file size text.
 */
#include "main/objects/preview_texts.h"

#include <charconv>
#include <cmath>

#include "main/shell/editor_command.h"

namespace qor_app {

namespace {

// Gives "?" when the text does not fit the 64 characters.
std::string fixed(double value, int decimals) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string("?");
}

}  // namespace

std::optional<std::string> previewScaleTintCaption(float scale, const Vec3& tint) {
    if (scale == 1 && tint[0] == 1 && tint[1] == 1 && tint[2] == 1) {
        return std::nullopt;
    }
    return "Scale " + fixed(scale, 2) + "\u00d7 (grid: 10 game units)  Tint R " + fixed(tint[0], 2) + " G " +
           fixed(tint[1], 2) + " B " + fixed(tint[2], 2);
}

std::string fileSizeText(std::uint64_t bytes) {
    if (bytes == 1) {
        return "1 byte";
    }
    if (bytes < 1000) {
        return commandInteger(static_cast<long long>(bytes)) + " bytes";
    }
    const double b = static_cast<double>(bytes);
    // Each limit lies where the rounded number would reach 1000: 999499 bytes give 999 KB, and
    // 999500 give 1.0 MB rather than 1000 KB.
    if (b < 999.5e3) {
        // std::round takes halves up, where to_chars alone would print 14.5 as 14.
        return fixed(std::round(b / 1e3), 0) + " KB";
    }
    if (b < 999.95e6) {
        return fixed(b / 1e6, 1) + " MB";
    }
    return fixed(b / 1e9, 2) + " GB";
}

std::string gifExportingText(std::int64_t frameCount) {
    return "Exporting " + commandInteger(frameCount) + " frames\u2026";
}

std::string gifSavedText(const std::string& fileName, std::uint64_t bytes) {
    return "Saved " + fileName + ", " + fileSizeText(bytes);
}

}  // namespace qor_app
