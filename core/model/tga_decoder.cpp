/*
 * Decodes a TGA into four bytes per pixel, red first, with the top row first. The header is
 * checked and the least possible data size worked out before memory is taken; then the raw or the
 * run-length reader hands pixels one at a time to a sink that places and counts them. The sink's
 * count stops both readers and decides at the end whether the picture is whole.
 */
#include "core/model/tga_decoder.h"

#include <cstddef>
#include <cstdint>

namespace qor_model {

namespace {

constexpr size_t kHeaderSize = 18;
// The largest side we accept; a header may claim 65535 x 65535 in a few
// bytes, which must not become a 16 GiB buffer.
constexpr uint32_t kMaxSide = 8192;
constexpr uint64_t kMaxPacketPixels = 128;

// Places file pixels one after another; the file's rows run bottom-up
// unless the descriptor's top-left bit is set.
class PixelSink {
public:
    PixelSink(Image& image, bool topDown, size_t bytesPerPixel)
        : image_(image), topDown_(topDown), bytesPerPixel_(bytesPerPixel) {
        total_ = uint64_t{image.width} * image.height;
    }

    bool full() const { return count_ >= total_; }
    uint64_t count() const { return count_; }
    uint64_t total() const { return total_; }

    // Must not be called once full() is true: row_ would then equal the height and the write would
    // land outside the pixels. Both readers test full() before each call.
    void put(const unsigned char* src) {
        // For a bottom-up file of height 3, the first row read goes to row 2 and the last to row
        // 0.
        uint32_t row = topDown_ ? row_ : image_.height - 1 - row_;
        uint8_t* out = image_.pixels.data() + (static_cast<size_t>(row) * image_.width + column_) * 4;
        // The file stores blue, green, red, so the outer two are swapped; 24-bit pixels get full
        // alpha.
        out[0] = src[2];
        out[1] = src[1];
        out[2] = src[0];
        out[3] = bytesPerPixel_ == 4 ? src[3] : 255;
        ++count_;
        if (++column_ == image_.width) {
            column_ = 0;
            ++row_;
        }
    }

private:
    Image& image_;
    bool topDown_;
    size_t bytesPerPixel_;
    uint64_t total_ = 0;
    uint64_t count_ = 0;
    uint32_t column_ = 0;
    uint32_t row_ = 0;
};

void decodeRaw(std::string_view data, size_t start, size_t bpp, PixelSink& sink) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    size_t pos = start;
    // Testing pos against the size first keeps the subtraction from wrapping.
    while (!sink.full() && pos <= data.size() && data.size() - pos >= bpp) {
        sink.put(bytes + pos);
        pos += bpp;
    }
}

void decodeRunLength(std::string_view data, size_t start, size_t bpp, PixelSink& sink) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    size_t pos = start;
    while (!sink.full() && pos < data.size()) {
        unsigned char header = bytes[pos++];
        // The low seven bits hold the count less one, and the top bit marks a run: 0x83 repeats
        // one pixel four times, while 0x03 is followed by four separate pixels.
        unsigned count = (header & 127u) + 1;
        if (header & 128u) {
            if (data.size() - pos < bpp) {
                return;
            }
            for (unsigned i = 0; i < count && !sink.full(); ++i) {
                sink.put(bytes + pos);
            }
            // A run stores its pixel once, so pos moves by one pixel whatever the count. Packets
            // may cross row ends, because the sink alone tracks rows.
            pos += bpp;
        } else {
            for (unsigned i = 0; i < count && !sink.full(); ++i) {
                if (data.size() - pos < bpp) {
                    return;
                }
                sink.put(bytes + pos);
                pos += bpp;
            }
        }
    }
}

}  // namespace

bool decodeTga(std::string_view data, Image& image, std::string& error) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    if (data.size() < kHeaderSize) {
        error = "not a TGA file";
        return false;
    }
    unsigned idLength = bytes[0];
    unsigned colourMapType = bytes[1];
    unsigned type = bytes[2];
    uint32_t width = uint32_t{bytes[12]} | (uint32_t{bytes[13]} << 8);
    uint32_t height = uint32_t{bytes[14]} | (uint32_t{bytes[15]} << 8);
    unsigned bits = bytes[16];
    unsigned descriptor = bytes[17];
    if (colourMapType != 0 || (type != 2 && type != 10) || (bits != 24 && bits != 32)) {
        error = "TGA kind is not supported";
        return false;
    }
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) {
        error = "bad TGA size";
        return false;
    }

    // Before allocating, ask for the fewest bytes the header's pixels can
    // take: every pixel for type 2, one full run packet per 128 pixels for
    // type 10. A file below that cannot decode whole, so it fails here.
    size_t bpp = bits / 8;
    // The ID text after the header is skipped by its length; no colour map can follow it, as such
    // files were refused above.
    size_t start = kHeaderSize + idLength;
    uint64_t pixelCount = uint64_t{width} * height;
    // For 300 x 1 pixels of 24 bits, type 2 needs 900 bytes, while type 10 needs at least three
    // packets of 4 bytes, so 12.
    uint64_t leastBytes =
        type == 2 ? pixelCount * bpp : (pixelCount + kMaxPacketPixels - 1) / kMaxPacketPixels * (1 + bpp);
    if (data.size() < start || data.size() - start < leastBytes) {
        error = "TGA data is short";
        return false;
    }

    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<size_t>(pixelCount) * 4, 255);
    PixelSink sink(image, (descriptor & 0x20) != 0, bpp);
    if (type == 2) {
        decodeRaw(data, start, bpp, sink);
    } else {
        decodeRunLength(data, start, bpp, sink);
    }
    // Run-length data can pass the minimum test and still run out, for instance when its packets
    // are short.
    if (!sink.full()) {
        error = "TGA data is short";
        return false;
    }
    return true;
}

}  // namespace qor_model
