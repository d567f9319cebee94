// Cost of undo in the map document: one whole-map height change on a
// 1024 x 1024 map (the step, its undo and its redo) and 1,000 object moves
// undone and redone. Each time is also given as a multiple of plain memcpy of
// the bytes the step must hold ("vs_memcpy" 3: three times a bare copy), and
// the step's memory in bytes beside the size of what it covers.
#include "core/document/map_document.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/map_builder.h"

namespace {

using namespace qor_editor;

// Two benchmarks time the editing history of a map document built from generated map bytes. The
// bytes are made once per process and shared, while each benchmark run parses its own document, so
// edits never carry over from one run to the next. Before its loop a run times a bare copy of the
// data involved; inside the loop it makes edits, sizes the steps left in undoSteps, then undoes
// and redoes them. Sizing happens between the timed spans, and clearing the history after each
// iteration keeps the next one comparable.
const std::string& terrainMap() {
    static const std::string bytes = [] {
        qor_test::MapSpec spec = qor_test::sampleMapSpec();
        spec.terrain = qor_test::makeTerrain(1024, 1024, 30, 5);
        return qor_test::buildMap(spec);
    }();
    return bytes;
}

const std::string& objectMap() {
    static const std::string bytes = [] {
        qor_test::MapSpec spec = qor_test::sampleMapSpec();
        const std::vector<MapObject> sample = spec.objects;
        spec.objects.clear();
        for (int i = 0; i < 1000; ++i) {
            // The sample's objects are reused in turn, so the records vary as the sample does and
            // only the positions are set here.
            MapObject object = sample[static_cast<std::size_t>(i) % sample.size()];
            // Rows of 100 objects, 10 units apart: object 234 lands at x 340, y 20.
            object.x = static_cast<float>(i % 100) * 10.0f;
            object.y = static_cast<float>(i / 100) * 10.0f;
            spec.objects.push_back(object);
        }
        return qor_test::buildMap(spec);
    }();
    return bytes;
}

std::unique_ptr<MapDocument> open(const std::string& bytes) {
    MapFile file;
    std::string error;
    // A failed parse gives a null document and drops the error text; both callers test for null
    // and skip the benchmark.
    if (!parseMap(bytes, file, error)) {
        return nullptr;
    }
    return std::make_unique<MapDocument>(std::move(file));
}

template <class T>
std::size_t bytesOf(const std::vector<T>& v) {
    // Capacity, not size, because reserved but unused room is also memory the history holds.
    // Anything the elements themselves own on the heap is not counted.
    return v.capacity() * sizeof(T);
}

// Adds up the step itself, its terrain blocks before and after when it has terrain, and both sides
// of each object change. The result is an estimate of held memory, not of the bytes that differ.
std::size_t stepBytes(const MapDocument::Edit& step) {
    std::size_t total = sizeof step;
    if (step.terrain) {
        for (const auto* blocks : {&step.terrain->before, &step.terrain->after}) {
            for (const TerrainBlock& b : *blocks) {
                total += sizeof b + bytesOf(b.heights) + bytesOf(b.tileIndexes) +
                         bytesOf(b.blendTileIndexes) + bytesOf(b.extraBlendIndexes) +
                         bytesOf(b.cliffInfoIndexes) + bytesOf(b.cellCliffState);
            }
        }
    }
    for (const MapDocument::Change& change : step.changes) {
        total += sizeof change + change.before.encoded.capacity() + change.after.encoded.capacity();
        for (const MapDocument::Object* o : {&change.before, &change.after}) {
            total += o->object.templateName.capacity() + bytesOf(o->object.properties);
        }
    }
    return total;
}

// Best of five plain copies of the given layers, in seconds.
double memcpySeconds(const std::vector<std::pair<const void*, std::size_t>>& layers) {
    std::size_t size = 0;
    for (const auto& layer : layers) {
        size += layer.second;
    }
    // The buffer is allocated and zeroed before the clock starts, so the copies below write to
    // memory already touched and pay for no allocation.
    std::vector<char> out(size);
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        char* at = out.data();
        for (const auto& [data, length] : layers) {
            std::memcpy(at, data, length);
            // The layers are laid end to end: lengths 4 and 6 go to offsets 0 and 4 and fill the
            // 10 bytes exactly.
            at += length;
        }
        benchmark::DoNotOptimize(out.data());
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

template <class T>
std::pair<const void*, std::size_t> layer(const std::vector<T>& v) {
    // Uses size, since only live elements need copying. The pair merely points into the vector,
    // which must stay alive and unresized until the copy has been timed.
    return {v.data(), v.size() * sizeof(T)};
}

// One iteration: raise every sample as one step, undo it, redo it. The copy
// floor is twice the terrain layers (before and after blocks).
void BM_WholeMapHeightStep(benchmark::State& state) {
    auto doc = open(terrainMap());
    if (!doc) {
        state.SkipWithError("map did not parse");
        return;
    }
    const MapTerrain& t = doc->file.terrain;
    const TerrainRectangle whole{0, 0, t.width, t.height};
    const std::vector<std::pair<const void*, std::size_t>> layers = {
        layer(t.heights),           layer(t.tileIndexes),      layer(t.blendTileIndexes),
        layer(t.extraBlendIndexes), layer(t.cliffInfoIndexes), layer(t.cellCliffState)};
    std::size_t layerBytes = 0;
    for (const auto& l : layers) {
        layerBytes += l.second;
    }
    const double floor = 2 * memcpySeconds(layers);
    double stepSeconds = 0;
    double undoSeconds = 0;
    double redoSeconds = 0;
    std::size_t memory = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        doc->changeTerrain(whole, [](MapTerrain& terrain) {
            for (uint8_t& h : terrain.heights) {
                // The sum wraps at 8 bits, so 255 becomes 0 and every sample changes in every
                // iteration. The redo leaves the raise in place, so the next iteration starts one
                // higher.
                h = static_cast<uint8_t>(h + 1);
            }
        });
        auto end = std::chrono::steady_clock::now();
        stepSeconds += std::chrono::duration<double>(end - start).count();
        // Read between the two timed spans, so the walk over the blocks adds to neither. The last
        // iteration's figure is the one reported.
        memory = stepBytes(doc->undoSteps.back());
        start = std::chrono::steady_clock::now();
        doc->undo();
        end = std::chrono::steady_clock::now();
        undoSeconds += std::chrono::duration<double>(end - start).count();
        start = end;
        doc->redo();
        end = std::chrono::steady_clock::now();
        redoSeconds += std::chrono::duration<double>(end - start).count();
        // Keep the history short so iterations measure the same thing.
        doc->undoSteps.clear();
        doc->takeChangedTerrain();
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["step_ms"] = 1000 * stepSeconds / n;
    state.counters["undo_ms"] = 1000 * undoSeconds / n;
    state.counters["redo_ms"] = 1000 * redoSeconds / n;
    // Both sides are in seconds: 6 ms per step over a floor of 2 ms gives 3.
    state.counters["step_vs_memcpy"] = stepSeconds / n / floor;
    state.counters["step_bytes"] = static_cast<double>(memory);
    // layerBytes counts the layers once, so a step holding full before and after copies comes to
    // about 2.
    state.counters["step_vs_layers"] = static_cast<double>(memory) / static_cast<double>(layerBytes);
}

// One iteration: 1,000 moves as 1,000 steps, then 1,000 undos and 1,000 redos.
void BM_ThousandMovesUndoRedo(benchmark::State& state) {
    auto doc = open(objectMap());
    if (!doc) {
        state.SkipWithError("map did not parse");
        return;
    }
    std::vector<std::pair<const void*, std::size_t>> layers;
    for (const MapDocument::Object& record : doc->objects) {
        layers.push_back({record.encoded.data(), record.encoded.size()});
    }
    // Every move copies the record twice (before and after).
    const double floor = 2 * memcpySeconds(layers);
    double moveSeconds = 0;
    double undoRedoSeconds = 0;
    std::size_t memory = 0;
    float shift = 1;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        // Relies on the parsed objects having the ids 1 to 1000, as the result of find is used
        // without a null test.
        for (int64_t id = 1; id <= 1000; ++id) {
            const MapDocument::Object* record = doc->find(id);
            doc->move(id, record->object.x + shift, record->object.y);
        }
        auto end = std::chrono::steady_clock::now();
        moveSeconds += std::chrono::duration<double>(end - start).count();
        memory = 0;
        for (const MapDocument::Edit& step : doc->undoSteps) {
            memory += stepBytes(step);
        }
        start = std::chrono::steady_clock::now();
        // undo() returns false once no step is left, so this unwinds all the moves; the redo loop
        // then applies them again, leaving the objects shifted.
        while (doc->undo()) {
        }
        while (doc->redo()) {
        }
        end = std::chrono::steady_clock::now();
        undoRedoSeconds += std::chrono::duration<double>(end - start).count();
        doc->undoSteps.clear();
        // The direction alternates so positions don't drift: an object at x 340 goes to 341 in one
        // iteration and back to 340 in the next.
        shift = -shift;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["moves_ms"] = 1000 * moveSeconds / n;
    state.counters["undo_redo_ms"] = 1000 * undoRedoSeconds / n;
    state.counters["moves_vs_memcpy"] = moveSeconds / n / floor;
    state.counters["history_bytes"] = static_cast<double>(memory);
}

BENCHMARK(BM_WholeMapHeightStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThousandMovesUndoRedo)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
