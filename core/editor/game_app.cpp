/*
 * Finds the executable to start for a game app, given as a plain program or as an app folder. For
 * a folder a run.sh is tried first, and only without one is Info.plist read for the name of the
 * program. Whatever is found must be an executable regular file, and each failure on the way ends
 * in an empty string.
 */
#include "core/editor/game_app.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string_view>

namespace qor_editor {

namespace {

// A property list is small; anything larger is not one we read.
constexpr off_t kMaxInfoPlist = 1 << 20;

bool isExecutableFile(const std::filesystem::path& path) {
    struct stat info {};
    // Folders usually have the execute permission too, so access alone would accept them.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

bool isFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string readInfoPlist(const std::filesystem::path& path) {
    // O_NONBLOCK keeps the open from waiting for a writer if the path is a named pipe; the
    // regular-file check then rejects it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return {};
    }
    std::string bytes;
    struct stat info {};
    // Asks about the open descriptor, not the path, so the size and type belong to the file that
    // is read.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kMaxInfoPlist) {
        bytes.resize(static_cast<std::size_t>(info.st_size));
        std::size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                break;
            }
            got += static_cast<std::size_t>(n);
        }
        // A file that shrank or a read that failed leaves fewer bytes than planned; the unfilled
        // tail is cut off.
        bytes.resize(got);
    }
    ::close(fd);
    return bytes;
}

// Plain text search, as the name stands between the tags; the binary
// property-list form has no such text and so names nothing.
std::string bundleExecutable(std::string_view plist) {
    const std::size_t key = plist.find("<key>CFBundleExecutable</key>");
    if (key == std::string_view::npos) {
        return {};
    }
    // Takes the first string after the key: a key followed by <string>Game</string> gives "Game".
    const std::size_t open = plist.find("<string>", key);
    if (open == std::string_view::npos) {
        return {};
    }
    const std::size_t begin = open + std::string_view("<string>").size();
    const std::size_t close = plist.find("</string>", begin);
    if (close == std::string_view::npos) {
        return {};
    }
    return std::string(plist.substr(begin, close - begin));
}

}  // namespace

std::string programForApp(const std::string& app) {
    if (app.empty()) {
        return {};
    }
    if (!isFolder(app)) {
        return isExecutableFile(app) ? app : std::string();
    }
    const std::filesystem::path contents = std::filesystem::path(app) / "Contents";
    const std::filesystem::path script = contents / "MacOS" / "run.sh";
    if (isExecutableFile(script)) {
        return script.string();
    }
    const std::string name = bundleExecutable(readInfoPlist(contents / "Info.plist"));
    // A name that climbs out of the folder is no executable of this app.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
        return {};
    }
    const std::filesystem::path program = contents / "MacOS" / name;
    return isExecutableFile(program) ? program.string() : std::string();
}

}  // namespace qor_editor
