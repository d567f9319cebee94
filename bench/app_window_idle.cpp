// What the main window costs while the user types or waits, in CPU time of
// the whole process (GL threads included), on a real display:
// - one keystroke that empties or fills the map list's search with 177 maps
//   (the list refilled, the clear button shown or hidden, the window redrawn),
//   beside the same keystroke in a bare window with a search field over a
//   plain filtered list of the same names;
// - one second of the idle window with a map open and the search field's
//   cursor blinking, beside a bare window with one blinking field.
// Each measurement lets animations and frames run out before it stops.
// Needs DISPLAY (Xvfb will do); skips without one.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QListView>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "bench/offscreen.h"
#include "main/mapscreen/map_browser.h"
#include "main/mapscreen/map_screen.h"
#include "main/mapview/map_view.h"
#include "main/shell/editor_model.h"
#include "main/shell/store/store_changes.h"
#include "main/shell/synthetic_input.h"

namespace {

constexpr int kMaps = 177;
constexpr int kSettleMs = 400;
constexpr int kIdleMs = 2000;

double cpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The event loop runs, sleeping when it has nothing to do, for ms milliseconds.
void runFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

std::vector<qor_app::MapListItem> maps() {
    std::vector<qor_app::MapListItem> list;
    for (int i = 0; i < kMaps; ++i) {
        const std::string name = (i % 3 == 0 ? "Tournament " : i % 3 == 1 ? "Alpine " : "Desert ") +
                                 std::to_string(1000 + i);
        list.push_back({i + 1, "/game/Maps/" + name + "/" + name + ".map", name, "Zero Hour"});
    }
    return list;
}

// The editor's window as a user has it: the maps list, the map screen and a
// map open in the map view (an empty scene, so only the window's own cost counts).
struct AppWindow {
    AppWindow() {
        model.setMaps(maps());
        browser = std::make_unique<qor_app::MapBrowser>(model);
        qor_app::MapView* view = qor_app::installMapView(model, browser->mapScreen()->mapViewSlot());
        qor_app::followViewSwitches(view, browser->mapScreen());
        qor_app::StoreChanges batch;
        batch.mapPath = "/game/Maps/Bench/Bench.map";
        batch.map = qor_app::StoreChanges::OpenedMap{};
        batch.map->state = "ready";
        batch.map->scene.key = batch.mapPath + "#1";
        batch.map->scene.name = "Bench";
        model.apply(std::move(batch));
        browser->resize(1280, 800);
        ready = qor_app::synthetic::activate(browser.get());
        search = browser->findChild<QLineEdit*>(QStringLiteral("maps.search"));
        if (search) {
            search->setFocus();
        }
        runFor(1000);
    }

    qor_app::EditorModel model;
    std::unique_ptr<qor_app::MapBrowser> browser;
    QLineEdit* search = nullptr;
    bool ready = false;
};

// A bare window of the same size: one search field over a plain filtered list.
struct BareWindow {
    BareWindow() {
        QStringList names;
        for (const qor_app::MapListItem& map : maps()) {
            names << QString::fromStdString(map.name);
        }
        source.setStringList(names);
        filter.setSourceModel(&source);
        filter.setFilterCaseSensitivity(Qt::CaseInsensitive);
        auto* layout = new QVBoxLayout(&window);
        search = new QLineEdit(&window);
        search->setClearButtonEnabled(true);
        layout->addWidget(search);
        auto* list = new QListView(&window);
        list->setModel(&filter);
        layout->addWidget(list, 1);
        QObject::connect(search, &QLineEdit::textChanged, &filter, &QSortFilterProxyModel::setFilterFixedString);
        window.resize(1280, 800);
        ready = qor_app::synthetic::activate(&window);
        search->setFocus();
        runFor(1000);
    }

    QStringListModel source;
    QSortFilterProxyModel filter;
    QWidget window;
    QLineEdit* search = nullptr;
    bool ready = false;
};

// CPU per keystroke: a letter typed into the empty field, then erased, each
// followed by a settle; minus what the same time costs the idle window.
double toggleCpu(QLineEdit* search) {
    const double idleStart = cpuSeconds();
    runFor(2 * kSettleMs);
    const double idle = cpuSeconds() - idleStart;
    const double start = cpuSeconds();
    qor_app::synthetic::key(search, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    runFor(kSettleMs);
    qor_app::synthetic::key(search, Qt::Key_Backspace, Qt::NoModifier, QString(QChar(0x08)));
    runFor(kSettleMs);
    return std::max(0.0, (cpuSeconds() - start - idle) / 2);
}

double idleCpuPerSecond() {
    const double start = cpuSeconds();
    runFor(kIdleMs);
    return (cpuSeconds() - start) / (kIdleMs / 1000.0);
}

bool haveDisplay(benchmark::State& state) {
    if (std::getenv("DISPLAY") == nullptr || QGuiApplication::platformName() != QStringLiteral("xcb")) {
        state.SkipWithError("needs a display (DISPLAY, xcb)");
        return false;
    }
    return true;
}

// The app window's figure over the iterations, then the bare window's over as
// many, as counters named after the figure: per iteration, and their ratio.
void againstBareWindow(benchmark::State& state, const char* figure, double (*measure)(QLineEdit*)) {
    if (!haveDisplay(state)) {
        return;
    }
    double app = 0;
    double bare = 0;
    {
        AppWindow window;
        if (!window.ready || !window.search) {
            state.SkipWithError("the window did not come up");
            return;
        }
        for (auto _ : state) {
            const double cpu = measure(window.search);
            app += cpu;
            state.SetIterationTime(cpu);
        }
    }
    {
        BareWindow window;
        for (int i = 0; i < state.iterations(); ++i) {
            bare += measure(window.search);
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters[figure] = app / n * 1e3;
    state.counters[std::string("bare_") + figure] = bare / n * 1e3;
    state.counters["ratio"] = bare > 0 ? app / bare : 0;
}

void mapListSearchToggle(benchmark::State& state) { againstBareWindow(state, "cpu_ms", toggleCpu); }
BENCHMARK(mapListSearchToggle)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void idleWindow(benchmark::State& state) {
    againstBareWindow(state, "cpu_ms_per_s", [](QLineEdit*) { return idleCpuPerSecond(); });
}
BENCHMARK(idleWindow)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qor_bench::drawOffscreenWithoutADisplay();
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
