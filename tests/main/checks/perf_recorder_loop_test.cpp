// The recorder's busy passes on the real event loop. Timers, socket
// notifiers and window-system events run after the loop's wait, where Qt's
// own dispatcher no longer says it is awake: their work must still be
// counted. Run under both dispatchers (QT_NO_GLIB=1 picks Qt's own).

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <ctime>
#include <numeric>
#include <string>

#include "main/checks/heartbeat.h"
#include "main/checks/perf_recorder.h"

namespace {

using qor_app::checks::Heartbeat;
using qor_app::checks::PerfRecorder;

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Work of a known CPU cost, however long the machine takes for it.
void spinCpu(double seconds) {
    const double until = threadCpuSeconds() + seconds;
    while (threadCpuSeconds() < until) {
    }
}

std::string dispatcherName() {
    QAbstractEventDispatcher* dispatcher = QCoreApplication::eventDispatcher();
    return dispatcher ? dispatcher->metaObject()->className() : "no dispatcher";
}

TEST(PerfRecorderLoop, ATimersWorkAfterTheWaitIsCountedInTheBusyPasses) {
    QWidget view;
    PerfRecorder recorder;
    recorder.attach(&view);

    constexpr int kShots = 6;
    int shots = 0;
    double work = 0;  // wall seconds spent in the timer's slot
    QEventLoop loop;
    QTimer timer;
    timer.setInterval(30);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const double begun = Heartbeat::now();
        spinCpu(0.010);
        work += Heartbeat::now() - begun;
        if (++shots == kShots) {
            timer.stop();
            // Quit on a real timer, not a posted call, so the loop sleeps once
            // more and closes the pass that holds this last piece of work.
            QTimer::singleShot(1, &loop, &QEventLoop::quit);
        }
    });
    recorder.start();
    const double started = Heartbeat::now();
    timer.start();
    loop.exec();
    const double elapsed = Heartbeat::now() - started;
    recorder.stop("loop", elapsed, 60);

    const std::vector<double>& passes = recorder.samples().busy;
    const double busy = std::accumulate(passes.begin(), passes.end(), 0.0);
    ASSERT_EQ(shots, kShots);
    // Every run of the slot lies inside one pass, so the passes hold at least
    // its time; they never overlap, so they hold at most the time that went by.
    EXPECT_GE(busy, work) << dispatcherName() << ": " << passes.size() << " passes";
    EXPECT_LE(busy, elapsed) << dispatcherName();

    // Once stopped, the loop's passes are no longer counted.
    const std::size_t counted = passes.size();
    QTimer::singleShot(20, &loop, [&loop] {
        spinCpu(0.005);
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
    });
    loop.exec();
    EXPECT_EQ(recorder.samples().busy.size(), counted) << dispatcherName();
}

}  // namespace
