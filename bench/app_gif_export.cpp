// The model preview's exports and frames on the headless context: a 30-frame
// square GIF export (render at twice the size, scale down, one palette per
// frame, encode, write) beside encoding the same 30 pictures with giflib
// alone (its own quantizer and writer into memory), and one live frame of
// the preview beside clearing the same framebuffer.
#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <QImage>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "fixtures/temp_dir.h"
#include "main/mapview/map_gpu.h"
#include "main/objects/gif_export.h"
#include "main/objects/preview_playback.h"
#include "main/objects/preview_renderer.h"
#include "main/shell/gl_api.h"
#include "main/shell/headless_gl.h"

namespace {

using qor_app::Bytes;

// Each timed figure here has a cheaper baseline, and what matters is the ratio of the two. One
// synthetic animated model, built by swayingSheet, feeds the export, the giflib baseline and the
// live frame; the clear baseline needs no model. The three benchmarks that draw directly create a
// headless GL context first and keep it until they return, because renderers and targets depend on
// it. main collects the times in a reporter and looks them up by benchmark name, so renaming a
// benchmark means changing the strings there too.
constexpr int kFrames = 30;

// A skinned sheet of about 8,000 triangles over two bones; bone 1 sways.
qor_app::PreviewModel swayingSheet() {
    // 64 squares per edge need 65 vertices per edge: 4,225 vertices and 64 * 64 * 2 = 8,192
    // triangles.
    constexpr int side = 64;
    std::vector<std::uint8_t> vertices;
    std::vector<std::uint32_t> indices;
    for (int y = 0; y <= side; ++y) {
        for (int x = 0; x <= side; ++x) {
            const float fx = static_cast<float>(x) / side * 2 - 1, fy = static_cast<float>(y) / side * 2 - 1;
            // These eight floats take 32 bytes and the bone index adds 4, so a vertex is 36 bytes
            // with no padding.
            const float record[8] = {fx, fy, 0.2f * std::sin(fx * 3), 0, 0, 1, fx, fy};
            // Each vertex follows one bone without blending. Column 32 still belongs to bone 0, so
            // the squares between columns 32 and 33 join the two bones and stretch as bone 1
            // turns.
            const std::uint32_t bone = x > side / 2 ? 1 : 0;
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(record);
            vertices.insert(vertices.end(), bytes, bytes + sizeof record);
            const auto* b = reinterpret_cast<const std::uint8_t*>(&bone);
            vertices.insert(vertices.end(), b, b + 4);
        }
    }
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // A row holds side + 1 = 65 vertices, so c lies one row beyond a. The first square has
            // a = 0 and c = 65 and gives triangles 0, 1, 66 and 0, 66, 65.
            const std::uint32_t a = y * (side + 1) + x, c = a + side + 1;
            indices.insert(indices.end(), {a, a + 1, c + 1, a, c + 1, c});
        }
    }
    std::vector<std::uint8_t> pose;
    for (int f = 0; f < kFrames; ++f) {
        // One full sine period over the 30 frames, at most 0.6 radians either way. Frame 30 would
        // equal frame 0, so the animation loops without a jump.
        const float turn = 0.6f * std::sin(f * 6.2831853f / kFrames);
        const std::array<float, 16> still{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        // A rotation about the y axis with no translation. The hinge is x = 0, which is where the
        // sheet's middle column and the split between the bones lie.
        const std::array<float, 16> sway{std::cos(turn), 0, std::sin(turn), 0, 0, 1, 0, 0,
                                         -std::sin(turn), 0, std::cos(turn), 0, 0, 0, 0, 1};
        // The pose is stored frame by frame, bone 0 before bone 1, at 64 bytes a matrix: bone b of
        // frame f starts at byte (f * 2 + b) * 64, and the whole takes 3,840 bytes.
        for (const auto* m : {&still, &sway}) {
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(m->data());
            pose.insert(pose.end(), bytes, bytes + 64);
        }
    }
    std::vector<std::uint8_t> texels;
    for (int i = 0; i < 64 * 64; ++i) {
        // The first byte wraps (i = 37 gives 259, stored as 3) while the second climbs from 0 to
        // 255 without wrapping, so all 4,096 texels differ and exceed what one 256-colour palette
        // can hold.
        texels.insert(texels.end(), {static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(i >> 4), 160, 255});
    }
    qor_app::PreviewModel model;
    model.name = "SHEET";
    model.revision = 1;
    model.boneCount = 2;
    model.animation = "SHEET.SWAY";
    model.frameCount = kFrames;
    model.frameRate = 30;
    model.pose = Bytes(std::move(pose));
    // One flag for each bone in each frame, 60 in all and all set, so the count must follow
    // boneCount and frameCount.
    model.visible = Bytes(std::vector<std::uint8_t>(kFrames * 2, 1));
    qor_app::PreviewPart part;
    part.mesh = "SHEET";
    // Must equal the key under which the texture is stored in model.textures below.
    part.texture = "sheet.tga";
    part.skinned = true;
    part.vertices = Bytes(std::move(vertices));
    part.indices = Bytes(indices.data(), indices.size() * 4);
    model.parts = {part};
    model.textures["sheet.tga"] = qor_app::PreviewTexture{64, 64, Bytes(std::move(texels))};
    model.geometryKey = "SHEET#1";
    return model;
}

void BM_GifExport30Frames(benchmark::State& state) {
    const qor_app::PreviewModel model = swayingSheet();
    qor_app::PreviewPlayback playback;
    const auto camera = playback.exportCamera();
    qor_test::TempDir dir;
    // The model and camera are made before the loop; the timed part is the whole export including
    // the file, written to the same path each time.
    for (auto _ : state) {
        auto failure = qor_app::GifExport::write(model, *camera, qor_app::GifFormat::square, dir / "sheet.gif");
        if (failure) {
            state.SkipWithError(failure->description().c_str());
            return;
        }
    }
}
BENCHMARK(BM_GifExport30Frames)->Unit(benchmark::kMillisecond);

