#pragma once

#include <cstdint>

namespace qor_editor {

// The core's one source of time, so that time-slice tests are exact and
// never sleep.
class SteadyClock {
public:
    virtual ~SteadyClock() = default;
    virtual int64_t nanoseconds() const = 0;
    // The one place the core waits: between the polls of a game it stops.
    // A real wait unless a clock says otherwise.
    virtual void sleepMilliseconds(int64_t ms) const;

    int64_t milliseconds() const { return nanoseconds() / 1000000; }

    // The process's monotonic clock.
    static const SteadyClock& system();
};

// A clock that moves only when told to.
class ManualClock : public SteadyClock {
public:
    int64_t nanoseconds() const override { return now_; }
    // Time passes at once, without a wait.
    void sleepMilliseconds(int64_t ms) const override { now_ += ms * 1000000; }
    void advanceMilliseconds(int64_t ms) { now_ += ms * 1000000; }

private:
    mutable int64_t now_ = 0;
};

// The budget of one run of a sliced job: it stops before its next step once
// the slice's time has passed or more than the byte budget was written, and
// always runs at least one step.
class TimeSlice {
public:
    static constexpr int64_t kMaxBytes = 4194303;

    TimeSlice(const SteadyClock& clock, int64_t sliceMilliseconds)
        : clock_(clock), start_(clock.nanoseconds()), limit_(sliceMilliseconds * 1000000) {}
    // A slice that began earlier (at `startNanoseconds`) with work that counts
    // as its first step, so it may stop before running any step of its own.
    TimeSlice(const SteadyClock& clock, int64_t sliceMilliseconds, int64_t startNanoseconds)
        : clock_(clock), start_(startNanoseconds), limit_(sliceMilliseconds * 1000000), steps_(1) {}

    void addBytes(int64_t bytes) { bytes_ += bytes; }
    void stepDone() { ++steps_; }
    bool shouldStop() const {
        if (steps_ == 0) {
            return false;
        }
        return clock_.nanoseconds() - start_ >= limit_ || bytes_ > kMaxBytes;
    }
    int64_t bytes() const { return bytes_; }

private:
    const SteadyClock& clock_;
    int64_t start_;
    int64_t limit_;
    int64_t bytes_ = 0;
    int64_t steps_ = 0;
};

}  // namespace qor_editor
