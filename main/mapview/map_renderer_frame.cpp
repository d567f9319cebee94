// Frame encoding and offscreen pictures of the map renderer.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "main/mapview/label_placement.h"
#include "main/mapview/map_frame_lines.h"
#include "main/mapview/map_labels.h"
#include "main/mapview/map_renderer.h"
#include "main/mapview/map_renderer_impl.h"
#include "main/shell/model_shading.h"

namespace qor_app {
namespace {

constexpr float kClear[4] = {0.12f, 0.13f, 0.15f, 1};

enum class Blend { off, alpha, premultiplied };

// Sets equation and factors on each enabling call, so nothing left by an earlier draw carries
// over.
void setBlend(Blend blend) {
    if (blend == Blend::off) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // The alpha factors (zero, one) keep the target's alpha in every mode.
    switch (blend) {
    case Blend::alpha:
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        break;
    case Blend::premultiplied:
        // The source colour already contains its alpha, hence the factor one. Half transparent
        // white is stored as 0.5 and gives 0.5 over black; multiplying by alpha again would give
        // 0.25.
        glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        break;
    case Blend::off:
        break;
    }
}

enum class Depth { write, readOnly, lessEqual, always };

// Only write stores depth. readOnly is still hidden by nearer surfaces but hides nothing itself,
// lessEqual lets a second pass over the same vertices through, and always draws over everything.
void setDepth(Depth depth) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(depth == Depth::lessEqual ? GL_LEQUAL : depth == Depth::always ? GL_ALWAYS : GL_LESS);
    glDepthMask(depth == Depth::write ? GL_TRUE : GL_FALSE);
}

// Uniforms go to the program in use, so glUseProgram with this same program must come first. The
// flags are, in order, textured, alpha test, lit and house colour.
void setPart(const GlProgram& program, const std::array<unsigned, 4>& flags, const Vec4& color) {
    glUniform4ui(program.flags, flags[0], flags[1], flags[2], flags[3]);
    glUniform4f(program.baseColor, color[0], color[1], color[2], color[3]);
}

// Writes into the vertex array bound at the moment, as do the two functions below, so the caller
// binds its own first. The stride of 12 is three packed floats.
void pointAttribute(GLuint vbo) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
}

void terrainAttributes(GLuint vbo) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    static constexpr struct {
        // Component count and byte offset; the last pair ends at 48 + 8 = 56, the stride. Changing
        // the terrain vertex layout means changing both.
        GLint size;
        std::size_t offset;
    } kAttributes[6] = {{3, 0}, {3, 12}, {2, 24}, {2, 32}, {2, 40}, {2, 48}};
    for (GLuint i = 0; i < 6; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, kAttributes[i].size, GL_FLOAT, GL_FALSE, 56,
                              reinterpret_cast<const void*>(kAttributes[i].offset));
    }
}

void modelAttributes(GLuint vbo, GLuint instances) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 36, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 36, reinterpret_cast<const void*>(12));
    glEnableVertexAttribArray(2);
    // Reads two floats at 24; the last four bytes of the 36 byte record are skipped.
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 36, reinterpret_cast<const void*>(24));
    // An attribute keeps the buffer that is bound when its pointer is set, so the switch to the
    // instance buffer must stand between the two groups.
    glBindBuffer(GL_ARRAY_BUFFER, instances);
    // Six groups of four floats, locations 3 to 8: the four matrix columns, then the two colours
    // of Instance.
    for (GLuint i = 0; i < 6; ++i) {
        glEnableVertexAttribArray(3 + i);
        glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<const void*>(i * 4 * sizeof(float)));
        // Advances once per instance and not per vertex; without it each vertex would get another
        // object's matrix.
        glVertexAttribDivisor(3 + i, 1);
    }
}

// A null texture binds 0, so the texture of the previous draw isn't sampled by mistake. The
// sampler object overrides the texture's own filter and wrap settings.
void bindTexture(GLuint sampler, const std::shared_ptr<GlTexture>& texture) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture ? texture->id() : 0);
    glBindSampler(0, sampler);
}

