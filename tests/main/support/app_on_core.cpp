/*
 * Runs the one editor core of the test process on a temporary store and game folder, and shares it
 * between tests. The first call of get starts the core, wraps its send function, attaches it to a
 * model and opens the game; later calls reuse all of it. Commands pass through the wrapper, which
 * records them, can refuse them and can run a callback after one is taken. Changes come back in
 * batches that are queued to the model's thread, so a test sees them only while events run, as
 * they do in waitUntil.
 */
#include "app_on_core.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <utility>

#include "core/editor_core_c.h"
#include "fixtures/ini_builder.h"
#include "fixtures/temp_dir.h"
#include "main/shell/core_queue.h"
#include "main/shell/editor_model.h"
#include "main/shell/store/store_reader.h"
#include "main/shell/synthetic_input.h"

namespace qor_app_test {

namespace {

struct State {
    qor_test::TempDir dir;
    std::filesystem::path gameDir;
    qor_app::EditorModel* model = nullptr;
    // Guards the record and the refusal and callback settings below it, which the test's thread
    // reads and changes while commands are being sent.
    mutable std::mutex mutex;  // lines arrive on the core queue's thread
    std::vector<std::string> lines;
    std::string refused;
    std::string takenPrefix;
    std::function<void()> afterTaken;
};

// Never destroyed: the core lives to the end of the process, as in the app.
State* state = nullptr;

void start(const AppOnCore::GameWriter& writeGame) {
    state = new State;
    state->gameDir = state->dir / "ZeroHour";
    if (writeGame) {
        writeGame(state->gameDir);
    } else {
        qor_test::writeSampleGameIni(state->gameDir);
    }

    std::string store = (state->dir / "editor.sqlite").string();
    if (qor_editor_initialize(store.c_str()) != 1) {
        ADD_FAILURE() << "the editor core did not start on " << store;
    }
    std::string path = qor_editor_db_path();

    qor_app::CoreCalls calls = qor_app::CoreCalls::editorCore();
    // The real function is copied into the capture before the member is replaced; calling the
    // member from inside would call this wrapper again without end.
    calls.send = [real = calls.send](const std::string& line) -> std::string {
        {
            std::lock_guard lock(state->mutex);
            state->lines.push_back(line);
            // A refused line is recorded but never reaches the core. The test for empty matters,
            // since every line starts with an empty prefix.
            if (!state->refused.empty() && line.rfind(state->refused, 0) == 0) {
                return "error:refused_by_test";
            }
        }
        std::string reply = real(line);
        std::function<void()> after;
        {
            std::lock_guard lock(state->mutex);
            // An empty reply means the core took the line. The exchange empties the callback, so
            // it runs once only.
            if (reply.empty() && state->afterTaken && line.rfind(state->takenPrefix, 0) == 0) {
                after = std::exchange(state->afterTaken, {});
            }
        }
        // Called with the lock released: a callback that reads the sent lines takes the same mutex
        // and would otherwise block forever.
        if (after) {
            after();
        }
        return reply;
    };
    auto* model = new qor_app::EditorModel;
    // Like a scripted run: the tests of the save question turn it on.
    model->setAsksToSaveChanges(false);
    state->model = model;
    auto queue = std::make_unique<qor_app::CoreQueue>(
        qor_app::StoreReader::open(path),
        [model](qor_app::StoreChanges batch) {
            auto shared = std::make_shared<qor_app::StoreChanges>(std::move(batch));
            // Queued, so that the batch is applied on the model's thread and not on the one that
            // delivers it.
            QMetaObject::invokeMethod(
                model, [model, shared] { model->apply(std::move(*shared)); }, Qt::QueuedConnection);
        },
        std::move(calls));
    model->attachCore(std::move(queue), qor_app::StoreReader::open(path));
    auto* poll = new QTimer(model);
    poll->setInterval(100);
    QObject::connect(poll, &QTimer::timeout, model, [model] { model->core()->poll(); });
    poll->start();
    model->openGame(state->gameDir.string());
}

}  // namespace

// The writer counts only on the call that starts the core; later ones ignore it.
AppOnCore& AppOnCore::get(const GameWriter& writeGame) {
    static AppOnCore app;
    if (!state) {
        start(writeGame);
    }
    return app;
}

qor_app::EditorModel& AppOnCore::model() { return *state->model; }

const std::filesystem::path& AppOnCore::gameDir() const { return state->gameDir; }

std::vector<std::string> AppOnCore::sentLines() const {
    std::lock_guard lock(state->mutex);
    return state->lines;
}

void AppOnCore::clearSent() {
    std::lock_guard lock(state->mutex);
    state->lines.clear();
}

bool AppOnCore::sent(const std::string& word) const {
    for (const std::string& line : sentLines()) {
        if (qor_app::CoreQueue::commandWord(line) == word) {
            return true;
        }
    }
    return false;
}

void AppOnCore::refuse(const std::string& prefix) {
    std::lock_guard lock(state->mutex);
    state->refused = prefix;
}

void AppOnCore::afterTaken(const std::string& prefix, std::function<void()> run) {
    std::lock_guard lock(state->mutex);
    state->takenPrefix = prefix;
    // Only one callback can be pending; a second call replaces the first.
    state->afterTaken = std::move(run);
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the time, so one that already holds returns true without
    // running any events.
    while (!condition()) {
        if (timer.elapsed() > timeoutMs) {
            return false;
        }
        qor_app::synthetic::wait(10);
    }
    return true;
}

}  // namespace qor_app_test
