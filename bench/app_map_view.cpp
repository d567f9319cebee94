// The map renderer on a 1024 x 1024 map with 2,000 placed models, on the
// headless context: one frame while the camera orbits, beside a bare draw of
// the same terrain vertices and model instances with a one-colour program;
// and one height stroke from its command lines to the rebuilt chunks on the
// GPU, beside bare uploads of the same chunk bytes.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/editor_core_c.h"
#include "fixtures/game_folder_builder.h"
#include "fixtures/ini_builder.h"
#include "fixtures/map_builder.h"
#include "fixtures/temp_dir.h"
#include "fixtures/w3d_builder.h"
#include "main/mapview/map_gpu.h"
#include "main/mapview/map_renderer.h"
#include "main/mapview/map_view_state.h"
#include "main/shell/gl_api.h"
#include "main/shell/headless_gl.h"
#include "main/shell/store/store_reader.h"

namespace {

// Both the frame benchmark and the bare one draw at this size into the same target, so their fill
// cost stays comparable.
constexpr int kWidth = 1280;
constexpr int kHeight = 800;

// Sends one tab-separated command line and then updates the core until it reports no pending work.
// Callers read the store straight afterwards, so returning earlier would let them read a state
// from before the command took effect.
void run(const std::string& line) {
    qor_editor_send(line.c_str());
    while (qor_editor_pending_work() > 0) {
        qor_editor_update();
    }
}

// The core with the big map open, the renderer showing it, and a target to draw into.
struct BigMapView {
    // Each step needs the one before it: the core, the fixture game folder, the game and map
    // commands, the store reader, the GL context, then the renderer and target. A failing step
    // returns early and leaves ready false, which every benchmark checks before it touches the
    // renderer or the scene.
    BigMapView() {
        const std::string storePath = (dir / "bench.sqlite").string();
        if (qor_editor_initialize(storePath.c_str()) == 0) {
            error = "the core did not start";
            return;
        }
        qor_test::GameFolderBuilder game(dir / "Game");
        for (const qor_test::FixtureFile& file : qor_test::w3dFixtureFiles()) {
            game.loose(file.path, file.bytes);
        }
        qor_test::IniWriter ini;
        ini.object({.name = "BenchTank", .model = "TANK"});
        game.loose("Data/INI/Object/Bench.ini", ini.text());
        qor_test::MapSpec spec = qor_test::sampleMapSpec();
        spec.terrain = qor_test::makeTerrain(1024, 1024, 16);
        spec.objects.clear();
        // 40 rows of 50 columns make the 2,000 objects. With these steps x runs from 50 to 49 *
        // 200 + 50 = 9850 and y from 50 to 39 * 250 + 50 = 9800. They share one template, so the
        // count of objects grows without the count of models growing.
        for (int row = 0; row < 40; ++row) {
            for (int column = 0; column < 50; ++column) {
                qor_editor::MapObject object;
                object.x = static_cast<float>(column) * 200.0f + 50;
                object.y = static_cast<float>(row) * 250.0f + 50;
                object.templateName = "BenchTank";
                spec.objects.push_back(object);
            }
        }
        const std::string map = dir.write("Maps/Bench/Bench.map", qor_test::buildMap(spec)).string();
        run("game.open\t" + (dir / "Game").string());
        run("map.open\t" + map);
        reader = qor_app::StoreReader::open(qor_editor_db_path());
        if (!reader) {
            error = "no store";
            return;
        }
        scene = reader->mapScene();
        models = reader->mapModels(-1);
        textures = reader->mapModelTextures(0).textures;
        // The context has to exist before the renderer and the target, since both are created
        // against it.
        gl = qor_app::HeadlessGl::create(error);
        if (!gl) {
            return;
        }
        renderer = qor_app::MapRenderer::create(state, error);
        if (!renderer) {
            return;
        }
        renderer->show(scene);
        renderer->add(models, textures);
        target = qor_app::GlTarget::create(kWidth, kHeight);
        framebuffer = target ? target->framebuffer() : 0;
        ready = target != nullptr;
    }

    // The target and renderer go first, while gl, a member destroyed after this body, still holds
    // the context. The reader is dropped before the core shuts down.
    ~BigMapView() {
        target.reset();
        renderer.reset();
        reader.reset();
        qor_editor_shutdown();
    }

