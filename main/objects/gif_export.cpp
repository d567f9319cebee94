/*
 * Renders an animation frame by frame and encodes it with giflib as a looping GIF.
 * GifExport::write() sets up the GL context, the renderer and the encoder, then hands pictures to
 * GifEncoder::addFrame() on a second thread, one at a time. The bytes pass through writeToFile()
 * into a DurableFile, which is committed in GifEncoder::finish() after all frames and the trailer
 * were written. An encoder is used in the order create, addFrame, finish, and a failed frame rules
 * out the commit.
 */
#include "main/objects/gif_export.h"

#include <QString>

#include <gif_lib.h>

#include <cmath>
#include <future>

#include "main/objects/preview_playback.h"
#include "main/objects/preview_renderer.h"
#include "main/shell/durable_file.h"
#include "main/shell/editor_command.h"
#include "main/shell/headless_gl.h"

namespace qor_app {

namespace {

// Output callback for giflib, which compares the returned count with the size it asked for; 0
// therefore reports a failed write. UserData is the DurableFile given to EGifOpen.
int writeToFile(GifFileType* gif, const GifByteType* data, int size) {
    auto* file = static_cast<DurableFile*>(gif->UserData);
    return file->write(data, static_cast<std::size_t>(size)) ? size : 0;
}

}  // namespace

// Inverse of gifFormatId(); the match is exact, and an unknown id gives no format.
std::optional<GifFormat> gifFormatFromRaw(std::string_view raw) {
    for (GifFormat format : kGifFormats) {
        if (raw == gifFormatId(format)) {
            return format;
        }
    }
    return std::nullopt;
}

std::string_view gifFormatId(GifFormat format) { return format == GifFormat::square ? "square" : "wide"; }

std::string gifFormatTitle(GifFormat format) {
    return format == GifFormat::square ? "Square 800\u00d7800" : "Wide 16:9 1280\u00d7720";
}

GifSize gifFormatSize(GifFormat format) { return format == GifFormat::square ? GifSize{800, 800} : GifSize{1280, 720}; }

std::string GifFailure::description() const {
    switch (kind) {
        case Kind::renderFailed:
            return "frame " + commandInteger(frame) + " could not be rendered";
        case Kind::noAnimation:
            return "the model has no animation to export";
        case Kind::noGl:
            return "OpenGL 3.3 is not available";
        // Leaves the switch for the text at the end. Having no default case lets the compiler warn
        // when a new kind is not handled.
        case Kind::writeFailed:
            break;
    }
    return "the GIF file could not be written";
}

// Returns null with `error` set on failure. The half-built encoder is then destroyed, which closes
// the giflib handle if it was already open.
std::unique_ptr<GifEncoder> GifEncoder::create(const std::filesystem::path& path, int width, int height,
                                               std::string& error) {
    std::unique_ptr<GifEncoder> encoder(new GifEncoder);
    encoder->file_ = DurableFile::create(path, error);
    if (!encoder->file_) {
        return nullptr;
    }
    int code = 0;
    encoder->gif_ = EGifOpen(encoder->file_.get(), writeToFile, &code);
    if (!encoder->gif_) {
        error = GifErrorString(code) ? GifErrorString(code) : "giflib could not start";
        return nullptr;
    }
    encoder->width_ = width;
    encoder->height_ = height;
    // Selects GIF89a, the version that defines the loop and frame delay extensions used here.
    EGifSetGifVersion(encoder->gif_, true);
    // No global palette: every frame brings its own.
    static const unsigned char loop[] = {1, 0, 0};  // sub-block 1, loop count 0 = forever
    // The order is part of the format: screen descriptor first, then the loop extension ahead of
    // the images. The chain stops at the first write that fails.
    const bool ok = EGifPutScreenDesc(encoder->gif_, width, height, 8, 0, nullptr) == GIF_OK &&
                    EGifPutExtensionLeader(encoder->gif_, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
                    EGifPutExtensionBlock(encoder->gif_, 11, "NETSCAPE2.0") == GIF_OK &&
                    EGifPutExtensionBlock(encoder->gif_, 3, loop) == GIF_OK &&
                    EGifPutExtensionTrailer(encoder->gif_) == GIF_OK;
    if (!ok) {
        error = "the GIF header could not be written";
        return nullptr;
    }
    return encoder;
}

// Closes the handle of an encoder that did not reach finish(). Closing can still write through
// file_, which exists until this body has run.
GifEncoder::~GifEncoder() {
    if (gif_) {
        int code = 0;
        EGifCloseFile(gif_, &code);
    }
}

// Failure is sticky: after one bad frame or a picture of the wrong size, later calls return false
// without writing. Must not be called after finish(), which gives up gif_.
bool GifEncoder::addFrame(const QImage& picture, int delayCentiseconds) {
    if (failed_ || picture.width() != width_ || picture.height() != height_) {
        failed_ = true;
        return false;
    }
    // The renderer's pictures are RGBX already; others are converted once.
    const QImage rgb = picture.format() == QImage::Format_RGBX8888 || picture.format() == QImage::Format_RGBA8888
                           ? picture
                           : picture.convertToFormat(QImage::Format_RGBX8888);
    const std::size_t pixels = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    std::vector<GifByteType> red(pixels), green(pixels), blue(pixels), indexed(pixels);
    for (int y = 0; y < height_; ++y) {
        const unsigned char* line = rgb.constScanLine(y);
        const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
        for (int x = 0; x < width_; ++x) {
            // Splits the pixels into the separate colour planes the quantizer takes. Four bytes
            // make a pixel, so x = 2 starts at byte 8; the fourth byte is ignored.
            red[row + x] = line[4 * x];
            green[row + x] = line[4 * x + 1];
            blue[row + x] = line[4 * x + 2];
        }
    }
    int colours = 256;
    std::vector<GifColorType> palette(256);
    if (GifQuantizeBuffer(static_cast<unsigned>(width_), static_cast<unsigned>(height_), &colours, red.data(),
                          green.data(), blue.data(), indexed.data(), palette.data()) != GIF_OK) {
        failed_ = true;
        return false;
    }
    // The size stays 256 even if the quantizer needed fewer colours, because GifMakeMapObject
    // accepts only powers of two.
    ColorMapObject* map = GifMakeMapObject(256, palette.data());
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSAL_UNSPECIFIED;
    control.UserInputFlag = false;
    control.DelayTime = delayCentiseconds;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    // The control extension applies to the image that follows it, so it is written first. A null
    // map skips both writes and fails the frame.
    bool ok = map && EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK &&
              EGifPutImageDesc(gif_, 0, 0, width_, height_, false, map) == GIF_OK;
    for (int y = 0; ok && y < height_; ++y) {
        ok = EGifPutLine(gif_, indexed.data() + static_cast<std::size_t>(y) * width_, width_) == GIF_OK;
    }
    GifFreeMapObject(map);
    failed_ = failed_ || !ok;
    return ok;
}

bool GifEncoder::finish(std::string& error) {
    int code = 0;
    // Closing writes the trailer, so its result has to be known before the file is committed.
    const bool closed = EGifCloseFile(gif_, &code) == GIF_OK;
    // Keeps the destructor from closing the handle a second time.
    gif_ = nullptr;
    if (failed_ || !closed) {
        error = "the GIF could not be encoded";
        return false;
    }
    return file_->commit(error);
}

// Takes the difference of rounded running times, so rounding errors do not add up: at 30 frames
// per second the delays are 3, 4, 3, together 10 hundredths for three frames. The minimum of 2
// makes rates above 50 play slower than the model. Rates below 1 count as 1, which also avoids
// dividing by zero.
int GifExport::frameDelay(std::int64_t frame, std::int64_t frameRate) {
    const double r = frameRate > 1 ? static_cast<double>(frameRate) : 1.0;
    const double next = std::round(static_cast<double>(frame + 1) * 100 / r);
    const double here = std::round(static_cast<double>(frame) * 100 / r);
    return std::max(static_cast<int>(next - here), 2);
}

std::string GifExport::suggestedName(std::string_view object, std::string_view animation) {
    QString joined;
    for (std::string_view name : {object, animation}) {
        if (name.empty()) {
            continue;
        }
        if (!joined.isEmpty()) {
            joined += QLatin1Char('_');
        }
        joined += QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    }
    QString safe;
    // Walks whole code points, so a letter outside the basic plane is kept intact rather than
    // split into surrogates. "Tank A" and "RUN.1" give "Tank_A_RUN_1.gif".
    for (char32_t c : joined.toUcs4()) {
        const bool kept = QChar::isLetterOrNumber(c) || c == U'_' || c == U'-';
        safe += kept ? QString::fromUcs4(&c, 1) : QStringLiteral("_");
    }
    return safe.toStdString() + ".gif";
}

std::optional<GifFailure> GifExport::write(const PreviewModel& model, const PreviewPlayback& camera,
                                           GifFormat format, const std::filesystem::path& path) {
    using Kind = GifFailure::Kind;
    const std::int64_t n = model.frameCount;
    if (n < 2) {
        return GifFailure{Kind::noAnimation, 0, {}};
    }
    std::string error;
    auto gl = HeadlessGl::create(error);
    if (!gl) {
        return GifFailure{Kind::noGl, 0, error};
    }
    std::optional<GifFailure> failure;
    {
        auto renderer = PreviewRenderer::create(camera);
        if (!renderer) {
            return GifFailure{Kind::noGl, 0, "the preview renderer could not be made"};
        }
        renderer->show(model);
        const GifSize size = gifFormatSize(format);
        auto encoder = GifEncoder::create(path, size.width, size.height, error);
        if (!encoder) {
            return GifFailure{Kind::writeFailed, 0, error};
        }
        // Frame i is quantized and written on a second thread while the GPU
        // draws frame i + 1: each frame is drawn once, and the drawing and
        // the encoding overlap instead of taking turns.
        std::future<bool> encoding;
        std::int64_t encodingFrame = -1;
        // Waits for the frame in progress and records its failure unless one is already set. get()
        // leaves the future invalid, so a further call does nothing.
        auto finishEncoding = [&] {
            if (encoding.valid() && !encoding.get() && !failure) {
                failure = GifFailure{Kind::writeFailed, 0,
                                     "frame " + commandInteger(encodingFrame) + " could not be encoded"};
            }
        };
        for (std::int64_t i = 0; i < n && !failure; ++i) {
            QImage picture = renderer->renderImage(size.width, size.height, i, 2);
            // The previous frame has to be done before the next starts: the encoder has no lock,
            // and frames must enter the file in order.
            finishEncoding();
            if (failure) {
                break;
            }
            if (picture.isNull()) {
                failure = GifFailure{Kind::renderFailed, i, {}};
                break;
            }
            // Changed after the wait, since finishEncoding() names this frame in its message.
            encodingFrame = i;
            // The thread uses the encoder by reference. The future was declared after it and its
            // destructor waits for the task, so the encoder outlives the thread on any exit.
            encoding = std::async(std::launch::async,
                                  [&encoder, picture = std::move(picture), delay = frameDelay(i, model.frameRate)] {
                                      return encoder->addFrame(picture, delay);
                                  });
        }
        // Collects the last frame, or the one still encoding when rendering failed, before
        // finish() touches the encoder.
        finishEncoding();
        if (!failure && !encoder->finish(error)) {
            failure = GifFailure{Kind::writeFailed, 0, error};
        }
        // The renderer's GL objects go while its context is still current.
    }
    return failure;
}

}  // namespace qor_app
