// RefPack and zlib map data over arbitrary bytes: a clean failure or output
// of exactly the declared size, never more.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/gamedata/compressed_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string out;
    std::string error;
    const bool wrapped = qor_editor::isCompressedGameData(bytes);
    if (qor_editor::decompressGameData(bytes, out, error)) {
        if (!wrapped && out != bytes) {
            std::abort();
        }
        if (wrapped) {
            uint32_t declared = uint32_t{data[4]} | (uint32_t{data[5]} << 8) | (uint32_t{data[6]} << 16) |
                                (uint32_t{data[7]} << 24);
            if (out.size() != declared) {
                std::abort();
            }
        }
    } else if (error.empty() || !wrapped) {
        std::abort();
    }

    // The bare stream decoder on the same bytes, and past a would-be header.
    for (std::string_view stream : {bytes, bytes.size() > 8 ? bytes.substr(8) : std::string_view()}) {
        error.clear();
        if (!qor_editor::decodeRefPack(stream, out, error) && error.empty()) {
            std::abort();
        }
        if (out.size() > 0x10000000u) {
            std::abort();
        }
    }
    return 0;
}
