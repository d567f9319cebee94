// Trigger text throughput on a generated ~5 MB trigger set: parse alone,
// parse + canonical write, the write alone, and highlighting, beside a plain
// byte scan of the same text (the floor). "x_scan" is how many byte scans one
// pass costs, both in this thread's CPU time, so a busy machine's waits for a
// core count in neither.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <variant>

#include "core/qsl/canonical_writer.h"
#include "core/qsl/catalogue.h"
#include "core/qsl/highlighter.h"
#include "core/qsl/parser.h"

namespace {

// Appends whole triggers until the text reaches targetBytes, so the result overshoots by less than
// one trigger. The same target gives the same text. Its layout has to match what the printer
// emits, because BM_ParseAndWrite compares the two lengths; a changed space or line break here can
// make that benchmark skip.
std::string generatedSet(std::size_t targetBytes) {
    std::string text = "qsl 1\n\ncategory \"Economy\"\ncategory \"Combat \\\"east\\\"\"\n\n";
    for (int i = 0; i < 40; ++i) {
        // Gives both signs: count0 is -100, count14 is -2, count15 is 5 and count39 is 173.
        text += "variable integer count" + std::to_string(i) + " = " + std::to_string(i * 7 - 100) + "\n";
    }
    text += "\ninitial DepositAmount[object_type(\"SupplyDock\")] = 2000\n";
    for (int i = 0; text.size() < targetBytes; ++i) {
        const std::string n = std::to_string(i);
        // The dash takes three UTF-8 bytes and the accented letter two, so each comment line holds
        // more bytes than characters.
        text += "\n// trigger number " + n + " \xE2\x80\x94 caf\xC3\xA9\n";
        // Triggers 0, 3, 6 and so on are disabled.
        text +=
            "trigger \"Trigger " + n + "\" category \"Economy\"" + (i % 3 == 0 ? " disabled" : "") + " {\n";
        // The argument runs from 1 to 60: trigger 59 gets 60 and trigger 60 starts again at 1.
        text += "  events {\n    object.did_die()\n    time.every(" + std::to_string(i % 60 + 1) + ")\n  }\n";
        // The remainder keeps the name within the 40 variables declared above: trigger 43 uses
        // count3.
        text += "  conditions {\n    count" + std::to_string(i % 40) + " < " + n +
                " and not event.kill_scored() or area.contains(area(\"Zone " + n + "\"), event.object())\n";
        text += "    object.is_kind_of(event.object(), kind_of(\"STRUCTURE\"))\n  }\n";
        text += "  actions {\n    set count" + std::to_string(i % 40) + " = count" + std::to_string(i % 40) +
                " &+ (1 + " + n + " * 2) % 7\n";
        text += "    if min(" + n + ", -5) >= clamp(count1, 0, 100) {\n";
        text += "      message.all(label(\"MAP:Msg" + n + "\"))\n    } else {\n      // nothing\n";
        text += "      oil.set_income(object_type(\"\"), " + std::to_string(i % 1000) + ")\n    }\n";
        text += "    radar.create_event(event.object(), radar_event_type(\"INFORMATION\"))\n  }\n}\n";
    }
    return text;
}

// The target is 5 * 1,048,576 = 5,242,880 bytes. The text is built once and shared, so every
// benchmark works on identical input.
const std::string& benchText() {
    static const std::string text = generatedSet(5u << 20);
    return text;
}

double cpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The cast keeps bytes above 127 positive where plain char is signed. Returning both totals
// together keeps both accumulations needed.
uint64_t byteScan(const std::string& text) {
    uint64_t lines = 0;
    uint64_t sum = 0;
    for (char c : text) {
        sum += static_cast<unsigned char>(c);
        lines += c == '\n' ? 1 : 0;
    }
    return sum + lines;
}

// Takes the fastest of 20 scans, which drops passes slowed by cold caches or interruptions. The
// value is kept, so all benchmarks of a run divide by the same scan time.
double secondsPerScan() {
    static const double seconds = [] {
        const std::string& text = benchText();
        double best = 1e9;
        for (int i = 0; i < 20; ++i) {
            const double start = cpuSeconds();
            benchmark::DoNotOptimize(byteScan(text));
            const double took = cpuSeconds() - start;
            best = took < best ? took : best;
        }
        return best;
    }();
    return seconds;
}

// Fetches the text and the scan time before the loop, so their first-call cost stays out of the
// measurement. Only the body is between the two clock reads, including the destruction of whatever
// the body creates.
template <class Body>
void timed(benchmark::State& state, Body body) {
    const std::string& text = benchText();
    const double scan = secondsPerScan();
    double total = 0;
    for (auto _ : state) {
        const double start = cpuSeconds();
        body(text);
        total += cpuSeconds() - start;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    // For example, 2 s in total over 10 iterations is 0.2 s per pass; with a scan of 0.01 s that
    // gives 20.
    state.counters["x_scan"] = total / static_cast<double>(state.iterations()) / scan;
    state.counters["text_MB"] = static_cast<double>(text.size()) / (1 << 20);
}

// Divides the average scan by the best one, so its x_scan shows how much ordinary passes vary from
// the floor.
void BM_ByteScan(benchmark::State& state) {
    timed(state, [](const std::string& text) { benchmark::DoNotOptimize(byteScan(text)); });
}

void BM_Parse(benchmark::State& state) {
    const qsl::Parser parser(qsl::builtInFunctionTable());
    timed(state, [&](const std::string& text) {
        auto result = parser.parseTriggerMap(text);
        // Alternative 0 of the result is the parsed tree; any other index means the parse failed.
        if (result.index() != 0) {
            state.SkipWithError("the generated set does not parse");
        }
        benchmark::DoNotOptimize(result);
    });
}

void BM_ParseAndWrite(benchmark::State& state) {
    const qsl::Parser parser(qsl::builtInFunctionTable());
    const qsl::Printer printer(qsl::builtInFunctionTable());
    timed(state, [&](const std::string& text) {
        auto result = parser.parseTriggerMap(text);
        if (result.index() != 0) {
            state.SkipWithError("the generated set does not parse");
            // Leaves only this call of the lambda, but must come before std::get<0>, which throws
            // when the variant holds another alternative.
            return;
        }
        std::string canonical = printer.print(std::get<0>(result).node);
        // Compares lengths only, which costs next to nothing inside the timed body; a difference
        // in content of equal length goes unnoticed.
        if (canonical.size() != text.size()) {
            state.SkipWithError("the generated set is not canonical");
        }
        benchmark::DoNotOptimize(canonical.data());
    });
}

// The canonical write alone, from a tree parsed once outside the timing.
void BM_Write(benchmark::State& state) {
    const qsl::Parser parser(qsl::builtInFunctionTable());
    const qsl::Printer printer(qsl::builtInFunctionTable());
    auto result = parser.parseTriggerMap(benchText());
    if (result.index() != 0) {
        state.SkipWithError("the generated set does not parse");
        return;
    }
    // Refers into result, which therefore has to stay alive until timed() returns.
    const auto& tree = std::get<0>(result).node;
    // The text argument is ignored, yet timed() still uses its size and scan time, so the figures
    // stay comparable with the other benchmarks.
    timed(state, [&](const std::string&) {
        std::string canonical = printer.print(tree);
        benchmark::DoNotOptimize(canonical.data());
    });
}

// Works from the raw text with no parse beforehand, and the highlighter is built once outside the
// timing.
void BM_Highlight(benchmark::State& state) {
    const qsl::Highlighter highlighter(qsl::builtInFunctionTable());
    timed(state, [&](const std::string& text) {
        auto tokens = highlighter.highlight(text);
        benchmark::DoNotOptimize(tokens.data());
    });
}

// The unit affects only how times are printed; x_scan is a ratio of seconds and does not change
// with it.
BENCHMARK(BM_ByteScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseAndWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Highlight)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
