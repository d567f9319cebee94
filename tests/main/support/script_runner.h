#pragma once

// Runs one scenario script inside the event loop, as a scenario runs, until
// the script says it is done (at most a minute).

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <gtest/gtest.h>

#include <functional>

#include "main/checks/check_task.h"

namespace qor_app_test {

inline void runScript(const std::function<qor_app::checks::Script(bool& done)>& script) {
    bool done = false;
    script(done);
    QElapsedTimer clock;
    clock.start();
    while (!done && clock.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    ASSERT_TRUE(done) << "the script did not end";
}

}  // namespace qor_app_test
