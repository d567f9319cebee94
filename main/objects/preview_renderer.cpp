/*
 * Draws a preview model with OpenGL, either into the framebuffer bound by the caller or into an
 * image. A model passes through stages: show() uploads its textures and parts into a staged set
 * over as many calls as the time budget needs, optionally lets another context draw each new kind
 * of state once, and then swaps the set in for the one on screen. Poses travel apart from the
 * geometry, in a buffer texture the vertex shader reads by frame and bone. encode() draws what was
 * swapped in, for the live view and for images alike. The calls need the renderer's context to be
 * current.
 */
#include "main/objects/preview_renderer.h"

#include <QtGlobal>

#include <array>
#include <cstring>
#include <iterator>

#include "main/mapview/map_gpu.h"
#include "main/objects/preview_frame.h"
#include "main/objects/preview_playback.h"
#include "main/objects/preview_warm_up.h"
#include "main/shell/gl_api.h"
#include "main/shell/model_shading.h"

namespace qor_app {

namespace {

// Shared by the live view, the images and the warm up, so that a picture has the same ground as
// the view.
constexpr std::array<float, 4> kClear{0.16f, 0.17f, 0.19f, 1};
constexpr std::array<float, 4> kLight{0.4f, -0.5f, 0.75f, 0};

// poses holds the bone matrices frame after frame, four texels (columns) to a matrix, and poseBase
// is the number of matrices before the wanted frame. With 10 bones, frame 2 and bone 3 start at
// texel (20 + 3) * 4 = 92. The normal goes in with w = 0, which leaves out the bone's translation.
// Scale is applied after the bone and to the position alone.
const char* const kModelVertex = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv;
layout(location = 3) in uint bone;
uniform mat4 viewProjection;
uniform vec4 scale;
uniform samplerBuffer poses;
uniform int poseBase;
out vec3 vNormal;
out vec2 vUv;
void main() {
    int at = (poseBase + int(bone)) * 4;
    mat4 m = mat4(texelFetch(poses, at), texelFetch(poses, at + 1), texelFetch(poses, at + 2),
                  texelFetch(poses, at + 3));
    vec4 p = m * vec4(position, 1.0);
    gl_Position = viewProjection * vec4(p.xyz * scale.x, 1.0);
    vNormal = (m * vec4(normal, 0.0)).xyz;
    vUv = uv;
}
)";

// The shared shading source is pasted in after the version line, because GLSL wants #version
// first. It supplies modelTexel and modelLight.
const char* const kModelFragment = "#version 330 core\n" QOR_MODEL_SHADING_GLSL R"(
in vec3 vNormal;
in vec2 vUv;
uniform sampler2D image;
uniform vec4 lightDirection;
uniform vec4 baseColor;
uniform uvec4 flags;
uniform vec4 houseColor;
uniform vec4 tint;
out vec4 fragment;
void main() {
    vec4 c = modelTexel(image, vUv, baseColor, flags, houseColor.rgb);
    fragment = vec4(
        modelLight(c.rgb, vNormal, normalize(lightDirection.xyz), vec3(0.45), vec3(0.55), flags, tint.rgb), c.a);
}
)";

// Has no scale uniform: the points arrive already computed for the playback's scale.
const char* const kGridVertex = R"(#version 330 core
layout(location = 0) in vec3 point;
uniform mat4 viewProjection;
void main() { gl_Position = viewProjection * vec4(point, 1.0); }
)";

const char* const kGridFragment = R"(#version 330 core
out vec4 fragment;
void main() { fragment = vec4(0.36, 0.38, 0.42, 1.0); }
)";

// The vertex records of the bound array buffer into the bound vertex array.
void partAttributes() {
    // Position 12 bytes, normal 12, texture coordinates 8 and bone 4 make 36. The offsets below
    // have to match this layout and the locations in the vertex shader.
    constexpr GLsizei stride = 36;
    for (GLuint attribute = 0; attribute < 4; ++attribute) {
        glEnableVertexAttribArray(attribute);
    }
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(0));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(12));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(24));
    // The integer variant, since the shader declares bone as uint; the plain call would hand it
    // over as a float.
    glVertexAttribIPointer(3, 1, GL_UNSIGNED_INT, stride, reinterpret_cast<const void*>(32));
}

