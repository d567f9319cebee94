#pragma once

// How long the main thread stops serving its event loop: a 10 ms timer whose
// longest gap between two ticks is the longest stall. It ticks in nested
// loops too (menus, panels), as those serve the same thread's events.

#include <QObject>
#include <chrono>
#include <functional>

class QTimer;

namespace qor_app::checks {

class Heartbeat : public QObject {
    Q_OBJECT
public:
    explicit Heartbeat(QObject* parent = nullptr);

    // Runs the probe; the time it took is not counted as a stall.
    template <typename Probe>
    auto ignoring(Probe&& probe) {
        struct Reset {
            Heartbeat* meter;
            ~Reset() { meter->last_ = now(); }
        } reset{this};
        return probe();
    }

    // Stops ticking and answers the longest gap in seconds; it stays readable.
    double stop();
    double longest() const { return longest_; }
    void setLongest(double seconds) { longest_ = seconds; }

    static double now();

private:
    void tick();

    QTimer* timer_ = nullptr;
    double last_ = 0;
    double longest_ = 0;
};

}  // namespace qor_app::checks
