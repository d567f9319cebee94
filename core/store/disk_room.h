#pragma once

#include <cstdint>
#include <string>

namespace qor_editor {

// The bytes the store at `storePath` may still grow by: what its folder's
// file system holds free for an unprivileged writer, or, under a test's
// write faults, the room they leave it. The largest value when the file
// system does not say, so nothing waits on a reading it cannot make.
// One system call: cheap enough to ask before any big write.
int64_t diskRoom(const std::string& storePath);

}  // namespace qor_editor