// giflib's output callback: UserData is the string given to EGifOpen. Returning anything other
// than size would be taken as a failed write.
int toMemory(GifFileType* gif, const GifByteType* data, int size) {
    auto* out = static_cast<std::string*>(gif->UserData);
    out->append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size));
    return size;
}

// Baseline: the same 30 pictures, already drawn, through giflib only.
void BM_GiflibAlone30Frames(benchmark::State& state) {
    std::string error;
    auto gl = qor_app::HeadlessGl::create(error);
    if (!gl) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<QImage> frames;
    {
        // Drawing happens here, outside the timed loop, and the scope releases the renderer while
        // the GL context still exists.
        const qor_app::PreviewModel model = swayingSheet();
        qor_app::PreviewPlayback playback;
        auto camera = playback.exportCamera();
        auto renderer = qor_app::PreviewRenderer::create(*camera);
        renderer->show(model);
        for (int f = 0; f < kFrames; ++f) {
            frames.push_back(renderer->renderImage(800, 800, f, 2).convertToFormat(QImage::Format_RGB888));
        }
    }
    const int w = 800, h = 800;
    std::vector<GifByteType> r(w * h), g(w * h), b(w * h), indexed(w * h);
    for (auto _ : state) {
        std::string out;
        int code = 0;
        GifFileType* gif = EGifOpen(&out, toMemory, &code);
        // Has to precede EGifPutScreenDesc, which writes the version into the header.
        EGifSetGifVersion(gif, true);
        EGifPutScreenDesc(gif, w, h, 8, 0, nullptr);
        for (const QImage& frame : frames) {
            for (int y = 0; y < h; ++y) {
                const unsigned char* line = frame.constScanLine(y);
                for (int x = 0; x < w; ++x) {
                    // GifQuantizeBuffer takes each colour channel as a separate plane, so the
                    // packed three-byte pixels are split first.
                    r[y * w + x] = line[3 * x];
                    g[y * w + x] = line[3 * x + 1];
                    b[y * w + x] = line[3 * x + 2];
                }
            }
            // Set anew for every frame because the quantizer writes back the number of colours it
            // used.
            int colours = 256;
            GifColorType palette[256];
            GifQuantizeBuffer(w, h, &colours, r.data(), g.data(), b.data(), indexed.data(), palette);
            // The size stays 256 and not the returned count, since GifMakeMapObject accepts only
            // powers of two.
            ColorMapObject* map = GifMakeMapObject(256, palette);
            EGifPutImageDesc(gif, 0, 0, w, h, false, map);
            for (int y = 0; y < h; ++y) {
                EGifPutLine(gif, indexed.data() + y * w, w);
            }
            // giflib keeps its own copy of the palette for the image, so this one must be freed
            // for each frame.
            GifFreeMapObject(map);
        }
        // Closing writes the trailer and frees gif, so out is a complete file only after this
        // call.
        EGifCloseFile(gif, &code);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_GiflibAlone30Frames)->Unit(benchmark::kMillisecond);

// One live frame into an 800 x 600 framebuffer, finished on the GPU; the
// baseline clears the same framebuffer and waits the same way.
void BM_PreviewFrame(benchmark::State& state) {
    std::string error;
    // Declared before the renderer and the target so that it is destroyed after them.
    auto gl = qor_app::HeadlessGl::create(error);
    if (!gl) {
        state.SkipWithError(error.c_str());
        return;
    }
    qor_app::PreviewPlayback playback;
    auto renderer = qor_app::PreviewRenderer::create(playback);
    const qor_app::PreviewModel model = swayingSheet();
    const auto target = qor_app::GlTarget::create(800, 600);
    renderer->show(model, &playback);
    for (auto _ : state) {
        glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer());
        renderer->drawLive(800, 600);
        // Waits for the GPU; without it the loop would time little more than handing over the
        // commands.
        glFinish();
    }
}
BENCHMARK(BM_PreviewFrame)->Unit(benchmark::kMillisecond);

void BM_ClearFrameBaseline(benchmark::State& state) {
    std::string error;
    auto gl = qor_app::HeadlessGl::create(error);
    if (!gl) {
        state.SkipWithError(error.c_str());
        return;
    }
    const auto target = qor_app::GlTarget::create(800, 600);
    for (auto _ : state) {
        glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer());
        glViewport(0, 0, 800, 600);
        glClearColor(0.16f, 0.17f, 0.19f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFinish();
    }
}
BENCHMARK(BM_ClearFrameBaseline)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    qor_bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Prints figure time over baseline time: 900 ms against 600 ms gives 1.50x. If a filter left
    // either benchmark out, or the baseline is zero, it prints nothing. The goal is only text and
    // does not affect the exit code.
    auto ratio = [&](const char* figure, const char* baseline, const char* label, const char* goal) {
        const auto a = reporter.times.find(figure);
        const auto b = reporter.times.find(baseline);
        if (a != reporter.times.end() && b != reporter.times.end() && b->second > 0) {
            std::printf("%s: %.2fx %s (%s)\n", label, a->second / b->second, baseline, goal);
        }
    };
    ratio("BM_GifExport30Frames", "BM_GiflibAlone30Frames", "GIF export", "goal 2x or less");
    ratio("BM_PreviewFrame", "BM_ClearFrameBaseline", "live preview frame", "a frame beside a bare clear");
    return 0;
}
