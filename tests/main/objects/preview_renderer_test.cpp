// The renderer on a headless context: what a frame shows of the pose, the
// visibility, the hidden parts and of model data that would read past its
// buffers.

#include <gtest/gtest.h>

#include <QImage>

#include <chrono>
#include <string>
#include <vector>

#include "main/objects/preview_playback.h"
#include "main/objects/preview_renderer.h"
#include "main/objects/preview_warm_up.h"
#include "main/shell/gl_api.h"
#include "main/shell/headless_gl.h"
#include "preview_model_builder.h"

namespace qor_app {
namespace {

using qor_app_test::square;
using qor_app_test::twoBoneModel;

class PreviewRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        gl = HeadlessGl::create(error);
        ASSERT_TRUE(gl) << error;
        renderer = PreviewRenderer::create(playback);
        ASSERT_TRUE(renderer);
    }
    void TearDown() override { renderer.reset(); }

    QImage draw(const PreviewModel& model, std::int64_t frame) {
        renderer->show(model);
        return renderer->renderImage(160, 120, frame, 1);
    }

    // Pixels that are not the clear colour.
    static int drawnPixels(const QImage& image) {
        const QRgb clear = qRgb(41, 43, 48);
        int n = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                n += std::abs(qRed(p) - qRed(clear)) + std::abs(qGreen(p) - qGreen(clear)) +
                             std::abs(qBlue(p) - qBlue(clear)) > 6;
            }
        }
        return n;
    }

    std::unique_ptr<HeadlessGl> gl;
    PreviewPlayback playback;
    std::unique_ptr<PreviewRenderer> renderer;
};

TEST_F(PreviewRendererTest, TheSkinnedPartFollowsItsBoneFromFrameToFrame) {
    const PreviewModel model = twoBoneModel();
    const QImage first = draw(model, 0);
    const QImage second = draw(model, 1);
    ASSERT_FALSE(first.isNull());
    EXPECT_GT(drawnPixels(first), 100);
    EXPECT_GT(drawnPixels(second), 100);
    EXPECT_NE(first, second);
    // Past the last frame is the last frame, before the first the first.
    EXPECT_EQ(draw(model, 9), second);
    EXPECT_EQ(draw(model, -3), first);
}

TEST_F(PreviewRendererTest, HiddenPartsAreDrawnOnlyWithTheSwitch) {
    PreviewModel plain = twoBoneModel();
    PreviewModel withHidden = plain;
    PreviewPart flash = square("FLASH", 0.2f, -0.8f, 0.8f, -0.2f, 0);
    flash.hidden = true;
    withHidden.parts.push_back(flash);
    withHidden.geometryKey = "TWOBONE#8";

    const QImage without = draw(plain, 0);
    EXPECT_EQ(draw(withHidden, 0), without);
    playback.setShowHidden(true);
    EXPECT_NE(draw(withHidden, 0), without);
}

TEST_F(PreviewRendererTest, ARigidPartOnAnInvisibleBoneIsGoneForThatFrameOnly) {
    PreviewModel model = twoBoneModel();
    PreviewPart rigid = square("HAND", 0.2f, -0.8f, 0.8f, -0.2f, 1);
    model.parts = {rigid};
    model.visible = Bytes(std::vector<std::uint8_t>{1, 1, 1, 0});  // bone 1 gone in frame 1
    EXPECT_GT(drawnPixels(draw(model, 0)), 100);
    EXPECT_EQ(drawnPixels(draw(model, 1)), 0);

    // A skinned part on the same bone stays.
    model.parts[0].skinned = true;
    model.geometryKey = "TWOBONE#9";
    EXPECT_GT(drawnPixels(draw(model, 1)), 100);
}

TEST_F(PreviewRendererTest, ModelsThatCannotBeDrawnShowOnlyTheClearColour) {
    struct Case {
        const char* name;
        PreviewModel model;
    };
    PreviewModel empty;
    PreviewModel shortPose = twoBoneModel();
    shortPose.pose = qor_app_test::poseBytes({qor_app_test::translation(0, 0, 0)});  // half a frame
    PreviewModel noBones = twoBoneModel();
    noBones.boneCount = 0;
    playback.scale = 1.5f;  // no grid either without a model to draw
    for (const Case& c : {Case{"empty", empty}, Case{"short pose", shortPose}, Case{"no bones", noBones}}) {
        const QImage image = draw(c.model, 0);
        ASSERT_FALSE(image.isNull()) << c.name;
        EXPECT_EQ(drawnPixels(image), 0) << c.name;
    }
}

