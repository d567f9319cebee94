#pragma once

// Running the app's event loop from a benchmark: for a time, or until what
// it waits for is there.

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <functional>

namespace qor_bench {

inline void runFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// False once timeoutMs passed first; the loop runs in turns of stepMs.
inline bool runUntil(const std::function<bool()>& condition, int timeoutMs, int stepMs) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs) {
            return false;
        }
        runFor(stepMs);
    }
    return true;
}

}  // namespace qor_bench
