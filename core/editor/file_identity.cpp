/*
 * Compares files by what the file system says about them, either by stat data or by resolved path.
 */
#include "core/editor/file_identity.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace qor_editor {

std::optional<FileIdentity> fileIdentityOf(const std::string& path) {
    struct stat info {};
    // stat follows links, so a link gives the identity of its target.
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return FileIdentity{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino),
                        static_cast<int64_t>(info.st_size), static_cast<int64_t>(info.st_mtim.tv_sec),
                        static_cast<int64_t>(info.st_mtim.tv_nsec)};
}

bool samePath(const std::string& a, const std::string& b) {
    if (a == b) {
        return true;
    }
    std::error_code firstError;
    std::error_code secondError;
    // The weak form accepts a missing tail, so /maps/./new.map and /maps/new.map match before the
    // file exists.
    const std::filesystem::path first = std::filesystem::weakly_canonical(a, firstError);
    const std::filesystem::path second = std::filesystem::weakly_canonical(b, secondError);
    return !firstError && !secondError && first == second;
}

}  // namespace qor_editor
