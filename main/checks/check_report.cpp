/*
 * Collects the result lines of a scripted run, echoes them to standard output and rewrites the
 * report file after each. Check results and timeouts all pass through log, while the failure count
 * kept beside them decides the closing line and exit status. The formatting helpers give numbers
 * the same text under any locale.
 */
#include "main/checks/check_report.h"

#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <algorithm>
#include <charconv>
#include <cstdio>

#include "main/checks/ui_check.h"

namespace qor_app::checks {

int exitStatusForFailures(std::int64_t failures) {
    if (failures <= 0) {
        return 0;
    }
    // One failure gives 11, and 100 or more give 110, well below the wrap at 256.
    return 10 + static_cast<int>(std::min<std::int64_t>(failures, 100));
}

std::string formatFixed(double value, int decimals) {
    // The largest double has 309 digits before the point, so with sign and point there is room for
    // 89 decimals; beyond the buffer the answer is "?".
    char buffer[400];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return written.ec == std::errc() ? std::string(buffer, written.ptr) : std::string("?");
}

std::string formatShortest(float value) {
    char buffer[64];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text = written.ec == std::errc() ? std::string(buffer, written.ptr) : std::string("?");
    // An exponent, "inf" and "nan" stay as they are.
    if (text.find_first_of(".en?") == std::string::npos) {
        // Reached by whole numbers written without an exponent: "2" becomes "2.0", while "1e+10"
        // is left alone by its "e".
        text += ".0";
    }
    return text;
}

std::string quotedList(const std::vector<std::string>& items) {
    std::string text = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        text += (i ? ", \"" : "\"") + items[i] + "\"";
    }
    return text + "]";
}

CheckReport::CheckReport(std::filesystem::path path, Form form) : path_(std::move(path)), form_(form) {}

std::string CheckReport::text() const {
    std::string text;
    for (const std::string& line : lines_) {
        text += line;
        text += '\n';
    }
    return text;
}

void CheckReport::log(const std::string& line) {
    lines_.push_back(line);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    // Flushed at once so the line is out even if the run is killed next.
    std::fflush(stdout);
    // Temporary file beside the report, flushed to disk, renamed over it. A
    // failed write is dropped: the line is kept and the next one tries again.
    QSaveFile file(QString::fromStdString(path_.string()));
    if (!file.open(QIODevice::WriteOnly)) {
        return;
    }
    // The full text is written every time, so a line missed by an earlier failed write is included
    // here.
    std::string all = text();
    if (file.write(all.data(), static_cast<qint64>(all.size())) != static_cast<qint64>(all.size())) {
        file.cancelWriting();
        return;
    }
    file.commit();
}

void CheckReport::check(const std::string& label, bool passed) {
    std::string line = (passed ? "ok    " : "FAIL  ") + label;
    if (form_ == Form::diagnostic) {
        if (!passed && !UICheck::diagnostic.empty()) {
            line += "\n" + UICheck::diagnostic;
        }
        // Cleared after a pass too; otherwise an old reason would appear under a later, unrelated
        // failure.
        UICheck::diagnostic.clear();
    }
    log(line);
    if (!passed) {
        ++failures_;
    }
}

void CheckReport::timedOut(const std::string& what) {
    if (form_ == Form::diagnostic) {
        // Goes through check so that the last reason is printed and cleared; check also counts the
        // failure, hence the early return.
        check("timeout: " + what, false);
        return;
    }
    log("FAIL  timeout: " + what);
    ++failures_;
}

int CheckReport::finish() {
    // The closing line is logged but not counted, so the status reflects the checks and timeouts
    // before it.
    log(failures_ == 0 ? std::string("all checks passed") : std::to_string(failures_) + " checks failed");
    return exitStatusForFailures(failures_);
}

}  // namespace qor_app::checks
