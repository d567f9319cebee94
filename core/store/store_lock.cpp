#include "core/store/store_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <string_view>

#include "core/store/sql/error.h"

namespace qor_editor {

namespace {

using sql::systemReason;

std::string decimal(long value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return std::string(digits, end);
}

// "process 4242, qor-editor" from the pid the holder wrote; empty when the
// file names none (the holder may not have written it yet).
std::string holderOf(int fd) {
    char bytes[32];
    const ssize_t n = ::pread(fd, bytes, sizeof bytes, 0);
    if (n <= 0) {
        return {};
    }
    long pid = 0;
    const auto [end, error] = std::from_chars(bytes, bytes + n, pid);
    if (error != std::errc() || end == bytes || pid <= 0) {
        return {};
    }
    std::string holder = "process " + decimal(pid);
    const std::string commPath = "/proc/" + decimal(pid) + "/comm";
    if (std::FILE* comm = std::fopen(commPath.c_str(), "re")) {
        char name[64] = {};
        if (std::fgets(name, sizeof name, comm) != nullptr) {
            std::string_view text(name);
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
                text.remove_suffix(1);
            }
            if (!text.empty()) {
                holder += ", ";
                holder += text;
            }
        }
        std::fclose(comm);
    }
    return holder;
}

}  // namespace

StoreLock::StoreLock(const std::string& storePath) {
    const std::string lockPath = lockPathFor(storePath);
    // O_NOFOLLOW: a link planted in the lock's place is not followed to a
    // file of someone else's.
    fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) {
        throw std::runtime_error("cannot lock the store " + storePath + ": " + systemReason(errno));
    }
    struct stat info {};
    if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        throw std::runtime_error("cannot lock the store " + storePath + ": " + lockPath + " is not a regular file");
    }
    int locked = 0;
    do {
        locked = ::flock(fd_, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const int error = errno;
        const std::string holder = error == EWOULDBLOCK ? holderOf(fd_) : std::string();
        ::close(fd_);
        fd_ = -1;
        if (error != EWOULDBLOCK) {
            throw std::runtime_error("cannot lock the store " + storePath + ": " + systemReason(error));
        }
        throw StoreInUse("the store " + storePath + " is in use by another editor" +
                         (holder.empty() ? std::string() : " (" + holder + ")"));
    }
    // Whoever is refused next reads who holds it. A pid that cannot be
    // written (a full disk) costs only that name.
    const std::string pid = decimal(static_cast<long>(::getpid())) + "\n";
    if (::ftruncate(fd_, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(fd_, pid.data(), pid.size(), 0);
    }
}

StoreLock::~StoreLock() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

}  // namespace qor_editor
