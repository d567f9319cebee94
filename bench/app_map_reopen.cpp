// A 1000 x 1000 map (940 x 940 cells and the border of 30, made by
// "map.new") in the editor's window: opened after a small map and reopened
// over itself, each timed from the open until the map is ready in the model,
// on the GPU and drawn; the process's peak resident size and
// the main thread's longest stall meanwhile; and what the process still
// holds once the small map replaced the big one, beside what it held with
// the small map before. The baseline, in the same run and process: the same
// opens on the core alone, before the window exists (until no job is
// pending; peak resident size).
//
// Needs DISPLAY (Xvfb will do) for the window's GL context; skips without:
//   scripts/private-session --display build/bench/bench_app_map_reopen
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "bench/editor_window.h"
#include "bench/event_loop.h"
#include "bench/offscreen.h"
#include "bench/process_memory.h"
#include "core/editor_core_c.h"
#include "fixtures/game_folder_builder.h"
#include "fixtures/ini_builder.h"
#include "fixtures/temp_dir.h"
#include "fixtures/texture_builder.h"
#include "main/checks/heartbeat.h"
#include "main/mapscreen/map_browser.h"
#include "main/mapscreen/map_screen.h"
#include "main/mapview/map_renderer.h"
#include "main/mapview/map_view.h"
#include "main/shell/core_queue.h"
#include "main/shell/editor_model.h"
#include "main/shell/store/store_reader.h"
#include "main/shell/synthetic_input.h"

