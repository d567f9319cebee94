#pragma once

// One cycle of a model's current animation as an endlessly looping GIF, seen
// from a given camera: each frame rendered at twice the size, scaled down,
// given its own 256-colour palette and the delay that keeps the animation's
// real duration. Runs on whichever thread calls it, with its own headless
// GL context and renderer, so it shares nothing with the live preview.

#include <QImage>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "main/shell/store/preview_model.h"

struct GifFileType;

namespace qor_app {

class DurableFile;
class PreviewPlayback;

enum class GifFormat { square, wide };
inline constexpr std::array<GifFormat, 2> kGifFormats{GifFormat::square, GifFormat::wide};

// "square" and "wide" exactly; none for any other text.
std::optional<GifFormat> gifFormatFromRaw(std::string_view raw);
std::string_view gifFormatId(GifFormat format);
std::string gifFormatTitle(GifFormat format);  // UTF-8
struct GifSize {
    int width = 0;
    int height = 0;
};
GifSize gifFormatSize(GifFormat format);

struct GifFailure {
    enum class Kind { renderFailed, noAnimation, noGl, writeFailed };
    Kind kind = Kind::writeFailed;
    std::int64_t frame = 0;  // for renderFailed
    std::string detail;      // why writing failed, for the log; not shown

    std::string description() const;
};

// Writes the animated GIF through giflib to a file: the screen, the loop
// count 0 and then one frame after another, each with its own palette.
class GifEncoder {
public:
    static std::unique_ptr<GifEncoder> create(const std::filesystem::path& path, int width, int height,
                                              std::string& error);
    ~GifEncoder();
    GifEncoder(const GifEncoder&) = delete;
    GifEncoder& operator=(const GifEncoder&) = delete;

    // The picture must be width x height; its alpha is not read.
    bool addFrame(const QImage& picture, int delayCentiseconds);
    // Closes the GIF and puts the file in place; false when any step failed.
    bool finish(std::string& error);

private:
    GifEncoder() = default;
    std::unique_ptr<DurableFile> file_;
    GifFileType* gif_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    bool failed_ = false;
};

class GifExport {
public:
    GifExport() = delete;

    // Renders frames 0 to frameCount - 1 at the format's size; the file is
    // put in place only when all of them were written.
    static std::optional<GifFailure> write(const PreviewModel& model, const PreviewPlayback& camera, GifFormat format,
                                           const std::filesystem::path& path);
    // The object and animation names joined by "_" (empty ones dropped), every
    // character that is not a letter, a number, "_" or "-" made "_", then ".gif".
    static std::string suggestedName(std::string_view object, std::string_view animation);
    // Centiseconds of a frame, so that the delays add up to the animation's
    // real duration; never under 2, which is as fast as players show frames.
    static int frameDelay(std::int64_t frame, std::int64_t frameRate);
};

}  // namespace qor_app
