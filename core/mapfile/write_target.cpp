/*
 * Finds the file that a write by rename has to replace, following symbolic links one step at a
 * time so that the owner of each link can be checked. The walk ends at the first entry that is not
 * a link or that lstat cannot read. A path that is no link is returned as given, without further
 * checks.
 */
#include "core/mapfile/write_target.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <vector>

namespace qor_map {

namespace {

// As many links as the kernel follows in one path.
constexpr int kMostLinks = 40;

std::string reason(int error) {
    return std::generic_category().message(error);
}

}  // namespace

WriteTarget writeTargetOf(const std::filesystem::path& path) {
    WriteTarget target{path, path.string(), {}};
    const auto refuse = [&](const std::string& why) {
        target.refusal = "cannot write " + target.name + ": " + why;
        return target;
    };
    std::filesystem::path at = path;
    struct stat info {};
    int links = 0;
    bool found = false;
    while ((found = ::lstat(at.c_str(), &info) == 0) && S_ISLNK(info.st_mode)) {
        if (++links > kMostLinks) {
            return refuse(reason(ELOOP));
        }
        if (info.st_uid != ::geteuid()) {
            return refuse("the link " + at.string() + " belongs to another user");
        }
        // One byte more than the reported length, so a completely filled buffer shows that the
        // link grew meanwhile. A reported size of 0 falls back to PATH_MAX.
        std::vector<char> text(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : PATH_MAX) + 1);
        const ssize_t length = ::readlink(at.c_str(), text.data(), text.size());
        if (length < 0) {
            return refuse(reason(errno));
        }
        if (static_cast<std::size_t>(length) >= text.size()) {
            return refuse("the link " + at.string() + " changed while it was read");
        }
        const std::filesystem::path named(std::string(text.data(), static_cast<std::size_t>(length)));
        // A relative link counts from its own folder: /a/b naming c/d leads to /a/c/d.
        at = named.is_absolute() ? named : at.parent_path() / named;
    }
    if (links == 0) {
        return target;
    }
    target.file = at;
    target.name = path.string() + " (a link to " + at.string() + ")";
    // A link to nothing yet makes the file it names; what stops that (a
    // missing folder, one the user cannot write) the write itself tells.
    if (found && info.st_uid != ::geteuid()) {
        return refuse("the file belongs to another user");
    }
    // AT_EACCESS asks for the effective user, matching the geteuid checks.
    if (found && ::faccessat(AT_FDCWD, at.c_str(), W_OK, AT_EACCESS) != 0) {
        return refuse(reason(errno));
    }
    return target;
}

}  // namespace qor_map
