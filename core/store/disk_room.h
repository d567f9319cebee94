#pragma once

#include <cstdint>
#include <string>

namespace qor_editor {

// The most a write of the store at `storePath` may take: what its folder's
// file system holds free for an unprivileged writer (under a test's write
// faults, the room they leave its files), and, when `logCopied`, its log's
// file, whose bytes a write takes again once the log is copied (a log whose
// commits are not all in the store's file yet is written on past its end).
// The largest value when the file system does not say, so nothing waits on
// a reading it cannot make. Two system calls: cheap enough to ask before
// any big write.
int64_t storeRoom(const std::string& storePath, bool logCopied);

// Below this room the store keeps no more of the disk than its rows and
// commits need: writes wait for the log's copy, and the log's file is held
// to its commits.
inline constexpr int64_t kTightStoreRoomBytes = int64_t{64} << 20;

}  // namespace qor_editor