// Copied byte for byte into the uniform block, so order and sizes must match the shaders. Members
// come in whole groups of 16 bytes, which leaves no padding: 64 + 9 x 16 = 208.
struct FrameUniforms {
    float viewProjection[16];
    float terrainToLight[4];
    float terrainAmbient[4];
    float terrainDiffuse[4];
    float objectToLight[4];
    float objectAmbient[4];
    float objectDiffuse[4];
    float playable[4];
    float water[4];
    float params[4];
};
static_assert(sizeof(FrameUniforms) == 208);

// Collects what all programs read for one frame. The lighting list holds two sets of nine values,
// terrain first and objects from 9 on, each with ambient colour, diffuse colour and light
// direction.
FrameUniforms frameUniforms(const MapScene& scene, const MapViewState& state, float aspect) {
    // A copy, because a list that is too short is replaced as a whole by 0.5, which gives grey
    // light from a slanted direction.
    std::vector<float> l = scene.lighting;
    if (l.size() < 18) {
        l.assign(18, 0.5f);
    }
    // Flips the light's direction so that it points towards the light, and normalizes it: (0, 0,
    // -2) becomes (0, 0, 1). A zero direction can't be normalized and counts as light from
    // straight above.
    auto toLight = [&](std::size_t i, float* out) {
        const Vec3 v{l[i], l[i + 1], l[i + 2]};
        const float n = length(v);
        if (n > 0) {
            out[0] = -v[0] / n;
            out[1] = -v[1] / n;
            out[2] = -v[2] / n;
        } else {
            out[0] = 0;
            out[1] = 0;
            out[2] = 1;
        }
        out[3] = 0;
    };
    auto colour = [&](std::size_t i, float* out) {
        out[0] = l[i];
        out[1] = l[i + 1];
        out[2] = l[i + 2];
        out[3] = 0;
    };
    FrameUniforms u{};
    const Mat4 vp = state.viewProjection(aspect);
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            // Columns stay together, the order GLSL expects, so the translation column lands at 12
            // to 15.
            u.viewProjection[c * 4 + r] = vp.columns[c][r];
        }
    }
    colour(0, u.terrainAmbient);
    colour(3, u.terrainDiffuse);
    toLight(6, u.terrainToLight);
    colour(9, u.objectAmbient);
    colour(12, u.objectDiffuse);
    toLight(15, u.objectToLight);
    // Copies 16 bytes, so playable, like waterColor below, must hold at least four floats.
    std::memcpy(u.playable, scene.playable.data(), sizeof u.playable);
    std::memcpy(u.water, scene.waterColor.data(), sizeof u.water);
    // A repeat below 1 counts as 1, so the value is never under 10; a repeat of 3 gives 30.
    u.params[0] = 10 * std::max(scene.waterRepeat, 1.0f);
    return u;
}

// Streams points into the renderer's one dynamic buffer and draws them.
void streamPoints(MapRenderer::Impl& gpu, const std::vector<Vec3>& points, GLenum primitive) {
    if (points.empty()) {
        return;
    }
    // The vertex array must be bound before pointAttribute records into it.
    glBindVertexArray(gpu.pointVao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.stream);
    // Replaces the whole storage on each call, so points of an earlier draw that the GPU still
    // reads are not overwritten.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(points.size() * sizeof(Vec3)), points.data(),
                 GL_STREAM_DRAW);
    pointAttribute(gpu.stream);
    glDrawArrays(primitive, 0, static_cast<GLsizei>(points.size()));
}

// Expects the line program in use and takes blending and depth from the caller.
void drawLines(MapRenderer::Impl& gpu, const LineList& list) {
    if (list.points.empty()) {
        return;
    }
    setPart(gpu.program(MapProgram::line), {0, 0, 0, 0}, list.color);
    streamPoints(gpu, list.points, GL_LINES);
}