void logShaderFailure(const std::string& why) {
    qWarning("QOR Editor: preview shaders failed: %s", why.c_str());
}

}  // namespace

// array and texture are bare GL names. The texture is borrowed from the GlTexture in the same
// set's texture map, with 0 for none, and so must not outlive that map. The vertex array is owned
// here but not freed by a destructor, which is why parts are dropped through releaseParts.
struct PreviewRenderer::GpuPart {
    GLuint array = 0;
    GlBuffer vertices;
    GlBuffer indices;
    GLsizei indexCount = 0;
    GLuint texture = 0;
    std::size_t source = 0;  // index into the model's parts
};

// Plain numbers, so startWarmUp can hand a copy to another thread. A location of -1 is ignored by
// the glUniform calls, so a uniform the driver has dropped does no harm.
struct PreviewRenderer::Program {
    GLuint model = 0;
    GLuint grid = 0;
    GLint viewProjection = -1, scale = -1, poses = -1, poseBase = -1, image = -1;
    GLint lightDirection = -1, baseColor = -1, flags = -1, houseColor = -1, tint = -1;
    GLint gridViewProjection = -1;
    GLint maxTextureSide = 0;
    GLint maxPictureSide = 0;
    GLint maxBufferTexels = 0;
};

PreviewRenderer::PreviewRenderer(const PreviewPlayback& playback) : playback_(playback) {}

// A renderer exists for callers only if build() succeeded. On failure the half-built one is
// destroyed here, and its destructor frees whatever was made up to then.
std::unique_ptr<PreviewRenderer> PreviewRenderer::create(const PreviewPlayback& playback) {
    std::unique_ptr<PreviewRenderer> renderer(new PreviewRenderer(playback));
    if (!renderer->build()) {
        return nullptr;
    }
    return renderer;
}

bool PreviewRenderer::build() {
    program_ = std::make_unique<Program>();
    Program& p = *program_;
    std::string error;
    const auto model = buildProgram({"preview model", kModelVertex, kModelFragment}, error);
    // The grid is tried only after the model program worked, so error still holds the first
    // failure.
    const auto grid = model ? buildProgram({"preview grid", kGridVertex, kGridFragment}, error) : std::nullopt;
    // Stored before the check, so that a model program without a grid program is still deleted by
    // the destructor.
    p.model = model ? model->id : 0;
    p.grid = grid ? grid->id : 0;
    if (!p.model || !p.grid) {
        logShaderFailure(error.empty() ? "no OpenGL 3.3 context" : error);
        return false;
    }
    p.viewProjection = glGetUniformLocation(p.model, "viewProjection");
    p.scale = glGetUniformLocation(p.model, "scale");
    p.poses = glGetUniformLocation(p.model, "poses");
    p.poseBase = glGetUniformLocation(p.model, "poseBase");
    p.image = glGetUniformLocation(p.model, "image");
    p.lightDirection = glGetUniformLocation(p.model, "lightDirection");
    p.baseColor = glGetUniformLocation(p.model, "baseColor");
    p.flags = glGetUniformLocation(p.model, "flags");
    p.houseColor = glGetUniformLocation(p.model, "houseColor");
    p.tint = glGetUniformLocation(p.model, "tint");
    p.gridViewProjection = glGetUniformLocation(p.grid, "viewProjection");
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &p.maxTextureSide);
    glGetIntegerv(GL_MAX_TEXTURE_BUFFER_SIZE, &p.maxBufferTexels);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &p.maxPictureSide);

    // The vertex array remembers the buffer and the layout. The points themselves are uploaded at
    // each draw, because they depend on the model and the scale.
    glGenVertexArrays(1, &gridArray_);
    glGenBuffers(1, &gridBuffer_);
    glBindVertexArray(gridArray_);
    glBindBuffer(GL_ARRAY_BUFFER, gridBuffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    glBindVertexArray(0);
    glGenBuffers(1, &poseBuffer_);
    glGenTextures(1, &poseTexture_);
    // Reports any GL error raised since the last query, not just one of the line above.
    return glGetError() == GL_NO_ERROR;
}

