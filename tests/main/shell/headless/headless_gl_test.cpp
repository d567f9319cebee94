#include "main/shell/gl_api.h"
#include "main/shell/headless_gl.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

// Without any display the context still draws into a framebuffer object and
// reads it back: the headless picture modes depend on exactly this.
TEST(HeadlessGl, DrawsIntoAFramebufferWithoutADisplay) {
    std::string error;
    auto gl = qor_app::HeadlessGl::create(error);
    ASSERT_TRUE(gl) << error;

    GLint major = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    EXPECT_GE(major, 3);

    GLuint framebuffer = 0, colour = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 4, 4);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));

    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    std::array<unsigned char, 4> pixel{};
    glReadPixels(2, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    EXPECT_EQ(pixel, (std::array<unsigned char, 4>{0, 255, 0, 255}));

    glDeleteRenderbuffers(1, &colour);
    glDeleteFramebuffers(1, &framebuffer);
}

// A second context on another thread's behalf: made current again after release.
TEST(HeadlessGl, CanBeReleasedAndMadeCurrentAgain) {
    std::string error;
    auto gl = qor_app::HeadlessGl::create(error);
    ASSERT_TRUE(gl) << error;
    gl->doneCurrent();
    EXPECT_TRUE(gl->makeCurrent());
}

} // namespace
