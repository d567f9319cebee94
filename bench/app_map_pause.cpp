// The longest stall of the main thread while a map opens and its models load
// in the editor's window on a real display (the map list, the map screen and
// the map view, on the core): a 10 ms heartbeat from the open until the map
// is ready, its models are loaded and drawn, and the frames after it are out.
// Its baseline, in the same run: the same heartbeat in the same window left
// idle for as long, which is what the timer and the machine alone give.
// The first open of the run also builds what the renderer's first frame needs
// (first_open_ms); later_opens_ms is the longest of the opens after it.
//
//
// Beside it, the preview's pause: the Objects screen shows one template with
// a model after another (each gets a new preview panel, with a GL context of
// its own), timed from the choice until the model is loaded and drawn whole
// and the frames after it are out; first_preview_ms is the first of the run,
// later_previews_ms the longest of the others. Same idle baseline.
//
// Opens the maps of the scenario game (`ctest -R scenario_game` writes it):
//   QOR_SCENARIO_GAME=build/tests/main/scenario-game build/bench/bench_app_map_pause
// Needs DISPLAY (Xvfb will do); skips without one or without the game.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/editor_window.h"
#include "bench/event_loop.h"
#include "bench/offscreen.h"
#include "core/editor_core_c.h"
#include "fixtures/temp_dir.h"
#include "main/checks/heartbeat.h"
#include "main/mapscreen/map_browser.h"
#include "main/mapscreen/map_screen.h"
#include "main/mapview/map_renderer.h"
#include "main/mapview/map_view.h"
#include "main/objects/object_browser.h"
#include "main/objects/preview_view.h"
#include "main/shell/core_queue.h"
#include "main/shell/editor_model.h"
#include "main/shell/store/store_reader.h"
#include "main/shell/synthetic_input.h"

namespace {

// The maps opened in turn, so each open is of another map than the last.
const std::vector<std::string> kMaps = {"ScenarioMain", "MD_GLA04_INTRO_NEXT"};
constexpr int kAfterMs = 500;
constexpr int kTimeoutMs = 120000;

using qor_bench::runFor;

bool runUntil(const std::function<bool()>& condition) { return qor_bench::runUntil(condition, kTimeoutMs, 5); }

// The window as a user has it, on a core with the scenario game open.
struct EditorWindow {
    explicit EditorWindow(const std::filesystem::path& game) {
        const std::string store = (dir / "editor.sqlite").string();
        if (qor_editor_initialize(store.c_str()) != 1) {
            error = "the editor core did not start";
            return;
        }
        if (!qor_bench::attachEditorWindow(model, poll, browser, view)) {
            error = "the window did not come up";
            return;
        }
        model.openGame((game / "ZeroHour").string());
        if (!runUntil([this] { return model.status().state == "ready" && !model.maps().empty(); })) {
            error = "the game did not open";
        }
    }

    std::string pathOf(const std::string& name) const {
        for (const qor_app::MapListItem& item : model.maps()) {
            if (item.name == name) {
                return item.path;
            }
        }
        return {};
    }

    // Open until the map is ready, its models are loaded and on the GPU, and
    // a frame was drawn (the frames that follow run in the time after).
    bool open(const std::string& name) {
        const std::string path = pathOf(name);
        if (path.empty()) {
            return false;
        }
        const int frames = view->renderer() ? view->renderer()->encodedFrames() : 0;
        model.openMap(path);
        return runUntil([&] {
            qor_app::MapRenderer* renderer = view->renderer();
            return model.mapState() == "ready" && model.mapScene().name == name &&
                   model.mapModelsLoaded() >= model.mapModelCount() && renderer &&
                   renderer->shownSceneKey() == model.mapScene().key &&
                   renderer->loadedModelCount() >= model.mapModels().size() &&
                   renderer->encodedFrames() > frames;
        });
    }

    qor_test::TempDir dir;
    qor_app::EditorModel model;
    QTimer poll;
    std::unique_ptr<qor_app::MapBrowser> browser;
    qor_app::MapView* view = nullptr;
    std::string error;
};

// The scenario game's folder, or none with the reason given to `state`.
const char* scenarioGame(benchmark::State& state) {
    const char* game = std::getenv("QOR_SCENARIO_GAME");
    if (std::getenv("DISPLAY") == nullptr || QGuiApplication::platformName() != QStringLiteral("xcb")) {
        state.SkipWithError("needs a display (DISPLAY, xcb)");
        return nullptr;
    }
    if (game == nullptr || !std::filesystem::is_directory(std::filesystem::path(game) / "ZeroHour")) {
        state.SkipWithError("needs QOR_SCENARIO_GAME, the scenario game's folder");
        return nullptr;
    }
    return game;
}

// One core per process: both benchmarks share the window, which goes
// before the application does.
std::unique_ptr<EditorWindow> shared;

EditorWindow* editorWindow(benchmark::State& state) {
    const char* game = scenarioGame(state);
    if (!game) {
        return nullptr;
    }
    if (!shared) {
        shared = std::make_unique<EditorWindow>(game);
    }
    if (!shared->error.empty()) {
        state.SkipWithError(shared->error.c_str());
        return nullptr;
    }
    return shared.get();
}

// The longest pauses of a run's turns, beside the idle window's.
struct Pauses {
    double first = 0;
    double later = 0;
    double longest = 0;
    double idleLongest = 0;