PreviewRenderer::~PreviewRenderer() {
    // Draws under way on the warm up's thread end before what they use goes.
    warmUp_.reset();
    releaseGeometry();
    if (program_) {
        glDeleteProgram(program_->model);
        glDeleteProgram(program_->grid);
    }
    // Deleting the name 0 is ignored by GL, so this also holds for a renderer whose build stopped
    // early.
    glDeleteTextures(1, &poseTexture_);
    glDeleteBuffers(1, &poseBuffer_);
    glDeleteBuffers(1, &gridBuffer_);
    glDeleteVertexArrays(1, &gridArray_);
}

void PreviewRenderer::releaseParts(std::vector<GpuPart>& parts) {
    for (GpuPart& part : parts) {
        // Only the vertex arrays need deleting by hand; the buffers are members and go when the
        // vector is cleared.
        glDeleteVertexArrays(1, &part.array);
    }
    parts.clear();
}

// Drops both the set on screen and one still being staged. Parts go before the textures whose
// names they borrow.
void PreviewRenderer::releaseGeometry() {
    releaseParts(parts_);
    textures_.clear();
    if (staged_) {
        releaseParts(staged_->parts);
        staged_.reset();
    }
}

// A texture that cannot be used is noted in problems and left out of the map. Its parts are still
// staged and then drawn untextured.
void PreviewRenderer::stageTexture(Staged& staged, const std::string& name, const PreviewTexture& picture) {
    if (auto problem = previewTextureProblem(picture, program_->maxTextureSide)) {
        staged.problems.push_back(name + ": " + *problem);
        return;
    }
    // The minification filter below reads mipmaps, so the texture must have them to be complete.
    std::shared_ptr<GlTexture> texture = GlTexture::of(picture, true);
    if (!texture) {
        staged.problems.push_back(name + ": the texture could not be made");
        return;
    }
    glBindTexture(GL_TEXTURE_2D, texture->id());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, 0);
    staged.textures[name] = std::move(texture);
}

// Adds at most one GPU part. Empty parts are skipped without a message and faulty ones with one,
// so positions in staged.parts and in the model's parts can differ; source keeps the link.
void PreviewRenderer::stagePart(Staged& staged, std::size_t i) {
    const PreviewPart& part = staged.model.parts[i];
    if (part.vertices.empty() || part.indices.empty()) {
        return;
    }
    if (auto problem = previewPartProblem(part, staged.model.boneCount)) {
        staged.problems.push_back(part.mesh + ": " + *problem);
        return;
    }
    GpuPart gpu;
    gpu.source = i;
    // The indices are raw bytes of 32-bit values, so 36 bytes are 9 indices or 3 triangles.
    gpu.indexCount = static_cast<GLsizei>(part.indices.size() / 4);
    // Needs the textures to be staged already, which stageSome ensures by doing them first.
    auto texture = staged.textures.find(part.texture);
    gpu.texture = texture == staged.textures.end() ? 0 : texture->second->id();
    gpu.vertices = GlBuffer::of(part.vertices);
    gpu.indices = GlBuffer::of(part.indices);
    if (!gpu.vertices || !gpu.indices) {
        staged.problems.push_back(part.mesh + ": its buffers could not be made");
        return;
    }
    glGenVertexArrays(1, &gpu.array);
    glBindVertexArray(gpu.array);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices.id());
    // The element buffer binding is part of the vertex array's state, so it has to happen while
    // that array is bound. encode() then binds the array alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices.id());
    partAttributes();
    glBindVertexArray(0);
    if (glGetError() != GL_NO_ERROR) {
        staged.problems.push_back(part.mesh + ": its buffers could not be made");
        // The part has not reached the list yet, so releaseParts would not find this array.
        glDeleteVertexArrays(1, &gpu.array);
        return;
    }
    staged.parts.push_back(std::move(gpu));
}

