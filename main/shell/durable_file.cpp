/*
 * Writes through a temporary file in three stages: create() opens it, write() may be called
 * repeatedly, and commit() puts it in the target's place. The failed and committed flags link the
 * stages: a failed write makes commit() refuse, and without a commit the destructor removes the
 * temporary.
 */
#include "main/shell/durable_file.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <random>

#include <fcntl.h>
#include <unistd.h>

namespace qor_app {

namespace {

// Reads errno as it stands, so call it before anything else can change it.
std::string reason() { return std::strerror(errno); }

}  // namespace

// Takes over the descriptor; commit() or the destructor closes it.
DurableFile::DurableFile(std::filesystem::path target, std::filesystem::path temporary, int fd)
    : target_(std::move(target)), temporary_(std::move(temporary)), fd_(fd) {}

std::unique_ptr<DurableFile> DurableFile::create(const std::filesystem::path& target, std::string& error) {
    std::random_device random;
    for (int attempt = 0; attempt < 64; ++attempt) {
        // Two draws fill 64 bits, at most 16 hex digits. A tag of 1f3c makes "a.map" into
        // "a.map.1f3c.writing", in the same folder, as rename() can't cross file systems.
        const std::uint64_t tag = (std::uint64_t{random()} << 32) ^ std::uint64_t{random()};
        char hex[16];
        const auto end = std::to_chars(hex, hex + sizeof hex, tag, 16).ptr;
        std::filesystem::path temporary = target;
        temporary += "." + std::string(hex, end) + ".writing";
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            return std::unique_ptr<DurableFile>(new DurableFile(target, temporary, fd));
        }
        // Only a name already taken is worth another draw; other errors would repeat.
        if (errno != EEXIST) {
            break;
        }
    }
    error = "cannot write " + target.string() + ": " + reason();
    return nullptr;
}

DurableFile::~DurableFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    if (!committed_) {
        ::unlink(temporary_.c_str());
    }
}

// The kernel may take fewer bytes than offered: if 4 of 10 are written, the loop goes on with the
// remaining 6. An interrupted call is retried, and after a real error later calls write nothing.
bool DurableFile::write(const void* data, std::size_t size) {
    const char* at = static_cast<const char*>(data);
    while (!failed_ && size > 0) {
        const ssize_t n = ::write(fd_, at, size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            failed_ = true;
            break;
        }
        at += n;
        size -= static_cast<std::size_t>(n);
    }
    return !failed_;
}

bool DurableFile::commit(std::string& error) {
    // The bytes must reach the disk before the rename, or a crash could leave the target's name on
    // an incomplete file.
    if (failed_ || ::fsync(fd_) != 0) {
        error = "cannot write " + target_.string() + ": " + reason();
        return false;
    }
    const int fd = fd_;
    // Cleared before closing, so the destructor can't close the same number again.
    fd_ = -1;
    if (::close(fd) != 0) {
        error = "cannot write " + target_.string() + ": " + reason();
        return false;
    }
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        error = "cannot write " + target_.string() + ": " + reason();
        return false;
    }
    // From here the temporary's name is gone and the destructor must not unlink it.
    committed_ = true;
    // The rename itself is durable only once the folder's entry is on disk.
    const std::filesystem::path folder = target_.parent_path();
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool writeFileDurably(const std::filesystem::path& target, const std::string& bytes, std::string& error) {
    auto file = DurableFile::create(target, error);
    if (!file) {
        return false;
    }
    file->write(bytes.data(), bytes.size());  // a failed write fails the commit
    return file->commit(error);
}

}  // namespace qor_app
