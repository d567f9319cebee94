#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qor_editor {

// One start of the game for a test play.
struct LaunchRequest {
    std::string program;                 // started as is, never through a shell or PATH
    std::vector<std::string> arguments;  // after the program itself
    // Added to the core's own environment, replacing variables of the same name.
    std::vector<std::pair<std::string, std::string>> environment;
    std::string output;  // standard output and error; empty means /dev/null
};

struct LaunchResult {
    int64_t pid = 0;    // 0 when the start failed
    std::string error;  // "cannot start " + program + ": " + the system's text
};

// Starts the program as the leader of a new session, so that its process
// group holds what it starts itself and a stop reaches all of it. Standard
// input reads /dev/null; the output file is truncated, mode 0644, and never
// followed through a symbolic link.
LaunchResult launchProcess(const LaunchRequest& request);
// Without blocking: none while it runs; else its exit status, 128 + the
// signal that ended it, 0 for no such child (or pid 0 and below), -1 when
// waitpid fails otherwise or reports a stopped process.
std::optional<int32_t> pollProcess(int64_t pid);
// SIGTERM, or SIGKILL when forced, to the process group; to the process
// alone only when the group cannot be signalled.
void stopProcess(int64_t pid, bool force);
bool processRuns(int64_t pid);

// The environment a launch passes: the inherited entries whose names the
// request does not carry, in order, then the request's own.
std::vector<std::string> launchEnvironment(const std::vector<std::string>& inherited,
                                           const std::vector<std::pair<std::string, std::string>>& added);

}  // namespace qor_editor
