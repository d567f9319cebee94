/*
 * Backs the clock interface with the standard monotonic clock and a real thread sleep, shared
 * through one instance.
 */
#include "core/editor/steady_clock.h"

#include <chrono>
#include <thread>

namespace qor_editor {

namespace {

class SystemClock : public SteadyClock {
public:
    int64_t nanoseconds() const override {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

}  // namespace

void SteadyClock::sleepMilliseconds(int64_t ms) const { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

const SteadyClock& SteadyClock::system() {
    // Built on the first call, and only once even if several threads arrive together.
    static const SystemClock clock;
    return clock;
}

}  // namespace qor_editor
