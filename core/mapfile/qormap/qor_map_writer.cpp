#include "core/mapfile/qormap/qor_map_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <random>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/mapfile/write_target.h"

namespace qor_map {

namespace sql = qor_editor::sql;

sql::Database makeWritingStorage() {
    sql::ConnectionSettings settings;
    settings.mode = sql::OpenMode::Memory;
    sql::Database db("", settings);
    db.openForever();
    for (const auto& table : schemaTables()) {
        db.execute(table.createSql);
    }
    return db;
}

std::variant<std::string, WriteError> QorMapWriter::write(const MapContent& content) const {
    if (auto problem = ContentChecker().check(content)) {
        return WriteError{"not written: " + *problem};
    }
    try {
        auto db = makeWritingStorage();
        db.execute("PRAGMA application_id = 1364152909");
        db.execute("PRAGMA user_version = 1");
        db.transaction([&] {
            db.replace(content.info);
            db.replace(content.chunks);
            for (const auto& row : content.mapIni) {
                db.replace(row);
            }
            for (const auto& row : content.mapStrings) {
                db.replace(row);
            }
            for (const auto& row : content.mapFiles) {
                db.replace(row);
            }
            for (const auto& row : content.triggerCategories) {
                db.replace(row);
            }
            for (const auto& row : content.triggerVariables) {
                db.replace(row);
            }
            for (const auto& row : content.triggers) {
                db.replace(row);
            }
            for (const auto& row : content.predefinedInitials) {
                db.replace(row);
            }
            return true;
        });
        db.execute("VACUUM");

        sql::Database::Lease connection(db);
        sqlite3_int64 size = 0;
        unsigned char* image = sqlite3_serialize(connection->handle(), "main", &size, 0);
        if (image == nullptr) {
            return WriteError{"not written: SQLite could not serialize the database"};
        }
        std::string bytes(reinterpret_cast<const char*>(image), static_cast<std::size_t>(size));
        sqlite3_free(image);
        return bytes;
    } catch (const std::exception& e) {
        return WriteError{"not written: " + std::string(e.what())};
    }
}

namespace {

constexpr std::string_view kTemporarySuffix = ".saving";
// ".<up to 16 hex digits>.saving" after the head of the target's name.
constexpr std::size_t kTemporaryTail = 1 + 16 + kTemporarySuffix.size();
// Longest name of one folder entry on the file systems we write to.
constexpr std::size_t kMostEntryBytes = 255;

// The target's name, or for a name too long to carry the temporary's tail
// within one folder entry its head, cut before a whole UTF-8 character; a
// map named near the longest allowed would otherwise never save.
std::string temporaryHead(const std::string& targetName) {
    if (targetName.size() + kTemporaryTail <= kMostEntryBytes) {
        return targetName;
    }
    std::size_t keep = kMostEntryBytes - kTemporaryTail;
    while (keep > 0 && (static_cast<unsigned char>(targetName[keep]) & 0xC0) == 0x80) {
        --keep;
    }
    return targetName.substr(0, keep);
}

// A new file beside the target under a name no one else has: O_EXCL and
// O_NOFOLLOW mean a file or a link already standing in the folder is never
// opened, so the bytes cannot be written through it to somewhere else.
int createTemporary(const std::filesystem::path& target, std::filesystem::path& temporary) {
    std::random_device random;
    for (int attempt = 0; attempt < 64; ++attempt) {
        const uint64_t tag = (uint64_t{random()} << 32) ^ uint64_t{random()};
        char hex[16];
        const auto end = std::to_chars(hex, hex + sizeof hex, tag, 16).ptr;
        temporary = target.parent_path() /
                    (temporaryHead(target.filename().string()) + "." + std::string(hex, end) +
                     std::string(kTemporarySuffix));
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

// Writes all bytes and flushes them to the disk; false (errno set) on any failure.
bool writeDurably(int fd, const std::string& bytes) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    bool ok = true;
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            ok = false;
            break;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    if (ok && ::fsync(fd) != 0) {
        ok = false;
    }
    const int failure = errno;
    if (::close(fd) != 0 && ok) {
        return false;
    }
    errno = failure;
    return ok;
}

// "<head>.<hex>.saving", the names createTemporary gives for a target whose
// name has that head.
bool isTemporaryOf(const std::string& name, const std::string& target) {
    constexpr std::string_view suffix = kTemporarySuffix;
    if (name.size() <= target.size() + 1 + suffix.size() || name.compare(0, target.size(), target) != 0 ||
        name[target.size()] != '.' || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return false;
    }
    const std::size_t first = target.size() + 1;
    const std::size_t length = name.size() - suffix.size() - first;
    if (length > 16) {
        return false;
    }
    for (std::size_t i = first; i < first + length; ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

bool before(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// A save killed midway leaves its temporary file beside the target for
// good; the next save of that target takes them away. Only this user's
// regular files of the exact name pattern that are older than this save go,
// so a save still running elsewhere keeps its file and nothing else is touched.
void removeStaleTemporaries(const std::filesystem::path& target, const struct timespec& saveStart) {
    const std::filesystem::path folder = target.parent_path();
    const std::string name = temporaryHead(target.filename().string());
    std::error_code error;
    std::filesystem::directory_iterator entries(folder.empty() ? std::filesystem::path(".") : folder, error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::filesystem::path& entry = entries->path();
        if (!isTemporaryOf(entry.filename().string(), name)) {
            continue;
        }
        struct stat info {};
        if (::lstat(entry.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
            before(info.st_mtim, saveStart)) {
            ::unlink(entry.c_str());
        }
    }
}

// The rename itself is durable only once the folder's entry is on disk.
void syncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The folders a save into `folder` has to make, innermost first.
std::vector<std::filesystem::path> missingFolders(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> missing;
    for (std::filesystem::path at = folder; !at.empty(); at = at.parent_path()) {
        std::error_code error;
        if (std::filesystem::symlink_status(at, error).type() != std::filesystem::file_type::not_found) {
            break;
        }
        missing.push_back(at);
        if (at == at.parent_path()) {
            break;
        }
    }
    return missing;
}

// A save that fails takes away the folders it made for its file, as long as
// nothing else was put in them meanwhile (removing a folder that is not
// empty fails and leaves it).
struct MadeFolders {
    std::vector<std::filesystem::path> folders;
    bool kept = false;

    ~MadeFolders() {
        if (kept) {
            return;
        }
        for (const std::filesystem::path& folder : folders) {
            std::error_code error;
            if (std::filesystem::symlink_status(folder, error).type() == std::filesystem::file_type::directory) {
                std::filesystem::remove(folder, error);
            }
        }
    }
};

}  // namespace

std::optional<WriteError> QorMapWriter::writeFile(const MapContent& content,
                                                  const std::filesystem::path& path) const {
    struct timespec saveStart {};
    ::clock_gettime(CLOCK_REALTIME, &saveStart);
    auto result = write(content);
    if (auto* error = std::get_if<WriteError>(&result)) {
        return *error;
    }
    const auto& bytes = std::get<std::string>(result);

    const auto folder = path.parent_path();
    MadeFolders madeFolders{missingFolders(folder)};
    if (!folder.empty()) {
        std::error_code made;
        std::filesystem::create_directories(folder, made);
        if (made) {
            // Told now: the temporary's open would only find no folder.
            return WriteError{"cannot write " + path.string() + ": " + made.message()};
        }
    }
    const WriteTarget target = writeTargetOf(path);
    if (!target.refusal.empty()) {
        return WriteError{target.refusal};
    }
    removeStaleTemporaries(target.file, saveStart);
    std::filesystem::path temporary;
    const int fd = createTemporary(target.file, temporary);
    if (fd < 0) {
        return WriteError{"cannot write " + target.name + ": " + std::generic_category().message(errno)};
    }
    // A file written over keeps the mode its owner gave it (a private map
    // stays private); a new one gets the usual mode under the umask.
    struct stat existing {};
    if (::stat(target.file.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        ::fchmod(fd, existing.st_mode & 0777);
    }
    std::error_code ignored;
    if (!writeDurably(fd, bytes)) {
        std::string reason = std::generic_category().message(errno);
        std::filesystem::remove(temporary, ignored);
        return WriteError{"cannot write " + target.name + ": " + reason};
    }
    if (::rename(temporary.c_str(), target.file.c_str()) != 0) {
        std::string reason = std::generic_category().message(errno);
        std::filesystem::remove(temporary, ignored);
        return WriteError{"cannot write " + target.name + ": " + reason};
    }
    madeFolders.kept = true;
    syncFolder(target.file.parent_path());
    return std::nullopt;
}

}  // namespace qor_map
