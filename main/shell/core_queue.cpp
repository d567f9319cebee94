/*
 * Carries work between the main thread and the worker's thread as queued Qt calls. The public
 * methods post to Worker, whose tick() is the heart of it: it updates the core, reads the store if
 * a read is due, asks the core for the words the store may lack, and publishes what changed. While
 * the core has work pending or a map is half read, tick() queues one more turn of itself, so newly
 * sent lines run between turns. The marks and the last published values persist between turns and
 * are touched on the worker alone.
 */
#include "main/shell/core_queue.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <utility>

#include "core/editor_core_c.h"

namespace qor_app {

// Binds each call to the C interface and turns its raw pointers into owned values; a null pointer
// becomes an empty string, which callers take to mean nothing to report.
CoreCalls CoreCalls::editorCore() {
    CoreCalls calls;
    calls.send = [](const std::string& line) {
        const char* reply = qor_editor_send(line.c_str());
        return std::string(reply != nullptr ? reply : "");
    };
    calls.update = [] { qor_editor_update(); };
    calls.pendingWork = [] { return qor_editor_pending_work(); };
    calls.storeFailure = [] {
        const char* failure = qor_editor_store_failure();
        return std::string(failure != nullptr ? failure : "");
    };
    calls.unstoredOpenFailure = [] {
        const char* failure = qor_editor_unstored_open_failure();
        return std::string(failure != nullptr ? failure : "");
    };
    calls.keptMap = [] {
        const char* path = nullptr;
        const char* kept = qor_editor_kept_map(&path);
        return KeptMapWord{kept != nullptr ? kept : "", path != nullptr ? path : ""};
    };
    calls.editState = [] {
        std::int32_t undo = 0;
        std::int32_t redo = 0;
        const int edited = qor_editor_edit_state(&undo, &redo);
        // A negative result sets the first field to false, 0 means a map without edits and 1 one
        // with edits.
        return StoreChanges::CoreEdit{edited >= 0, undo, redo, edited == 1};
    };
    calls.workFailure = [] {
        std::uint64_t serial = 0;
        const char* note = qor_editor_work_failure(&serial);
        return StoreChanges::WorkFailure{serial, note != nullptr ? note : ""};
    };
    calls.note = [] {
        const char* kind = nullptr;
        std::int64_t serial = 0;
        const char* text = qor_editor_note(&kind, &serial);
        return StoreChanges::CoreNote{text != nullptr ? text : "", kind != nullptr ? kind : "", serial};
    };
    calls.agentPort = [] { return qor_editor_agent_port(); };
    // The steady clock never jumps when the system time is set, so differences between two
    // readings can be used as budgets and intervals.
    calls.nanoseconds = [] {
        return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                              std::chrono::steady_clock::now().time_since_epoch())
                                              .count());
    };
    calls.log = [](const std::string& text) {
        std::fputs(text.c_str(), stderr);
        std::fputc('\n', stderr);
    };
    calls.readStore = [](const StoreReader* reader, StoreReadMarks& marks) {
        // Without a reader the batch comes back empty, yet the rest of the turn still runs.
        return reader != nullptr ? readStoreChanges(*reader, marks) : StoreChanges();
    };
    calls.checkTriggerText = [](const std::string& name, const std::string& text)
        -> std::optional<std::vector<TriggerTextProblemItem>> {
        // Sixteen slots serve the usual text in one call. A larger count asks for room: for 20
        // problems the first call returns 20, the vector grows to 20 and the second call fills it.
        std::vector<QorEditorTriggerProblem> found(16);
        int count = qor_editor_check_trigger_text(name.c_str(), text.c_str(), found.data(),
                                                  static_cast<int>(found.size()));
        if (count > static_cast<int>(found.size())) {
            found.resize(static_cast<std::size_t>(count));
            count = qor_editor_check_trigger_text(name.c_str(), text.c_str(), found.data(), count);
        }
        // A negative count gives no answer at all, which differs from an empty list: that one says
        // the text was checked and no problem found.
        if (count < 0) {
            return std::nullopt;
        }
        std::vector<TriggerTextProblemItem> problems;
        // Bounded by both the count and the vector, since the second call reports its own count.
        for (int i = 0; i < count && i < static_cast<int>(found.size()); ++i) {
            const QorEditorTriggerProblem& p = found[static_cast<std::size_t>(i)];
            problems.push_back({p.line, p.column, p.message != nullptr ? p.message : ""});
        }
        return problems;
    };
    return calls;
}