    // Declared first, so it is built before the constructor body writes into it and destroyed
    // after every other member, including whatever still uses files in the folder.
    qor_test::TempDir dir;
    std::string error;
    std::unique_ptr<qor_app::StoreReader> reader;
    qor_app::MapScene scene;
    std::vector<qor_app::MapModelData> models;
    std::map<std::string, qor_app::PreviewTexture> textures;
    std::unique_ptr<qor_app::HeadlessGl> gl;
    qor_app::MapViewState state;
    std::unique_ptr<qor_app::MapRenderer> renderer;
    std::unique_ptr<qor_app::GlTarget> target;
    GLuint framebuffer = 0;
    bool ready = false;
};

// Built on the first call and shared by all four benchmarks, so the costly set-up happens once and
// outside the timed loops. The sharing also carries changes over: camera yaw and edited terrain
// stay as the previous benchmark left them.
BigMapView& bigMap() {
    static BigMapView view;
    return view;
}

void orbitFrame(benchmark::State& state) {
    BigMapView& view = bigMap();
    if (!view.ready) {
        state.SkipWithError(view.error.c_str());
        return;
    }
    const qor_app::ViewSize size{kWidth, kHeight};
    int drawn = 0;
    for (auto _ : state) {
        view.state.yaw += 0.002f;
        // Counts the draws that returned true. Comparing frames_drawn with the iteration count
        // shows whether frames were skipped, which would make the timing look better than it is.
        drawn += view.renderer->draw(view.framebuffer, size, size) ? 1 : 0;
        // GL calls may return before the GPU has done the work; waiting here puts the rendering
        // itself inside the measured time.
        glFinish();
    }
    state.counters["objects"] = static_cast<double>(view.scene.objects.size());
    state.counters["models"] = static_cast<double>(view.renderer->loadedModelCount());
    state.counters["chunks"] = static_cast<double>(view.scene.terrain.size());
    state.counters["frames_drawn"] = drawn;
}
BENCHMARK(orbitFrame)->Unit(benchmark::kMillisecond);

GLuint compile(GLenum kind, const char* text) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return shader;
}

// The same terrain vertices and 2,000 instances of the same model parts,
// drawn with one colour and no uniforms but the matrix: what the frame costs
// without its shading, overlays and state changes.
void bareDraw(benchmark::State& state) {
    BigMapView& view = bigMap();
    if (!view.ready) {
        state.SkipWithError(view.error.c_str());
        return;
    }
    // For terrain, instanced is 0 and the identity matrix replaces t0 to t3, so whatever those
    // attributes hold has no effect. The last line stretches depth from 0..w to GL's -w..w: z = 0
    // gives -w, z = w / 2 gives 0 and z = w gives w.
    const char* vertex = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 3) in vec4 t0;
layout(location = 4) in vec4 t1;
layout(location = 5) in vec4 t2;
layout(location = 6) in vec4 t3;
uniform mat4 viewProjection;
uniform int instanced;
void main() {
    mat4 t = instanced != 0 ? mat4(t0, t1, t2, t3) : mat4(1.0);
    vec4 p = viewProjection * (t * vec4(position, 1.0));
    gl_Position = vec4(p.xy, 2.0 * p.z - p.w, p.w);
})";
    const char* fragment = R"(#version 330 core
