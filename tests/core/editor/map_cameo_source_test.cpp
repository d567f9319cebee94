/*
 * Checks the cameo source from its text encoding up to a finished picture, with map layers loaded
 * from strings instead of from disk. Lookups take the layer by pointer, return an optional and put
 * the reason for a refusal into an error string the caller owns.
 */
#include "core/editor/publish/map_cameo_source.h"

#include <gtest/gtest.h>

#include "fixtures/memory_model_files.h"

using namespace qor_editor;

TEST(MapCameoSourceTest, Base64OfEveryTailLength) {
    // Tails of zero, one and two bytes give no, two and one padding signs. The last case passes
    // its length because its zero byte would otherwise end the string after one byte.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},        {"f", "Zg=="},          {"fo", "Zm8="},
        {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}, {std::string("\xff\x00\xfe", 3), "/wD+"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(base64(bytes), text) << bytes;
    }
}

TEST(MapCameoSourceTest, NamesAndPicturesOfTheMapIni) {
    MapLayer layer;
    layer.load(
        "ModelCameo Tank\n  Model AVTank X:1 Y:0 Z:0\n  Model AVTurret\n  Size X:8 Y:4\nEnd\n"
        "ModelCameo Jeep\n  Model AVJeep\nEnd\n",
        std::nullopt);
    EXPECT_EQ(MapCameoSource::names(&layer), (std::vector<std::string>{"Tank", "Jeep"}));

    qor_test::MemoryModelFiles files;
    std::string error;
    const auto cameo = MapCameoSource::cameo(&layer, files, "Tank", error);
    ASSERT_TRUE(cameo.has_value()) << error;
    EXPECT_EQ(cameo->image, "Tank");
    EXPECT_EQ(cameo->width, 8u);
    EXPECT_EQ(cameo->height, 4u);
    EXPECT_EQ(cameo->models, (std::vector<std::string>{"AVTank", "AVTurret"}));
    EXPECT_EQ(cameo->model_pixels, 0u) << "no model files, nothing drawn";
    // The signature is 8 bytes or 64 bits: ten characters hold 60, and the eleventh holds the last
    // 4 plus two zero bits of the chunk length that follows.
    EXPECT_EQ(cameo->png_base64.substr(0, 11), "iVBORw0KGgo") << "a PNG signature";
}

TEST(MapCameoSourceTest, FailuresComeAsErrorTexts) {
    qor_test::MemoryModelFiles files;
    std::string error;
    EXPECT_TRUE(MapCameoSource::names(nullptr).empty());
    EXPECT_FALSE(MapCameoSource::cameo(nullptr, files, "Tank", error).has_value());
    EXPECT_EQ(error, "the open map has no map.ini (or no map is open)");

    MapLayer empty;
    // Cleared so that the text checked below cannot be left over from the null layer.
    error.clear();
    EXPECT_TRUE(MapCameoSource::names(&empty).empty());
    EXPECT_FALSE(MapCameoSource::cameo(&empty, files, "Tank", error).has_value());
    EXPECT_EQ(error, "the open map has no map.ini (or no map is open)");

    MapLayer layer;
    layer.load("ModelCameo Tank\n  Model AVTank\nEnd\n", std::nullopt);
    error.clear();
    EXPECT_FALSE(MapCameoSource::cameo(&layer, files, "Jeep", error).has_value());
    EXPECT_FALSE(error.empty());
}
