#include "core/store/sql/buffered_log_vfs.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>

namespace qor_editor::sql {
namespace {

constexpr int kFrameHeaderBytes = 24;
constexpr int kLogHeaderBytes = 32;

// One open file: ours in front, the system VFS's own right behind it (SQLite
// gives each file szOsFile bytes, which covers both).
struct ShimFile {
    sqlite3_file base;  // first: SQLite sees this
    sqlite3_file* real = nullptr;
    bool isLog = false;
    // A log: the gathered run, where it starts in the file, and where the
    // page of the commit frame whose header came last is due (-1: none).
    unsigned char* run = nullptr;
    int runBytes = 0;
    sqlite3_int64 runStart = 0;
    sqlite3_int64 commitPageAt = -1;
    // A log: where its last commit ends, as this connection wrote it (what
    // the file held when opened counts as committed), and its pages' size
    // as its header gives it (0: not known).
    sqlite3_int64 committedEnd = 0;
    sqlite3_int64 pageBytes = 0;
    // A database: its size when a checkpoint's copy into it began (-1: no
    // copy under way), and whether one of the copy's writes failed.
    sqlite3_int64 copyFrom = -1;
    bool copyFailed = false;
    // A log's database, and a database's log (both of one connection).
    ShimFile* database = nullptr;
    ShimFile* log = nullptr;
    const char* name = nullptr;  // SQLite keeps it while the file is open
};

std::atomic<WriteFaults*> installedFaults{nullptr};

sqlite3_int64 knownSize(ShimFile* f);

// Whether a write that leaves the file `end` bytes long (or cuts it to
// that, `cut`) fits the room left; what it grows by is taken from the room.
bool fitsTheRoom(WriteFaults* faults, ShimFile* f, sqlite3_int64 end, bool cut) {
    if (faults->room.load() < 0 || end < 0) {
        return true;
    }
    std::lock_guard<std::mutex> lock(faults->sizesMutex);
    auto [at, first] = faults->sizes.try_emplace(f->name, 0);
    if (first) {
        at->second = knownSize(f);
    }
    const int64_t grows = end - at->second;
    if (cut) {
        if (grows < 0) {
            faults->room += -grows;
            at->second = end;
        }
        return true;
    }
    if (grows <= 0) {
        return true;
    }
    if (grows > faults->room.load()) {
        return false;
    }
    faults->room -= grows;
    at->second = end;
    return true;
}

// SQLITE_FULL when a test's WriteFaults refuses this write, which leaves the
// file `end` bytes long (-1: a sync, which asks for no room).
int faultedWrite(ShimFile* f, sqlite3_int64 end = -1, bool cut = false) {
    WriteFaults* faults = installedFaults.load(std::memory_order_acquire);
    if (faults == nullptr || f->name == nullptr ||
        std::strstr(f->name, faults->pathPart.c_str()) == nullptr) {
        return SQLITE_OK;
    }
    const bool counts =
        faults->countedThread == std::thread::id{} || faults->countedThread == std::this_thread::get_id();
    const int64_t n = counts ? ++faults->counted : faults->counted.load();
    const int64_t from = faults->refuseFrom.load();
    if ((from > 0 && n >= from) || !fitsTheRoom(faults, f, end, cut)) {
        ++faults->refused;
        if (counts) {
            ++faults->refusedCounted;
        }
        return SQLITE_FULL;
    }
    return SQLITE_OK;
}

// A file cut shorter gives its bytes back to a test's room (a full disk
// never refuses a cut that gives room back).
void roomGivenBack(ShimFile* f, sqlite3_int64 end) {
    WriteFaults* faults = installedFaults.load(std::memory_order_acquire);
    if (faults != nullptr && f->name != nullptr &&
        std::strstr(f->name, faults->pathPart.c_str()) != nullptr) {
        fitsTheRoom(faults, f, end, true);
    }
}

sqlite3_vfs* root() {
    static sqlite3_vfs* system = sqlite3_vfs_find("unix");
    return system;
}

ShimFile* shim(sqlite3_file* file) {
    return reinterpret_cast<ShimFile*>(file);
}
const sqlite3_io_methods* realMethods(ShimFile* f) {
    return f->real->pMethods;
}

// The file's size with the log's gathered run, not yet written, in it.
sqlite3_int64 knownSize(ShimFile* f) {
    sqlite3_int64 size = 0;
    if (realMethods(f)->xFileSize(f->real, &size) != SQLITE_OK) {
        size = 0;
    }
    if (f->runBytes > 0 && f->runStart + f->runBytes > size) {
        size = f->runStart + f->runBytes;
    }
    return size;
}

// Cuts the file back to `end` bytes when it is longer.
void cutBack(ShimFile* f, sqlite3_int64 end) {
    roomGivenBack(f, end);
    sqlite3_int64 size = 0;
    if (realMethods(f)->xFileSize(f->real, &size) == SQLITE_OK && size > end) {
        (void)realMethods(f)->xTruncate(f->real, end);
    }
}

// A write of the log that failed (a full disk) fails its transaction, which
// SQLite then rolls back: the frames it wrote are of no use to anyone, and
// the room they took is given back at once, the log cut to its last commit.
// Its writer still holds the log's write lock (frames are written, and a
// run kept, only under it), so no other write is under way, and no reader
// reads past the last commit.
int refusedLogWrite(ShimFile* f, int rc) {
    f->runBytes = 0;
    f->commitPageAt = -1;
    cutBack(f, f->committedEnd);
    return rc;
}

int flushRun(ShimFile* f) {
    if (f == nullptr || f->runBytes == 0) {
        return SQLITE_OK;
    }
    const int bytes = f->runBytes;
    f->runBytes = 0;  // a failed run is not tried again: its transaction fails with it
    const int rc = realMethods(f)->xWrite(f->real, f->run, bytes, f->runStart);
    return rc == SQLITE_OK ? rc : refusedLogWrite(f, rc);
}

// A commit frame's header carries the database size after the commit (bytes
// 4 to 7, big-endian); every other frame's is zero.
bool isCommitHeader(const void* data, int bytes) {
    if (bytes != kFrameHeaderBytes) {
        return false;
    }
    const auto* header = static_cast<const unsigned char*>(data);
    return (header[4] | header[5] | header[6] | header[7]) != 0;
}

// A write straight to the file, past the run.
int logWriteThrough(ShimFile* f, const void* data, int bytes, sqlite3_int64 offset) {
    const int rc = realMethods(f)->xWrite(f->real, data, bytes, offset);
    return rc == SQLITE_OK ? rc : refusedLogWrite(f, rc);
}

// The page size a log's header gives (bytes 8 to 11, big-endian), or 0.
sqlite3_int64 logHeaderPageBytes(const void* data, int bytes) {
    if (bytes < kLogHeaderBytes) {
        return 0;
    }
    const auto* header = static_cast<const unsigned char*>(data);
    return sqlite3_int64{header[8]} << 24 | header[9] << 16 | header[10] << 8 | header[11];
}

int logWrite(ShimFile* f, const void* data, int bytes, sqlite3_int64 offset) {
    if (offset == 0) {
        f->pageBytes = logHeaderPageBytes(data, bytes);
    }
    // A header written again in place (a commit's checksums made anew) is
    // followed by no page of its own.
    const bool commitPage = offset == f->commitPageAt;
    f->commitPageAt = isCommitHeader(data, bytes) ? offset + bytes : -1;
    const bool follows = f->runBytes > 0 && offset == f->runStart + f->runBytes;
    if (f->runBytes > 0 && (!follows || f->runBytes + bytes > kLogRunBytes)) {
        if (const int rc = flushRun(f); rc != SQLITE_OK) {
            return rc;
        }
    }
    if (f->run == nullptr && bytes <= kLogRunBytes) {
        f->run = static_cast<unsigned char*>(sqlite3_malloc(kLogRunBytes));
    }
    int rc = SQLITE_OK;
    if (bytes > kLogRunBytes || f->run == nullptr) {
        rc = logWriteThrough(f, data, bytes, offset);
    } else {
        if (f->runBytes == 0) {
            f->runStart = offset;
        }
        std::memcpy(f->run + f->runBytes, data, static_cast<std::size_t>(bytes));
        f->runBytes += bytes;
        if (commitPage) {
            rc = flushRun(f);
        }
    }
    if (rc == SQLITE_OK && commitPage) {
        // The whole frame, also when its page comes in two writes.
        f->committedEnd = std::max({f->committedEnd, offset + bytes, offset + f->pageBytes});
    }
    return rc;
}

int shimClose(sqlite3_file* file) {
    ShimFile* f = shim(file);
    int rc = flushRun(f);
    if (f->database != nullptr && f->database->log == f) {
        f->database->log = nullptr;
    }
    if (f->log != nullptr && f->log->database == f) {
        f->log->database = nullptr;
    }
    sqlite3_free(f->run);
    f->run = nullptr;
    const int closed = realMethods(f)->xClose(f->real);
    return rc != SQLITE_OK ? rc : closed;
}

int shimRead(sqlite3_file* file, void* data, int bytes, sqlite3_int64 offset) {
    ShimFile* f = shim(file);
    if (const int rc = flushRun(f); rc != SQLITE_OK) {
        return rc;
    }
    return realMethods(f)->xRead(f->real, data, bytes, offset);
}

int shimWrite(sqlite3_file* file, const void* data, int bytes, sqlite3_int64 offset) {
    ShimFile* f = shim(file);
    if (f->isLog) {
        if (offset == 0) {
            f->committedEnd = 0;  // the log's header: it begins again, none of it committed yet
        }
        if (const int rc = faultedWrite(f, offset + bytes); rc != SQLITE_OK) {
            return refusedLogWrite(f, rc);
        }
        return logWrite(f, data, bytes, offset);
    }
    int rc = faultedWrite(f, offset + bytes);
    if (rc == SQLITE_OK) {
        rc = realMethods(f)->xWrite(f->real, data, bytes, offset);
    }
    if (rc != SQLITE_OK && f->copyFrom >= 0) {
        f->copyFailed = true;
    }
    return rc;
}

int shimTruncate(sqlite3_file* file, sqlite3_int64 size) {
    ShimFile* f = shim(file);
    if (const int rc = faultedWrite(f, size, true); rc != SQLITE_OK) {
        return rc;
    }
    if (const int rc = flushRun(f); rc != SQLITE_OK) {
        return rc;
    }
    return realMethods(f)->xTruncate(f->real, size);
}

int shimSync(sqlite3_file* file, int flags) {
    ShimFile* f = shim(file);
    if (const int rc = faultedWrite(f); rc != SQLITE_OK) {
        return rc;
    }
    if (const int rc = flushRun(f); rc != SQLITE_OK) {
        return rc;
    }
    return realMethods(f)->xSync(f->real, flags);
}

int shimFileSize(sqlite3_file* file, sqlite3_int64* size) {
    ShimFile* f = shim(file);
    if (const int rc = flushRun(f); rc != SQLITE_OK) {
        return rc;
    }
    return realMethods(f)->xFileSize(f->real, size);
}

int shimLock(sqlite3_file* file, int level) {
    return realMethods(shim(file))->xLock(shim(file)->real, level);
}
int shimUnlock(sqlite3_file* file, int level) {
    return realMethods(shim(file))->xUnlock(shim(file)->real, level);
}
int shimCheckReservedLock(sqlite3_file* file, int* out) {
    return realMethods(shim(file))->xCheckReservedLock(shim(file)->real, out);
}

// A checkpoint's copy into the database that fails part way (a full disk)
// leaves the log as it was, whole, to be copied again later; what the copy
// wrote past the database's end before it failed holds nothing a reader
// reads (each of those pages is read from the log until a copy succeeds),
// so the database is cut back to its size before the copy and the room is
// the disk's again. Without that, every failed try took what room there was
// and kept it, and the writes after it met a full disk.
int shimFileControl(sqlite3_file* file, int op, void* arg) {
    ShimFile* f = shim(file);
    if (const int rc = flushRun(f); rc != SQLITE_OK) {
        return rc;
    }
    if (!f->isLog && op == kCutLogTailControl) {
        if (f->log != nullptr && arg != nullptr) {
            cutBack(f->log, *static_cast<const sqlite3_int64*>(arg));
        }
        return SQLITE_OK;
    }
    if (!f->isLog && op == SQLITE_FCNTL_CKPT_START) {
        f->copyFrom = knownSize(f);
        f->copyFailed = false;
    }
    const int rc = realMethods(f)->xFileControl(f->real, op, arg);
    if (!f->isLog && op == SQLITE_FCNTL_CKPT_DONE && f->copyFrom >= 0) {
        if (f->copyFailed) {
            cutBack(f, f->copyFrom);
        }
        f->copyFrom = -1;
        f->copyFailed = false;
    }
    return rc;
}

int shimSectorSize(sqlite3_file* file) {
    return realMethods(shim(file))->xSectorSize(shim(file)->real);
}
int shimDeviceCharacteristics(sqlite3_file* file) {
    return realMethods(shim(file))->xDeviceCharacteristics(shim(file)->real);
}

// The shared memory belongs to the database's file; its locks and barriers
// are where other connections may come to read the log, so the log's run
// is written first. (A commit has written it already; what can still wait
// here is only a rolled-back transaction's frames, which nothing reads.)
int shimShmMap(sqlite3_file* file, int page, int pageBytes, int extend, void volatile** out) {
    ShimFile* f = shim(file);
    if (const int rc = flushRun(f->log); rc != SQLITE_OK) {
        return rc;
    }
    return realMethods(f)->xShmMap(f->real, page, pageBytes, extend, out);
}

int shimShmLock(sqlite3_file* file, int offset, int count, int flags) {
    ShimFile* f = shim(file);
    const int rc = flushRun(f->log);
    if (rc != SQLITE_OK && (flags & SQLITE_SHM_LOCK) != 0) {
        return rc;
    }
    return realMethods(f)->xShmLock(f->real, offset, count, flags);
}

void shimShmBarrier(sqlite3_file* file) {
    ShimFile* f = shim(file);
    (void)flushRun(f->log);
    realMethods(f)->xShmBarrier(f->real);
}

int shimShmUnmap(sqlite3_file* file, int deleteFlag) {
    ShimFile* f = shim(file);
    (void)flushRun(f->log);
    return realMethods(f)->xShmUnmap(f->real, deleteFlag);
}

int shimFetch(sqlite3_file* file, sqlite3_int64 offset, int bytes, void** out) {
    ShimFile* f = shim(file);
    if (const int rc = flushRun(f); rc != SQLITE_OK) {
        return rc;
    }
    return realMethods(f)->xFetch(f->real, offset, bytes, out);
}

int shimUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) {
    return realMethods(shim(file))->xUnfetch(shim(file)->real, offset, page);
}

const sqlite3_io_methods kMethods = {
    3,
    shimClose,
    shimRead,
    shimWrite,
    shimTruncate,
    shimSync,
    shimFileSize,
    shimLock,
    shimUnlock,
    shimCheckReservedLock,
    shimFileControl,
    shimSectorSize,
    shimDeviceCharacteristics,
    shimShmMap,
    shimShmLock,
    shimShmBarrier,
    shimShmUnmap,
    shimFetch,
    shimUnfetch,
};

int shimOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* f = new (file) ShimFile{};
    f->base.pMethods = nullptr;  // until the system's open succeeds
    f->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<unsigned char*>(file) + sizeof(ShimFile));
    const int rc = root()->xOpen(root(), name, f->real, flags, outFlags);
    if (rc != SQLITE_OK || f->real->pMethods == nullptr) {
        if (f->real->pMethods != nullptr) {
            f->real->pMethods->xClose(f->real);
        }
        return rc != SQLITE_OK ? rc : SQLITE_CANTOPEN;
    }
    // Only the methods the system file has are offered (a version 3 unix file has all).
    if (f->real->pMethods->iVersion < 3) {
        f->real->pMethods->xClose(f->real);
        return SQLITE_CANTOPEN;
    }
    f->base.pMethods = &kMethods;
    f->name = name;
    if ((flags & SQLITE_OPEN_WAL) != 0 && name != nullptr) {
        f->isLog = true;
        f->committedEnd = knownSize(f);
        unsigned char header[kLogHeaderBytes];
        if (f->committedEnd >= kLogHeaderBytes &&
            f->real->pMethods->xRead(f->real, header, kLogHeaderBytes, 0) == SQLITE_OK) {
            f->pageBytes = logHeaderPageBytes(header, kLogHeaderBytes);
        }
        sqlite3_file* database = sqlite3_database_file_object(name);
        if (database != nullptr && database->pMethods == &kMethods) {
            f->database = shim(database);
            f->database->log = f;
        }
    }
    return SQLITE_OK;
}

