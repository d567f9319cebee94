#pragma once

// Whether a game the checks started is still there, asked with signal 0
// (nothing is sent). Only "no such process" means gone: a process of another
// user answers "not permitted" and is there. An id of 0 or less is never
// probed, as kill() would then ask about our own group or every process.

#include <cstdint>

namespace qor_app::checks {

enum class Probe { exists, gone, notProbed };

Probe probeProcess(std::int64_t pid);
// The process group led by `pid`.
Probe probeGroup(std::int64_t pid);

}  // namespace qor_app::checks
