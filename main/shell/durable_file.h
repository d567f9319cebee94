#pragma once

// Writing a file so that the target is either the old file or the whole new
// one: the bytes go to a temporary file beside the target (created with
// O_EXCL | O_NOFOLLOW, so nothing standing there is written through), are
// flushed to the disk, and the temporary is renamed over the target. A file
// dropped before commit() leaves the target as it was.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

namespace qor_app {

class DurableFile {
public:
    // Null with the reason in `error` when the temporary cannot be made.
    static std::unique_ptr<DurableFile> create(const std::filesystem::path& target, std::string& error);
    ~DurableFile();
    DurableFile(const DurableFile&) = delete;
    DurableFile& operator=(const DurableFile&) = delete;

    bool write(const void* data, std::size_t size);
    // Flush, rename and sync the folder; false (with `error`) when any step fails.
    bool commit(std::string& error);

private:
    DurableFile(std::filesystem::path target, std::filesystem::path temporary, int fd);
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    int fd_ = -1;
    bool failed_ = false;
    bool committed_ = false;
};

// The whole of `bytes` to `target` as above.
bool writeFileDurably(const std::filesystem::path& target, const std::string& bytes, std::string& error);

}  // namespace qor_app