int shimDelete(sqlite3_vfs*, const char* name, int syncDir) {
    return root()->xDelete(root(), name, syncDir);
}
int shimAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    return root()->xAccess(root(), name, flags, out);
}
int shimFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return root()->xFullPathname(root(), name, size, out);
}
void* shimDlOpen(sqlite3_vfs*, const char* name) {
    return root()->xDlOpen(root(), name);
}
void shimDlError(sqlite3_vfs*, int size, char* out) {
    root()->xDlError(root(), size, out);
}
void (*shimDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
    return root()->xDlSym(root(), handle, symbol);
}
void shimDlClose(sqlite3_vfs*, void* handle) {
    root()->xDlClose(root(), handle);
}
int shimRandomness(sqlite3_vfs*, int size, char* out) {
    return root()->xRandomness(root(), size, out);
}
int shimSleep(sqlite3_vfs*, int micro) {
    return root()->xSleep(root(), micro);
}
int shimCurrentTime(sqlite3_vfs*, double* out) {
    return root()->xCurrentTime(root(), out);
}
int shimGetLastError(sqlite3_vfs*, int size, char* out) {
    return root()->xGetLastError(root(), size, out);
}
int shimCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    return root()->xCurrentTimeInt64(root(), out);
}
int shimSetSystemCall(sqlite3_vfs*, const char* name, sqlite3_syscall_ptr call) {
    return root()->xSetSystemCall(root(), name, call);
}
sqlite3_syscall_ptr shimGetSystemCall(sqlite3_vfs*, const char* name) {
    return root()->xGetSystemCall(root(), name);
}
const char* shimNextSystemCall(sqlite3_vfs*, const char* name) {
    return root()->xNextSystemCall(root(), name);
}

}  // namespace