// Makes a start label's picture on first use and keeps it. The scale is part of the key, so a
// change of pixel density gives new pictures instead of stretched ones. Returns null when picture
// or texture can't be made; that isn't remembered, so the next frame tries again.
const LabelTexture* startLabelTexture(MapRenderer::Impl& gpu, int start, std::uint32_t color, double scale) {
    const auto key = std::make_tuple(start, color, scale);
    auto found = gpu.labelTextures.find(key);
    if (found == gpu.labelTextures.end()) {
        std::optional<LabelPicture> picture = startLabelPicture(start, color, scale);
        std::shared_ptr<GlTexture> texture = picture ? GlTexture::of(picture->image) : nullptr;
        if (!texture) {
            return nullptr;
        }
        found = gpu.labelTextures.emplace(key, LabelTexture{texture, picture->width, picture->height}).first;
    }
    return &found->second;
}

// Works like startLabelTexture, keyed by text. encode holds several of the returned pointers while
// it asks for more, so the cache must be a container whose entries stay in place on insertion.
const LabelTexture* nameTexture(MapRenderer::Impl& gpu, const std::string& text, std::uint32_t color,
                                double scale) {
    const auto key = std::make_tuple(text, color, scale);
    auto found = gpu.nameTextures.find(key);
    if (found == gpu.nameTextures.end()) {
        std::optional<LabelPicture> picture = nameLabelPicture(text, color, scale);
        std::shared_ptr<GlTexture> texture = picture ? GlTexture::of(picture->image) : nullptr;
        if (!texture) {
            return nullptr;
        }
        found = gpu.nameTextures.emplace(key, LabelTexture{texture, picture->width, picture->height}).first;
    }
    return &found->second;
}

// Maps view points with y downwards to clip space with y upwards. In a view 200 wide, x 50 becomes
// 2 x 50 / 200 - 1 = -0.5, and y 0 becomes 1, the top. The view's sides must not be 0, and the
// label program must be in use.
void drawLabel(MapRenderer::Impl& gpu, const LabelTexture& label, const StartLabel::Rect& frame, ViewSize view) {
    const GlProgram& program = gpu.program(MapProgram::label);
    const auto w = view.width;
    const auto h = view.height;
    glUniform4f(program.rect, static_cast<float>(2 * frame.x / w - 1), static_cast<float>(1 - 2 * frame.y / h),
                static_cast<float>(2 * (frame.x + frame.width) / w - 1),
                static_cast<float>(1 - 2 * (frame.y + frame.height) / h));
    bindTexture(gpu.labelSampler, label.texture);
    // No attributes are read, as the rectangle is a uniform, but the core profile still requires a
    // bound vertex array.
    glBindVertexArray(gpu.emptyVao);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

// Rounds to a whole device pixel: at scale 2, 10.3 points are 20.6 pixels, become 21 and return as
// 10.5.
double snapped(double value, double scale) {
    return std::round(value * scale) / scale;
}

}  // namespace

