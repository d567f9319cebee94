// The performance scenario: six phases of typical use (idle, pan, brush,
// paint, map list, object table) driven at 120 steps a second while the
// recorder measures them. It makes no checks: the report is a measurement;
// a missing view or a wait that runs out writes one line and exits with 1.

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QScreen>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <cmath>
#include <filesystem>
#include <set>
#include <sqlite3.h>

#include "core/editor_core_c.h"
#include "main/checks/check_scenario.h"
#include "main/checks/check_switches.h"
#include "main/checks/perf_recorder.h"
#include "main/checks/terrain_cells.h"
#include "main/checks/ui_check.h"
#include "main/mapview/map_renderer.h"
#include "main/mapview/map_view.h"
#include "main/shell/editor_command.h"
#include "main/shell/editor_model.h"
#include "main/shell/synthetic_input.h"

namespace qor_app::checks {

namespace {

// startPerf ties the shared recorder to the model's change signals and starts PerfScenario::play,
// a coroutine that goes through the phases in a fixed order. Each phase runs in measure, which
// puts a stepped loop between the recorder's start and stop and logs the report; stroke and scroll
// build on it and add a line of their own. A wait that fails has already ended the run, so its
// callers only pass the false upwards and return. The middle of the view, the drag point and the
// refresh rate are members because several phases use them.
struct Request {
    std::string zh, base, map, out;
};

// The pause comes on top of the step's own work, so phases run by the clock and their step counts
// vary.
constexpr int kStepMilliseconds = 8;  // 120 steps a second

// The names of the open map's texture classes, read from the store.
std::set<std::string> mapTextureClasses(bool& opened) {
    std::set<std::string> names;
    const char* path = qor_editor_db_path();
    sqlite3* db = nullptr;
    // Read-only, so the query can't change the store. A null path stops at the first test and
    // leaves opened false, which the caller takes as a reason to skip the paint phase, not as an
    // error.
    opened = path && sqlite3_open_v2(path, &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
    if (opened) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT name FROM map_terrain_classes WHERE edge = 0 ORDER BY position", -1,
                               &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                // An SQL NULL comes back as a null pointer, from which no string can be built. The
                // text is copied into the set at once because SQLite's buffer lasts only until the
                // next step.
                if (const unsigned char* name = sqlite3_column_text(statement, 0)) {
                    names.insert(reinterpret_cast<const char*>(name));
                }
            }
        }
        // Does nothing for a null statement, so it also serves a failed prepare. It must come
        // before the close, which refuses while a statement is still open.
        sqlite3_finalize(statement);
    }
    // Outside the if because SQLite can hand back a handle even when opening fails; closing a null
    // one does nothing.
    sqlite3_close(db);
    return names;
}

// The coroutines use this object across their pauses, so it has to outlive the call that started
// them; startPerf makes it on the heap.
class PerfScenario {
public:
    // request_ must stay declared before run_: members are initialised in that order, and run_
    // reads request_.out after the parameter has been moved from.
    PerfScenario(Request request, EditorModel& model, PerfRecorder& recorder)
        : request_(std::move(request)), model_(model), recorder_(recorder),
          run_(request_.out, CheckReport::Form::plain, 50) {}

    Script play();

private:
    // A wait that runs out ends the run: its line and exit status 1.
    Async<bool> waitOrEnd(std::string timeout, double seconds, std::function<bool()> condition);
    Async<bool> measure(std::string name, double seconds, std::function<void(int)> step);
    Async<bool> scroll(std::string name, QAbstractItemView* list);
    Async<bool> stroke(std::string name, std::string texture);
    Async<bool> paintPhase();
    // Serves both outcomes: play passes 0 after the last phase, and the failures pass 1 once their
    // line is logged.
    void end(int status) {
        ended_ = true;
        Scenario::abort(status);
    }
    // Step i on an ellipse around centre_, in view points; speed is in radians a step. At 0.05 a
    // full turn takes about 126 steps. Step 0 already lies rx to the right of the middle, so a
    // drag pressed at centre_ begins with a jump of that length.
    QPoint pathPoint(double rx, double ry, double speed, int i) const {
        return QPoint(static_cast<int>(std::lround(centre_.x() + rx * std::cos(speed * i))),
                      static_cast<int>(std::lround(centre_.y() + ry * std::sin(speed * i))));
    }

