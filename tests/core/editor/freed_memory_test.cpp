#include "core/editor/freed_memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "fixtures/process_memory.h"

namespace {

using namespace qor_editor;
using qor_test::residentMb;

// A big map read on a thread: its file's bytes (one big block, freed at
// once) and then its tables (blocks of a MiB), freed later on the core's
// thread when another map replaces it. What they took goes back to the
// system; with glibc's own thresholds 17 MB of these stayed with the
// process, and 40-55 MB of a 1024 x 1024 map.
TEST(FreedMemory, WhatAMapReadOnAThreadTookGoesBackOnceFreed) {
    if (qor_test::underAddressSanitizer()) {
        GTEST_SKIP() << "the sanitizer's allocator keeps freed memory on purpose";
    }
    keepFreedMemoryReturnable();
    giveBackFreedMemory();
    const double before = residentMb();
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    std::vector<std::unique_ptr<char[]>> tables;
    std::thread([&] {
        auto file = std::make_unique<char[]>(30 * kMiB);
        std::memset(file.get(), 1, 30 * kMiB);
        file.reset();
        for (int i = 0; i < 50; ++i) {
            tables.emplace_back(new char[kMiB]);
            std::memset(tables.back().get(), 2, kMiB);
        }
    }).join();
    EXPECT_GT(residentMb(), before + 40);
    tables.clear();
    giveBackFreedMemory();
    EXPECT_LT(residentMb(), before + 3);
}

}  // namespace
