#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qor_editor {

// What tells one version of a file from another without reading it: a
// program that rewrites the file in place changes its size or time, one that
// writes a new file and renames it over changes the inode.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modifiedSeconds = 0;
    int64_t modifiedNanoseconds = 0;

    bool operator==(const FileIdentity&) const = default;
};

// None when nothing can be read at the path.
std::optional<FileIdentity> fileIdentityOf(const std::string& path);

// The same file by name: equal as written, or once links and "." and ".."
// are resolved.
bool samePath(const std::string& a, const std::string& b);

}  // namespace qor_editor
