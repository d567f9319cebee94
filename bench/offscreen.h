#pragma once

// Widget benchmarks draw without a display unless one is asked for, so they
// run the same on a desktop and on a build machine.

#include <cstdlib>

namespace qor_bench {

inline void drawOffscreenUnlessAsked() {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
}

// For benchmarks that time a real window: a display when there is one, else
// they still start offscreen and say why they measured nothing.
inline void drawOffscreenWithoutADisplay() {
    if (std::getenv("DISPLAY") == nullptr) {
        drawOffscreenUnlessAsked();
    }
}

}  // namespace qor_bench
