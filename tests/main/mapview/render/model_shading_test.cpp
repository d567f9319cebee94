// The colour steps and blending both model renderers draw with, run on the
// headless context: one fragment per case, read back as bytes.

#include "main/shell/model_shading.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>

#include "main/mapview/map_gpu.h"
#include "main/shell/gl_api.h"
#include "main/shell/headless_gl.h"

namespace {

using Rgba = std::array<int, 4>;

// Needs no vertex buffer: gl_VertexID 0, 1 and 2 give the corners (-1, -1), (3, -1) and (-1, 3),
// one triangle that covers the whole clip square and so the target's single pixel.
const char* const kVertex = R"(#version 330 core
void main() {
    gl_Position = vec4(float(gl_VertexID % 2) * 4.0 - 1.0, float(gl_VertexID / 2) * 4.0 - 1.0, 0.0, 1.0);
}
)";

// The shared GLSL is pasted in after the #version line, since that directive has to come first.
// The result of modelTexel passes through modelLight for its colour only; its alpha goes straight
// to the output, so the cases check it apart from tint and light.
const char* const kFragment = "#version 330 core\n" QOR_MODEL_SHADING_GLSL R"(
uniform sampler2D picture;
uniform vec4 base;
uniform uvec4 steps;
uniform vec3 house;
uniform vec3 normal;
uniform vec3 toLight;
uniform vec3 ambient;
uniform vec3 diffuse;
uniform vec3 tint;
out vec4 fragment;
void main() {
    vec4 c = modelTexel(picture, vec2(0.5), base, steps, house);
    fragment = vec4(modelLight(c.rgb, normal, toLight, ambient, diffuse, steps, tint), c.a);
}
)";

// Any source colour, drawn over the target as the part's mode blends it.
const char* const kFlatFragment = R"(#version 330 core
uniform vec4 colour;
out vec4 fragment;
void main() { fragment = colour; }
)";

// Allows one step per channel, because values between two bytes may round either way: an alpha of
// 0.5 is 127.5 and may read back as 127 or 128.
bool near(const Rgba& a, const Rgba& b) {
    for (std::size_t i = 0; i < 4; ++i) {
        if (std::abs(a[i] - b[i]) > 1) {
            return false;
        }
    }
    return true;
}

std::string shown(const Rgba& c) {
    return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) + "," +
           std::to_string(c[3]);
}

// Each test gets its own context, a 1 x 1 target, one texture and two programs. A test sets
// uniforms, clears, draws three vertices and reads the pixel back.
class ModelShading : public ::testing::Test {
protected:
    // The context comes first, as every GL call after it needs one. A failed ASSERT leaves SetUp
    // at once; the test body is then skipped, but TearDown still runs.
    void SetUp() override {
        std::string error;
        gl = qor_app::HeadlessGl::create(error);
        ASSERT_TRUE(gl) << error;
        target = qor_app::GlTarget::create(1, 1);
        ASSERT_TRUE(target);
        glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer());
        glViewport(0, 0, 1, 1);
        glGenVertexArrays(1, &vertices);
        glBindVertexArray(vertices);
        glGenTextures(1, &texture);
        // Stays bound on texture unit 0 for the whole test, so the uploads for each case and the
        // sampler set to 0 both mean this texture.
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        auto built = qor_app::buildProgram({"shading", kVertex, kFragment}, error);
        ASSERT_TRUE(built) << error;
        shading = built->id;
        built = qor_app::buildProgram({"flat", kVertex, kFlatFragment}, error);
        ASSERT_TRUE(built) << error;
        flat = built->id;
    }

    void TearDown() override {
        // Without a context there is nothing to delete. If SetUp stopped later than that, the
        // names not yet made are still 0, which the glDelete calls ignore.
        if (!gl) {
            return;
        }
        glDeleteProgram(shading);
        glDeleteProgram(flat);
        glDeleteTextures(1, &texture);
        glDeleteVertexArrays(1, &vertices);
        target.reset();
    }

    void clear(const std::array<float, 4>& c) {
        // The clear itself ignores blending; switching it off is for the draw that follows, which
        // then replaces the pixel unless the caller sets a blend mode after clearing.
        glDisable(GL_BLEND);
        glClearColor(c[0], c[1], c[2], c[3]);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    Rgba pixel() {
        std::array<unsigned char, 4> p{};
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        return {p[0], p[1], p[2], p[3]};
    }

    // Declared before the target so that it is destroyed after it: members go in reverse order.
    std::unique_ptr<qor_app::HeadlessGl> gl;
    std::unique_ptr<qor_app::GlTarget> target;
    GLuint vertices = 0, texture = 0, shading = 0, flat = 0;
};

