#pragma once

// The report of one scripted run: every line is printed and the whole file is
// written again after it, so a reader (or a run that is killed) always finds
// a complete report ending in one line feed.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qor_app::checks {

// The exit status of a finished run. A raw failure count would wrap at 256
// and could read as "could not start" (1) or "usage" (2).
int exitStatusForFailures(std::int64_t failures);

// A number with a fixed count of decimals and a point, whatever the locale.
std::string formatFixed(double value, int decimals);
// The shortest text that reads back as the same float, with a point and at
// least one digit after it (2 gives "2.0"), whatever the locale.
std::string formatShortest(float value);

// Lists as report lines show them: ["a", "b"] for texts, [1, 3] for numbers.
std::string quotedList(const std::vector<std::string>& items);
template <typename Number>
std::string numberList(const std::vector<Number>& items) {
    std::string text = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        text += (i ? ", " : "") + std::to_string(items[i]);
    }
    return text + "]";
}

class CheckReport {
public:
    // Plain: a failed line is the label alone (the main scenario). Diagnostic:
    // a failed line carries the driver's last reason beneath it.
    enum class Form { plain, diagnostic };

    CheckReport(std::filesystem::path path, Form form);

    void log(const std::string& line);
    // "ok    " or "FAIL  " and the label; a failure counts one.
    void check(const std::string& label, bool passed);
    // A wait that ran out: "FAIL  timeout: " and what it waited for.
    void timedOut(const std::string& what);
    // The closing line; answers the exit status of the run.
    int finish();

    int failures() const { return failures_; }
    const std::vector<std::string>& lines() const { return lines_; }
    const std::filesystem::path& path() const { return path_; }
    // The text the file holds: the lines joined by line feeds, plus one.
    std::string text() const;

private:
    std::filesystem::path path_;
    Form form_;
    std::vector<std::string> lines_;
    std::int32_t failures_ = 0;
};

}  // namespace qor_app::checks