TEST_F(PreviewRendererTest, PartsThatReadPastTheirBuffersAreNeverUploaded) {
    struct Case {
        const char* name;
        std::uint32_t lastIndex;
        std::uint32_t bone;
        const char* problem;
    };
    const Case cases[] = {
        {"index past the vertices", 4, 1, "ARM: index 4 past 4 vertices"},
        {"bone past the bones", 3, 2, "ARM: vertex bone 2 past 2 bones"},
    };
    for (const Case& c : cases) {
        PreviewModel model = twoBoneModel();
        PreviewPart part = square("ARM", -0.6f, -0.6f, -0.1f, -0.1f, c.bone);
        const std::uint32_t indices[6] = {0, 1, 2, 0, 2, c.lastIndex};
        part.indices = Bytes(indices, sizeof indices);
        model.parts = {part};
        model.geometryKey = std::string("bad#") + c.name;
        EXPECT_EQ(drawnPixels(draw(model, 0)), 0) << c.name;
        ASSERT_EQ(renderer->uploadProblems().size(), 1u) << c.name;
        EXPECT_EQ(renderer->uploadProblems()[0], c.problem) << c.name;
    }
}

TEST_F(PreviewRendererTest, ATextureOfTheWrongSizeLeavesItsPartUntextured) {
    PreviewModel model = twoBoneModel();
    model.parts[0].texture = "red";
    std::vector<std::uint8_t> red;
    for (int i = 0; i < 4; ++i) {
        red.insert(red.end(), {255, 0, 0, 255});
    }
    model.textures["red"] = PreviewTexture{2, 2, Bytes(red)};
    const QImage textured = draw(model, 0);

    model.textures["red"] = PreviewTexture{2, 3, Bytes(red)};  // 16 bytes for 24
    model.geometryKey = "TWOBONE#short";
    const QImage untextured = draw(model, 0);
    ASSERT_EQ(renderer->uploadProblems().size(), 1u);
    EXPECT_EQ(renderer->uploadProblems()[0], "red: texture bytes 16 for 2 x 3");
    EXPECT_NE(textured, untextured);
    EXPECT_GT(drawnPixels(untextured), 100);
}