    Request request_;
    EditorModel& model_;
    PerfRecorder& recorder_;
    Scenario run_;
    // The widgets belong to Qt and may go away during a pause; these pointers then turn null,
    // which the steps test for.
    QPointer<QMainWindow> window_;
    QPointer<MapView> view_;
    double refresh_ = 60;
    QPoint centre_;
    QPoint dragPoint_;
    // The distinct terrain revisions met during one stroke; a revision seen on several steps
    // counts once.
    std::set<std::int64_t> revisionsSeen_;
    bool ended_ = false;
};

// Tests before it pauses, so a condition that already holds costs no delay. The arguments are
// taken by value so that the coroutine owns them across its pauses.
Async<bool> PerfScenario::waitOrEnd(std::string timeout, double seconds, std::function<bool()> condition) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        // Reached only after a failed test, so a condition that comes true during the last pause
        // still counts as met.
        if (static_cast<double>(clock.nsecsElapsed()) / 1e9 > seconds) {
            run_.log(timeout);
            end(1);
            co_return false;
        }
        co_await pause(50);
    }
    co_return true;
}

// Calls step with 0, 1, 2 and so on until the time is up, with a pause after each call that lets
// the event loop handle what the step caused.
Async<bool> PerfScenario::measure(std::string name, double seconds, std::function<void(int)> step) {
    recorder_.start();
    QElapsedTimer clock;
    clock.start();
    int index = 0;
    while (static_cast<double>(clock.nsecsElapsed()) / 1e9 < seconds) {
        step(index++);
        co_await pause(kStepMilliseconds);
    }
    // The clock is read again because the last step and pause run past the limit; the report gets
    // the time that really passed.
    run_.log(recorder_.stop(name, static_cast<double>(clock.nsecsElapsed()) / 1e9, refresh_));
    co_return true;
}

// The height of everything the list holds, in points, however much of it
// shows: the total below may be negative for a list shorter than its view.
int documentHeight(QAbstractItemView* list) {
    // A table's vertical header already holds the sum of its row heights.
    if (auto* table = qobject_cast<QTableView*>(list)) {
        return table->verticalHeader()->length();
    }
    QAbstractItemModel* rows = list->model();
    if (!rows || rows->rowCount(list->rootIndex()) == 0) {
        return 0;
    }
    const QRect last = list->visualRect(rows->index(rows->rowCount(list->rootIndex()) - 1, 0, list->rootIndex()));
    // visualRect counts from the viewport's top, so the scroll offset is added back; QRect's
    // bottom is the last row of pixels, hence the 1. With bottom 319 and the bar at 700 the height
    // is 319 + 1 + 700 = 1020.
    return last.bottom() + 1 + list->verticalScrollBar()->value();
}

// Twelve points a step down, then back up, as far as the list goes. The
// lists scroll by pixel, so the bar's values are points.
Async<bool> PerfScenario::scroll(std::string name, QAbstractItemView* list) {
    QPointer<QAbstractItemView> view(list);
    QScrollBar* bar = list->verticalScrollBar();
    int start = bar->value();
    int furthest = start;
    // The lambda refers to locals of this coroutine, which stay alive because measure is awaited
    // right here.
    co_await measure(name, 4, [&](int i) {
        // The bar belongs to the list, so this test covers both.
        if (!view) {
            return;
        }
        // Steps 0 to 239 go down and the rest go up, so the list moves at most 240 * 12 = 2880
        // points from its start.
        int y = std::max(0, bar->value() + (i < 240 ? 12 : -12));
        // Worked out afresh on each step, so a list whose height changes while it scrolls keeps a
        // correct end.
        int limit = std::max(0, documentHeight(view) - view->viewport()->height());
        bar->setValue(std::min(limit, y));
        // Read back from the bar, which holds values to its own range: this is what was reached,
        // not what was asked for.
        furthest = std::max(furthest, bar->value());
    });
    run_.log("  scrolled " + formatFixed(furthest - start, 0) + " pt (of " +
             formatFixed(view ? documentHeight(view) - view->viewport()->height() : 0, 0) + ")");
    co_return true;
}