out vec4 colour;
void main() { colour = vec4(0.5, 0.6, 0.7, 1.0); })";
    GLuint program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, vertex));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, fragment));
    glLinkProgram(program);
    const GLint matrix = glGetUniformLocation(program, "viewProjection");
    const GLint instanced = glGetUniformLocation(program, "instanced");

    struct Mesh {
        GLuint vertices = 0, indices = 0;
        GLsizei count = 0;
    };
    auto upload = [](const qor_app::Bytes& vertices, const qor_app::Bytes& indices) {
        Mesh mesh;
        glGenBuffers(1, &mesh.vertices);
        glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size()), vertices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &mesh.indices);
        // Index bytes go up through GL_ARRAY_BUFFER because the element array binding belongs to a
        // vertex array object, and this function creates its own further down. A buffer can be
        // filled through one target and bound to another later.
        glBindBuffer(GL_ARRAY_BUFFER, mesh.indices);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size()), indices.data(), GL_STATIC_DRAW);
        // Indices are 32-bit and size() counts bytes, so 24 bytes give 6 indices, or two
        // triangles.
        mesh.count = static_cast<GLsizei>(indices.size() / 4);
        return mesh;
    };
    std::vector<Mesh> terrain;
    for (const qor_app::TerrainChunk& chunk : view.scene.terrain) {
        terrain.push_back(upload(chunk.vertices, chunk.indices));
    }
    // Instance matrices grouped by model id, 16 floats per object, so that one instanced call per
    // model part can draw all objects sharing that model.
    std::map<std::int64_t, std::vector<float>> instances;
    for (const qor_app::MapObjectItem& object : view.scene.objects) {
        const float c = std::cos(object.angle) * object.scale;
        const float s = std::sin(object.angle) * object.scale;
        // Column by column, as GL reads it: a turn about z with uniform scale, then the position
        // in the last four floats. With a quarter turn and scale 2, c is 0 and s is 2, so the
        // first column is (0, 2, 0, 0) and the model's x axis points along map y at double length.
        const float t[16] = {c, s, 0, 0, -s, c, 0, 0, 0, 0, object.scale, 0,
                             object.position[0], object.position[1], object.position[2], 1};
        instances[object.modelId].insert(instances[object.modelId].end(), t, t + 16);
    }
    struct Batch {
        std::vector<Mesh> parts;
        GLuint instances = 0;
        GLsizei count = 0;
    };
    std::vector<Batch> batches;
    for (const qor_app::MapModelData& model : view.models) {
        const auto found = instances.find(model.id);
        // Models that no object uses, or that are not ready, get no batch, so objects of an
        // unready model are missing from this draw.
        if (found == instances.end() || !model.ready) {
            continue;
        }
        Batch batch;
        for (const qor_app::MapModelPart& part : model.parts) {
            batch.parts.push_back(upload(part.vertices, part.indices));
        }
        glGenBuffers(1, &batch.instances);
        glBindBuffer(GL_ARRAY_BUFFER, batch.instances);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(found->second.size() * sizeof(float)),
                     found->second.data(), GL_STATIC_DRAW);
        // The inverse of the packing above: 32,000 floats are 2,000 instances.
        batch.count = static_cast<GLsizei>(found->second.size() / 16);
        batches.push_back(std::move(batch));
    }
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    // The core profile needs a bound vertex array for attribute pointers and indexed draws, and it
    // keeps the enabled attributes and divisors from one iteration to the next.
    glBindVertexArray(vao);
    glBindFramebuffer(GL_FRAMEBUFFER, view.framebuffer);
    glViewport(0, 0, kWidth, kHeight);
    glEnable(GL_DEPTH_TEST);
    glUseProgram(program);
    for (auto _ : state) {
        view.state.yaw += 0.002f;
        const qor_app::Mat4 vp = view.state.viewProjection(static_cast<float>(kWidth) / kHeight);
        glUniformMatrix4fv(matrix, 1, GL_FALSE, &vp.columns[0][0]);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUniform1i(instanced, 0);
        for (const Mesh& mesh : terrain) {
            glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
            glEnableVertexAttribArray(0);
            // Positions are the first three floats of a 56-byte terrain vertex; the stride skips
            // the rest. Model vertices below use 36 bytes instead, and a wrong stride would read
            // other fields as positions.
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 56, nullptr);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
            glDrawElements(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr);
        }
        glUniform1i(instanced, 1);
        for (const Batch& batch : batches) {
            // glVertexAttribPointer remembers the buffer bound at the time of the call. The matrix
            // pointers therefore survive the binding of each part's vertices below and need
            // setting once per batch.
            glBindBuffer(GL_ARRAY_BUFFER, batch.instances);
            for (GLuint i = 0; i < 4; ++i) {
                glEnableVertexAttribArray(3 + i);
                // A mat4 takes four vec4 attributes. Matrices lie 64 bytes apart and column i
                // starts at byte i * 16, so 0, 16, 32 and 48.
                glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, 64, reinterpret_cast<const void*>(i * 16));
                // A divisor of 1 advances the matrix once per instance; with the default 0 it
                // would advance with every vertex.
                glVertexAttribDivisor(3 + i, 1);
            }
            for (const Mesh& part : batch.parts) {
                glBindBuffer(GL_ARRAY_BUFFER, part.vertices);
                // Attribute 0 is not enabled again here; it is still on from the terrain loop.
                glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 36, nullptr);
                glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, part.indices);
                glDrawElementsInstanced(GL_TRIANGLES, part.count, GL_UNSIGNED_INT, nullptr, batch.count);
            }
        }
        glFinish();
    }
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(program);
    state.counters["batches"] = static_cast<double>(batches.size());
}
BENCHMARK(bareDraw)->Unit(benchmark::kMillisecond);

