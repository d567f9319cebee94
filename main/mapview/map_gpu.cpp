/*
 * Turns bytes, pixel data and shader text into OpenGL objects whose C++ owners, except the plain
 * program struct, delete them on destruction. Input is checked before GL names are made, and
 * failure comes back as an empty buffer, a null pointer or nullopt. A mipmapped texture uploads
 * its full-size level first, then shrinks on the CPU, feeding each smaller level from the one
 * before. Uploads leave their binding point at 0 instead of restoring it; creating an offscreen
 * target does restore the framebuffer bound before.
 */
#include "main/mapview/map_gpu.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "core/document/shrink_image.h"

namespace qor_app {

// A size above the largest GLsizeiptr would turn negative in the cast, so it yields the same empty
// buffer as size 0: id 0, which tests false.
GlBuffer GlBuffer::of(const void* data, std::size_t size) {
    GlBuffer buffer;
    if (size == 0 || size > static_cast<std::size_t>(std::numeric_limits<GLsizeiptr>::max())) {
        return buffer;
    }
    glGenBuffers(1, &buffer.id_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer.id_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(size), data, GL_STATIC_DRAW);
    // A caller that had its own array buffer bound must bind it again afterwards.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return buffer;
}

GlBuffer::~GlBuffer() {
    if (id_) {
        glDeleteBuffers(1, &id_);
    }
}

// Deletes the buffer held so far, then takes over the other's id and zeroes it there, so that two
// owners never delete one name. The self check matters: without it a self-move would delete the
// buffer and end with id 0.
GlBuffer& GlBuffer::operator=(GlBuffer&& other) noexcept {
    if (this != &other) {
        if (id_) {
            glDeleteBuffers(1, &id_);
        }
        id_ = other.id_;
        other.id_ = 0;
    }
    return *this;
}

// Expects positive sides and tightly packed rows of width * 4 bytes. Two even sides go to the box
// filter; an odd side, including a side already down to 1, takes the weighted path below. For
// example 5x4 becomes 2x2, and 1x8 becomes 1x4.
MipLevel halvedLevel(const std::uint8_t* rgba, int width, int height) {
    MipLevel next;
    next.width = std::max(1, width / 2);
    next.height = std::max(1, height / 2);
    next.rgba.resize(static_cast<std::size_t>(next.width) * static_cast<std::size_t>(next.height) * 4);
    if (width % 2 == 0 && height % 2 == 0) {
        // Each texel's centre lies between four: their mean.
        qor_editor::halveByBoxes(rgba, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                                 next.rgba.data());
        return next;
    }
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    std::uint8_t* out = next.rgba.data();
    // Where the centre of each smaller texel falls among the larger ones, as
    // two neighbours and the weight of the second, clamped at the edges.
    struct Tap {
        int first;
        int second;
        float weight;
    };
    // Going from 5 texels to 2 the step is 2.5: the first centre falls at 0.75, giving texels 0
    // and 1 with weight 0.75, and the second at 3.25, giving 3 and 4 with weight 0.25. From 1 to 1
    // both neighbours clamp to texel 0 with weight 0, so the value is copied.
    auto taps = [](int from, int to) {
        std::vector<Tap> out(static_cast<std::size_t>(to));
        const float step = static_cast<float>(from) / static_cast<float>(to);
        for (int i = 0; i < to; ++i) {
            const float at = (static_cast<float>(i) + 0.5f) * step - 0.5f;
            const float floor = std::floor(at);
            const int first = static_cast<int>(floor);
            out[static_cast<std::size_t>(i)] = {std::clamp(first, 0, from - 1),
                                                std::clamp(first + 1, 0, from - 1), at - floor};
        }
        return out;
    };
    const std::vector<Tap> columns = taps(width, next.width);
    const std::vector<Tap> rows = taps(height, next.height);
    for (const Tap& row : rows) {
        const std::uint8_t* top = rgba + static_cast<std::size_t>(row.first) * stride;
        const std::uint8_t* bottom = rgba + static_cast<std::size_t>(row.second) * stride;
        for (const Tap& column : columns) {
            const std::size_t a = static_cast<std::size_t>(column.first) * 4;
            const std::size_t b = static_cast<std::size_t>(column.second) * 4;
            for (std::size_t c = 0; c < 4; ++c) {
                // The bytes are promoted to int before subtracting, so a falling gradient gives a
                // negative difference instead of wrapping.
                const float upper = top[a + c] + (top[b + c] - top[a + c]) * column.weight;
                const float lower = bottom[a + c] + (bottom[b + c] - bottom[a + c]) * column.weight;
                const float value = upper + (lower - upper) * row.weight;
                *out++ = static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
            }
        }
    }
    return next;
}

// The side limit keeps the casts to GLsizei and int in range, and the largest level at 16384 *
// 16384 * 4 = 2^30 bytes.
std::shared_ptr<GlTexture> GlTexture::of(const PreviewTexture& texture, bool mipmaps) {
    constexpr std::int64_t kMaxSide = 16384;
    if (texture.width <= 0 || texture.height <= 0 || texture.width > kMaxSide || texture.height > kMaxSide ||
        static_cast<std::uint64_t>(texture.rgba.size()) <
            static_cast<std::uint64_t>(texture.width) * static_cast<std::uint64_t>(texture.height) * 4) {
        return nullptr;
    }
    std::shared_ptr<GlTexture> made(new GlTexture);
    glGenTextures(1, &made->id_);
    glBindTexture(GL_TEXTURE_2D, made->id_);
    // Unpack settings belong to the context and persist between uploads, so both are set here for
    // tightly packed rows; they also hold for the smaller levels uploaded below.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(texture.width),
                 static_cast<GLsizei>(texture.height), 0, GL_RGBA, GL_UNSIGNED_BYTE, texture.rgba.data());
    GLint levels = 0;
    if (mipmaps) {
        MipLevel level{static_cast<int>(texture.width), static_cast<int>(texture.height), {}};
        const std::uint8_t* pixels = texture.rgba.data();
        // Runs until both sides are 1, the full chain GL expects: 8x2 gives 4x1, 2x1 and 1x1, so
        // levels ends at 3.
        while (level.width > 1 || level.height > 1) {
            // The old level's pixels are read before the assignment replaces them; the pointer
            // must then be moved to the new storage, since the old one is gone.
            level = halvedLevel(pixels, level.width, level.height);
            pixels = level.rgba.data();
            ++levels;
            glTexImage2D(GL_TEXTURE_2D, levels, GL_RGBA8, level.width, level.height, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, pixels);
        }
    }
    // Names the last level uploaded. GL's default maximum is far higher, and a mipmapping filter
    // would then treat the texture as incomplete and not sample it properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels);
    glBindTexture(GL_TEXTURE_2D, 0);
    return made;
}