// A held drag along an ellipse around the middle, then its one undo step.
Async<bool> PerfScenario::stroke(std::string name, std::string texture) {
    MapRenderer* renderer = view_ ? view_->renderer() : nullptr;
    // The counts before the press. Earlier phases have already raised them, so the stroke is
    // reported by differences.
    int undo0 = model_.mapEdit().undoCount;
    std::int64_t rev0 = model_.mapScene().terrainRevision;
    int uploads0 = renderer ? renderer->atlasUploads() : 0;
    revisionsSeen_.clear();
    UICheck::bringToFront(view_);
    synthetic::press(view_, centre_);
    dragPoint_ = centre_;
    co_await measure(name, 3, [this](int i) {
        dragPoint_ = pathPoint(120, 80, 0.04, i);
        if (view_) {
            UICheck::move(view_, dragPoint_, Qt::LeftButton);
        }
        // Sampled once a step: several changes between two steps count as one.
        revisionsSeen_.insert(model_.mapScene().terrainRevision);
    });
    // Started just before the release, so the time includes the final work it sets off.
    QElapsedTimer released;
    released.start();
    if (view_) {
        synthetic::release(view_, dragPoint_);
    }
    // An empty texture name marks the brush phase.
    const bool paint = !texture.empty();
    std::string stepTimeout = paint ? "timeout: the paint step" : "timeout: the stroke's step";
    // Equality, so the whole drag has to make exactly one undo step; two would run into the
    // timeout.
    bool stepped = co_await waitOrEnd(stepTimeout, 10, [this, undo0] { return model_.mapEdit().undoCount == undo0 + 1; });
    if (!stepped) {
        co_return false;
    }
    double shownMs = 0;
    if (paint) {
        // The model has the step before the picture does. The time is taken only when the renderer
        // holds the same terrain revision; as the wait polls every 50 ms, it can come out late by
        // about that much.
        if (!co_await waitOrEnd("timeout: the view", 10, [this] {
                return view_ && view_->renderer() &&
                       view_->renderer()->scene().terrainRevision == model_.mapScene().terrainRevision;
            })) {
            co_return false;
        }
        shownMs = static_cast<double>(released.nsecsElapsed()) / 1e6;
    }
    // The revision from before the stroke is no change: 7, 8 and 9 seen with rev0 at 7 make 2.
    std::size_t changes = revisionsSeen_.size() - (revisionsSeen_.count(rev0) ? 1 : 0);
    std::size_t rebuilt = 0;
    for (std::int64_t revision : model_.mapScene().terrainRevisions) {
        rebuilt += revision > rev0 ? 1 : 0;
    }
    // Put together before the undo below, which sets the undo count back.
    std::string tail = std::to_string(rebuilt) + " of " + std::to_string(model_.mapScene().terrain.size()) +
                       " chunks built again, one undo step (" +
                       std::to_string(model_.mapEdit().undoCount - undo0) + "); note: " + model_.mapEditor().note;
    if (paint) {
        int uploads = (view_ && view_->renderer() ? view_->renderer()->atlasUploads() : 0) - uploads0;
        run_.log("  stroke with " + texture + ": the ground changed " + std::to_string(changes) +
                 " times while dragging, the terrain texture uploaded " + std::to_string(uploads) +
                 " times, the release (blends, one step) shown after " + formatFixed(shownMs, 0) + " ms, " + tail);
    } else {
        run_.log("  stroke: the ground changed " + std::to_string(changes) + " times while dragging, " + tail);
    }
    // Takes the stroke back and waits for it, so the next phase begins with the undo count this
    // one began with.
    model_.send("map.undo");
    co_return co_await waitOrEnd("timeout: undone", 10, [this, undo0] { return model_.mapEdit().undoCount == undo0; });
}