void setWriteFaults(WriteFaults* faults) {
    installedFaults.store(faults, std::memory_order_release);
}

std::optional<int64_t> faultedRoom(const std::string& path) {
    WriteFaults* faults = installedFaults.load(std::memory_order_acquire);
    if (faults == nullptr || path.find(faults->pathPart) == std::string::npos || faults->room.load() < 0) {
        return std::nullopt;
    }
    return faults->room.load();
}

const char* bufferedLogVfs() {
    static constexpr const char* kName = "qor-unix-gathered-log";
    static std::once_flag once;
    static sqlite3_vfs vfs{};
    std::call_once(once, [] {
        sqlite3_vfs* system = root();
        if (system == nullptr || system->iVersion < 3) {
            return;
        }
        vfs.iVersion = 3;
        vfs.szOsFile = static_cast<int>(sizeof(ShimFile)) + system->szOsFile;
        vfs.mxPathname = system->mxPathname;
        vfs.zName = kName;
        vfs.xOpen = shimOpen;
        vfs.xDelete = shimDelete;
        vfs.xAccess = shimAccess;
        vfs.xFullPathname = shimFullPathname;
        vfs.xDlOpen = shimDlOpen;
        vfs.xDlError = shimDlError;
        vfs.xDlSym = shimDlSym;
        vfs.xDlClose = shimDlClose;
        vfs.xRandomness = shimRandomness;
        vfs.xSleep = shimSleep;
        vfs.xCurrentTime = shimCurrentTime;
        vfs.xGetLastError = shimGetLastError;
        vfs.xCurrentTimeInt64 = shimCurrentTimeInt64;
        vfs.xSetSystemCall = shimSetSystemCall;
        vfs.xGetSystemCall = shimGetSystemCall;
        vfs.xNextSystemCall = shimNextSystemCall;
        sqlite3_vfs_register(&vfs, 0);
    });
    // Without the system VFS the plain one is used: the store works, only slower.
    return sqlite3_vfs_find(kName) != nullptr ? kName : "unix";
}

}  // namespace qor_editor::sql