// Empty fields are skipped by stepping past each TAB: in "\t\tmap.open\tx" the first two fields
// are empty and the third, at 2 to 10, is returned. A line that is empty or holds only TABs gives
// an empty word.
std::string CoreQueue::commandWord(const std::string& line) {
    std::size_t start = 0;
    while (start <= line.size()) {
        std::size_t end = line.find('\t', start);
        if (end == std::string::npos) {
            end = line.size();
        }
        if (end > start) {
            return line.substr(start, end - start);
        }
        start = end + 1;
    }
    return {};
}

// Lives on the worker thread; every field is touched only there.
class CoreQueue::Worker : public QObject {
public:
    Worker(std::unique_ptr<StoreReader> reader, Publish publish, CoreCalls calls)
        : reader_(std::move(reader)), publish_(std::move(publish)), calls_(std::move(calls)) {
        // The read polls this to learn when to stop. It counts from turnBegan_, so tick() must set
        // that before it reads.
        marks_.outOfTime = [this] { return calls_.nanoseconds() - turnBegan_ >= kTurnNanoseconds; };
    }

    // Hands one line to the core and follows it with a forced turn, whether the line was taken or
    // refused. An empty reply means it was taken. The number is stored first so that the batch of
    // this turn already carries it.
    void send(std::uint64_t number, const std::string& line, std::string& reply) {
        linesSent_ = number;
        reply = calls_.send(line);
        std::function<bool()> budget;
        if (!reply.empty()) {
            calls_.log("QOR Editor: " + commandWord(line) + ": " + reply);
            if (commandWord(line) == "map.open") {
                // The window hid what the store said of the map while it
                // waited on this open; the read after the refusal brings the
                // map the core kept, whole, before the reply is handed over.
                marks_.mapRevision = -1;
                // Taking the time limit away lets this one read run to its end instead of being
                // spread over turns.
                budget = std::exchange(marks_.outOfTime, nullptr);
            }
        } else if (line.rfind("model.open\t", 0) == 0) {
            // Set only once the core took the line. The TAB in the prefix keeps longer words that
            // merely start the same from matching.
            marks_.geometryRequested = true;
        }
        tick(true);
        // Puts the limit back for later turns; budget is empty, and the limit untouched, unless it
        // was lifted above.
        if (budget) {
            marks_.outOfTime = std::move(budget);
        }
    }

    std::optional<std::vector<TriggerTextProblemItem>> checkTriggerText(const std::string& name,
                                                                        const std::string& text) {
        if (!calls_.checkTriggerText) {
            return std::nullopt;
        }
        return calls_.checkTriggerText(name, text);
    }

    void poll() {
        // A queued continuation will run a turn anyway, so another one here would only add work.
        if (!continuing_) {
            tick(false);
        }
    }

    // Must run on the worker's thread, because a QTimer fires on the thread it lives in. A port
    // below 1 means no server listens, and an existing timer makes a repeated call harmless.
    void startAgentTicks() {
        if (calls_.agentPort() < 1 || agentTimer_ != nullptr) {
            return;
        }
        calls_.log("QOR Editor: agent server on http://127.0.0.1:" + std::to_string(calls_.agentPort()));
        agentTimer_ = new QTimer(this);
        agentTimer_->setTimerType(Qt::PreciseTimer);
        agentTimer_->setInterval(kAgentTickMilliseconds);
        QObject::connect(agentTimer_, &QTimer::timeout, this, [this] { agentTick(); });
        agentTimer_->start();
        agentTick();  // the first deadline is now
    }

private:
    void agentTick() {
        // The running chain already drives the core; an update here would also break into a map
        // that is being read in parts.
        if (continuing_) {
            return;
        }
        calls_.update();
        // An idle tick ends after the update, so the store isn't read every 20 ms for nothing.
        if (calls_.pendingWork() >= 1) {
            tick(false);
        }
    }

