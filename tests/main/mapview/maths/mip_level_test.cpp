// The smaller mip levels the map's textures get, made on the CPU: each texel
// is the linear sample at its centre, as a GPU's mipmap generation gives.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "main/mapview/map_gpu.h"

namespace {

using qor_app::halvedLevel;
using qor_app::MipLevel;

// One grey value a pixel (the same in R, G, B and A), rows top first.
std::vector<std::uint8_t> grey(const std::vector<int>& values) {
    std::vector<std::uint8_t> rgba;
    for (int value : values) {
        for (int channel = 0; channel < 4; ++channel) {
            rgba.push_back(static_cast<std::uint8_t>(value));
        }
    }
    return rgba;
}

struct Case {
    std::string what;
    int width;
    int height;
    std::vector<int> pixels;
    int nextWidth;
    int nextHeight;
    std::vector<int> expected;
};

TEST(HalvedLevel, EachTexelIsTheLinearSampleAtItsCentre) {
    const std::vector<Case> cases = {
        {"2 x 2: the mean of four, rounded", 2, 2, {10, 20, 30, 41}, 1, 1, {25}},
        {"4 x 1: pairs, one row stays", 4, 1, {0, 100, 200, 250}, 2, 1, {50, 225}},
        {"1 x 4: pairs down a column", 1, 4, {0, 100, 200, 250}, 1, 2, {50, 225}},
        {"3 x 3: the centre texel alone", 3, 3, {0, 0, 0, 0, 90, 0, 0, 0, 0}, 1, 1, {90}},
        {"5 x 1: centres between texels, weighted", 5, 1, {0, 100, 0, 0, 200}, 2, 1, {75, 50}},
        {"1 x 1 stays one texel", 1, 1, {77}, 1, 1, {77}},
        {"4 x 4 to 2 x 2: each quarter's mean",
         4,
         4,
         {0, 0, 255, 255, 0, 0, 255, 255, 8, 12, 100, 100, 16, 20, 100, 100},
         2,
         2,
         {0, 255, 14, 100}},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> rgba = grey(c.pixels);
        const MipLevel next = halvedLevel(rgba.data(), c.width, c.height);
        EXPECT_EQ(next.width, c.nextWidth) << c.what;
        EXPECT_EQ(next.height, c.nextHeight) << c.what;
        EXPECT_EQ(next.rgba, grey(c.expected)) << c.what;
    }
}

TEST(HalvedLevel, ChannelsStayApart) {
    const std::vector<std::uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 0};
    const MipLevel next = halvedLevel(rgba.data(), 2, 1);
    EXPECT_EQ(next.rgba, (std::vector<std::uint8_t>{128, 128, 0, 128}));
}

}  // namespace