// Returns true once everything is staged and false when time ran out; the next call goes on from
// the stored positions. With a budget of zero, 2 textures and 3 parts take five calls, one item
// each. Calling it again on a finished set returns true at once.
bool PreviewRenderer::stageSome(std::chrono::nanoseconds budget) {
    Staged& staged = *staged_;
    const auto start = std::chrono::steady_clock::now();
    // At least one texture or part per call, so a small budget still ends.
    bool first = true;
    auto spent = [&] { return !first && std::chrono::steady_clock::now() - start >= budget; };
    while (staged.nextTexture < staged.model.textures.size()) {
        if (spent()) {
            return false;
        }
        // Found by position each time, because show() assigns the model anew on every call and an
        // iterator kept from the last one would be invalid.
        const auto at = std::next(staged.model.textures.begin(), static_cast<std::ptrdiff_t>(staged.nextTexture));
        stageTexture(staged, at->first, at->second);
        // Advances after a failure too, so a bad texture is reported once and does not hold up the
        // rest.
        ++staged.nextTexture;
        first = false;
    }
    while (staged.nextPart < staged.model.parts.size()) {
        if (spent()) {
            return false;
        }
        stagePart(staged, staged.nextPart);
        ++staged.nextPart;
        first = false;
    }
    return true;
}

// Takes ownership. Without a warm up, show() swaps a model in as soon as it is staged.
void PreviewRenderer::setWarmUp(std::unique_ptr<PreviewWarmUp> warmUp) { warmUp_ = std::move(warmUp); }

bool PreviewRenderer::warming() const { return warmUp_ && warmUp_->busy(); }

namespace {

// A power of two has a single bit set: 256 & 255 is 0, while 96 & 95 leaves 64. The first test
// keeps out 0, which would pass the second.
bool powerOfTwo(std::int64_t side) { return side > 0 && (side & (side - 1)) == 0; }

// Draw states alike for the GL: modes 0 and 1, and every mode past 4.
std::int64_t blendState(std::int64_t blend) {
    // So 0 and 1 give 0, 3 stays 3, and 5 and 9 both give 5, a value the modes in between do not
    // use.
    if (blend >= 2 && blend <= 4) {
        return blend;
    }
    return blend > 1 ? 5 : 0;
}

}  // namespace

// Collects one draw for each state not drawn before and hands them to the warm up's thread.
// Returns false if there is nothing new, and show() then goes on without waiting.
bool PreviewRenderer::startWarmUp(Staged& staged) {
    struct Draw {
        GLuint vertices = 0;
        GLuint indices = 0;
        GLsizei count = 0;
        GLuint texture = 0;
        std::int64_t blend = 0;
    };
    std::vector<Draw> draws;
    for (const GpuPart& gpu : staged.parts) {
        const PreviewPart& part = staged.model.parts[gpu.source];
        const auto texture = staged.model.textures.find(part.texture);
        const bool sidesOfTwo = gpu.texture != 0 && texture != staged.model.textures.end() &&
                                powerOfTwo(texture->second.width) && powerOfTwo(texture->second.height);
        // insert() reports whether the state was new. The set outlives the model, so a later model
        // costs a warm up only for states it adds.
        if (warmedStates_.insert(DrawState{blendState(part.blend), gpu.texture != 0, sidesOfTwo}).second) {
            // One triangle is enough, as the aim is the state and not the picture. The buffer and
            // texture names belong to the staged set, which stays untouched while the warm up is
            // busy because show() returns early.
            draws.push_back({gpu.vertices.id(), gpu.indices.id(), std::min<GLsizei>(gpu.indexCount, 3), gpu.texture,
                             part.blend});
        }
    }
    const bool grid = !gridWarmed_;
    gridWarmed_ = true;
    if (draws.empty() && !grid) {
        return false;
    }
    const Program& p = *program_;
    // What the other context draws with must be complete before it looks.
    glFlush();
    // The program numbers are captured by value, so the thread does not read the renderer's
    // members.
    warmUp_->start([p, draws = std::move(draws), grid] {
        const std::unique_ptr<GlTarget> target = GlTarget::create(1, 1, GL_DEPTH24_STENCIL8);
        if (!target) {
            return;
        }
        // The live view's states: its window draws into a framebuffer of
        // these formats, cleared, depth tested, both faces.
        glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer());
        glViewport(0, 0, 1, 1);
        glClearColor(kClear[0], kClear[1], kClear[2], kClear[3]);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_CULL_FACE);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        // A pose of one bone, of the live pose's format.
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        const GlBuffer pose = GlBuffer::of(identity, sizeof identity);
        GLuint poseTexture = 0;
        glGenTextures(1, &poseTexture);
        glBindTexture(GL_TEXTURE_BUFFER, poseTexture);
        glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, pose.id());
        GLuint vao = 0;
        // Vertex arrays are not shared between contexts, unlike buffers, textures and programs.
        // The staged parts' own arrays cannot be used here, so the attributes are set up again for
        // each draw.
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        if (grid) {
            const float line[6] = {0, 0, 0, 1, 1, 0};
            const GlBuffer points = GlBuffer::of(line, sizeof line);
            glUseProgram(p.grid);
            glDisable(GL_BLEND);
            glBindBuffer(GL_ARRAY_BUFFER, points.id());
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
            glDrawArrays(GL_LINES, 0, 2);
            glDisableVertexAttribArray(0);
        }
        glUseProgram(p.model);
        // The same texture units as in encode(): the image on 0 and the poses on 1.
        glUniform1i(p.image, 0);
        glUniform1i(p.poses, 1);
        glUniform1i(p.poseBase, 0);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_BUFFER, poseTexture);
        glActiveTexture(GL_TEXTURE0);
        for (const Draw& draw : draws) {
            glBindBuffer(GL_ARRAY_BUFFER, draw.vertices);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, draw.indices);
            partAttributes();
            setModelPartBlend(draw.blend);
            glDepthMask(draw.blend > 1 ? GL_FALSE : GL_TRUE);
            glBindTexture(GL_TEXTURE_2D, draw.texture);
            glDrawElements(GL_TRIANGLES, draw.count, GL_UNSIGNED_INT, nullptr);
        }
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindVertexArray(0);
        glDeleteVertexArrays(1, &vao);
        glDeleteTextures(1, &poseTexture);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glUseProgram(0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    });
    return true;
}