// Each row turns on a few steps and states the byte result. Alpha 95 against 96 pins the test's
// threshold between them, and a normal of length 2 must light like a unit one: 0.2 + 0.6 = 0.8, so
// 200 becomes 160.
TEST_F(ModelShading, TheColourStepsOfAPart) {
    struct Case {
        const char* name;
        std::array<unsigned, 4> steps;  // textured, alpha test, lit, house colour
        std::array<unsigned char, 4> texel;
        std::array<float, 3> normal;
        Rgba expected;  // the target's magenta where the fragment is discarded
    };
    // Untextured rows start from this: 0.4 * 255 = 102, 0.6 * 255 halved by the tint is 76.5,
    // expected as 77, and 0.8 * 255 = 204.
    const std::array<float, 4> base{0.4f, 0.6f, 0.8f, 1};
    // Mixed in by the texel's alpha in mode 1: with alpha 128 green is 100 * 0.502 + 255 * 0.498 =
    // 177, and the tint halves it to 89. Mode 2 multiplies instead: 100 * 1 * 0.5 = 50.
    const std::array<float, 3> house{0, 1, 0.5f};
    // Only green is halved, so a tint that is left out or applied twice shows in that channel
    // alone.
    const std::array<float, 3> tint{1, 0.5f, 1};
    // Light along z: ambient 0.2 plus diffuse 0.6 times the cosine either side.
    const Case cases[] = {
        {"the base colour, tinted", {0, 0, 0, 0}, {200, 100, 50, 255}, {0, 0, 1}, {102, 77, 204, 255}},
        {"the texel, tinted", {1, 0, 0, 0}, {200, 100, 50, 255}, {0, 0, 1}, {200, 50, 50, 255}},
        {"house colour through clear texels", {1, 0, 0, 1}, {200, 100, 50, 0}, {0, 0, 1}, {0, 128, 128, 255}},
        {"house colour under half a texel", {1, 0, 0, 1}, {200, 100, 50, 128}, {0, 0, 1}, {100, 89, 89, 255}},
        {"house colour under the base", {0, 0, 0, 1}, {0, 0, 0, 0}, {0, 0, 1}, {102, 77, 204, 255}},
        {"house colour multiplied in", {1, 0, 0, 2}, {200, 100, 50, 255}, {0, 0, 1}, {0, 50, 25, 255}},
        {"under the alpha test: dropped", {1, 1, 0, 0}, {200, 100, 50, 95}, {0, 0, 1}, {255, 0, 255, 255}},
        {"at the alpha test: kept", {1, 1, 0, 0}, {200, 100, 50, 96}, {0, 0, 1}, {200, 50, 50, 96}},
        {"house colour passes the test", {1, 1, 0, 1}, {200, 100, 50, 0}, {0, 0, 1}, {0, 128, 128, 255}},
        {"lit facing the light", {1, 0, 1, 0}, {200, 100, 50, 255}, {0, 0, 2}, {160, 40, 40, 255}},
        {"lit from behind alike", {1, 0, 1, 0}, {200, 100, 50, 255}, {0, 0, -1}, {160, 40, 40, 255}},
        {"lit edge on: the ambient only", {1, 0, 1, 0}, {200, 100, 50, 255}, {1, 0, 0}, {40, 10, 10, 255}},
    };
    // glUniform calls act on the program in use, so this comes first. The values stay with the
    // program; only the steps and the normal change from case to case.
    glUseProgram(shading);
    glUniform1i(glGetUniformLocation(shading, "picture"), 0);
    glUniform4fv(glGetUniformLocation(shading, "base"), 1, base.data());
    glUniform3fv(glGetUniformLocation(shading, "house"), 1, house.data());
    glUniform3f(glGetUniformLocation(shading, "toLight"), 0, 0, 1);
    glUniform3f(glGetUniformLocation(shading, "ambient"), 0.2f, 0.2f, 0.2f);
    glUniform3f(glGetUniformLocation(shading, "diffuse"), 0.6f, 0.6f, 0.6f);
    glUniform3fv(glGetUniformLocation(shading, "tint"), 1, tint.data());
    for (const Case& c : cases) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, c.texel.data());
        glUniform4ui(glGetUniformLocation(shading, "steps"), c.steps[0], c.steps[1], c.steps[2], c.steps[3]);
        glUniform3fv(glGetUniformLocation(shading, "normal"), 1, c.normal.data());
        // Magenta is no kept row's result, so a discarded fragment can't be mistaken for a drawn
        // one.
        clear({1, 0, 1, 1});
        glDrawArrays(GL_TRIANGLES, 0, 3);
        const Rgba got = pixel();
        EXPECT_TRUE(near(got, c.expected))
            << c.name << ": " << shown(got) << ", expected " << shown(c.expected);
    }
}

// Modes 2, 3 and 4 mix with the target and leave its alpha at 255; the other rows, -1 among them,
// replace the pixel, alpha included. In red, mode 2 gives 0.8 * 0.5 + 0.2 * 0.5 = 0.5, or 128;
// mode 3 adds to 0.8 + 0.2 = 1, or 255, without weighting by alpha; mode 4 multiplies to 0.16, or
// 41.
TEST_F(ModelShading, EachModeBlendsAndKeepsTheTargetsAlpha) {
    struct Case {
        std::int64_t mode;
        Rgba expected;
    };
    // Half-transparent (0.8, 0.4, 0.2) over an opaque (0.2, 0.4, 0.6).
    const Case cases[] = {
        {0, {204, 102, 51, 128}},  {1, {204, 102, 51, 128}}, {2, {128, 102, 102, 255}},
        {3, {255, 204, 204, 255}}, {4, {41, 41, 31, 255}},   {5, {204, 102, 51, 128}},
        {-1, {204, 102, 51, 128}},
    };
    glUseProgram(flat);
    glUniform4f(glGetUniformLocation(flat, "colour"), 0.8f, 0.4f, 0.2f, 0.5f);
    for (const Case& c : cases) {
        // Has to come before the blend call, since clear switches blending off.
        clear({0.2f, 0.4f, 0.6f, 1});
        qor_app::setModelPartBlend(c.mode);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        const Rgba got = pixel();
        EXPECT_TRUE(near(got, c.expected))
            << "mode " << c.mode << ": " << shown(got) << ", expected " << shown(c.expected);
    }
    glDisable(GL_BLEND);
}

}  // namespace