    // One turn: update, read, compare, publish, and perhaps queue the next. forceRead makes both
    // the update and the read happen whatever the state.
    void tick(bool forceRead) {
        const std::uint64_t now = calls_.nanoseconds();
        turnBegan_ = now;
        // While a ready map is read in parts, the core waits: its updates
        // would take the turns the read needs, and it has nothing to show
        // that the map's read would not bring.
        if (forceRead || !marks_.readingMap()) {
            calls_.update();
        }
        // Asked after the update, so it tells what is left over and not what the update just
        // finished.
        int pending = calls_.pendingWork();
        StoreChanges batch;
        // With work pending, reads are spaced by the floor: 60 ms after the last one the turn
        // skips the read, from 100 ms on it reads. Once nothing is pending the read happens at
        // once, so the final state isn't held back.
        const bool read =
            forceRead || pending < 1 || marks_.readingMap() || now - lastRead_ >= kReadFloorNanoseconds;
        if (read) {
            lastRead_ = now;
            batch = calls_.readStore(reader_.get(), marks_);
            // Set only with a read, as the number vouches that the rows were read after that line
            // reached the core.
            batch.linesSent = linesSent_;
        }
        // Asked every turn: where the store cannot take an open's end, the
        // store goes on saying "loading" and only the core can tell.
        takeIfChanged(calls_.storeFailure, storeFailure_, batch.storeFailure);
        takeIfChanged(calls_.unstoredOpenFailure, unstoredOpenFailure_, batch.unstoredOpenFailure);
        if (calls_.keptMap) {
            CoreCalls::KeptMapWord kept = calls_.keptMap();
            takeIfChanged(std::move(kept.text), keptMap_, batch.keptMap);
            takeIfChanged(std::move(kept.path), keptMapPath_, batch.keptMapPath);
        }
        if (calls_.editState) {
            if (StoreChanges::CoreEdit edit = calls_.editState(); edit != coreEdit_) {
                coreEdit_ = edit;
                batch.coreEdit = edit;
            }
        }
        // With the rows it may stand over, read in the same turn: the
        // window says it with what they show.
        if (calls_.note && read) {
            // The empty optional makes the first note go out even if its text is empty; later ones
            // go out only on a difference.
            if (StoreChanges::CoreNote note = calls_.note(); !coreNote_ || note != *coreNote_) {
                coreNote_ = note;
                batch.coreNote = std::move(note);
            }
        }
        if (calls_.workFailure) {
            StoreChanges::WorkFailure failure = calls_.workFailure();
            // Compared by serial, not by text, so the same failure happening twice is published
            // twice. Serial 0 matches the starting value and publishes nothing.
            if (failure.serial != workFailureSerial_) {
                workFailureSerial_ = failure.serial;
                batch.workFailure = std::move(failure);
            }
        }
        if (!batch.isEmpty()) {
            publish_(std::move(batch));
        }
        // The chain ends when the core is idle and no map is half read. If a continuation is
        // already queued, as when a sent line runs between two turns, a second chain must not
        // start.
        if ((pending < 1 && !marks_.readingMap()) || continuing_) {
            return;
        }
        // Queued rather than looped, so that lines and checks waiting in the event queue get their
        // turn.
        continuing_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared before the turn, or tick() would take the chain as still queued and
                // never extend it.
                continuing_ = false;
                tick(false);
            },
            Qt::QueuedConnection);
    }

    // The core's word, into the batch only when it differs from the last published.
    static void takeIfChanged(const std::function<std::string()>& ask, std::string& published,
                              std::optional<std::string>& into) {
        if (ask) {
            takeIfChanged(ask(), published, into);
        }
    }
    // A word that turns empty counts as a change too: after "disk full", an empty word puts an
    // empty string into the batch, which tells the receiver to clear it, while an unset optional
    // says nothing changed.
    static void takeIfChanged(std::string word, std::string& published, std::optional<std::string>& into) {
        if (word != published) {
            published = word;
            into = std::move(word);
        }
    }

    std::unique_ptr<StoreReader> reader_;
    Publish publish_;
    CoreCalls calls_;
    StoreReadMarks marks_;
    // True while a continuation turn waits in the event queue.
    bool continuing_ = false;
    std::uint64_t lastRead_ = 0;
    std::uint64_t turnBegan_ = 0;
    std::uint64_t linesSent_ = 0;
    std::string storeFailure_;  // as last published
    std::string unstoredOpenFailure_;  // as last published
    std::string keptMap_;  // as last published
    std::string keptMapPath_;  // as last published
    StoreChanges::CoreEdit coreEdit_;      // as last published
    std::optional<StoreChanges::CoreNote> coreNote_;  // as last published
    std::uint64_t workFailureSerial_ = 0;  // as last published
    QTimer* agentTimer_ = nullptr;
};

