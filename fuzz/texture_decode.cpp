// Feeds arbitrary bytes to both texture decoders. A decoded picture must
// keep its size invariant and survive a TGA round trip; anything else traps.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/model/dds_decoder.h"
#include "core/model/image_encoder.h"
#include "core/model/tga_decoder.h"

namespace {

// A decoder that refuses must say why: failure with an empty error traps, failure with a message
// is a normal end.
void check(bool ok, const qor_model::Image& image, const std::string& error) {
    if (!ok) {
        if (error.empty()) {
            __builtin_trap();
        }
        return;
    }
    // Four bytes a pixel, so 2 x 3 needs 24. The cast widens the product before it can overflow.
    if (image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4) {
        __builtin_trap();
    }
    qor_model::ImageEncoder encoder;
    qor_model::Image back;
    std::string backError;
    if (!qor_model::decodeTga(encoder.tga(image), back, backError) || !(back == image)) {
        __builtin_trap();
    }
    // The signature (8), header chunk (25), an empty data chunk (12) and end chunk (12) of a PNG
    // already take 57 bytes.
    if (encoder.png(image).size() < 57) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    {
        qor_model::Image image;
        std::string error;
        bool ok = qor_model::decodeDds(bytes, image, error);
        check(ok, image, error);
    }
    {
        // Fresh variables keep an error left by the first decoder from hiding a missing one here.
        qor_model::Image image;
        std::string error;
        bool ok = qor_model::decodeTga(bytes, image, error);
        check(ok, image, error);
    }
    return 0;
}