// The paint tool with a texture the map does not use yet; false when the run ended.
Async<bool> PerfScenario::paintPhase() {
    bool opened = false;
    std::set<std::string> used = mapTextureClasses(opened);
    // True here means only that the phase is skipped; false is kept for a run that has ended.
    if (!opened) {
        co_return true;
    }
    std::optional<TerrainTextureItem> chosen = textureToPaint(model_.terrainTextures(), used);
    if (!chosen) {
        run_.log("  paint: the game has no texture the map does not use");
        co_return true;
    }
    std::string texture = chosen->name;
    model_.send("terrain.tool\tpaint");
    model_.send(editorCommand("terrain.texture", {texture}));
    model_.send("terrain.brush\tround\t50\t50");
    std::string timeout = "timeout: the paint tool";
    // Both are tested because a tool already on paint says nothing about the texture, and an early
    // press would paint with the one chosen before.
    std::function<bool()> chosenNow = [this, texture] {
        return model_.mapEditor().tool == "paint" && model_.mapEditor().texture == texture;
    };
    bool painting = co_await waitOrEnd(timeout, 10, chosenNow);
    if (!painting) {
        co_return false;
    }
    std::string name = "paint";
    bool painted = co_await stroke(name, texture);
    co_return painted;
}

Script PerfScenario::play() {
    co_await pause(0);
    if (!co_await waitOrEnd("timeout: game", 120, [this] { return model_.status().state == "ready"; })) {
        co_return;
    }
    model_.openMap(request_.map);
    if (!co_await waitOrEnd("timeout: map", 120, [this] { return model_.mapState() == "ready"; })) {
        co_return;
    }
    // Models still loading would weigh on the measured phases. A map without models passes at
    // once.
    if (!co_await waitOrEnd("timeout: models", 300, [this] {
            return model_.mapModelCount() == 0 || model_.mapModelsLoaded() >= model_.mapModelCount();
        })) {
        co_return;
    }
    co_await Scenario::settle(1.5);
    window_ = UICheck::mainWindow();
    view_ = window_ ? UICheck::find<MapView>(window_->centralWidget()) : nullptr;
    auto* list = UICheck::control<QAbstractItemView>(QStringLiteral("maps.list"));
    if (!window_ || !view_ || !list) {
        run_.log("no map view or list in the window");
        end(1);
        co_return;
    }
    QPointer<QAbstractItemView> mapList(list);
    UICheck::bringToFront(window_);
    // The lambda holds its own guarded pointer and gives 0 once the view or its renderer is gone.
    recorder_.attach(view_, [view = view_] { return view && view->renderer() ? view->renderer()->encodedFrames() : 0; });
    refresh_ = recorder_.refreshRate();
    run_.log("map: " + model_.mapScene().name + ", " + std::to_string(model_.mapScene().objects.size()) +
             " objects, " + std::to_string(model_.mapModelCount()) + " models; window " +
             std::to_string(window_->width()) + "x" + std::to_string(window_->height()) + ", map view " +
             std::to_string(view_->width()) + "x" + std::to_string(view_->height()));
    co_await Scenario::settle(0.5);

    // The empty step leaves only measure's own pauses, a base to compare the other phases with.
    co_await measure("idle", 3, [](int) {});

    // Pan: a held drag on the ground around the middle of the view.
    centre_ = view_->rect().center();
    Vec3 before = view_->state().target;
    // The press and the release stay outside measure, so only the moves are timed.
    synthetic::press(view_, centre_);
    dragPoint_ = centre_;
    co_await measure("pan", 4, [this](int i) {
        dragPoint_ = pathPoint(150, 100, 0.05, i);
        if (view_) {
            UICheck::move(view_, dragPoint_, Qt::LeftButton);
        }
    });
    if (!view_) {
        run_.log("no map view or list in the window");
        end(1);
        co_return;
    }
    synthetic::release(view_, dragPoint_);
    Vec3 after = view_->state().target;
    // The straight line between the first and last camera targets, not the way travelled; a drag
    // that ends near its start gives a small number.
    run_.log("  camera moved " +
             formatFixed(std::sqrt(std::pow(after[0] - before[0], 2.0f) + std::pow(after[1] - before[1], 2.0f) +
                                   std::pow(after[2] - before[2], 2.0f)),
                         0) +
             " units");
    co_await Scenario::settle(0.5);

    model_.send("terrain.tool\traise");
    model_.send("terrain.brush\tround\t100\t50");
    // One co_await per statement: the compiler mishandles temporaries of a
    // condition that holds two.
    bool raising = co_await waitOrEnd("timeout: the raise tool", 10, [this] { return model_.mapEditor().tool == "raise"; });
    if (!raising) {
        co_return;
    }
    bool brushed = co_await stroke("brush", "");
    if (!brushed) {
        co_return;
    }

    bool painted = co_await paintPhase();
    if (!painted) {
        co_return;
    }
    model_.send("placement.object");
    co_await Scenario::settle(0.5);

    if (!mapList) {
        run_.log("no map view or list in the window");
        end(1);
        co_return;
    }
    co_await scroll("map list", mapList);

    // The mode switch a user would take; the window follows its segment.
    UICheck::press(QStringLiteral("toolbar.mode.Objects"));
    co_await Scenario::settle(1.5);
    // A table that exists but is hidden means that the mode switch did not take effect, so
    // visibility is tested too.
    auto* objects = UICheck::control<QAbstractItemView>(QStringLiteral("objects.table"));
    if (!objects || !objects->isVisible()) {
        run_.log("no object table");
        end(1);
        co_return;
    }
    co_await scroll("object table", objects);
    end(0);
}

}  // namespace

