/*
 * Decodes every DDS and TGA file in the real texture folder and compares the size of each picture
 * with the raw header bytes. Each decoded picture is then encoded as TGA and decoded again, which
 * must give an equal image. The test skips itself without real data, but fails if the folder holds
 * no textures.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "core/model/dds_decoder.h"
#include "core/model/image_encoder.h"
#include "core/model/tga_decoder.h"
#include "fixtures/temp_dir.h"

namespace {

// The cast to unsigned char matters: tolower is undefined for negative char values.
std::string lowerExtension(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

// Little-endian read, highest byte first: bytes 00 02 give 0x0200, 512. The caller must keep at +
// bytes within the string.
uint32_t le(const std::string& s, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        v = (v << 8) | static_cast<uint8_t>(s[at + i]);
    }
    return v;
}

TEST(TextureRealData, EveryGameTextureDecodes) {
    std::filesystem::path root = qor_test::realDataDir();
    if (root.empty()) {
        GTEST_SKIP() << "real game files are absent";
    }
    std::filesystem::path folder = root / "textures";
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string ext = lowerExtension(entry.path());
        if (entry.is_regular_file() && (ext == ".dds" || ext == ".tga")) {
            files.push_back(entry.path());
        }
    }
    // Directory order is unspecified; sorting makes runs repeatable.
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty()) << "no textures in " << folder;

    size_t dds = 0;
    size_t tga = 0;
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        std::string bytes = qor_test::readFile(path);
        qor_model::Image image;
        std::string error;
        bool isDds = lowerExtension(path) == ".dds";
        bool ok =
            isDds ? qor_model::decodeDds(bytes, image, error) : qor_model::decodeTga(bytes, image, error);
        ASSERT_TRUE(ok) << error;
        // DDS stores height before width, TGA the reverse. Both headers are long enough here
        // because decoding has succeeded.
        EXPECT_EQ(image.width, isDds ? le(bytes, 16, 4) : le(bytes, 12, 2));
        EXPECT_EQ(image.height, isDds ? le(bytes, 12, 4) : le(bytes, 14, 2));
        ASSERT_EQ(image.pixels.size(), size_t{image.width} * image.height * 4);
        (isDds ? dds : tga) += 1;

        // A decoded texture written back as TGA reads back the same.
        qor_model::Image back;
        ASSERT_TRUE(qor_model::decodeTga(qor_model::ImageEncoder().tga(image), back, error)) << error;
        EXPECT_TRUE(back == image);
    }
    // Both formats must occur, or one decoder would go untested.
    EXPECT_GT(dds, 0u);
    EXPECT_GT(tga, 0u);
}

}  // namespace
