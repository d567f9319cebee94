#pragma once

// The one worker that calls into the editor core. Every call through the C
// interface (send, update, pending work, agent port) and every store read of
// the bridge runs on its thread, one work item at a time in the order queued;
// completions and batches go back to the main thread.

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main/shell/store/map_triggers.h"
#include "main/shell/store/store_changes.h"

class QThread;

namespace qor_app {

// The calls the queue makes; the C interface in the app, fakes in tests.
struct CoreCalls {
    std::function<std::string(const std::string&)> send;  // reply copied at once
    std::function<void()> update;
    std::function<int()> pendingWork;
    // Why the store could not be written where it cannot say so itself.
    std::function<std::string()> storeFailure;
    // Why an open failed while the store still shows the map the core dropped
    // for it; empty otherwise.
    std::function<std::string()> unstoredOpenFailure;
    // That the core keeps a map the store does not show yet, in its words,
    // and the kept map's file; both empty otherwise.
    struct KeptMapWord {
        std::string text;
        std::string path;
    };
    std::function<KeptMapWord()> keptMap;
    // The open map's edits as the core holds them, whatever the store shows.
    std::function<StoreChanges::CoreEdit()> editState;
    // The last work the core took and could not do, with its count.
    std::function<StoreChanges::WorkFailure()> workFailure;
    // The editor's note as the core says it, whatever the store's row shows.
    std::function<StoreChanges::CoreNote()> note;
    std::function<int()> agentPort;
    std::function<std::uint64_t()> nanoseconds;   // monotonic clock
    std::function<void(const std::string&)> log;  // one line, written literally
    // One store read of a turn; readStoreChanges on the queue's reader.
    std::function<StoreChanges(const StoreReader*, StoreReadMarks&)> readStore;
    // What an Apply of the text as that trigger would meet; none without a map.
    std::function<std::optional<std::vector<TriggerTextProblemItem>>(const std::string& name,
                                                                     const std::string& text)>
        checkTriggerText;

    static CoreCalls editorCore();
};

class CoreQueue : public QObject {
    Q_OBJECT
public:
    using Publish = std::function<void(StoreChanges)>;
    using Done = std::function<void(const std::string& reply)>;

    // publish runs on the worker with each batch that holds a section; the
    // receiver moves it to its own thread. A null reader reads nothing.
    CoreQueue(std::unique_ptr<StoreReader> reader, Publish publish, CoreCalls calls = CoreCalls::editorCore(),
              QObject* parent = nullptr);
    // Runs what is already queued, then stops the worker. The app never does
    // this (the queue lives as long as the process); tests do.
    ~CoreQueue() override;
    CoreQueue(const CoreQueue&) = delete;
    CoreQueue& operator=(const CoreQueue&) = delete;

    // Sends the line on the worker, logs a refusal, reads the store (forced),
    // then runs done with the reply on the main thread after that read's batch
    // was handed to publish. done is dropped when context is gone by then.
    // Returns the line's number, 1 for the first line this queue sends: a
    // batch whose linesSent is at least that was read after the core had it.
    std::uint64_t send(std::string line, Done done = {}, QObject* context = nullptr);
    using Checked = std::function<void(std::optional<std::vector<TriggerTextProblemItem>>)>;
    // Checks a trigger text on the worker behind what is queued, reading no
    // store; done runs on the main thread unless context is gone by then.
    void checkTriggerText(std::string name, std::string text, Checked done, QObject* context);
    // One unforced turn, unless a continuation chain already runs.
    void poll();
    // 20 ms core updates while the agent server listens; at most one timer.
    void startAgentTicks();

    // The minimum time between store reads while the core has pending work.
    static constexpr std::uint64_t kReadFloorNanoseconds = 100'000'000;
    // A turn's share of a ready map read over several turns: its read stops
    // once this much passed since the turn began (the core's own slice), and
    // the turns that follow read the rest without a core update between
    // them, unless a line was sent.
    static constexpr std::uint64_t kTurnNanoseconds = 40'000'000;
    static constexpr int kAgentTickMilliseconds = 20;

    // The first non-empty field of a line between TABs.
    static std::string commandWord(const std::string& line);

private:
    class Worker;
    std::uint64_t linesQueued_ = 0;  // main thread only
    QThread* thread_ = nullptr;
    Worker* worker_ = nullptr;
};

}  // namespace qor_app
