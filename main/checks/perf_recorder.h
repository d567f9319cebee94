#pragma once

// How smoothly the app runs while a phase of the performance scenario drives
// it: display refreshes, drawn map frames and their encode times, busy passes
// of the main thread's event loop, its CPU time and the model changes. While
// recording only raw times are kept; stop() turns them into seven lines.

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QTimer;
class QWidget;

namespace qor_app::checks {

// Everything one phase collected, times in seconds.
struct PerfSamples {
    std::vector<double> vsyncs;     // when each display refresh came
    std::vector<double> mapFrames;  // when each map frame was reported
    std::vector<double> mapEncode;  // how long each took
    std::vector<double> busy;       // length of each finished busy pass
    std::int64_t modelChanges = 0;
    std::uint64_t cpuNanoseconds = 0;
};

// "n=.. p50=.. p95=.. p99=.. max=.. ms" of the values in milliseconds (sorted
// here only), or "none".
std::string perfSummary(std::vector<double> milliseconds);
// Gaps between neighbouring times, in milliseconds.
std::vector<double> perfIntervals(const std::vector<double>& times);
// The seven report lines joined by line feeds.
std::string perfReport(const std::string& name, double seconds, double refresh, const PerfSamples& samples);

class PerfRecorder : public QObject {
    Q_OBJECT
public:
    explicit PerfRecorder(QObject* parent = nullptr);

    // The one recorder of a --perf run; none otherwise, and the map view's
    // per-frame report then costs one test.
    static PerfRecorder* shared;

    // Once: a timer at the view's screen refresh stands in for a display
    // link (there is no vsync under Xvfb), and the main loop's wake-ups and
    // sleeps mark the busy passes. Later calls are ignored.
    // `encodedFrames` counts the frames the view really drew; a repaint that
    // drew nothing new is not a map frame.
    void attach(QWidget* view, std::function<int()> encodedFrames = {});
    double refreshRate() const { return refresh_; }

    void vsync();
    // The map view, after each frame it drew: the seconds the frame took.
    void mapFrame(double encodeSeconds);
    void countModelChange() { ++samples_.modelChanges; }

    void start();
    std::string stop(const std::string& name, double seconds, double refresh);

    bool recording() const { return recording_; }
    const PerfSamples& samples() const { return samples_; }

protected:
    // The first event delivered after the loop went to sleep is its wake-up.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void frameShown();
    void awake();
    void aboutToBlock();

    bool recording_ = false;
    PerfSamples samples_;
    double busyStart_ = -1;
    // Set when the loop goes to sleep while recording; the next event ends it.
    bool sleeping_ = false;
    std::uint64_t cpuStart_ = 0;
    double refresh_ = 60;
    QTimer* displayTimer_ = nullptr;
    std::function<int()> encodedFrames_;
    int framesSeen_ = 0;
    double paintStart_ = -1;
};

}  // namespace qor_app::checks
