#pragma once

// What every scenario script does besides driving controls: report lines,
// checks, waits that poll while the event loop runs, pauses, pictures, and
// the end of the run with its exit status.

#include <QString>
#include <filesystem>
#include <functional>
#include <string>

#include "main/checks/check_report.h"
#include "main/checks/check_task.h"

class QWidget;

namespace qor_app::checks {

class Scenario {
public:
    Scenario(std::filesystem::path reportPath, CheckReport::Form form, int pollMilliseconds = 20);

    void log(const std::string& line) { report_.log(line); }
    void check(const std::string& label, bool passed) { report_.check(label, passed); }
    // Polls until the condition holds (true) or more than `seconds` have
    // passed (a timeout line, false). The condition is tested before the time.
    Async<bool> wait(std::string what, double seconds, std::function<bool()> condition);
    // The same, but `lost` tells when the condition can no longer come (the
    // core refused what is waited for): the timeout line then comes at once,
    // so a run that fails there does not sit out the whole limit.
    Async<bool> wait(std::string what, double seconds, std::function<bool()> condition,
                     std::function<bool()> lost);
    static Pause settle(double seconds) { return pause(static_cast<int>(seconds * 1000.0)); }
    // "SHOT " and the name (and the note, when there is one); the window's
    // picture goes beside the report as <name>.png.
    Async<bool> shot(std::string name, QWidget* window) { return shot(std::move(name), window, {}); }
    Async<bool> shot(std::string name, QWidget* window, std::string note);
    // The closing line, then the event loop ends with the run's exit status.
    int finish();
    // Ends the run at once without a closing line (it could not start).
    static void abort(int status);

    CheckReport& report() { return report_; }
    int failures() const { return report_.failures(); }

private:
    CheckReport report_;
    int pollMilliseconds_;
};

}  // namespace qor_app::checks