    // One turn's pause, then the window left idle as long as the turn took.
    void add(benchmark::State& state, std::size_t turn, double pause, int ms) {
        if (turn == 0) {
            first = pause;
        } else {
            later = std::max(later, pause);
        }
        longest = std::max(longest, pause);
        qor_app::checks::Heartbeat idle;
        runFor(ms);
        idleLongest = std::max(idleLongest, idle.stop());
        state.SetIterationTime(pause);
    }

    void report(benchmark::State& state, const char* firstName, const char* laterName) const {
        state.counters[firstName] = first * 1e3;
        state.counters[laterName] = later * 1e3;
        state.counters["longest_ms"] = longest * 1e3;
        state.counters["idle_longest_ms"] = idleLongest * 1e3;
        state.counters["ratio"] = idleLongest > 0 ? longest / idleLongest : 0;
    }
};

void mapOpenLongestPause(benchmark::State& state) {
    EditorWindow* opened = editorWindow(state);
    if (!opened) {
        return;
    }
    EditorWindow& window = *opened;
    runFor(kAfterMs);
    Pauses pauses;
    std::size_t turn = 0;
    for (auto _ : state) {
        QElapsedTimer took;
        took.start();
        qor_app::checks::Heartbeat meter;
        const bool opened = window.open(kMaps[turn % kMaps.size()]);
        runFor(kAfterMs);
        const double pause = meter.stop();
        const int ms = static_cast<int>(took.elapsed());
        if (!opened) {
            qor_app::MapRenderer* renderer = window.view->renderer();
            const std::string why =
                "a map did not open: " + window.model.mapState() + " " + window.model.mapScene().name +
                " models " + std::to_string(window.model.mapModelsLoaded()) + " of " +
                std::to_string(window.model.mapModelCount()) + ", shown " +
                (renderer ? renderer->shownSceneKey() : "no renderer") + " " + window.model.mapMessage();
            state.SkipWithError(why.c_str());
            return;
        }
        pauses.add(state, turn, pause, ms);
        ++turn;
    }
    pauses.report(state, "first_open_ms", "later_opens_ms");
}
BENCHMARK(mapOpenLongestPause)->UseManualTime()->Iterations(4)->Unit(benchmark::kMillisecond);

// Templates of the scenario game with models, shown in turn.
const std::vector<std::string> kTemplates = {"AmericaJetSpectreGunship", "SpectreGunshipGattlingCannon"};

void previewLongestPause(benchmark::State& state) {
    EditorWindow* opened = editorWindow(state);
    if (!opened) {
        return;
    }
    EditorWindow& window = *opened;
    qor_app::ObjectBrowser objects(window.model);
    objects.resize(1280, 800);
    if (!qor_app::synthetic::activate(&objects)) {
        state.SkipWithError("the Objects window did not come up");
        return;
    }
    runFor(kAfterMs);
    auto shown = [&](const std::string& name) {
        const qor_app::ObjectItem* item = nullptr;
        for (const qor_app::ObjectItem& candidate : window.model.objects()) {
            if (candidate.name == name) {
                item = &candidate;
            }
        }
        if (!item || window.model.modelState() != "ready" || window.model.preview().name != item->model) {
            return false;
        }
        for (qor_app::PreviewView* view : objects.findChildren<qor_app::PreviewView*>()) {
            if (view->isVisible() && view->modelDrawn()) {
                return true;
            }
        }
        return false;
    };
    Pauses pauses;
    std::size_t turn = 0;
    for (auto _ : state) {
        const std::string& name = kTemplates[turn % kTemplates.size()];
        QElapsedTimer took;
        took.start();
        qor_app::checks::Heartbeat meter;
        objects.select(name);
        const bool drawn = runUntil([&] { return shown(name); });
        runFor(kAfterMs);
        const double pause = meter.stop();
        const int ms = static_cast<int>(took.elapsed());
        if (!drawn) {
            const std::string why = "the preview of " + name +
                                    " was not drawn: " + window.model.modelState() + " " +
                                    window.model.modelMessage();
            state.SkipWithError(why.c_str());
            return;
        }
        pauses.add(state, turn, pause, ms);
        ++turn;
    }
    pauses.report(state, "first_preview_ms", "later_previews_ms");
}
BENCHMARK(previewLongestPause)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qor_bench::drawOffscreenWithoutADisplay();
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    shared.reset();
    return 0;
}
