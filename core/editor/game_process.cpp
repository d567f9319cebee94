/*
 * Starts a program detached in its own session, with its output sent to a file, and later polls,
 * signals or probes it by pid. A launch builds the argument and environment strings first, then
 * the pointer arrays over them, then opens the output and spawns. The pid it returns is the only
 * link to the other calls; no state is kept here between them. Stopping only sends a signal, so
 * the caller still has to poll to collect the exit status.
 */
#include "core/editor/game_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

extern char** environ;

namespace qor_editor {

namespace {

std::string_view entryName(std::string_view entry) {
    return entry.substr(0, entry.find('='));
}

std::vector<std::string> currentEnvironment() {
    std::vector<std::string> entries;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        entries.emplace_back(*entry);
    }
    return entries;
}

// The list points into the strings themselves, so the vector must outlive it and stay unchanged
// until the spawn has returned. The closing null marks the end for the exec call, which takes no
// count.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> list;
    list.reserve(texts.size() + 1);
    for (std::string& text : texts) {
        list.push_back(text.data());
    }
    list.push_back(nullptr);
    return list;
}

// The code arrives as an argument, so errno is read before the string building here can change it.
LaunchResult failed(const std::string& program, int code) {
    return LaunchResult{0, "cannot start " + program + ": " + std::strerror(code)};
}

}  // namespace

std::vector<std::string> launchEnvironment(const std::vector<std::string>& inherited,
                                           const std::vector<std::pair<std::string, std::string>>& added) {
    std::vector<std::string> entries;
    for (const std::string& entry : inherited) {
        bool replaced = false;
        for (const auto& [name, value] : added) {
            // Whole names are compared, up to the first equals sign: an added PATH replaces
            // "PATH=/bin" but leaves "PATHEXT=x". An entry without that sign counts as all name.
            if (entryName(entry) == name) {
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            entries.push_back(entry);
        }
    }
    for (const auto& [name, value] : added) {
        entries.push_back(name + "=" + value);
    }
    return entries;
}

LaunchResult launchProcess(const LaunchRequest& request) {
    std::vector<std::string> arguments;
    arguments.push_back(request.program);
    arguments.insert(arguments.end(), request.arguments.begin(), request.arguments.end());
    std::vector<std::string> environment = launchEnvironment(currentEnvironment(), request.environment);
    std::vector<char*> argv = pointers(arguments);
    std::vector<char*> envp = pointers(environment);

    // Opened here rather than by the spawn so that a link planted in the
    // log's place is refused; close-on-exec keeps it out of the child but
    // for the two copies made below.
    const char* outputPath = request.output.empty() ? "/dev/null" : request.output.c_str();
    const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (request.output.empty() ? 0 : O_NOFOLLOW);
    const int output = ::open(outputPath, flags, 0644);
    if (output < 0) {
        return failed(request.program, errno);
    }

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output, STDERR_FILENO);
    // The child starts with default signal handling and an empty mask,
    // whatever the host process blocks or ignores.
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    // The signal sets above take effect only through these flags. The new session makes the
    // child's pid its group's id too, which stopProcess relies on.
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    pid_t pid = 0;
    // posix_spawn returns its error code instead of setting errno, so the result itself goes into
    // the message.
    const int code =
        ::posix_spawn(&pid, request.program.c_str(), &actions, &attributes, argv.data(), envp.data());
    // Released before the result is looked at, so a failed start and a good one clean up alike.
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(output);
    if (code != 0) {
        return failed(request.program, code);
    }
    return LaunchResult{pid, {}};
}

// The call that reports an end also reaps the child, so the status is given once: a child killed
// by SIGKILL yields 128 + 9 = 137, and the next poll finds no such child and yields 0.
std::optional<int32_t> pollProcess(int64_t pid) {
    if (pid <= 0) {
        return 0;
    }
    int status = 0;
    pid_t result = 0;
    do {
        result = ::waitpid(static_cast<pid_t>(pid), &status, WNOHANG);
    } while (result < 0 && errno == EINTR);
    if (result == 0) {
        return std::nullopt;
    }
    if (result < 0) {
        return errno == ECHILD ? 0 : -1;
    }
    if (WIFSIGNALED(status)) {
        return 128 + WTERMSIG(status);
    }
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    return -1;
}

void stopProcess(int64_t pid, bool force) {
    if (pid <= 0) {
        return;
    }
    const int signal = force ? SIGKILL : SIGTERM;
    // A negative pid addresses the process group with that id.
    if (::kill(-static_cast<pid_t>(pid), signal) != 0) {
        ::kill(static_cast<pid_t>(pid), signal);
    }
}

// Signal 0 delivers nothing and only checks that the pid can be signalled. A child that has ended
// but was not yet polled still counts as running.
bool processRuns(int64_t pid) {
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0;
}

}  // namespace qor_editor
