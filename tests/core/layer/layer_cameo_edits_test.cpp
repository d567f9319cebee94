/*
 * Tests the edit that gives an object pictures drawn from its models. setCameo writes two
 * ModelCameo blocks to map.ini, a 60 by 48 button and a 120 by 96 portrait, and an Object block
 * that points at both. The tests compare the written text, read it back with ModelCameoReader,
 * repeat the edit, and check which build buttons take the picture over.
 */
#include "core/layer/layer_cameo_edits.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/gamedata/model_cameo_reader.h"
#include "tests/core/layer/layer_edit_game.h"
#include "tests/core/layer/layer_test_game.h"

namespace qor_editor {
namespace {

using layer_test::EditFixture;

// The models and angles arguments are whole lines with their own line breaks, because a block can
// hold several Model lines and a HideSubObject line; size is only the value. The order of the
// parts is the order the edit must write.
std::string cameoBlock(const std::string& name, const std::string& models, const char* size,
                       const char* angles) {
    return "ModelCameo " + name + "\n" + models + "  Size = " + size + "\n" + angles + "End\n";
}

// The lines expected when a SetCameo names only the object and leaves the other values at their
// defaults.
const char* const kDefaultAngles = "  Yaw = 30.0\n  Pitch = 25.0\n  Zoom = 1.0\n  Background = Water\n";

TEST(LayerCameoEdits, DefaultPicturesOfAnObjectWithOneModel) {
    EditFixture fixture;
    LayerEditOutcome outcome = runLayerEdit(fixture.layer, commands::SetCameo{"AmericaJeep"});
    // The extra parentheses keep the macro from splitting the braced values at their comma.
    EXPECT_EQ(outcome, (LayerEditOutcome{"", "AmericaJeep: pictures drawn from its models"}));
    EXPECT_EQ(fixture.ini(),
              cameoBlock("AmericaJeepButton", "  Model = AJeep\n", "X:60 Y:48", kDefaultAngles) + "\n" +
                  cameoBlock("AmericaJeepPortrait", "  Model = AJeep\n", "X:120 Y:96", kDefaultAngles) +
                  "\n" +
                  "Object AmericaJeep\n  ButtonImage = AmericaJeepButton\n  SelectPortrait = "
                  "AmericaJeepPortrait\nEnd\n");
    EXPECT_EQ(fixture.errors(), "");
    const LayerObject* jeep = fixture.layer.find("AmericaJeep");
    ASSERT_NE(jeep, nullptr);
    // The edit itself updates the layer's object; nothing is loaded again in between.
    EXPECT_EQ(jeep->info.buttonImage, "AmericaJeepButton");
}

TEST(LayerCameoEdits, OffsetsScalesAndHiddenPartsReadBackAsTheRequest) {
    layer_test::TestGame game;
    ObjectInfo& turret = game.addObject("Turret");
    turret.model = "Base";
    turret.offset = std::array<float, 3>{0.0f, 0.0f, 10.0f};
    // Offsets are written divided by this scale: the base's 10 becomes Z:5.0, and the gun's 4 and
    // 2 become X:2.0 and Z:1.0. The object's scale itself gets no entry.
    turret.scale = 2.0f;
    turret.hiddenSubObjects = "MUZZLE01 MUZZLE02";
    // Parts at their default are left out of a Model line: Gun has scale 1 and shows only its
    // offset, while Flag sits at the origin and shows only Scale:0.5.
    turret.pieces = {ModelPiece{"Gun", "", {4.0f, 0.0f, 2.0f}, 1.0f},
                     ModelPiece{"Flag", "", {0.0f, 0.0f, 0.0f}, 0.5f}};
    MapLayer layer;
    layer.setGame(game.access());
    // A block that is already there shows the place of the new ones, which go in front of it.
    layer.load(std::string_view("CommandSet S\nEnd\n"), std::nullopt);

    ASSERT_EQ(layer.setCameo("Turret", 45.0f, 10.5f, 2.0f, "Ground"), "");
    const std::string models =
        "  Model = Base X:0.0 Y:0.0 Z:5.0\n"
        "  Model = Gun X:2.0 Y:0.0 Z:1.0\n"
        "  Model = Flag Scale:0.5\n"
        "  HideSubObject = MUZZLE01 MUZZLE02\n";
    const char* const angles = "  Yaw = 45.0\n  Pitch = 10.5\n  Zoom = 2.0\n  Background = Ground\n";
    std::string ini = *layer.iniText();
    EXPECT_EQ(ini,
              cameoBlock("TurretButton", models, "X:60 Y:48", angles) + "\n" +
                  cameoBlock("TurretPortrait", models, "X:120 Y:96", angles) + "\n" +
                  "Object Turret\n  ButtonImage = TurretButton\n  SelectPortrait = TurretPortrait\nEnd\n\n"
                  "CommandSet S\nEnd\n");

    ModelCameoReader reader;
    std::string error;
    std::optional<qor_model::CameoRequest> portrait = reader.read(ini, "TurretPortrait", error);
    ASSERT_TRUE(portrait.has_value()) << error;
    EXPECT_EQ(portrait->models, (std::vector<qor_model::CameoModel>{
                                    {"Base", 0.0f, 0.0f, 5.0f, 1.0f},
                                    {"Gun", 2.0f, 0.0f, 1.0f, 1.0f},
                                    {"Flag", 0.0f, 0.0f, 0.0f, 0.5f},
                                }));
    EXPECT_EQ(portrait->hiddenSubObjects, "MUZZLE01 MUZZLE02");
    EXPECT_EQ(portrait->width, 120u);
    EXPECT_EQ(portrait->height, 96u);
    // Comparing floats exactly works here because 45, 10.5 and 2 have exact binary forms and lose
    // nothing when written with one decimal.
    EXPECT_EQ(portrait->yaw, 45.0f);
    EXPECT_EQ(portrait->pitch, 10.5f);
    EXPECT_EQ(portrait->zoom, 2.0f);
    EXPECT_EQ(portrait->background, qor_model::CameoBackground::Ground);
}

TEST(LayerCameoEdits, RunningAgainReplacesBothBlocks) {
    EditFixture fixture("ObjectReskin MyTank AmericaTank\nEnd\n");
    ASSERT_EQ(fixture.layer.setCameo("MyTank", 30.0f, 25.0f, 1.0f, "Water"), "");
    // Differs from the first call in yaw, pitch, zoom and background, so a value left over from it
    // would show.
    ASSERT_EQ(fixture.layer.setCameo("MyTank", 90.0f, 0.0f, 0.5f, "None"), "");
    const char* const angles = "  Yaw = 90.0\n  Pitch = 0.0\n  Zoom = 0.5\n  Background = None\n";
    EXPECT_EQ(fixture.ini(),
              cameoBlock("MyTankButton", "  Model = ATank\n", "X:60 Y:48", angles) + "\n" +
                  cameoBlock("MyTankPortrait", "  Model = ATank\n", "X:120 Y:96", angles) + "\n" +
                  "ObjectReskin MyTank AmericaTank\nEnd\n\n"
                  "Object MyTank\n  ButtonImage = MyTankButton\n  SelectPortrait = MyTankPortrait\nEnd\n");
    // Two names and no repeats: the first call's blocks were replaced and not added to.
    EXPECT_EQ(ModelCameoReader().imageNames(fixture.ini()),
              (std::vector<std::string>{"MyTankButton", "MyTankPortrait"}));
}

TEST(LayerCameoEdits, TheMapsBuildButtonsShowThePicture) {
    // The two buttons differ in how they spell the object, and only the exact spelling may receive
    // a ButtonImage line.
    EditFixture fixture(
        "CommandButton Command_BuildJeep\n  Command = DOZER_CONSTRUCT\n  Object = AmericaJeep\nEnd\n"
        "\n"
        "CommandButton Command_Other\n  Command = UNIT_BUILD\n  Object = americajeep\nEnd\n");
    ASSERT_EQ(fixture.layer.setCameo("AmericaJeep", 30.0f, 25.0f, 1.0f, "Water"), "");
    std::string ini = fixture.ini();
    EXPECT_NE(
        ini.find("CommandButton Command_BuildJeep\n  Command = DOZER_CONSTRUCT\n  Object = AmericaJeep\n"
                 "  ButtonImage = AmericaJeepButton\nEnd\n"),
        std::string::npos)
        << ini;
    EXPECT_NE(ini.find("CommandButton Command_Other\n  Command = UNIT_BUILD\n  Object = americajeep\nEnd\n"),
              std::string::npos)
        << "names compare exactly\n"
        << ini;

    // The tank's build button exists only in the game's CommandButton.ini, so map.ini must not
    // gain a copy of it.
    EditFixture tank;
    ASSERT_EQ(tank.layer.setCameo("AmericaTank", 30.0f, 25.0f, 1.0f, "Water"), "");
    EXPECT_EQ(tank.ini().find("CommandButton"), std::string::npos)
        << "the game's build button is not written";
}

TEST(LayerCameoEdits, RefusalsLeaveMapIniAsItWas) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Row {
        const char* name;
        commands::SetCameo edit;
        const char* refusal;
    };
    // Ghost exists in the sample game but has no Draw module, so it passes the object check and
    // stops at the model check. The last background begins with an accepted word, which is not
    // enough: the whole value has to match, as its line break would otherwise start a new line in
    // map.ini.
    const Row rows[] = {
        {"no object", {"Nothing"}, "No object Nothing"},
        {"no model", {"Ghost"}, "Ghost has no model to draw"},
        {"yaw not finite", {"AmericaJeep", inf}, "Yaw and pitch are finite numbers"},
        {"zoom 0", {"AmericaJeep", 30.0f, 25.0f, 0.0f}, "Zoom is a number above 0"},
        {"a background of another word",
         {"AmericaJeep", 30.0f, 25.0f, 1.0f, "Water\nObject X"},
         "Background is Water, Ground or None"},
    };
    for (const Row& row : rows) {
        EditFixture fixture("Object AmericaJeep\nEnd\n");
        // Taken by value before the edit, since the edit works on the layer's own files.
        LayerFiles before = fixture.layer.files;
        EXPECT_EQ(runLayerEdit(fixture.layer, row.edit).refusal, row.refusal) << row.name;
        EXPECT_TRUE(fixture.layer.files == before) << row.name;
    }
}

}  // namespace
}  // namespace qor_editor
