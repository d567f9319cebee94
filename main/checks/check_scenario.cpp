/*
 * Polling waits, pictures and the end of a run, all written to the one report the scenario owns.
 * Both forms of wait end up in the same loop, which hands control to the event loop between two
 * tests of the condition.
 */
#include "main/checks/check_scenario.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QWidget>

namespace qor_app::checks {

Scenario::Scenario(std::filesystem::path reportPath, CheckReport::Form form, int pollMilliseconds)
    : report_(std::move(reportPath), form), pollMilliseconds_(pollMilliseconds) {}

Async<bool> Scenario::wait(std::string what, double seconds, std::function<bool()> condition) {
    return wait(std::move(what), seconds, std::move(condition), {});
}

Async<bool> Scenario::wait(std::string what, double seconds, std::function<bool()> condition,
                           std::function<bool()> lost) {
    QElapsedTimer clock;
    clock.start();
    while (true) {
        if (condition()) {
            co_return true;
        }
        // The condition was tested just above, so when it comes true together with lost the answer
        // is still true. An empty lost is skipped, as calling an empty std::function throws.
        if (static_cast<double>(clock.nsecsElapsed()) / 1e9 > seconds || (lost && lost())) {
            report_.timedOut(what);
            co_return false;
        }
        co_await pause(pollMilliseconds_);
    }
}

Async<bool> Scenario::shot(std::string name, QWidget* window, std::string note) {
    log("SHOT " + name + note);
    bool saved = false;
    if (window) {
        std::filesystem::path picture = report_.path().parent_path() / (name + ".png");
        saved = window->grab().save(QString::fromStdString(picture.string()), "PNG");
    }
    // The picture is already taken here. The three seconds pass for a null window too, which
    // answers false.
    co_await settle(3);
    co_return saved;
}

int Scenario::finish() {
    int status = report_.finish();
    QCoreApplication::exit(status);
    return status;
}

void Scenario::abort(int status) { QCoreApplication::exit(status); }

}  // namespace qor_app::checks