CoreQueue::CoreQueue(std::unique_ptr<StoreReader> reader, Publish publish, CoreCalls calls, QObject* parent)
    : QObject(parent), thread_(new QThread) {
    thread_->setObjectName(QStringLiteral("QOR Editor core queue"));
    // Made without a parent, since Qt refuses to move an object with a parent to another thread.
    worker_ = new Worker(std::move(reader), std::move(publish), std::move(calls));
    worker_->moveToThread(thread_);
    // The worker and its timer are deleted on their own thread as it ends.
    connect(thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_->start(QThread::HighPriority);
}

CoreQueue::~CoreQueue() {
    // Queued behind everything already sent, so no line is lost.
    QMetaObject::invokeMethod(
        worker_, [] { QThread::currentThread()->quit(); }, Qt::QueuedConnection);
    // A QThread must not be deleted while it runs, so the wait has to come first.
    thread_->wait();
    delete thread_;
}

std::uint64_t CoreQueue::send(std::string line, Done done, QObject* context) {
    // The guard is made and tested on the main thread only; the worker just
    // carries it. The queue outlives every item its worker runs.
    QPointer<QObject> guard(context);
    // Kept apart from the guard: a null QPointer alone can't tell a caller that gave no context
    // from one whose context has died.
    bool guarded = context != nullptr;
    Worker* worker = worker_;
    // Numbered as the line is queued, so numbers rise in the order the worker sends them.
    const std::uint64_t number = ++linesQueued_;
    QMetaObject::invokeMethod(
        worker,
        [this, worker, number, line = std::move(line), done = std::move(done), guard = std::move(guard),
         guarded]() mutable {
            std::string reply;
            worker->send(number, line, reply);
            if (!done) {
                return;
            }
            // Posted after the batch of the read above, so the main thread
            // applies that batch before the completion sees the model.
            QMetaObject::invokeMethod(
                this,
                [done = std::move(done), reply = std::move(reply), guard = std::move(guard), guarded] {
                    if (!guarded || guard) {
                        done(reply);
                    }
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    return number;
}

// Takes no line number and runs no turn. Unlike send(), it needs a context: with a null one the
// answer is dropped.
void CoreQueue::checkTriggerText(std::string name, std::string text, Checked done, QObject* context) {
    QPointer<QObject> guard(context);
    Worker* worker = worker_;
    QMetaObject::invokeMethod(
        worker,
        [this, worker, name = std::move(name), text = std::move(text), done = std::move(done),
         guard = std::move(guard)]() mutable {
            auto problems = worker->checkTriggerText(name, text);
            QMetaObject::invokeMethod(
                this,
                [done = std::move(done), problems = std::move(problems), guard = std::move(guard)]() mutable {
                    if (guard && done) {
                        done(std::move(problems));
                    }
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void CoreQueue::poll() {
    Worker* worker = worker_;
    QMetaObject::invokeMethod(
        worker, [worker] { worker->poll(); }, Qt::QueuedConnection);
}

void CoreQueue::startAgentTicks() {
    Worker* worker = worker_;
    QMetaObject::invokeMethod(
        worker, [worker] { worker->startAgentTicks(); }, Qt::QueuedConnection);
}

}  // namespace qor_app
