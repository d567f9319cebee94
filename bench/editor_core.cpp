// Commands per second through the C interface: a command answered at once
// (a play setting: parse, one row write) and one that queues a job (game.open:
// a status write at intake, the job's run in the next update).
#include <benchmark/benchmark.h>

#include <string>

#include "core/editor_core_c.h"
#include "fixtures/temp_dir.h"

namespace {

class CoreFixture {
public:
    CoreFixture() { qor_editor_initialize((dir_ / "bench.sqlite").c_str()); }
    ~CoreFixture() { qor_editor_shutdown(); }

private:
    qor_test::TempDir dir_;
};

void refusedCommand(benchmark::State& state) {
    CoreFixture core;
    for (auto _ : state) {
        benchmark::DoNotOptimize(qor_editor_send("map.open"));
        qor_editor_update();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(refusedCommand);

void immediateCommand(benchmark::State& state) {
    CoreFixture core;
    for (auto _ : state) {
        benchmark::DoNotOptimize(qor_editor_send("play.ai\t3"));
        qor_editor_update();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(immediateCommand);

void queuedCommand(benchmark::State& state) {
    CoreFixture core;
    for (auto _ : state) {
        benchmark::DoNotOptimize(qor_editor_send("game.open\t/nowhere"));
        qor_editor_update();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(queuedCommand);

}  // namespace

BENCHMARK_MAIN();
