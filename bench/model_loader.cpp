// Models loaded per second and cameo pictures rendered per second for a
// generated 20,000-triangle model, beside a plain copy of the model file's
// bytes as the baseline of the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/model/cameo_renderer.h"
#include "core/model/model_loader.h"
#include "fixtures/memory_model_files.h"
#include "fixtures/w3d_builder.h"

namespace {

// Built on the first call and kept until the program ends. The benchmarks below call it before
// their timed loops, so generating the triangles is never counted.
const qor_test::MemoryModelFiles& gridFiles() {
    static const qor_test::MemoryModelFiles files = [] {
        qor_test::MemoryModelFiles out;
        for (qor_test::FixtureFile& file : qor_test::w3dGridFiles(20000)) {
            out.add(file.path, std::move(file.bytes));
        }
        return out;
    }();
    return files;
}

// Its byte count per iteration equals the one loadModel reports, which makes the two
// bytes-per-second figures directly comparable.
void copyModelFile(benchmark::State& state) {
    std::string bytes;
    gridFiles().read("art/w3d/grid.w3d", bytes);
    std::vector<char> target(bytes.size());
    for (auto _ : state) {
        std::memcpy(target.data(), bytes.data(), bytes.size());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(copyModelFile);

// The loader is built once and reused by every iteration, so the timing covers load() and the
// release of the model at the end of each pass. The bytes are read here only for their size.
void loadModel(benchmark::State& state) {
    qor_model::ModelLoader loader(gridFiles());
    std::string bytes;
    gridFiles().read("art/w3d/grid.w3d", bytes);
    for (auto _ : state) {
        qor_model::LoadedModel model = loader.load("grid", {}, false);
        // Marks the result as used, so the compiler cannot treat the load as dead work.
        benchmark::DoNotOptimize(model.parts.data());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(loadModel);

// One renderer serves the same request on every iteration. Only items are reported, since a
// picture has no file size to compare with the copy.
void renderCameo(benchmark::State& state) {
    qor_model::CameoRenderer renderer(gridFiles());
    qor_model::CameoRequest request;
    request.models = {{"grid"}};
    for (auto _ : state) {
        qor_model::CameoPicture picture = renderer.render(request);
        benchmark::DoNotOptimize(picture.image.pixels.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(renderCameo);

}  // namespace

BENCHMARK_MAIN();