// The picture's bytes go to GL as they are, so a picture in another format is refused, not
// converted. Colours stay premultiplied, which the blending has to match.
std::shared_ptr<GlTexture> GlTexture::of(const QImage& picture) {
    if (picture.isNull() || picture.format() != QImage::Format_RGBA8888_Premultiplied) {
        return nullptr;
    }
    // Rows as they lie in memory, top first; the picture's rows are 4-byte aligned.
    std::shared_ptr<GlTexture> made(new GlTexture);
    glGenTextures(1, &made->id_);
    glBindTexture(GL_TEXTURE_2D, made->id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Row length counts pixels, not bytes, hence the division by 4 bytes a pixel; it covers a
    // stride wider than the picture.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(picture.bytesPerLine() / 4));
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture.width(), picture.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 picture.constBits());
    // Put back to 0 so that a later upload in this context does not step through its rows with
    // this picture's stride.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    return made;
}

GlTexture::~GlTexture() {
    if (id_) {
        glDeleteTextures(1, &id_);
    }
}

// Makes one framebuffer with two renderbuffers, colour first and depth second. They can be drawn
// to and read back or blitted, but not sampled as textures.
std::unique_ptr<GlTarget> GlTarget::create(int width, int height, GLenum depth) {
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    // The framebuffer in use need not be 0, so it is remembered; otherwise creating a target in
    // the middle of a frame would redirect the drawing that follows.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    std::unique_ptr<GlTarget> target(new GlTarget);
    glGenFramebuffers(1, &target->framebuffer_);
    glGenRenderbuffers(2, target->buffers_);
    glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, target->buffers_[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target->buffers_[0]);
    glBindRenderbuffer(GL_RENDERBUFFER, target->buffers_[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, depth, width, height);
    // The packed depth and stencil format has to go to the combined attachment point; another
    // format is attached as depth alone.
    glFramebufferRenderbuffer(
        GL_FRAMEBUFFER, depth == GL_DEPTH24_STENCIL8 ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
        GL_RENDERBUFFER, target->buffers_[1]);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    // The status is that of the bound framebuffer, so it must be asked before the previous one is
    // bound again.
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    // When incomplete, the local owner goes out of scope here and deletes the framebuffer and both
    // renderbuffers.
    return complete ? std::move(target) : nullptr;
}

GlTarget::~GlTarget() {
    glDeleteRenderbuffers(2, buffers_);
    glDeleteFramebuffers(1, &framebuffer_);
}

namespace {

// On success the caller owns the shader and must delete it; on failure it is deleted here and the
// log is left in `error`.
std::optional<GLuint> compile(GLenum kind, const char* text, std::string& error) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one zeroed byte, so the log is a terminated string even when the driver reports
        // length 0.
        std::vector<char> log(static_cast<std::size_t>(std::max(length, 1)));
        glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
        error = log.data();
        glDeleteShader(shader);
        return std::nullopt;
    }
    return shader;
}

}  // namespace

