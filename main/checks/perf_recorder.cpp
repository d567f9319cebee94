/*
 * Samples how evenly a view and the main thread run during a measured stretch, and turns the
 * samples into a text report. Attaching hooks up a timer at the display's rate, the view's frame
 * signals and the event loop's sleep and wake-up. Their handlers add to one shared set of samples,
 * in seconds, and only while recording. Starting clears that set, and stopping passes it to the
 * report functions, which keep no state and print milliseconds. Start and stop must run on the
 * same thread, since each reads the CPU clock of its caller.
 */
#include "main/checks/perf_recorder.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <ctime>

#include "main/checks/check_report.h"
#include "main/checks/heartbeat.h"
#include "main/shell/gl_surface_host.h"

namespace qor_app::checks {

PerfRecorder* PerfRecorder::shared = nullptr;

namespace {

// CPU time of the calling thread, which stands still while the thread sleeps. Only the difference
// between two readings means anything.
std::uint64_t threadCpuNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000000ull + static_cast<std::uint64_t>(now.tv_nsec);
}

std::vector<double> milliseconds(const std::vector<double>& seconds) {
    std::vector<double> out;
    out.reserve(seconds.size());
    for (double value : seconds) {
        out.push_back(value * 1000.0);
    }
    return out;
}

}  // namespace

// Gives one gap fewer than there are times, in milliseconds: 1.000 and 1.016 give 16. Fewer than
// two times give an empty list.
std::vector<double> perfIntervals(const std::vector<double>& times) {
    std::vector<double> gaps;
    for (size_t i = 1; i < times.size(); ++i) {
        gaps.push_back((times[i] - times[i - 1]) * 1000.0);
    }
    return gaps;
}

std::string perfSummary(std::vector<double> values) {
    if (values.empty()) {
        return "none";
    }
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    // Rounds the position down. With ten values, 9 * 0.95 = 8.55 picks index 8, and so does 0.99,
    // so in short runs the largest value shows only as max.
    auto at = [&](double fraction) {
        auto index = static_cast<size_t>(static_cast<double>(n - 1) * fraction);
        return values[std::min(n - 1, index)];
    };
    return "n=" + std::to_string(n) + " p50=" + formatFixed(at(0.5), 1) + " p95=" + formatFixed(at(0.95), 1) +
           " p99=" + formatFixed(at(0.99), 1) + " max=" + formatFixed(values[n - 1], 1) + " ms";
}

// The rates divide by seconds, so it must be above zero.
std::string perfReport(const std::string& name, double seconds, double refresh, const PerfSamples& samples) {
    std::vector<double> display = perfIntervals(samples.vsyncs);
    std::vector<double> map = perfIntervals(samples.mapFrames);
    // With an unknown refresh rate the period is infinite, so no gap counts as late and the
    // division below is never reached.
    double period = refresh > 0 ? 1000.0 / refresh : INFINITY;
    int late = 0;
    long long missed = 0;
    for (double gap : display) {
        // At 60 Hz the period is 16.7 ms and the limit 25. A gap of 50 ms is three periods, so two
        // were missed; one just over the limit rounds to two periods and counts one.
        if (gap > 1.5 * period) {
            ++late;
            missed += std::llround(gap / period) - 1;
        }
    }
    // Adding one turns the gaps back into frames. A single frame has no gap and is reported as 0
    // fps.
    double mapRate = (map.empty() ? 0.0 : static_cast<double>(map.size() + 1)) / seconds;
    double busy = 0;
    for (double pass : samples.busy) {
        busy += pass;
    }
    std::string lines;
    lines += "[" + name + "] " + formatFixed(seconds, 1) + " s, display " + formatFixed(refresh, 0) + " Hz\n";
    lines += "  display frames: " + perfSummary(display) + "; late " + std::to_string(late) + ", missed vsyncs " +
             std::to_string(missed) + "\n";
    lines += "  map frames:     " + perfSummary(map) + ", " + formatFixed(mapRate, 1) + " fps\n";
    lines += "  map encode:     " + perfSummary(milliseconds(samples.mapEncode)) + "\n";
    lines += "  model changes:  " + formatFixed(static_cast<double>(samples.modelChanges) / seconds, 1) + "/s\n";
    lines += "  main thread busy: " + formatFixed(busy * 1000.0 / seconds, 0) + " ms/s; passes " +
             perfSummary(milliseconds(samples.busy)) + "\n";
    lines += "  main thread CPU: " +
             formatFixed(static_cast<double>(samples.cpuNanoseconds) / 1e6 / seconds, 0) + " ms/s";
    return lines;
}

PerfRecorder::PerfRecorder(QObject* parent) : QObject(parent) {}

