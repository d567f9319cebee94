/*
 * Both probes share one helper and differ only in whether the id is negated, which makes kill()
 * address a whole group.
 */
#include "main/checks/process_probe.h"

#include <cerrno>
#include <csignal>
#include <limits>

namespace qor_app::checks {

namespace {

Probe probe(std::int64_t pid, bool group) {
    // An id above pid_t's range would name another process after the cast.
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) {
        return Probe::notProbed;
    }
    auto id = static_cast<pid_t>(pid);
    if (::kill(group ? -id : id, 0) == 0) {
        return Probe::exists;
    }
    return errno == ESRCH ? Probe::gone : Probe::exists;
}

}  // namespace

Probe probeProcess(std::int64_t pid) { return probe(pid, false); }

Probe probeGroup(std::int64_t pid) { return probe(pid, true); }

}  // namespace qor_app::checks
