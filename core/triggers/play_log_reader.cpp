/*
 * Reads a growing log in steps and cuts it into lines. Each read opens the file anew, fetches the
 * bytes after offset_ and passes them to take, which calls onLine for finished lines and keeps the
 * rest in pendingLine_. offset_, pendingLine_ and skippingLine_ describe one position together, so
 * they are reset together.
 */
#include "core/triggers/play_log_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace qor_editor {

namespace {

// Closes the descriptor on every way out.
struct FileHandle {
    // A failed open leaves a negative value, which the destructor must not close.
    int fd = -1;
    ~FileHandle() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

}  // namespace

void PlayLogReader::follow(std::string path) {
    path_ = std::move(path);
    offset_ = 0;
    pendingLine_.clear();
    skippingLine_ = false;
}

bool PlayLogReader::read(bool toEnd, const std::function<void(std::string_view)>& onLine) {
    if (!following()) {
        return false;
    }
    // Non-blocking, so a FIFO put in the log's place cannot hang the core;
    // anything but a regular file counts as not readable.
    FileHandle file{::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    struct stat info {};
    if (file.fd < 0 || ::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    const uint64_t size = static_cast<uint64_t>(info.st_size);
    if (size < offset_) {
        offset_ = 0;
        pendingLine_.clear();
        skippingLine_ = false;
    }
    if (size > offset_) {
        const std::size_t wanted = static_cast<std::size_t>(std::min<uint64_t>(kReadBytes, size - offset_));
        std::vector<char> buffer(wanted);
        std::size_t got = 0;
        while (got < wanted) {
            const ssize_t n =
                ::pread(file.fd, buffer.data() + got, wanted - got, static_cast<off_t>(offset_ + got));
            // A signal interrupted the call before it read anything, so the same range is asked
            // for again.
            if (n < 0 && errno == EINTR) {
                continue;
            }
            // An error or an early end of file; the bytes already read still count, and the next
            // read goes on after them.
            if (n <= 0) {
                break;
            }
            got += static_cast<std::size_t>(n);
        }
        offset_ += got;
        take(std::string_view(buffer.data(), got), onLine);
    }
    // Measured against the size taken at the start, so bytes added meanwhile wait for the next
    // call.
    const bool more = offset_ < size;
    if (toEnd && !more && !pendingLine_.empty()) {
        // Moved out first, so pendingLine_ is already empty when onLine runs. Bytes that arrive
        // later begin a new line.
        const std::string last = std::move(pendingLine_);
        pendingLine_.clear();
        onLine(last);
    }
    return more;
}

// "ab\ncd" followed by "ef\n" gives "ab", then "cdef".
void PlayLogReader::take(std::string_view bytes, const std::function<void(std::string_view)>& onLine) {
    std::size_t start = 0;
    for (std::size_t feed = bytes.find('\n'); feed != std::string_view::npos;
         feed = bytes.find('\n', start)) {
        const std::string_view piece = bytes.substr(start, feed - start);
        if (!skippingLine_ && pendingLine_.size() + piece.size() <= kMaxLine) {
            if (pendingLine_.empty()) {
                onLine(piece);
            } else {
                pendingLine_.append(piece);
                onLine(pendingLine_);
            }
        }
        // A line feed also ends an overlong line, so the next one is read normally.
        pendingLine_.clear();
        skippingLine_ = false;
        start = feed + 1;
    }
    if (skippingLine_) {
        return;
    }
    const std::string_view tail = bytes.substr(start);
    // Dropping the start at once keeps pendingLine_ within kMaxLine however long the line gets.
    if (pendingLine_.size() + tail.size() > kMaxLine) {
        pendingLine_.clear();
        skippingLine_ = true;
        return;
    }
    pendingLine_.append(tail);
}

}  // namespace qor_editor
