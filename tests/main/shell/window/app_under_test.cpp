/*
 * Starts the editor core on a store in a temporary folder and connects it to the app's queue and
 * model, copying command lines into a list as they pass. One heap-allocated `State` is shared by
 * the methods of `AppUnderTest`, which hold no data themselves. `get()` has to run first, because
 * the other methods use the `state` pointer unchecked.
 */
#include "app_under_test.h"

#include <QMetaObject>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>

#include "core/editor_core_c.h"
#include "fixtures/ini_builder.h"
#include "fixtures/temp_dir.h"
#include "main/shell/core_queue.h"
#include "main/shell/editor_model.h"
#include "main/shell/store/store_reader.h"
#include "main/shell/synthetic_input.h"

namespace qor_window_test {

namespace {

struct State {
    qor_test::TempDir dir;
    std::filesystem::path gameDir;
    qor_app::EditorModel* model = nullptr;
    mutable std::mutex mutex;  // lines arrive on the core queue's thread
    std::vector<std::string> lines;
};

// Never destroyed: the core lives to the end of the process, as in the app.
State* state = nullptr;

State& start() {
    state = new State;
    state->gameDir = state->dir / "ZeroHour";
    qor_test::writeSampleGameIni(state->gameDir);

    std::string store = (state->dir / "editor.sqlite").string();
    if (qor_editor_initialize(store.c_str()) != 1) {
        ADD_FAILURE() << "the editor core did not start on " << store;
    }
    std::string path = qor_editor_db_path();

    qor_app::CoreCalls calls = qor_app::CoreCalls::editorCore();
    // `real` takes the original function before it is replaced. The lock covers only the append,
    // so the core is not called with the mutex held.
    calls.send = [real = calls.send](const std::string& line) {
        {
            std::lock_guard lock(state->mutex);
            state->lines.push_back(line);
        }
        return real(line);
    };
    auto* model = new qor_app::EditorModel;
    state->model = model;
    auto queue = std::make_unique<qor_app::CoreQueue>(
        qor_app::StoreReader::open(path),
        [model](qor_app::StoreChanges batch) {
            // The batch arrives off the model's thread; the queued call runs `apply` on that
            // thread, and the shared pointer keeps the lambda copyable.
            auto shared = std::make_shared<qor_app::StoreChanges>(std::move(batch));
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
    return *state;
}

}  // namespace

AppUnderTest& AppUnderTest::get() {
    static AppUnderTest app;
    if (!state) {
        start();
    }
    return app;
}

qor_app::EditorModel& AppUnderTest::model() { return *state->model; }

const std::filesystem::path& AppUnderTest::gameDir() const { return state->gameDir; }

std::vector<std::string> AppUnderTest::sentLines() const {
    std::lock_guard lock(state->mutex);
    return state->lines;
}

void AppUnderTest::clearSent() {
    std::lock_guard lock(state->mutex);
    state->lines.clear();
}

bool AppUnderTest::sent(const std::string& word) const {
    // Loops over a copy, so the mutex is free while words are compared.
    for (const std::string& line : sentLines()) {
        if (qor_app::CoreQueue::commandWord(line) == word) {
            return true;
        }
    }
    return false;
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    // Counts steps, not clock time: a timeout of 50 checks at 0, 20 and 40, then once more after
    // the loop.
    for (int waited = 0; waited < timeoutMs; waited += 20) {
        if (condition()) {
            return true;
        }
        qor_app::synthetic::wait(20);
    }
    return condition();
}

}  // namespace qor_window_test
