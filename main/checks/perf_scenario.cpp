// The performance scenario: phases of typical use measured by the recorder;
// no checks, only the measurements and a timeout line when a step cannot go on.

#include <QElapsedTimer>
#include <QMainWindow>
#include <QOpenGLWidget>
#include <filesystem>

#include "main/checks/check_scenario.h"
#include "main/checks/check_switches.h"
#include "main/checks/perf_recorder.h"
#include "main/checks/ui_check.h"
#include "main/shell/editor_model.h"

namespace qor_app::checks {

namespace {

struct Request {
    std::string zh, base, map, out;
};

class PerfScenario {
public:
    PerfScenario(Request request, EditorModel& model)
        : request_(std::move(request)), model_(model), run_(request_.out, CheckReport::Form::plain, 50) {}

    Script play();

private:
    // A wait that runs out ends the run: one line and exit status 1.
    Async<bool> waitOrEnd(const std::string& what, double seconds, std::function<bool()> condition);

    Request request_;
    EditorModel& model_;
    Scenario run_;
};

Async<bool> PerfScenario::waitOrEnd(const std::string& what, double seconds, std::function<bool()> condition) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (static_cast<double>(clock.nsecsElapsed()) / 1e9 > seconds) {
            run_.log("timeout: " + what);
            Scenario::abort(1);
            co_return false;
        }
        co_await pause(50);
    }
    co_return true;
}

Script PerfScenario::play() {
    co_await pause(0);
    if (!co_await waitOrEnd("game", 120, [this] { return model_.status().state == "ready"; })) {
        co_return;
    }
    if (!co_await waitOrEnd("the window", 20, [] { return UICheck::mainWindow() != nullptr; })) {
        co_return;
    }
    QMainWindow* window = UICheck::mainWindow();
    UICheck::bringToFront(window);
    model_.openMap(request_.map);
    if (!co_await waitOrEnd("map", 120, [this] {
            return model_.mapState() == "ready" && model_.mapScene().key.rfind(request_.map + "#", 0) == 0;
        })) {
        co_return;
    }
    auto* view = UICheck::find<QOpenGLWidget>(window->centralWidget());
    if (!view) {
        run_.log("no map view");
        Scenario::abort(1);
        co_return;
    }
    PerfRecorder::shared->attach(view);
    PerfRecorder& recorder = *PerfRecorder::shared;
    QElapsedTimer clock;
    recorder.start();
    clock.start();
    co_await Scenario::settle(3);
    run_.log(recorder.stop("idle", static_cast<double>(clock.nsecsElapsed()) / 1e9, recorder.refreshRate()));
    Scenario::abort(0);
}

}  // namespace

void startPerf(const CheckRequest& request, EditorModel& model) {
    if (!PerfRecorder::shared) {
        PerfRecorder::shared = new PerfRecorder(&model);
    }
    const auto& v = request.values;
    auto* scenario = new PerfScenario(Request{v[0], v[1], v[2], v[3]}, model);
    QObject::connect(&model, &EditorModel::mapSceneChanged, PerfRecorder::shared,
                     [] { PerfRecorder::shared->countModelChange(); });
    scenario->play();
}

}  // namespace qor_app::checks
