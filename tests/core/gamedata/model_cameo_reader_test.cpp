/*
 * Checks how a ModelCameo block becomes a CameoRequest. read picks the block by name, starts from
 * default values, applies its fields in turn and requires at least one model. A bad field makes it
 * return nothing and put the line number, the key as typed and the expected form into error.
 * readField does the work for one field and can be called alone, and imageNames lists the blocks'
 * names.
 */
#include "core/gamedata/model_cameo_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using qor_editor::ModelCameoReader;
using qor_model::CameoBackground;
using qor_model::CameoModel;
using qor_model::CameoRequest;

TEST(ModelCameoReader, DefaultsOfABlockWithOneModel) {
    ModelCameoReader reader;
    std::string error;
    auto request = reader.read("ModelCameo Tank\n  Model AVTank\nEnd\n", "Tank", error);
    ASSERT_TRUE(request) << error;
    // The comparison takes its defaults from CameoRequest itself and would pass whatever they
    // were, so the size and house colour are also pinned as numbers.
    CameoRequest expected;
    expected.models.push_back(CameoModel{"AVTank", 0, 0, 0, 1});
    EXPECT_EQ(*request, expected);
    EXPECT_EQ(request->width, 60u);
    EXPECT_EQ(request->height, 48u);
    EXPECT_EQ(request->houseColor, (std::array<std::uint8_t, 3>{40, 90, 200}));
}

TEST(ModelCameoReader, ReadsEveryField) {
    ModelCameoReader reader;
    std::string error;
    // The block name is the first word, so "extra words" is ignored. Offsets may be written X:1,
    // x=1.5 or "y 0", and scale stays 1 if left out. Whole-number fields drop the fraction: 128.9
    // gives 128 and G:0.9 gives 0. HideSubObject lines add up, joined by a blank. Yaw and Pan
    // tolerate trailing text, which Model does not.
    auto request = reader.read(
        "; map.ini\r\n"
        "Object Other\r\n  Side = X\r\nEnd\r\n"
        "modelcameo Tank extra words\r\n"
        "  Model AVTank X:1 Y:2 Z:3 Scale:2\r\n"
        "  Model = AVTurret x=1.5 y 0 z:-1\r\n"
        "  HideSubObject Hatch Barrel\r\n"
        "  HideSubObject Antenna\r\n"
        "  Size X:128.9 Y:64\r\n"
        "  Yaw = 45.5deg\r\n"
        "  Pitch = -10\r\n"
        "  Zoom = 1.5\r\n"
        "  Pan X:0.25 Y:-0.5 ignored\r\n"
        "  Background = ground\r\n"
        "  GroundHeight = 12\r\n"
        "  HouseColor = R:255 G:0.9 B:128\r\n"
        "End\r\n",
        "Tank", error);
    ASSERT_TRUE(request) << error;
    ASSERT_EQ(request->models.size(), 2u);
    EXPECT_EQ(request->models[0], (CameoModel{"AVTank", 1, 2, 3, 2}));
    EXPECT_EQ(request->models[1], (CameoModel{"AVTurret", 1.5f, 0, -1, 1}));
    EXPECT_EQ(request->hiddenSubObjects, "Hatch Barrel Antenna");
    EXPECT_EQ(request->width, 128u);
    EXPECT_EQ(request->height, 64u);
    EXPECT_EQ(request->yaw, 45.5f);
    EXPECT_EQ(request->pitch, -10.0f);
    EXPECT_EQ(request->zoom, 1.5f);
    EXPECT_EQ(request->panX, 0.25f);
    EXPECT_EQ(request->panY, -0.5f);
    EXPECT_EQ(request->background, CameoBackground::Ground);
    EXPECT_EQ(request->groundHeight, 12.0f);
    EXPECT_EQ(request->houseColor, (std::array<std::uint8_t, 3>{255, 0, 128}));
}

struct FailureCase {
    const char* name;
    std::string line;
    std::string error;
};