void PerfRecorder::attach(QWidget* view, std::function<int()> encodedFrames) {
    // The timer doubles as the mark of being attached, so a second call cannot connect the signals
    // twice.
    if (displayTimer_ || !view) {
        return;
    }
    if (QScreen* screen = view->screen(); screen && screen->refreshRate() > 0) {
        refresh_ = screen->refreshRate();
    }
    displayTimer_ = new QTimer(this);
    displayTimer_->setTimerType(Qt::PreciseTimer);
    // Timers take whole milliseconds, so 60 Hz becomes 17 ms and 144 Hz 7 ms. The ticks come
    // through the main thread's event loop, so a long pass there shows up as a late one.
    displayTimer_->setInterval(std::max(1, static_cast<int>(std::lround(1000.0 / refresh_))));
    connect(displayTimer_, &QTimer::timeout, this, &PerfRecorder::vsync);
    displayTimer_->start();
    // A frame: from the view's paint (it encodes then) to the swap that shows it.
    if (auto* gl = qobject_cast<GlSurfaceHost*>(view)) {
        encodedFrames_ = std::move(encodedFrames);
        // Starts from the present count, so frames encoded earlier are not taken for a new one at
        // the first swap.
        framesSeen_ = encodedFrames_ ? encodedFrames_() : 0;
        connect(gl, &GlSurfaceHost::frameStarting, this, [this] { paintStart_ = Heartbeat::now(); });
        connect(gl, &GlSurfaceHost::frameSwapped, this, &PerfRecorder::frameShown);
    }
    // A busy pass runs from the loop's wake-up after its wait to its next
    // sleep. Neither dispatcher announces that wake-up: Qt's own one says
    // `awake` before its posted events and runs timers, socket notifiers and
    // window-system events after its wait but before the next `awake`; the
    // glib one, when it waits, says only `aboutToBlock`. All of that work
    // reaches objects through the application's notify, so the first event
    // after the sleep marks the wake-up.
    if (auto* dispatcher = QCoreApplication::eventDispatcher()) {
        connect(dispatcher, &QAbstractEventDispatcher::awake, this, &PerfRecorder::awake);
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &PerfRecorder::aboutToBlock);
    }
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->installEventFilter(this);
    }
}

bool PerfRecorder::eventFilter(QObject*, QEvent*) {
    // Runs for every event of the main thread: one flag test while awake.
    if (sleeping_) {
        sleeping_ = false;
        busyStart_ = Heartbeat::now();
    }
    // Returning true would keep the event from its receiver.
    return false;
}

void PerfRecorder::frameShown() {
    // A swap that left the encoder's count unchanged drew no new map and is skipped. Without a
    // counter, every swap counts as a frame.
    int frames = encodedFrames_ ? encodedFrames_() : framesSeen_ + 1;
    bool drawn = frames != framesSeen_;
    framesSeen_ = frames;
    if (drawn && paintStart_ >= 0) {
        mapFrame(Heartbeat::now() - paintStart_);
    }
    // Negative means that no paint is open, so a further swap without its own paint adds nothing.
    paintStart_ = -1;
}

void PerfRecorder::vsync() {
    if (recording_) {
        samples_.vsyncs.push_back(Heartbeat::now());
    }
}

void PerfRecorder::mapFrame(double encodeSeconds) {
    if (recording_) {
        samples_.mapFrames.push_back(Heartbeat::now());
        samples_.mapEncode.push_back(encodeSeconds);
    }
}

void PerfRecorder::awake() {
    // A pass opened by the first event after the wait goes on.
    sleeping_ = false;
    // Keeps an earlier start set by the event filter, or the work done before this signal would be
    // lost from the pass.
    if (recording_ && busyStart_ < 0) {
        busyStart_ = Heartbeat::now();
    }
}

void PerfRecorder::aboutToBlock() {
    if (!recording_) {
        return;
    }
    if (busyStart_ >= 0) {
        samples_.busy.push_back(Heartbeat::now() - busyStart_);
        busyStart_ = -1;
    }
    // Set only while recording, so outside a run the event filter does nothing but test the flag.
    sleeping_ = true;
}

void PerfRecorder::start() {
    samples_ = PerfSamples{};
    // Drops a pass that is already under way; the first one recorded begins at a later wake-up.
    busyStart_ = -1;
    sleeping_ = false;
    cpuStart_ = threadCpuNanoseconds();
    recording_ = true;
}

// A pass still open here is not added. The length and refresh rate in the report are the caller's
// values, not measured here.
std::string PerfRecorder::stop(const std::string& name, double seconds, double refresh) {
    recording_ = false;
    sleeping_ = false;
    std::uint64_t cpuEnd = threadCpuNanoseconds();
    samples_.cpuNanoseconds = cpuEnd - cpuStart_;
    return perfReport(name, seconds, refresh, samples_);
}

}  // namespace qor_app::checks
