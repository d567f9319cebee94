#pragma once

// The process's resident size as Linux reports it, for the benchmarks that
// weigh a map's memory.

#include <fstream>
#include <string>

namespace qor_bench {

// A line of /proc/self/status ("VmRSS", "VmHWM"), in MB.
inline double statusMb(const std::string& key) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(key + ":", 0) == 0) {
            return std::stod(line.substr(key.size() + 1)) / 1024.0;
        }
    }
    return 0;
}

// Starts the peak resident size (VmHWM) again from the size now.
inline void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace qor_bench
