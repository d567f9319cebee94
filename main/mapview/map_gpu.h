#pragma once

// GL objects of the map renderer, owned by value: each deletes its object
// when it goes, so the renderer's context must be current then.

#include <QImage>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main/mapview/map_shaders.h"
#include "main/shell/gl_api.h"
#include "main/shell/store/bytes.h"
#include "main/shell/store/preview_model.h"

namespace qor_app {

class GlBuffer {
public:
    GlBuffer() = default;
    // No buffer for empty bytes.
    static GlBuffer of(const void* data, std::size_t size);
    static GlBuffer of(const Bytes& bytes) { return of(bytes.data(), bytes.size()); }
    ~GlBuffer();
    GlBuffer(GlBuffer&& other) noexcept : id_(other.id_) { other.id_ = 0; }
    GlBuffer& operator=(GlBuffer&& other) noexcept;
    GlBuffer(const GlBuffer&) = delete;
    GlBuffer& operator=(const GlBuffer&) = delete;

    GLuint id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }

private:
    GLuint id_ = 0;
};

// One level of a mip chain: RGBA pixels, rows top first.
struct MipLevel {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// The next smaller level (each side halved, at least 1) as a linear
// minification samples it at each texel's centre, the way a GPU's own
// mipmap generation filters. Made on the CPU: a driver that builds mipmaps
// by drawing holds its textures' lock for as long, stalling every other
// context that shares them.
MipLevel halvedLevel(const std::uint8_t* rgba, int width, int height);

class GlTexture {
public:
    // None unless width and height are positive and the bytes hold every
    // pixel (RGBA, rows top first). Mipmapped when asked.
    static std::shared_ptr<GlTexture> of(const PreviewTexture& texture, bool mipmaps);
    // A premultiplied label picture, one level.
    static std::shared_ptr<GlTexture> of(const QImage& picture);
    ~GlTexture();
    GlTexture(const GlTexture&) = delete;
    GlTexture& operator=(const GlTexture&) = delete;

    GLuint id() const { return id_; }

private:
    GlTexture() = default;
    GLuint id_ = 0;
};

// A colour (RGBA 8-bit) and depth (32-bit float, or the depth format asked
// for) target of its own for drawing offscreen; none when the framebuffer is
// not complete.
class GlTarget {
public:
    static std::unique_ptr<GlTarget> create(int width, int height, GLenum depth = GL_DEPTH_COMPONENT32F);
    ~GlTarget();
    GlTarget(const GlTarget&) = delete;
    GlTarget& operator=(const GlTarget&) = delete;

    GLuint framebuffer() const { return framebuffer_; }

private:
    GlTarget() = default;
    GLuint framebuffer_ = 0;
    GLuint buffers_[2] = {};
};

struct GlProgram {
    GLuint id = 0;
    GLint flags = -1;
    GLint baseColor = -1;
    GLint rect = -1;
};

// Compiles and links one program; none with the compiler's log in `error`.
std::optional<GlProgram> buildProgram(const MapShaderSource& source, std::string& error);

}  // namespace qor_app