// Many textured parts: a new geometry goes up one texture or part per call
// with no time to spare, the model before stays drawn whole until the last
// one, and the end picture is the one of an upload in one go.
TEST_F(PreviewRendererTest, ANewGeometryGoesUpInSlicesWhileTheOldOneStaysDrawn) {
    const PreviewModel before = twoBoneModel();
    PreviewModel many = twoBoneModel();
    many.name = "MANY";
    many.revision = 20;
    many.geometryKey = "MANY#20";
    many.parts.clear();
    const std::uint8_t colours[3][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    for (int i = 0; i < 3; ++i) {
        std::vector<std::uint8_t> texels;
        for (int t = 0; t < 4; ++t) {
            texels.insert(texels.end(), colours[i], colours[i] + 4);
        }
        many.textures["t" + std::to_string(i)] = PreviewTexture{2, 2, Bytes(texels)};
    }
    for (int i = 0; i < 6; ++i) {
        const float x = -0.9f + 0.3f * static_cast<float>(i);
        PreviewPart part = square("P" + std::to_string(i), x, -0.3f, x + 0.2f, 0.3f, 0);
        part.texture = "t" + std::to_string(i % 3);
        many.parts.push_back(part);
    }
    const QImage oneGo = draw(many, 0);
    const QImage old = draw(before, 0);
    ASSERT_NE(oneGo, old);

    struct Case {
        const char* name;
        bool newerMidway;  // a newer model of another geometry comes half way
    };
    for (const Case& c : {Case{"one model", false}, Case{"replaced half way", true}}) {
        draw(before, 0);
        PreviewModel asked = many;
        asked.geometryKey = std::string("MANY#") + c.name;
        int calls = 0;
        bool oldKept = true;
        const int items = static_cast<int>(asked.textures.size() + asked.parts.size());
        do {
            if (c.newerMidway && calls == items / 2) {
                asked.geometryKey += "#newer";
            }
            renderer->show(asked, nullptr, std::chrono::nanoseconds(0));
            ++calls;
            if (renderer->uploading()) {
                oldKept = oldKept && renderer->renderImage(160, 120, 0, 1) == old;
            }
        } while (renderer->uploading() && calls < 100);
        EXPECT_TRUE(oldKept) << c.name;
        EXPECT_EQ(calls, c.newerMidway ? items / 2 + items : items) << c.name;
        EXPECT_EQ(renderer->renderImage(160, 120, 0, 1), oneGo) << c.name;
        EXPECT_TRUE(renderer->uploadProblems().empty()) << c.name;
    }
}

// Draws at once on the test's own context, and stays busy until let go.
struct HeldWarmUp : PreviewWarmUp {
    void start(std::function<void()> draws) override {
        draws();
        errors += glGetError() != GL_NO_ERROR;
        GLint bound = -1;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        errors += bound != 0;
        ++starts;
        held = true;
    }
    bool busy() const override { return held; }
    int starts = 0;
    int errors = 0;
    bool held = false;
};

// A geometry with drawing states not drawn before waits for its warm up:
// meanwhile nothing goes up or is shown, the model before stays, and the
// end picture is the one of a renderer without one. States drawn before
// need no warm up again.
TEST_F(PreviewRendererTest, AGeometryWithNewDrawingStatesIsShownOnlyAfterItsWarmUp) {
    const PreviewModel before = twoBoneModel();
    PreviewModel textured = twoBoneModel();
    textured.geometryKey = "TEXTURED#1";
    textured.textures["t"] = PreviewTexture{2, 2, Bytes(std::vector<std::uint8_t>(16, 200))};
    textured.parts[0].texture = "t";
    const QImage plain = draw(before, 0);
    const QImage expected = draw(textured, 0);
    ASSERT_NE(plain, expected);

    renderer = PreviewRenderer::create(playback);
    auto held = std::make_unique<HeldWarmUp>();
    HeldWarmUp& warmUp = *held;
    renderer->setWarmUp(std::move(held));
    renderer->show(before);
    EXPECT_EQ(warmUp.starts, 1);
    EXPECT_TRUE(renderer->warming());
    EXPECT_TRUE(renderer->uploading());
    warmUp.held = false;
    renderer->show(before);
    EXPECT_FALSE(renderer->uploading());
    EXPECT_EQ(renderer->renderImage(160, 120, 0, 1), plain);

    struct Case {
        const char* name;
        PreviewModel model;
        int starts;  // warm ups started by then
        QImage picture;
    };
    PreviewModel sameStates = before;
    sameStates.geometryKey = "SAME#1";
    PreviewModel additive = before;
    additive.geometryKey = "ADDITIVE#1";
    additive.parts[0].blend = 3;
    for (const Case& c : {Case{"a new texture", textured, 2, expected}, Case{"the same states", sameStates, 2, plain},
                          Case{"additive", additive, 3, QImage()}}) {
        renderer->show(c.model);
        EXPECT_EQ(warmUp.starts, c.starts) << c.name;
        if (renderer->warming()) {
            // Asked again while it runs: nothing moves on.
            renderer->show(c.model);
            EXPECT_TRUE(renderer->uploading()) << c.name;
            EXPECT_EQ(warmUp.starts, c.starts) << c.name;
            warmUp.held = false;
            renderer->show(c.model);
        }
        EXPECT_FALSE(renderer->uploading()) << c.name;
        if (!c.picture.isNull()) {
            EXPECT_EQ(renderer->renderImage(160, 120, 0, 1), c.picture) << c.name;
        }
    }
    EXPECT_EQ(warmUp.errors, 0);
}

TEST_F(PreviewRendererTest, SupersampledPicturesHaveTheAskedSize) {
    const QImage image = renderer->renderImage(200, 100, 0, 2);
    EXPECT_EQ(image.size(), QSize(200, 100));
    EXPECT_TRUE(renderer->renderImage(0, 100, 0, 1).isNull());
}

TEST_F(PreviewRendererTest, ANewAnimationRestartsTheLiveClockAndANewRevisionDoesNot) {
    double now = 100;
    PreviewPlayback live([&now] { return now; });
    PreviewModel model = twoBoneModel();
    renderer->show(model, &live);
    now = 105;
    model.revision = 8;  // the same model and animation, posed again
    renderer->show(model, &live);
    EXPECT_EQ(live.startTime, 100);
    model.revision = 9;
    model.animation = "TWOBONE.OTHER";
    renderer->show(model, &live);
    EXPECT_EQ(live.startTime, 105);

    // A renderer made again for the same playback (the detail was rebuilt)
    // goes on with the clock.
    now = 110;
    renderer = PreviewRenderer::create(live);
    renderer->show(model, &live);
    EXPECT_EQ(live.startTime, 105);
    renderer.reset();  // it reads `live`, which goes first
}

}  // namespace
}  // namespace qor_app
