#include "core/gamedata/file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace qor_editor {

FileReader::~FileReader() {
    close();
}

FileReader::FileReader(FileReader&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(std::exchange(other.size_, 0)) {}

FileReader& FileReader::operator=(FileReader&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

void FileReader::close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    size_ = 0;
}

bool FileReader::open(const std::filesystem::path& path) {
    close();
    // Non-blocking so that a FIFO planted in a game folder cannot hang the
    // open; it is refused by the type check right after.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    size_ = static_cast<uint64_t>(info.st_size);
    return true;
}

bool FileReader::readAt(uint64_t offset, uint64_t count, std::string& out) const {
    if (fd_ < 0 || count > kMaxGameFileRead) {
        return false;
    }
    if (offset > size_ || count > size_ - offset) {
        // The file may have grown since it was opened; the check only spares
        // an allocation for a read that cannot succeed on the known size.
        struct stat info {};
        if (::fstat(fd_, &info) != 0 || info.st_size < 0) {
            return false;
        }
        uint64_t now = static_cast<uint64_t>(info.st_size);
        if (offset > now || count > now - offset) {
            return false;
        }
    }
    out.resize(static_cast<size_t>(count));
    uint64_t done = 0;
    while (done < count) {
        ssize_t got = ::pread(fd_, out.data() + done, static_cast<size_t>(count - done),
                              static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (got == 0) {
            return false;
        }
        done += static_cast<uint64_t>(got);
    }
    return true;
}

}  // namespace qor_editor
