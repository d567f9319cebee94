// Parse and save throughput of a generated 1024 x 1024 map, beside plain zlib
// inflate of the same stored bytes (the floor every zlib map pays). Figures
// are bytes of the decompressed map per second.
#include "core/mapfile/map_file.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "core/gamedata/compressed_data.h"
#include "fixtures/map_builder.h"

namespace {

using namespace qor_editor;

// Five benchmarks work on one generated map, kept both as plain bytes and in its zlib form and
// built on first use. They time bare inflation, parsing from either form, and saving with and
// without a terrain edit. Each does its setup and makes sure the inflate floor has been measured
// before starting its own clock, then hands that start time to report(). Since report() counts the
// plain size for all of them, their throughputs can be compared directly.
struct BenchMap {
    std::string plain;
    std::string stored;
};

const BenchMap& benchMap() {
    static const BenchMap map = [] {
        qor_test::MapSpec spec = qor_test::sampleMapSpec();
        spec.terrain = qor_test::makeTerrain(1024, 1024, 30, 11);
        const std::vector<MapObject> sample = spec.objects;
        spec.objects.clear();
        for (int i = 0; i < 4000; ++i) {
            MapObject object = sample[static_cast<std::size_t>(i) % sample.size()];
            // Rows of 1,000 objects, 10 units apart: object 2345 lands at x 3450, y 20.
            object.x = static_cast<float>(i % 1000) * 10.0f;
            object.y = static_cast<float>(i / 1000) * 10.0f;
            spec.objects.push_back(object);
        }
        BenchMap out;
        out.plain = qor_test::buildMap(spec);
        out.stored = qor_test::storeMap(out.plain, qor_test::MapStorage::zlib);
        return out;
    }();
    return map;
}

// Seconds one plain inflate of the stored map takes (best of five), measured
// once so that every benchmark can report its speed as a multiple of it.
double inflateSeconds() {
    // A static, so the five inflates run on the first call only. Benchmarks call this before
    // reading their clock, or the first one would count those inflates as its own time.
    static const double seconds = [] {
        const BenchMap& map = benchMap();
        std::string out(map.plain.size(), '\0');
        double best = 1e9;
        for (int i = 0; i < 5; ++i) {
            const auto start = std::chrono::steady_clock::now();
            // uncompress takes the buffer's room in length and overwrites it with the size
            // produced, so it is set again before each call.
            uLongf length = static_cast<uLongf>(out.size());
            // The zlib stream begins 8 bytes into the stored map, so the pointer and the length
            // both skip them.
            uncompress(reinterpret_cast<Bytef*>(out.data()), &length,
                       reinterpret_cast<const Bytef*>(map.stored.data() + 8),
                       static_cast<uLong>(map.stored.size() - 8));
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            best = std::min(best, took.count());
        }
        return best;
    }();
    return seconds;
}

// Throughput in bytes and as a multiple of plain inflate's ("vs_inflate" 0.5:
// half as fast as inflating the same bytes).
void report(benchmark::State& state, std::chrono::steady_clock::time_point start) {
    // Taken first, so that nothing done in this function adds to the measured span.
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    const BenchMap& map = benchMap();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(map.plain.size()));
    // With an inflate of 0.02 s, 100 iterations in 4 s give 0.02 * 100 / 4 = 0.5.
    state.counters["vs_inflate"] = inflateSeconds() * static_cast<double>(state.iterations()) / took.count();
}

void BM_ZlibInflate(benchmark::State& state) {
    const BenchMap& map = benchMap();
    std::string out(map.plain.size(), '\0');
    (void)inflateSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        uLongf length = static_cast<uLongf>(out.size());
        const int rc = uncompress(reinterpret_cast<Bytef*>(out.data()), &length,
                                  reinterpret_cast<const Bytef*>(map.stored.data() + 8),
                                  static_cast<uLong>(map.stored.size() - 8));
        if (rc != Z_OK) {
            state.SkipWithError("inflate failed");
        }
        benchmark::DoNotOptimize(out.data());
    }
    report(state, start);
}

void BM_ParseZlibMap(benchmark::State& state) {
    const BenchMap& map = benchMap();
    (void)inflateSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // A fresh MapFile per iteration means no parse reuses an earlier one's buffers; its
        // destruction is part of the measured time.
        MapFile file;
        std::string error;
        if (!parseMap(map.stored, file, error)) {
            state.SkipWithError(error.c_str());
        }
        benchmark::DoNotOptimize(file.terrain.heights.data());
    }
    report(state, start);
}

void BM_ParsePlainMap(benchmark::State& state) {
    const BenchMap& map = benchMap();
    (void)inflateSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        MapFile file;
        std::string error;
        if (!parseMap(map.plain, file, error)) {
            state.SkipWithError(error.c_str());
        }
        benchmark::DoNotOptimize(file.terrain.heights.data());
    }
    report(state, start);
}

void BM_SaveUnchanged(benchmark::State& state) {
    const BenchMap& map = benchMap();
    // Built before the clock starts, so only save() is timed. The object is const, so each
    // iteration saves the same state.
    const qor_test::EditedMap edited(map.plain);
    (void)inflateSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::string saved = edited.save();
        benchmark::DoNotOptimize(saved.data());
    }
    report(state, start);
}

void BM_SaveEditedTerrain(benchmark::State& state) {
    const BenchMap& map = benchMap();
    qor_test::EditedMap edited(map.plain);
    edited.terrainEdited = true;
    // Flipping the lowest bit changes the sample whatever its value: 30 becomes 31, and 31 becomes
    // 30. The edit is made once, ahead of the clock, and every iteration saves the map with it.
    edited.file.terrain.heights[0] ^= 1;
    (void)inflateSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::string saved = edited.save();
        benchmark::DoNotOptimize(saved.data());
    }
    report(state, start);
}

BENCHMARK(BM_ZlibInflate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseZlibMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParsePlainMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveUnchanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveEditedTerrain)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