void startPerf(const CheckRequest& request, EditorModel& model) {
    if (!PerfRecorder::shared) {
        // A child of the model, so Qt deletes it together with the model.
        PerfRecorder::shared = new PerfRecorder(&model);
    }
    PerfRecorder* recorder = PerfRecorder::shared;
    // One count for each change the screens would be told of.
    for (auto changed : {&EditorModel::statusChanged, &EditorModel::objectsChanged, &EditorModel::warningsChanged,
                         &EditorModel::coreErrorChanged, &EditorModel::previewChanged,
                         &EditorModel::animationsChanged, &EditorModel::modelStateChanged,
                         &EditorModel::modelMessageChanged, &EditorModel::mapsChanged, &EditorModel::mapSceneChanged,
                         &EditorModel::mapModelsChanged, &EditorModel::mapModelTexturesChanged,
                         &EditorModel::mapStateChanged, &EditorModel::mapMessageChanged,
                         &EditorModel::mapWarningsChanged, &EditorModel::mapModelsLoadedChanged,
                         &EditorModel::mapModelCountChanged, &EditorModel::mapSelectionChanged,
                         &EditorModel::mapEditorChanged}) {
        // Changes that come together, before the loop turns, count as one.
        QObject::connect(&model, changed, recorder, [recorder] {
            // The signals all share this flag, as the loop connects the same lambda each time: a
            // scene change and an editor change sent together count 1, not 2.
            static bool pending = false;
            if (!pending) {
                pending = true;
                QTimer::singleShot(0, recorder, [recorder] {
                    pending = false;
                    recorder->countModelChange();
                });
            }
        });
    }
    // Needs at least four values, in the order of Request's fields.
    const auto& v = request.values;
    auto* scenario = new PerfScenario(Request{v[0], v[1], v[2], v[3]}, model, *recorder);
    scenario->play();
}

}  // namespace qor_app::checks
