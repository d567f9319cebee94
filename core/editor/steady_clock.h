#pragma once

#include <algorithm>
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
// the slice's time has passed, or would pass within that step (taken to be
// as long as the slice's longest step so far) and the time kept for what
// follows the steps (their commit), or more than the byte budget was
// written, and always runs at least one step.
class TimeSlice {
public:
    static constexpr int64_t kMaxBytes = 4194303;

    TimeSlice(const SteadyClock& clock, int64_t sliceMilliseconds)
        : clock_(clock), start_(clock.nanoseconds()), limit_(sliceMilliseconds * 1000000), lastLook_(start_) {}
    // A slice that began earlier (at `startNanoseconds`) with work that counts
    // as its first step, so it may stop before running any step of its own.
    // Its first step is taken to be kFirstStepGuess long: nothing is known of
    // its steps yet, and most of it may be gone.
    TimeSlice(const SteadyClock& clock, int64_t sliceMilliseconds, int64_t startNanoseconds)
        : clock_(clock),
          start_(startNanoseconds),
          limit_(sliceMilliseconds * 1000000),
          steps_(1),
          longestStep_(kFirstStepGuess) {}

    static constexpr int64_t kFirstStepGuess = 4 * 1000000;

    // Time the slice leaves for what comes after its last step.
    void keepForCommit(int64_t nanoseconds) { kept_ = nanoseconds; }
    void addBytes(int64_t bytes) { bytes_ += bytes; }
    void stepDone() { ++steps_; }
    // The step just run ends the slice: the next one is a big write, begun
    // better at the start of a slice than at its end.
    void endAfterThisStep() { ended_ = true; }
    // Asked before each step: the time since the last look is the step just run.
    bool shouldStop() {
        if (steps_ == 0) {
            return false;
        }
        const int64_t now = clock_.nanoseconds();
        if (lastLook_ >= 0 && now - lastLook_ > longestStep_) {
            longestStep_ = now - lastLook_;
        }
        lastLook_ = now;
        return ended_ || now - start_ + longestStep_ + kept_ >= limit_ || bytes_ > kMaxBytes;
    }
    int64_t bytes() const { return bytes_; }

private:
    const SteadyClock& clock_;
    int64_t start_;
    int64_t limit_;
    int64_t bytes_ = 0;
    int64_t steps_ = 0;
    int64_t lastLook_ = -1;  // none yet for a slice that began earlier
    int64_t longestStep_ = 0;
    int64_t kept_ = 0;
    bool ended_ = false;
};

// What the commits of a sliced job have taken lately, to keep for the next:
// as long as the last one, or longer while a longer one is recent (the guess
// halves its way down). A commit's time varies from one to the next (the
// store's log being copied meanwhile, a slice of more rows), and one quick
// commit after a slow one says little of the next.
class CommitCost {
public:
    void add(int64_t nanoseconds) { guess_ = std::max(nanoseconds, (guess_ + nanoseconds) / 2); }
    int64_t guess() const { return guess_; }

private:
    int64_t guess_ = 0;
};

}  // namespace qor_editor