// Meant to be called again and again with the wanted model; a call that returns early has not
// taken the model over, and a later one continues. The clock may be null and is then left alone.
void PreviewRenderer::show(const PreviewModel& model, PreviewPlayback* clock, std::chrono::nanoseconds budget) {
    // The other thread is drawing from the staged buffers. Replacing the set now would delete them
    // under it.
    if (warming()) {
        return;
    }
    // A new key throws away a set staged for another model, however far it had come.
    if (model.geometryKey != geometryKey_) {
        geometryKey_ = model.geometryKey;
        if (staged_) {
            releaseParts(staged_->parts);
        }
        staged_.emplace();
    }
    if (staged_) {
        // Refreshed on each call, so a pose or frame count that changed during staging is not
        // lost. The key being equal is what allows keeping the positions reached so far.
        staged_->model = model;
        if (!stageSome(budget)) {
            // The model shown before stays whole on screen until this one is.
            return;
        }
        if (warmUp_ && !staged_->warmed) {
            // Marked before the start, so the call after the warm up finds the set fully staged,
            // skips this block and goes on to the swap.
            staged_->warmed = true;
            if (startWarmUp(*staged_)) {
                return;
            }
        }
        // Moved out and reset first, because releaseGeometry() would delete the parts of a set
        // still in staged_.
        Staged done = std::move(*staged_);
        staged_.reset();
        releaseGeometry();
        parts_ = std::move(done.parts);
        textures_ = std::move(done.textures);
        problems_ = std::move(done.problems);
    }
    // A change of pose alone keeps parts and textures and uploads just this buffer.
    if (model.revision != poseKey_) {
        poseKey_ = model.revision;
        // One RGBA32F texel is 16 bytes and a bone matrix four texels, so 2 frames of 3 bones make
        // 24 texels or 384 bytes. A pose above the driver's texel limit leaves hasPose_ false, and
        // encode() then draws nothing.
        const std::size_t texels = model.pose.size() / 16;
        hasPose_ = !model.pose.empty() && texels <= static_cast<std::size_t>(program_->maxBufferTexels);
        if (hasPose_) {
            glBindBuffer(GL_TEXTURE_BUFFER, poseBuffer_);
            glBufferData(GL_TEXTURE_BUFFER, static_cast<GLsizeiptr>(texels * 16), model.pose.data(), GL_STATIC_DRAW);
            glBindTexture(GL_TEXTURE_BUFFER, poseTexture_);
            glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, poseBuffer_);
            glBindTexture(GL_TEXTURE_BUFFER, 0);
            glBindBuffer(GL_TEXTURE_BUFFER, 0);
        }
        // Only another model or animation starts the clock over; a new pose for the same one goes
        // on from the running time.
        if (clock && (model.animation != clock->shownAnimation || model.name != clock->shownName)) {
            clock->restart();
            clock->shownName = model.name;
            clock->shownAnimation = model.animation;
        }
    }
    // Last, after the early returns: the parts' source indices point into this model, so it has to
    // change together with parts_.
    model_ = model;
}

