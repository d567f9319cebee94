// The probe the test-play steps ask whether a game and its group are gone.

#include "main/checks/process_probe.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <limits>

namespace {

using qor_app::checks::Probe;
using qor_app::checks::probeGroup;
using qor_app::checks::probeProcess;

TEST(ProcessProbe, OnlyAPositiveIdThatFitsIsProbed) {
    for (std::int64_t pid : {std::int64_t{0}, std::int64_t{-1}, std::int64_t{-12345},
                             std::int64_t{std::numeric_limits<pid_t>::max()} + 1,
                             std::numeric_limits<std::int64_t>::max()}) {
        EXPECT_EQ(probeProcess(pid), Probe::notProbed) << pid;
        EXPECT_EQ(probeGroup(pid), Probe::notProbed) << pid;
    }
}

TEST(ProcessProbe, ARunningProcessAndItsGroupExistAndAReapedOneIsGone) {
    EXPECT_EQ(probeProcess(getpid()), Probe::exists);
    EXPECT_EQ(probeGroup(getpgrp()), Probe::exists);
    // Process 1 belongs to another user here or is not ours to signal: it is there all the same.
    EXPECT_EQ(probeProcess(1), Probe::exists);

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setpgid(0, 0);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(probeProcess(child), Probe::gone);
    EXPECT_EQ(probeGroup(child), Probe::gone);
}

}  // namespace
