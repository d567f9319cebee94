#pragma once

// A stand-in for the editor core's C interface, for the core queue and the
// model's actions: it records every line, answers with a chosen reply per
// command word, and has pending work and a clock the test sets.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "main/shell/core_queue.h"

namespace shell_test {

// Sent by drain(); the fake does not record it.
inline constexpr const char* kDrainLine = "__drain__";

class FakeCore {
public:
    qor_app::CoreCalls calls() {
        qor_app::CoreCalls c;
        c.send = [this](const std::string& line) {
            std::lock_guard lock(mutex);
            if (line != kDrainLine) {
                lines.push_back(line);
            }
            if (auto exact = lineReplies.find(line); exact != lineReplies.end()) {
                return exact->second;
            }
            auto reply = replies.find(qor_app::CoreQueue::commandWord(line));
            return reply != replies.end() ? reply->second : std::string();
        };
        c.update = [this] {
            waitWhileHeld();
            ++updates;
            int left = pending.load();
            if (left > 0 && drainPerUpdate) {
                pending = left - 1;
            }
        };
        c.pendingWork = [this] { return pending.load(); };
        c.storeFailure = [this] {
            std::lock_guard lock(mutex);
            return storeFailure;
        };
        c.unstoredOpenFailure = [this] {
            std::lock_guard lock(mutex);
            return unstoredOpenFailure;
        };
        c.agentPort = [this] { return agentPort.load(); };
        c.nanoseconds = [this] { return now.fetch_add(step.load()) + step.load(); };
        c.log = [this](const std::string& text) {
            std::lock_guard lock(mutex);
            logs.push_back(text);
        };
        c.readStore = [this](const qor_app::StoreReader*, qor_app::StoreReadMarks& marks) {
            int read = ++reads;
            if (marks.geometryRequested) {
                ++geometryReads;
            }
            marks.geometryRequested = false;
            // A map read in parts: it lasts as many reads as mapParts says.
            if (mapParts > 0) {
                --mapParts;
                marks.openedMap = qor_app::OpenedMapRead{};
            } else {
                marks.openedMap.reset();
            }
            if (countsTime && marks.outOfTime) {
                // How many clock readings pass before the read's time is up.
                int readings = 0;
                while (!marks.outOfTime() && readings < 1000) {
                    ++readings;
                }
                readingsUntilOutOfTime = readings;
            }
            qor_app::StoreChanges batch;
            if (batches) {
                // A status row whose revision numbers the read, so the
                // receiver can tell batches apart.
                batch.status = qor_app::CoreStatus();
                batch.status->revision = read;
            }
            if (onRead) {
                onRead(marks, batch);
            }
            return batch;
        };
        return c;
    }

    // The next update waits until release(): lets a test queue work behind a
    // turn that is still running.
    void holdUpdates() {
        std::lock_guard lock(mutex);
        held = true;
    }
    void release() {
        {
            std::lock_guard lock(mutex);
            held = false;
        }
        heldChanged.notify_all();
    }

    std::vector<std::string> takeLines() {
        std::lock_guard lock(mutex);
        return std::exchange(lines, {});
    }
    std::vector<std::string> takeLogs() {
        std::lock_guard lock(mutex);
        return std::exchange(logs, {});
    }
    void reply(const std::string& word, const std::string& text) {
        std::lock_guard lock(mutex);
        replies[word] = text;
    }
    // What the core says when asked why the store could not be written.
    void setStoreFailure(const std::string& why) {
        std::lock_guard lock(mutex);
        storeFailure = why;
    }
    // What the core says when asked why an open that dropped its map failed.
    void setUnstoredOpenFailure(const std::string& why) {
        std::lock_guard lock(mutex);
        unstoredOpenFailure = why;
    }
    // A reply for one whole line, ahead of the reply for its word.
    void replyToLine(const std::string& line, const std::string& text) {
        std::lock_guard lock(mutex);
        lineReplies[line] = text;
    }

    std::atomic<int> pending{0};
    std::atomic<bool> drainPerUpdate{false};
    std::atomic<int> agentPort{0};
    std::atomic<std::uint64_t> now{1'000'000'000};
    std::atomic<int> updates{0};
    std::atomic<std::uint64_t> step{0};  // added to the clock at every reading
    std::atomic<int> reads{0};
    std::atomic<bool> batches{false};   // reads give a batch with a status section
    std::atomic<int> geometryReads{0};  // reads that were asked for the model's geometry
    std::atomic<int> mapParts{0};       // reads left of a map read in parts
    // Set: each read counts the clock's readings until its time is up.
    std::atomic<bool> countsTime{false};
    std::atomic<int> readingsUntilOutOfTime{-1};
    // Set before the reads it sees: runs on the worker at the end of each
    // read, with the read's marks and batch, as the store's rows would.
    std::function<void(qor_app::StoreReadMarks&, qor_app::StoreChanges&)> onRead;

private:
    void waitWhileHeld() {
        std::unique_lock lock(mutex);
        heldChanged.wait(lock, [this] { return !held; });
    }

    std::mutex mutex;
    std::condition_variable heldChanged;
    bool held = false;
    std::vector<std::string> lines;
    std::vector<std::string> logs;
    std::map<std::string, std::string> replies;
    std::map<std::string, std::string> lineReplies;
    std::string storeFailure;
    std::string unstoredOpenFailure;
};

// Runs the main thread's events until done() holds or the time is up.
template <typename Done>
bool spinUntil(Done done, int milliseconds = 10000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > milliseconds) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Everything queued on the worker before this call has run and its
// completions and batches have reached the main thread.
inline bool drain(qor_app::CoreQueue& queue) {
    auto finished = std::make_shared<bool>(false);
    queue.send(kDrainLine, [finished](const std::string&) { *finished = true; });
    return spinUntil([finished] { return *finished; });
}

}  // namespace shell_test
