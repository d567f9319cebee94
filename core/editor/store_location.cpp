/*
 * Picks the store's path from the environment and checks what is on disk before it is used. A
 * runtime folder that passes the privacy test wins; otherwise a folder is made under the cache
 * folder and has to pass the same test, or an exception is thrown.
 */
#include "core/editor/store_location.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace qor_editor {

namespace {

bool isPrivateFolder(const std::string& path) {
    struct stat info {};
    // The mask covers the group and other bits: mode 0700 leaves 0 and passes, 0750 leaves 050 and
    // fails.
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
           (info.st_mode & 077) == 0;
}

std::string envOrEmpty(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

}  // namespace

std::string defaultStorePath() {
    std::string runtime = envOrEmpty("XDG_RUNTIME_DIR");
    if (!runtime.empty() && isPrivateFolder(runtime)) {
        return (std::filesystem::path(runtime) / "qor-editor.sqlite").string();
    }
    std::filesystem::path cache = envOrEmpty("XDG_CACHE_HOME");
    // A relative cache path would change with the working directory, so it counts as unset and
    // HOME decides.
    if (cache.empty() || cache.is_relative()) {
        std::string home = envOrEmpty("HOME");
        if (home.empty()) {
            throw std::runtime_error("no private folder for the store: neither XDG_RUNTIME_DIR nor HOME is set");
        }
        cache = std::filesystem::path(home) / ".cache";
    }
    std::filesystem::create_directories(cache);
    std::filesystem::path folder = cache / "qor-editor";
    // EEXIST is accepted so later starts reuse the folder. mkdir leaves an existing folder's owner
    // and mode alone, which is why the privacy test follows.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        throw std::runtime_error("cannot make the store folder " + folder.string());
    }
    if (!isPrivateFolder(folder.string())) {
        throw std::runtime_error("the store folder " + folder.string() + " is not private to this user");
    }
    return (folder / "qor-editor.sqlite").string();
}

void checkStoreFileOwner(const std::string& path) {
    struct stat info {};
    // lstat describes a symbolic link itself, so a link at this path fails the regular file test
    // whatever it points to.
    if (::lstat(path.c_str(), &info) != 0) {
        return;  // made fresh by the store
    }
    if (!S_ISREG(info.st_mode)) {
        throw std::runtime_error("the store " + path + " is not a regular file");
    }
    if (info.st_uid != ::geteuid()) {
        throw std::runtime_error("the store " + path + " belongs to another user");
    }
}

}  // namespace qor_editor
