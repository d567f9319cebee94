/*
 * Adds the free space for a store to its "-wal" file's size when asked, capping at kMost instead
 * of overflowing.
 */
#include "core/store/disk_room.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <filesystem>
#include <limits>

#include "core/store/sql/buffered_log_vfs.h"

namespace qor_editor {
namespace {

constexpr int64_t kMost = std::numeric_limits<int64_t>::max();

int64_t freeBytes(const std::string& storePath) {
    if (const std::optional<int64_t> room = sql::faultedRoom(storePath)) {
        return *room;
    }
    std::string folder = std::filesystem::path(storePath).parent_path().string();
    // A bare file name has no parent path, so the current folder is asked.
    if (folder.empty()) {
        folder = ".";
    }
    struct statvfs info {};
    if (::statvfs(folder.c_str(), &info) != 0) {
        return kMost;
    }
    const auto blocks = static_cast<uint64_t>(info.f_bavail);
    const auto blockBytes = static_cast<uint64_t>(info.f_frsize != 0 ? info.f_frsize : info.f_bsize);
    // Dividing first tests the product without wrapping.
    if (blockBytes != 0 && blocks > static_cast<uint64_t>(kMost) / blockBytes) {
        return kMost;
    }
    return static_cast<int64_t>(blocks * blockBytes);
}

}  // namespace

int64_t storeRoom(const std::string& storePath, bool logCopied) {
    const int64_t free = freeBytes(storePath);
    struct stat log {};
    // A log that stat cannot read counts as 0 bytes.
    const int64_t logBytes = logCopied && ::stat((storePath + "-wal").c_str(), &log) == 0
                                 ? static_cast<int64_t>(log.st_size)
                                 : 0;
    // With free at kMost and a 4096-byte log, the sum would overflow; subtracting first avoids
    // that.
    return free > kMost - logBytes ? kMost : free + logBytes;
}

}  // namespace qor_editor