// Applies the chunks a stroke changed to the scene, as the model does.
int applyTerrainChanges(BigMapView& view, std::int64_t& revision) {
    const qor_app::StoreReader::TerrainChanges changes = view.reader->terrainChanges(revision);
    for (const auto& change : changes.chunks) {
        for (std::size_t i = 0; i < view.scene.terrainIds.size(); ++i) {
            if (view.scene.terrainIds[i] == change.id) {
                view.scene.terrain[i] = change.chunk;
                view.scene.terrainRevisions[i] = change.revision;
            }
        }
        revision = std::max(revision, change.revision);
    }
    view.scene.heights = changes.heights;
    view.scene.terrainRevision = revision;
    return static_cast<int>(changes.chunks.size());
}

// Gives -1 for a scene without chunks.
std::int64_t newestChunk(const qor_app::MapScene& scene) {
    std::int64_t newest = -1;
    for (std::int64_t r : scene.terrainRevisions) {
        newest = std::max(newest, r);
    }
    return newest;
}

// How many chunks one stroke rebuilt, for the bare uploads to match.
int strokeChunks = 4;

void heightStrokeToUpload(benchmark::State& state) {
    BigMapView& view = bigMap();
    if (!view.ready) {
        state.SkipWithError(view.error.c_str());
        return;
    }
    run("terrain.tool\traise");
    // Starting from the newest revision already in the scene keeps chunks loaded with the map from
    // counting as stroke changes.
    std::int64_t revision = newestChunk(view.scene);
    int chunks = 0;
    for (auto _ : state) {
        // One stroke is a press, a 30-unit drag along x and a release, and run() waits for the
        // core after each. Nothing here takes the stroke back, so each iteration edits the heights
        // the previous one left.
        run("map.press\t2000.0000\t2000.0000\t\t\t10.0000");
        run("map.drag\t2030.0000\t2000.0000");
        run("map.release\t");
        chunks = applyTerrainChanges(view, revision);
        view.renderer->show(view.scene);
        glFinish();
    }
    state.counters["chunks_rebuilt"] = chunks;
    // At least 1, so a stroke that changed nothing still leaves the bare uploads something to
    // time.
    strokeChunks = std::max(chunks, 1);
}
BENCHMARK(heightStrokeToUpload)->Unit(benchmark::kMillisecond);

// Uploading the bytes of as many chunks as a stroke rebuilds, without the
// core, the store or any checks.
void bareChunkUploads(benchmark::State& state) {
    BigMapView& view = bigMap();
    if (!view.ready) {
        state.SkipWithError(view.error.c_str());
        return;
    }
    // The cap keeps the index below within the scene's terrain. The first chunks stand in for the
    // stroke's own: the number matches, not the place.
    const int count = std::min<int>(strokeChunks, static_cast<int>(view.scene.terrain.size()));
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            const qor_app::TerrainChunk& chunk = view.scene.terrain[static_cast<std::size_t>(i)];
            GLuint buffers[2] = {};
            glGenBuffers(2, buffers);
            glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(chunk.vertices.size()), chunk.vertices.data(),
                         GL_STATIC_DRAW);
            glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(chunk.indices.size()), chunk.indices.data(),
                         GL_STATIC_DRAW);
            // Waits after every chunk, while the stroke benchmark waits once after showing the
            // whole scene.
            glFinish();
            glDeleteBuffers(2, buffers);
        }
    }
    state.counters["chunks"] = count;
}
BENCHMARK(bareChunkUploads)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Label pictures need fonts; no display is needed for them.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt chooses its platform plugin in this constructor, so the variable has to be set before it.
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