// Draws one frame into the bound and cleared target. The order matters: solid surfaces write depth
// first, water and translucent parts then blend over them, and lines and labels go on top without
// a depth test. Sizes in points place the labels, while scale tells how many pixels a point has.
void MapRenderer::encode(ViewSize points, double scale, float aspect, bool recordLabels) {
    Impl& gpu = *gpu_;
    // Without terrain the target keeps its clear colour and the label lists stay as they were.
    if (gpu.terrain.empty()) {
        return;
    }
    // Comes before any drawing, since the batches and the marker count are read below.
    rebuildBatches();
    const FrameUniforms uniforms = frameUniforms(scene_, state_, aspect);
    glBindBuffer(GL_UNIFORM_BUFFER, gpu.uniforms);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof uniforms, &uniforms);
    // Binding point 1 is where the programs find the block; warmUp binds the same one.
    glBindBufferBase(GL_UNIFORM_BUFFER, 1, gpu.uniforms);
    glDisable(GL_CULL_FACE);

    // Terrain.
    glUseProgram(gpu.program(MapProgram::terrain).id);
    setDepth(Depth::write);
    setBlend(Blend::off);
    bindTexture(gpu.terrainSampler, gpu.atlas);
    glBindVertexArray(gpu.terrainVao);
    for (const std::optional<GpuChunk>& chunk : gpu.terrain) {
        if (chunk) {
            terrainAttributes(chunk->mesh.vertices.id());
            // The index buffer binding is stored in the vertex array, so it has to follow
            // glBindVertexArray.
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, chunk->mesh.indices.id());
            glDrawElements(GL_TRIANGLES, chunk->mesh.indexCount, GL_UNSIGNED_INT, nullptr);
        }
    }

    // The impassable cells as a translucent red over the terrain.
    if (overlay_.passability) {
        const GlProgram& program = gpu.program(MapProgram::passability);
        glUseProgram(program.id);
        // These triangles reuse the terrain's vertices and have equal depth, which the plain less
        // test would reject.
        setDepth(Depth::lessEqual);
        setBlend(Blend::alpha);
        setPart(program, {0, 0, 0, 0}, {1, 0.1f, 0.05f, 0.45f});
        for (const std::optional<GpuChunk>& chunk : gpu.terrain) {
            if (chunk && chunk->impassable && chunk->impassableCount >= 1) {
                terrainAttributes(chunk->mesh.vertices.id());
                glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, chunk->impassable.id());
                glDrawElements(GL_TRIANGLES, chunk->impassableCount, GL_UNSIGNED_INT, nullptr);
            }
        }
    }

    const GlProgram& model = gpu.program(MapProgram::model);
    // Runs twice, for solid parts before the water and for translucent ones after it. A part with
    // blend below 2 counts as solid and writes depth; the others only test it, so they don't cut
    // holes into each other.
    auto drawParts = [&](bool opaque) {
        glUseProgram(model.id);
        glBindVertexArray(gpu.modelVao);
        for (const GpuBatch& batch : gpu.batches) {
            const auto found = gpu.models.find(batch.model);
            // A batch can name a model that has no GPU copy; it is passed over.
            if (found == gpu.models.end()) {
                continue;
            }
            for (const GpuPart& part : found->second.parts) {
                if ((part.blend < 2) != opaque) {
                    continue;
                }
                setModelPartBlend(part.blend);
                setDepth(part.blend < 2 ? Depth::write : Depth::readOnly);
                const ModelPartFlags flags =
                    modelPartFlags(part.blend, part.texture != nullptr, part.houseColor);
                setPart(model, {flags.textured, flags.alphaTest, flags.lit, flags.houseColor},
                        kModelBaseColor);
                bindTexture(gpu.sampler, part.texture);
                // Set again for each part, because parts have their own vertex buffers while the
                // instances stay those of the batch.
                modelAttributes(part.mesh.vertices.id(), batch.instances.id());
                glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, part.mesh.indices.id());
                glDrawElementsInstanced(GL_TRIANGLES, part.mesh.indexCount, GL_UNSIGNED_INT, nullptr, batch.count);
            }
        }
    };
    drawParts(true);

    if (gpu.marker && gpu.markerInstances && gpu.markerCount >= 1) {
        glUseProgram(model.id);
        setBlend(Blend::off);
        setDepth(Depth::write);
        // Untextured, without alpha test, lit; the colour comes from the instances.
        setPart(model, {0, 0, 1, 2}, {1, 1, 1, 1});
        bindTexture(gpu.sampler, nullptr);
        glBindVertexArray(gpu.modelVao);
        modelAttributes(gpu.marker->vertices.id(), gpu.markerInstances.id());
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.marker->indices.id());
        glDrawElementsInstanced(GL_TRIANGLES, gpu.marker->indexCount, GL_UNSIGNED_INT, nullptr, gpu.markerCount);
    }

    if (state_.showWater() && !gpu.water.empty()) {
        const GlProgram& water = gpu.program(MapProgram::water);
        glUseProgram(water.id);
        // Water is hidden by terrain in front of it but writes no depth, so translucent parts
        // drawn afterwards still show through it.
        setDepth(Depth::readOnly);
        setBlend(Blend::alpha);
        setPart(water, {gpu.waterTexture ? 1u : 0u, 0, 0, 0}, {1, 1, 1, 1});
        bindTexture(gpu.sampler, gpu.waterTexture);
        glBindVertexArray(gpu.pointVao);
        for (const GpuMesh& mesh : gpu.water) {
            pointAttribute(mesh.vertices.id());
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices.id());
            glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
        }
    }

    // Parts are drawn in batch order, not sorted by distance.
    drawParts(false);

    // Everything from here on lies over the scene.
    const GlProgram& line = gpu.program(MapProgram::line);
    // Stays in use until the labels, because drawLines and the polygon fills set their uniforms on
    // it.
    glUseProgram(line.id);
    setDepth(Depth::always);
    setBlend(Blend::off);
    const PickSource source = pickSource();
    // Links join markers, so they go away with them.
    if (state_.showMarkers() && !scene_.links.empty()) {
        for (const LineList& list : linkLines(source)) {
            drawLines(gpu, list);
        }
    }
    drawLines(gpu, selectionBoxes(source));
    drawLines(gpu, roadMarks(scene_, overlay_));
    for (const LineList& ring : brushRings(scene_, overlay_)) {
        drawLines(gpu, ring);
    }
    for (const LineList& outline : cellOutline(scene_, overlay_)) {
        drawLines(gpu, outline);
    }
    drawLines(gpu, rampLines(scene_, overlay_));

    // Polygon triggers, the draft and their names.
    const PolygonFrame polygons = polygonFrame(scene_, overlay_);
    for (const PolygonShape& shape : polygons.shapes) {
        if (!shape.fill.points.empty()) {
            setBlend(Blend::alpha);
            // The fill comes before its outline and handles, which would otherwise be tinted by
            // it. Blending is switched off again because drawLines leaves it as it is.
            setPart(line, {0, 0, 0, 0}, shape.fill.color);
            streamPoints(gpu, shape.fill.points, GL_TRIANGLES);
            setBlend(Blend::off);
        }
        drawLines(gpu, shape.outline);
        drawLines(gpu, shape.handles);
    }
    drawLines(gpu, polygons.draft);

    std::vector<NameLabelFrame> names;
    // drawLabel divides by both sides.
    if (points.width > 0 && points.height > 0) {
        const Vec3 eye = state_.eye();
        std::vector<NameLabel> order = polygons.names;
        // Farthest first, so that a nearer label covers a farther one where they overlap.
        std::stable_sort(order.begin(), order.end(), [&](const NameLabel& a, const NameLabel& b) {
            return length(a.anchor - eye) > length(b.anchor - eye);
        });
        // Where each label would stand, farthest first as they are drawn.
        std::vector<std::pair<const LabelTexture*, LabelBox>> wanted;
        std::vector<std::int64_t> ids;
        for (const NameLabel& name : order) {
            const std::optional<ViewPoint> q = state_.viewPoint(name.anchor, points);
            if (!q) {
                continue;
            }
            const LabelTexture* texture = nameTexture(gpu, name.text, name.color, scale);
            if (!texture) {
                continue;
            }
            wanted.push_back({texture, {snapped(q->x, scale) - texture->width / 2,
                                        snapped(q->y, scale) - texture->height / 2, texture->width, texture->height}});
            // wanted and ids share their index, so both get an entry or neither does.
            ids.push_back(name.id);
        }
        // Labels that would pile up are moved apart or dropped: the selected
        // polygon's keeps its place, then the nearest; moves are whole label
        // heights, so they stay on whole device pixels.
        std::vector<std::size_t> priority;
        // Backwards, which makes the nearest first: three labels give 2, 1, 0. Testing before the
        // decrement keeps the unsigned index from wrapping when there are none.
        for (std::size_t i = wanted.size(); i-- > 0;) {
            priority.push_back(i);
        }
        const std::optional<std::int64_t> selected = overlay_.polygons.selected;
        // Brings the selected polygon to the front and keeps the others in order: with label 0
        // selected, 2, 1, 0 becomes 0, 2, 1.
        std::stable_partition(priority.begin(), priority.end(),
                              [&](std::size_t i) { return selected && ids[i] == *selected; });
        std::vector<LabelBox> ordered;
        for (std::size_t i : priority) {
            ordered.push_back(wanted[i].second);
        }
        const std::vector<std::optional<LabelBox>> placedInOrder = placeLabels(ordered);
        std::vector<std::optional<LabelBox>> placed(wanted.size());
        for (std::size_t k = 0; k < priority.size(); ++k) {
            // Puts the results back into drawing order. In that example the first result belongs
            // to label 0 and the second to label 2. placeLabels must return one entry per box, an
            // empty one for a dropped label.
            placed[priority[k]] = placedInOrder[k];
        }
        glUseProgram(gpu.program(MapProgram::label).id);
        setBlend(Blend::premultiplied);
        for (std::size_t i = 0; i < wanted.size(); ++i) {
            const std::optional<LabelBox>& box = placed[i];
            if (!box) {
                continue;
            }
            const StartLabel::Rect frame{box->x, snapped(box->y, scale), box->width, box->height};
            drawLabel(gpu, *wanted[i].first, frame, points);
            names.push_back({ids[i], frame});
        }
    }
    // Offscreen pictures leave the on-screen lists untouched.
    if (recordLabels) {
        polygonLabels_ = names;
    }

    // Start labels, nearest drawn last.
    std::vector<StartLabel> starts;
    if (state_.showMarkers()) {
        const Vec3 eye = state_.eye();
        // The aspect here comes from the view in points, as labels are placed in points; the
        // height is raised to at least 1 against division by zero.
        const Mat4 vp = state_.viewProjection(static_cast<float>(points.width / std::max(points.height, 1.0)));
        std::vector<std::pair<float, StartLabel>> placed;
        for (const MapObjectItem& stored : scene_.objects) {
            if (stored.start < 1) {
                continue;
            }
            // Uses the displayed position, so the label follows its object during a move.
            Vec3 anchor = source.displayed(stored).position;
            // One unit above the top of the 12 unit marker.
            anchor[2] += 13;
            const Vec4 c = vp * Vec4{anchor[0], anchor[1], anchor[2], 1};
            // A point at or behind the camera's plane has w of 0 or less and would be mirrored
            // into view by the division. Written as a negation, the test also rejects NaN.
            if (!(c[3] > 0)) {
                continue;
            }
            const LabelTexture* texture = startLabelTexture(gpu, stored.start, stored.color, scale);
            if (!texture) {
                continue;
            }
            // From clip space to points: 0 in a view 800 wide gives 400. The y below is flipped
            // because points count from the top.
            const double sx = snapped(points.width * (c[0] / c[3] + 1) / 2, scale);
            const double sy = snapped(points.height * (1 - c[1] / c[3]) / 2, scale);
            StartLabel label{stored.start, stored.id, stored.color, {sx, sy},
                             {sx - texture->width / 2, sy - texture->height, texture->width, texture->height}};
            placed.emplace_back(length(anchor - eye), label);
        }
        std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (const auto& entry : placed) {
            starts.push_back(entry.second);
        }
    }
    if (recordLabels) {
        startLabels_ = starts;
    }
    if (!starts.empty() && points.width > 0 && points.height > 0) {
        glUseProgram(gpu.program(MapProgram::label).id);
        setBlend(Blend::premultiplied);
        for (const StartLabel& label : starts) {
            // Usually a cache hit, as the same key was looked up above.
            if (const LabelTexture* texture = startLabelTexture(gpu, label.start, label.color, scale)) {
                drawLabel(gpu, *texture, label.frame, points);
            }
        }
    }
    setBlend(Blend::off);
    glBindVertexArray(0);
    // A sampler left on unit 0 would override the filtering of whatever else is drawn in this
    // context.
    glBindSampler(0, 0);
    glUseProgram(0);
}