TEST(ModelCameoReader, FieldFailures) {
    // The key is repeated as typed, hence SIZE and model in the messages. Size and HouseColor
    // values out of range are refused, not clamped: 513 and 256 both fail. A scale must be finite
    // and above 0. Zoom reports a missing number before it checks the range, so none and 0 give
    // different messages. An offset needs all three parts once it is begun.
    const FailureCase cases[] = {
        {"model without name", "Model", "line 2: Model: a model's name"},
        {"offset without Z", "Model AVTank X:1 Y:2", "line 2: Model: the offset is written X:<x> Y:<y> Z:<z>"},
        {"scale zero", "Model AVTank Scale:0",
         "line 2: Model: <name> [X:<x> Y:<y> Z:<z>] [Scale:<factor above 0>]"},
        {"stray word", "Model AVTank Big",
         "line 2: Model: <name> [X:<x> Y:<y> Z:<z>] [Scale:<factor above 0>]"},
        {"word after offset", "model AVTank X:1 Y:2 Z:3 Tilt",
         "line 2: model: <name> [X:<x> Y:<y> Z:<z>] [Scale:<factor above 0>]"},
        {"infinite scale", "Model AVTank Scale:inf",
         "line 2: Model: <name> [X:<x> Y:<y> Z:<z>] [Scale:<factor above 0>]"},
        {"size too wide", "Size X:513 Y:48", "line 2: Size: X:<width> Y:<height>, each 1 to 512 pixels"},
        {"size below a pixel", "SIZE X:0.5 Y:48", "line 2: SIZE: X:<width> Y:<height>, each 1 to 512 pixels"},
        {"size huge", "Size X:1e30 Y:48", "line 2: Size: X:<width> Y:<height>, each 1 to 512 pixels"},
        {"size nan", "Size X:nan Y:48", "line 2: Size: X:<width> Y:<height>, each 1 to 512 pixels"},
        {"yaw missing", "Yaw", "line 2: Yaw: a number"},
        {"pitch word", "Pitch = steep", "line 2: Pitch: a number"},
        {"zoom zero", "Zoom 0", "line 2: Zoom: above 0"},
        {"zoom word", "Zoom none", "line 2: Zoom: a number"},
        {"pan half", "Pan X:1", "line 2: Pan: X:<fraction> Y:<fraction>"},
        {"background two words", "Background Water Ground", "line 2: Background: Water, Ground or None"},
        {"background unknown", "Background Sky", "line 2: Background: Water, Ground or None"},
        {"house colour order", "HouseColor G:1 R:1 B:1", "line 2: HouseColor: R:<0-255> G:<0-255> B:<0-255>"},
        {"house colour range", "HouseColor R:256 G:1 B:1", "line 2: HouseColor: each component 0 to 255"},
        {"house colour negative", "HouseColor R:-1 G:1 B:1", "line 2: HouseColor: each component 0 to 255"},
        {"unknown key", "Colour = red", "line 2: Colour: not a field of ModelCameo"},
    };
    ModelCameoReader reader;
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto request = reader.read("ModelCameo Tank\n" + c.line + "\n  Model AVTank\nEnd\n", "Tank", error);
        EXPECT_FALSE(request);
        EXPECT_EQ(error, c.error);
    }
}

TEST(ModelCameoReader, BlockSelection) {
    ModelCameoReader reader;
    std::string error;
    const std::string text =
        "ModelCameo Tank\n  Model First\n  Zoom 2\nEnd\n"
        "ModelCameo tank\n  Model Lower\nEnd\n"
        "ModelCameo Empty\n  Yaw 3\nEnd\n"
        "ModelCameo Tank\n  Model Second\nEnd\n"
        "ModelCameo\n  Model Nameless\nEnd\n"
        "Object Tank\n  Model NotACameo\nEnd\n";
    // The last block of a name wins whole: Second replaces First, and Zoom 2 is not carried over.
    // Names are compared with case, although the ModelCameo keyword is not. An empty name selects
    // the nameless block, and the Object named Tank is passed over.
    auto request = reader.read(text, "Tank", error);
    ASSERT_TRUE(request) << error;
    ASSERT_EQ(request->models.size(), 1u);
    EXPECT_EQ(request->models[0].name, "Second");
    EXPECT_EQ(request->zoom, 1.0f);  // the later block starts over
    EXPECT_EQ(reader.read(text, "tank", error)->models[0].name, "Lower");
    EXPECT_FALSE(reader.read(text, "Empty", error));
    EXPECT_EQ(error, "ModelCameo Empty names no Model");
    EXPECT_FALSE(reader.read(text, "Jeep", error));
    EXPECT_EQ(error, "no ModelCameo Jeep");
    EXPECT_EQ(reader.read(text, "", error)->models[0].name, "Nameless");
    // Names come in text order with repeats, including Empty, which read refuses.
    EXPECT_EQ(reader.imageNames(text),
              (std::vector<std::string>{"Tank", "tank", "Empty", "Tank", ""}));
    EXPECT_TRUE(reader.imageNames("").empty());
}

TEST(ModelCameoReader, ReadFieldAlone) {
    ModelCameoReader reader;
    CameoRequest request;
    std::string error;
    // Called directly, readField puts no line number into the message; that part comes from read.
    // The same request goes into both calls, so the second check shows that a failure leaves the
    // earlier contents as they were.
    EXPECT_TRUE(reader.readField("HouseColor", "R=1 G=2 B=3", request, error));
    EXPECT_EQ(request.houseColor, (std::array<std::uint8_t, 3>{1, 2, 3}));
    EXPECT_FALSE(reader.readField("Size", "", request, error));
    EXPECT_EQ(error, "Size: X:<width> Y:<height>, each 1 to 512 pixels");
    EXPECT_EQ(request.width, 60u);  // a failed field leaves the request alone
}

}  // namespace