// Failures are prefixed with the program's name and the stage, vertex, fragment or link; on
// success `error` is left as it was. The result has no destructor, so its id must be deleted by
// whoever keeps it.
std::optional<GlProgram> buildProgram(const MapShaderSource& source, std::string& error) {
    std::string reason;
    const std::optional<GLuint> vertex = compile(GL_VERTEX_SHADER, source.vertex, reason);
    if (!vertex) {
        error = std::string(source.name) + " vertex: " + reason;
        return std::nullopt;
    }
    const std::optional<GLuint> fragment = compile(GL_FRAGMENT_SHADER, source.fragment, reason);
    if (!fragment) {
        glDeleteShader(*vertex);
        error = std::string(source.name) + " fragment: " + reason;
        return std::nullopt;
    }
    GlProgram program;
    program.id = glCreateProgram();
    glAttachShader(program.id, *vertex);
    glAttachShader(program.id, *fragment);
    glLinkProgram(program.id);
    // GL keeps an attached shader alive until its program is deleted, so flagging both now frees
    // them together with the program, also when linking fails.
    glDeleteShader(*vertex);
    glDeleteShader(*fragment);
    GLint ok = 0;
    glGetProgramiv(program.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program.id, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<std::size_t>(std::max(length, 1)));
        glGetProgramInfoLog(program.id, static_cast<GLsizei>(log.size()), nullptr, log.data());
        error = std::string(source.name) + " link: " + log.data();
        glDeleteProgram(program.id);
        return std::nullopt;
    }
    const GLuint block = glGetUniformBlockIndex(program.id, "Uniforms");
    // A program without an active block of this name is accepted. For the others the uniform
    // buffer has to be bound at binding point 1.
    if (block != GL_INVALID_INDEX) {
        glUniformBlockBinding(program.id, block, 1);
    }
    // A uniform the program does not use gets -1, and GL ignores writes to that location.
    program.flags = glGetUniformLocation(program.id, "flags");
    program.baseColor = glGetUniformLocation(program.id, "baseColor");
    program.rect = glGetUniformLocation(program.id, "rect");
    // glUniform1i writes to the program in use, so it must be made current first. The sampler then
    // stays on texture unit 0 and need not be set per draw.
    glUseProgram(program.id);
    const GLint surface = glGetUniformLocation(program.id, "surface");
    if (surface >= 0) {
        glUniform1i(surface, 0);
    }
    glUseProgram(0);
    return program;
}

}  // namespace qor_app