namespace {

// glClear obeys the scissor and the write masks. encode ends with depth writes off, so without the
// reset here the next frame would keep old depths.
void clearTarget(GLuint framebuffer, int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(kClear[0], kClear[1], kClear[2], kClear[3]);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

}  // namespace

// Repeats the state combinations of encode on the new objects, with as little geometry as
// possible. The picture is thrown away; only the programs, blend modes and vertex formats matter.
// A combination added to encode should be added here too, or its first use falls into a visible
// frame.
void MapRenderer::warmUp(const UploadedScene* scene, const UploadedModels* models) {
    const Impl& gpu = *gpu_;
    // The main thread draws nothing meanwhile: the driver's code for a
    // program is one list for every context that shares it.
    std::lock_guard lock(driverCode_);
    const std::unique_ptr<GlTarget> target = GlTarget::create(1, 1, GL_DEPTH24_STENCIL8);
    if (!target) {
        return;
    }
    clearTarget(target->framebuffer(), 1, 1);
    GLuint vao = 0;
    // Vertex arrays are not shared between contexts, so the renderer's own ones can't be used on
    // this thread.
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    // The binding point is context state too; the buffer's contents don't matter here.
    glBindBufferBase(GL_UNIFORM_BUFFER, 1, gpu.uniforms);
    glDisable(GL_CULL_FACE);
    // An identity matrix with white colours, enough for one instanced draw.
    const Instance one{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
    const GlBuffer instance = GlBuffer::of(&one, sizeof one);
    const Vec3 corners[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const GlBuffer points = GlBuffer::of(corners, sizeof corners);
    auto drawMesh = [](const GlBuffer& indices, GLsizei count, bool instanced) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices.id());
        // One triangle at most, and nothing for an empty mesh.
        const GLsizei first = std::min<GLsizei>(count, 3);
        if (instanced) {
            glDrawElementsInstanced(GL_TRIANGLES, first, GL_UNSIGNED_INT, nullptr, 1);
        } else {
            glDrawElements(GL_TRIANGLES, first, GL_UNSIGNED_INT, nullptr);
        }
    };
    if (scene) {
        for (const std::optional<GpuChunk>& chunk : scene->terrain) {
            if (!chunk) {
                continue;
            }
            glUseProgram(gpu.program(MapProgram::terrain).id);
            setDepth(Depth::write);
            setBlend(Blend::off);
            bindTexture(gpu.terrainSampler, scene->atlas);
            terrainAttributes(chunk->mesh.vertices.id());
            drawMesh(chunk->mesh.indices, chunk->mesh.indexCount, false);
            glUseProgram(gpu.program(MapProgram::passability).id);
            setDepth(Depth::lessEqual);
            setBlend(Blend::alpha);
            // Draws the full index list instead of the impassable one, as only the state counts.
            drawMesh(chunk->mesh.indices, chunk->mesh.indexCount, false);
            // One chunk is enough, since all are drawn with the same state and layout.
            break;
        }
        if (!scene->water.empty()) {
            glUseProgram(gpu.program(MapProgram::water).id);
            setDepth(Depth::readOnly);
            setBlend(Blend::alpha);
            bindTexture(gpu.sampler, scene->waterTexture);
            pointAttribute(scene->water.front().vertices.id());
            drawMesh(scene->water.front().indices, scene->water.front().indexCount, false);
        }
        if (gpu.marker && instance) {
            glUseProgram(gpu.program(MapProgram::model).id);
            setBlend(Blend::off);
            setDepth(Depth::write);
            bindTexture(gpu.sampler, nullptr);
            modelAttributes(gpu.marker->vertices.id(), instance.id());
            drawMesh(gpu.marker->indices, gpu.marker->indexCount, true);
        }
        if (points) {
            glUseProgram(gpu.program(MapProgram::line).id);
            setDepth(Depth::always);
            // Lines are drawn solid and polygon fills blended, the two ways in which encode uses
            // this program.
            for (const Blend blend : {Blend::off, Blend::alpha}) {
                setBlend(blend);
                pointAttribute(points.id());
                glDrawArrays(blend == Blend::off ? GL_LINES : GL_TRIANGLES, 0, blend == Blend::off ? 2 : 3);
            }
        }
        // Start and polygon labels: pictures of any sides, blended as drawn.
        QImage picture(3, 3, QImage::Format_RGBA8888_Premultiplied);
        picture.fill(Qt::transparent);
        if (const std::shared_ptr<GlTexture> label = GlTexture::of(picture)) {
            glUseProgram(gpu.program(MapProgram::label).id);
            setDepth(Depth::always);
            setBlend(Blend::premultiplied);
            bindTexture(gpu.labelSampler, label);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
    }
    // Not nested in the scene branch, because models may arrive without a scene.
    if (models && instance) {
        glUseProgram(gpu.program(MapProgram::model).id);
        // Goes through all parts, as blend mode and texture differ between them.
        for (const std::optional<GpuModel>& model : models->models) {
            if (!model) {
                continue;
            }
            for (const GpuPart& part : model->parts) {
                setModelPartBlend(part.blend);
                setDepth(part.blend < 2 ? Depth::write : Depth::readOnly);
                bindTexture(gpu.sampler, part.texture);
                modelAttributes(part.mesh.vertices.id(), instance.id());
                drawMesh(part.mesh.indices, part.mesh.indexCount, true);
            }
        }
    }
    // Unbinds everything so that this thread's context keeps no hold on the objects just drawn.
    setBlend(Blend::off);
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &vao);
    glBindSampler(0, 0);
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Not a pure query: it fetches the current overlay and stores it, so the key below and a following
// draw see the same one.
bool MapRenderer::needsFrame(ViewSize pixels) {
    if (overlaySource) {
        const MapOverlay next = overlaySource();
        if (!(next == overlay_)) {
            setOverlay(next);
        }
    }
    return gate_.needsFrame(FrameKey::of(contentGeneration_, overlay_, state_, pixels));
}

bool MapRenderer::draw(GLuint framebuffer, ViewSize pixels, ViewSize points) {
    if (!needsFrame(pixels)) {
        return false;
    }
    // While the upload thread builds the driver's code, the frame waits for
    // a later tick rather than the main thread for the upload thread.
    std::unique_lock lock(driverCode_, std::try_to_lock);
    // The gate isn't told of a frame, so the next call finds it still needed.
    if (!lock.owns_lock()) {
        return false;
    }
    // Taken after needsFrame has stored the new overlay, so it describes exactly what encode
    // draws.
    const FrameKey key = FrameKey::of(contentGeneration_, overlay_, state_, pixels);
    const int width = static_cast<int>(pixels.width);
    const int height = static_cast<int>(pixels.height);
    if (width <= 0 || height <= 0) {
        return false;
    }
    clearTarget(framebuffer, width, height);
    const float aspect = static_cast<float>(pixels.width / (pixels.height <= 1 ? 1 : pixels.height));
    // Pixels per point: 1600 pixels for 800 points give 2. A width of 1 or less counts as 1.
    const double scale = pixels.width / (points.width <= 1 ? 1 : points.width);
    encode(points, scale, aspect, true);
    ++encodedFrames_;
    // Only after encoding; reported earlier, a frame given up halfway would count as shown.
    gate_.presented(key);
    return true;
}

QImage MapRenderer::renderImage(int width, int height) {
    if (width <= 0 || height <= 0) {
        return {};
    }
    // Waits for the warm up, unlike draw, because the caller needs the picture now. The mutex
    // isn't recursive, so this must not be called while a frame is being drawn.
    std::lock_guard lock(driverCode_);
    GLint previous = 0;
    // Binding and viewport are saved and put back at the end, even when no target could be made,
    // so a caller in the midst of its own painting isn't disturbed.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);

    const std::unique_ptr<GlTarget> target = GlTarget::create(width, height);
    QImage image;
    if (target) {
        clearTarget(target->framebuffer(), width, height);
        // One point is one pixel here, so labels come out at scale 1.
        encode({static_cast<double>(width), static_cast<double>(height)}, 1.0,
               static_cast<float>(width) / static_cast<float>(height), false);
        ++encodedFrames_;
        // Widened before multiplying, since the product of large sides could overflow an int.
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        image = QImage(width, height, QImage::Format_RGBX8888);
        if (!image.isNull()) {
            // GL's rows start at the bottom; the picture's at the top. The
            // alpha channel is not part of the picture.
            const std::size_t row = static_cast<std::size_t>(width) * 4;
            for (int y = 0; y < height; ++y) {
                std::uint8_t* out = image.scanLine(y);
                // Copies row by row, the last one first: with height 3, row 0 of the picture is
                // GL's row 2.
                std::memcpy(out, pixels.data() + static_cast<std::size_t>(height - 1 - y) * row, row);
                for (std::size_t x = 3; x < row; x += 4) {
                    out[x] = 255;
                }
            }
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    return image;
}

}  // namespace qor_app
