#pragma once

// Prints the usual table and keeps each benchmark's real time per iteration
// by its function name, and by its full name for programs that run one
// function over several arguments, so a program can print its ratios after
// the table.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace qor_bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
                timesByFullName[run.benchmark_name()] = run.GetAdjustedRealTime();
            }
        }
    }
    // A run's time by its name as registered, which may carry "/real_time"; 0 when it did not run.
    double timeOf(const std::string& name) const {
        for (const auto& key : {name, name + "/real_time"}) {
            if (auto found = timesByFullName.find(key); found != timesByFullName.end()) {
                return found->second;
            }
        }
        return 0.0;
    }
    std::map<std::string, double> times;
    std::map<std::string, double> timesByFullName;
};

}  // namespace qor_bench
