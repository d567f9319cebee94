/*
 * Keeps the time of the last tick and the largest gap so far; the first gap counts from
 * construction.
 */
#include "main/checks/heartbeat.h"

#include <QTimer>
#include <algorithm>

namespace qor_app::checks {

double Heartbeat::now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

Heartbeat::Heartbeat(QObject* parent) : QObject(parent), last_(now()) {
    timer_ = new QTimer(this);
    timer_->setTimerType(Qt::PreciseTimer);
    timer_->setInterval(10);
    connect(timer_, &QTimer::timeout, this, &Heartbeat::tick);
    timer_->start();
}

void Heartbeat::tick() {
    double at = now();
    // An idle loop already gives gaps of about 0.01 s, so the result includes the timer's own
    // interval.
    longest_ = std::max(longest_, at - last_);
    last_ = at;
}

double Heartbeat::stop() {
    if (timer_) {
        timer_->stop();
        timer_->deleteLater();
        timer_ = nullptr;
    }
    return longest_;
}

}  // namespace qor_app::checks