// Draws into whatever framebuffer and viewport are set, without clearing. If parts or pose are
// missing, the grid is left out as well and the cleared ground remains.
void PreviewRenderer::encode(float aspect, std::int64_t frame) {
    if (parts_.empty() || !hasPose_ || model_.boneCount < 1) {
        return;
    }
    const std::int64_t f = previewClampFrame(model_, frame);
    if (!previewPoseCovers(model_, f)) {
        return;
    }
    const Program& p = *program_;
    const Mat4 viewProjection = previewViewProjection(model_, playback_, aspect);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);

    const std::vector<float> grid = previewGridPoints(model_, playback_.scale);
    if (!grid.empty()) {
        glUseProgram(p.grid);
        // The columns lie one after another in memory, the order GL expects, hence no transposing.
        glUniformMatrix4fv(p.gridViewProjection, 1, GL_FALSE, viewProjection.columns[0].data());
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glBindVertexArray(gridArray_);
        glBindBuffer(GL_ARRAY_BUFFER, gridBuffer_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(grid.size() * sizeof(float)), grid.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(grid.size() / 3));
    }

    glUseProgram(p.model);
    glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, viewProjection.columns[0].data());
    glUniform4f(p.scale, playback_.scale, 0, 0, 0);
    glUniform4fv(p.lightDirection, 1, kLight.data());
    glUniform4fv(p.baseColor, 1, kModelBaseColor.data());
    glUniform4fv(p.houseColor, 1, playback_.houseColor.data());
    glUniform4f(p.tint, playback_.tint[0], playback_.tint[1], playback_.tint[2], 1);
    // Counted in matrices, not texels; the shader multiplies by four. Frame 2 of a model with 10
    // bones starts at 20.
    glUniform1i(p.poseBase, static_cast<GLint>(f * model_.boneCount));
    glUniform1i(p.image, 0);
    glUniform1i(p.poses, 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_BUFFER, poseTexture_);
    glActiveTexture(GL_TEXTURE0);

    // The GPU parts keep model order, so the draw order of the model's parts
    // is the order of their copies.
    std::vector<PreviewPart> uploaded;
    uploaded.reserve(parts_.size());
    for (const GpuPart& gpu : parts_) {
        uploaded.push_back(model_.parts[gpu.source]);
    }
    for (std::size_t at : previewDrawOrder(uploaded)) {
        const GpuPart& gpu = parts_[at];
        const PreviewPart& part = model_.parts[gpu.source];
        // Decided for each frame, so the hidden-parts switch and visibility that changes with the
        // animation need no new upload.
        if (!previewPartShown(model_, part, f, playback_.showHidden())) {
            continue;
        }
        setModelPartBlend(part.blend);
        // Modes above 1 are tested against depth but do not write it, so they do not cut out what
        // is drawn behind them later.
        glDepthMask(part.blend > 1 ? GL_FALSE : GL_TRUE);
        const ModelPartFlags flags = previewFlags(part, gpu.texture != 0);
        glUniform4ui(p.flags, flags.textured, flags.alphaTest, flags.lit, flags.houseColor);
        glBindTexture(GL_TEXTURE_2D, gpu.texture);
        glBindVertexArray(gpu.array);
        glDrawElements(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr);
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void PreviewRenderer::drawLive(int width, int height) {
    glViewport(0, 0, width, height);
    glClearColor(kClear[0], kClear[1], kClear[2], kClear[3]);
    glClearDepth(1);
    // glClear leaves the depth buffer alone while the depth mask is off, so it is switched on
    // first.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // A height of 0 counts as 1, which keeps the aspect finite for a collapsed view.
    const float aspect = static_cast<float>(width) / static_cast<float>(height > 1 ? height : 1);
    encode(aspect, playback_.frame(model_.frameCount, model_.frameRate));
}

// Gives the pixels as GL has them, bottom row first, four bytes each, or an empty vector on
// failure. Framebuffer 0 is bound afterwards, so a caller that goes on drawing elsewhere has to
// bind its own again.
std::vector<unsigned char> PreviewRenderer::readAt(int width, int height, std::int64_t frame) {
    // The target is kept between calls, which spares making one for each frame of the same size.
    // If making it failed, target_ is null and the next call tries again.
    if (!target_ || targetWidth_ != width || targetHeight_ != height) {
        target_ = GlTarget::create(width, height);
        targetWidth_ = width;
        targetHeight_ = height;
    }
    if (!target_) {
        return {};
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target_->framebuffer());
    glViewport(0, 0, width, height);
    glClearColor(kClear[0], kClear[1], kClear[2], kClear[3]);
    glClearDepth(1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    encode(static_cast<float>(width) / static_cast<float>(height), frame);
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (glGetError() != GL_NO_ERROR) {
        return {};
    }
    return pixels;
}

// Draws at a multiple of the wanted size and averages down, which smooths the edges. A factor
// below 2 means no enlargement. An empty image stands for a size out of range or a failed draw.
QImage PreviewRenderer::renderImage(std::int64_t width, std::int64_t height, std::int64_t frame,
                                    std::int64_t supersample) {
    const std::int64_t factor = supersample < 2 ? 1 : supersample;
    const std::int64_t limit = program_->maxPictureSide;
    // Dividing the limit instead of multiplying the size cannot overflow. With a limit of 16384
    // and a factor of 4 the largest side is 4096; a factor above the limit gives 0 and refuses
    // every size.
    if (width < 1 || height < 1 || width > limit / factor || height > limit / factor) {
        return {};
    }
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    const int k = static_cast<int>(factor);
    const std::vector<unsigned char> big = readAt(w * k, h * k, frame);
    if (big.empty()) {
        return {};
    }
    // Each picture pixel is the mean of its k x k drawn pixels (rounded), the
    // exact area average of a whole-number reduction; GL's rows run bottom to
    // top, the picture's top to bottom, and the picture is opaque.
    QImage image(w, h, QImage::Format_RGBX8888);
    const std::size_t bigRow = static_cast<std::size_t>(w) * k * 4;
    const unsigned area = static_cast<unsigned>(k * k);
    std::vector<unsigned> sums(static_cast<std::size_t>(w) * 3);
    for (int y = 0; y < h; ++y) {
        std::fill(sums.begin(), sums.end(), 0u);
        for (int dy = 0; dy < k; ++dy) {
            // Turns the picture over: with h = 100 and k = 2, picture row 0 reads drawn rows 198
            // and 199, the topmost two.
            const unsigned char* in = big.data() + static_cast<std::size_t>((h - 1 - y) * k + dy) * bigRow;
            for (int x = 0; x < w; ++x) {
                unsigned* sum = sums.data() + static_cast<std::size_t>(x) * 3;
                for (int dx = 0; dx < k; ++dx, in += 4) {
                    sum[0] += in[0];
                    sum[1] += in[1];
                    sum[2] += in[2];
                }
            }
        }
        unsigned char* line = image.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const unsigned* sum = sums.data() + static_cast<std::size_t>(x) * 3;
            // Adding half the area rounds to the nearest value: four samples summing to 42 give
            // (42 + 2) / 4 = 11 for a mean of 10.5.
            line[4 * x] = static_cast<unsigned char>((sum[0] + area / 2) / area);
            line[4 * x + 1] = static_cast<unsigned char>((sum[1] + area / 2) / area);
            line[4 * x + 2] = static_cast<unsigned char>((sum[2] + area / 2) / area);
            line[4 * x + 3] = 255;
        }
    }
    return image;
}

}  // namespace qor_app