namespace {

constexpr int kTimeoutMs = 120000;
constexpr int kSettleMs = 500;

using qor_bench::resetPeak;
using qor_bench::runFor;
using qor_bench::statusMb;

bool runUntil(const std::function<bool()>& condition) { return qor_bench::runUntil(condition, kTimeoutMs, 2); }

// The core alone, on the thread that calls it: until no job is pending.
void run(const std::string& line) {
    qor_editor_send(line.c_str());
    while (qor_editor_pending_work() > 0) {
        qor_editor_update();
    }
}

double msSince(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

struct Maps {
    std::string big;
    std::string small;
};

// A game with one terrain texture, and the two maps made and saved by the
// core into the user Maps folder.
Maps makeMaps(const qor_test::TempDir& dir) {
    qor_test::GameFolderBuilder game(dir / "Game");
    qor_test::IniWriter ini;
    ini.object({.name = "BenchTank", .model = "TANK"});
    game.loose("Data/INI/Object/Bench.ini", ini.text());
    game.loose("Data/INI/Terrain.ini",
               "Terrain GrassLight\n  Texture = GrassLight.tga\n  Class = GRASS\nEnd\n");
    game.loose("Art/Terrain/GrassLight.tga", qor_test::tgaFile(qor_test::makeImage(256, 256, {0x406020ff})));
    std::filesystem::create_directories(dir / "UserMaps");
    run("game.open\t" + (dir / "Game").string());
    run("maps.user\t" + (dir / "UserMaps").string());
    run("map.new\tBig\t940\t940\t30\t10\tGrassLight\t2\treplace");
    run("map.new\tSmall\t100\t100\t30\t10\tGrassLight\t2\treplace");
    return {(dir / "UserMaps" / "Big" / "Big.qormap").string(),
            (dir / "UserMaps" / "Small" / "Small.qormap").string()};
}

// The window as a user has it (map list, map screen, map view), on the core
// the C interface holds.
struct EditorWindow {
    explicit EditorWindow(const std::filesystem::path& game) {
        if (!qor_bench::attachEditorWindow(model, poll, browser, view)) {
            error = "the window did not come up";
            return;
        }
        model.openGame(game.string());
        if (!runUntil([this] { return model.status().state == "ready"; })) {
            error = "the game did not open";
        }
    }

    // The map ready in the model with the given name.
    bool ready(const std::string& name) const {
        return model.mapState() == "ready" && model.mapScene().name == name;
    }
    // ... and on the GPU.
    bool shown(const std::string& name) const {
        qor_app::MapRenderer* renderer = view->renderer();
        return ready(name) && renderer && renderer->shownSceneKey() == model.mapScene().key;
    }
    int frames() const { return view->renderer() ? view->renderer()->encodedFrames() : 0; }

    qor_app::EditorModel model;
    QTimer poll;
    std::unique_ptr<qor_app::MapBrowser> browser;
    qor_app::MapView* view = nullptr;
    std::string error;
};

// One open in the window: until the map is ready in the model, until it is
// on the GPU, and until a frame of it is drawn (on software GL a frame of
// the whole big map is itself 0.25-0.4 s); the peak resident size from the
// open until the frames after it are out.
struct Open {
    double readyMs = 0;
    double shownMs = 0;
    double drawnMs = 0;
    double peakMb = 0;
    double pauseMs = 0;

    void add(const Open& o) {
        readyMs = std::max(readyMs, o.readyMs);
        shownMs = std::max(shownMs, o.shownMs);
        drawnMs = std::max(drawnMs, o.drawnMs);
        peakMb = std::max(peakMb, o.peakMb);
        pauseMs = std::max(pauseMs, o.pauseMs);
    }
};

std::optional<Open> openInWindow(EditorWindow& window, const std::string& path, const std::string& name) {
    resetPeak();
    qor_app::checks::Heartbeat meter;
    QElapsedTimer took;
    took.start();
    window.model.openMap(path);
    Open open;
    int framesWhenShown = 0;
    auto seeShown = [&] {
        if (open.shownMs == 0 && window.shown(name)) {
            open.shownMs = msSince(took);
            framesWhenShown = window.frames();
        }
    };
    // A merge and the frame it asks for can come in one run of the event
    // loop: the frame's start is where the map is first seen on the GPU.
    const QMetaObject::Connection starting =
        QObject::connect(window.view, &qor_app::MapView::frameStarting, seeShown);
    const bool drawn = runUntil([&] {
        if (open.readyMs == 0 && window.ready(name)) {
            open.readyMs = msSince(took);
        }
        seeShown();
        return open.shownMs > 0 && window.frames() > framesWhenShown;
    });
    QObject::disconnect(starting);
    if (!drawn) {
        return std::nullopt;
    }
    open.drawnMs = msSince(took);
    runFor(kSettleMs);
    open.pauseMs = meter.stop() * 1e3;
    open.peakMb = statusMb("VmHWM");
    return open;
}

// The core alone: the time until no job is pending and the peak resident size.
Open openOnCore(const std::string& path) {
    resetPeak();
    QElapsedTimer took;
    took.start();
    run("map.open\t" + path);
    Open open;
    open.readyMs = open.shownMs = open.drawnMs = msSince(took);
    open.peakMb = statusMb("VmHWM");
    return open;
}

void report(benchmark::State& state, const std::string& name, const Open& app, const Open& core) {
    state.counters[name + "_ready_ms"] = app.readyMs;
    state.counters[name + "_shown_ms"] = app.shownMs;
    state.counters[name + "_drawn_ms"] = app.drawnMs;
    state.counters[name + "_core_ms"] = core.drawnMs;
    state.counters[name + "_shown_vs_core"] = app.shownMs / core.drawnMs;
    state.counters[name + "_peak_mb"] = app.peakMb;
    state.counters[name + "_core_peak_mb"] = core.peakMb;
    state.counters[name + "_pause_ms"] = app.pauseMs;
}

// Each iteration: the big map after the small one ("open": the core builds
// and writes its chunks), the big map again over itself ("reopen": the core
// keeps the chunk rows it holds), then the small map, after which the
// process's resident size is compared with what it was with the small map
// before the big one.
void reopen1000(benchmark::State& state) {
    if (std::getenv("DISPLAY") == nullptr || QGuiApplication::platformName() != QStringLiteral("xcb")) {
        state.SkipWithError("needs a display (DISPLAY, xcb)");
        return;
    }
    qor_test::TempDir dir;
    if (qor_editor_initialize((dir / "editor.sqlite").string().c_str()) != 1) {
        state.SkipWithError("the editor core did not start");
        return;
    }
    const Maps maps = makeMaps(dir);

    Open coreOpen;
    Open coreReopen;
    for (int i = 0; i < 2; ++i) {
        run("map.open\t" + maps.small);
        coreOpen.add(openOnCore(maps.big));
        coreReopen.add(openOnCore(maps.big));
    }
    run("map.open\t" + maps.small);

    EditorWindow window(dir / "Game");
    if (!window.error.empty()) {
        state.SkipWithError(window.error.c_str());
        return;
    }
    if (!openInWindow(window, maps.small, "Small")) {
        state.SkipWithError("the small map was not drawn");
        return;
    }
    const double smallMb = statusMb("VmRSS");

    Open open;
    Open reopen;
    double held = 0;
    for (auto _ : state) {
        const std::optional<Open> first = openInWindow(window, maps.big, "Big");
        const std::optional<Open> again = first ? openInWindow(window, maps.big, "Big") : std::nullopt;
        if (!again) {
            state.SkipWithError(
                ("the big map was not drawn: " + window.model.mapState() + " " + window.model.mapMessage())
                    .c_str());
            return;
        }
        state.SetIterationTime(again->drawnMs / 1e3);
        open.add(*first);
        reopen.add(*again);
        if (!openInWindow(window, maps.small, "Small")) {
            state.SkipWithError("the small map was not drawn after the big one");
            return;
        }
        held = std::max(held, statusMb("VmRSS") - smallMb);
    }
    report(state, "open", open, coreOpen);
    report(state, "reopen", reopen, coreReopen);
    state.counters["small_mb"] = smallMb;
    state.counters["held_after_small_mb"] = held;
}
BENCHMARK(reopen1000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qor_bench::drawOffscreenWithoutADisplay();
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
