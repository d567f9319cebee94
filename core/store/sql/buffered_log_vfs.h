#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace qor_editor::sql {

// The name of a VFS that is the system's own ("unix") except that a
// connection's writes to its write-ahead log are gathered into runs of up
// to kLogRunBytes and written with one system call each. SQLite writes a
// log frame as two calls (its 24-byte header, then the page), so a big
// map's chunk meshes cost the kernel some 65,000 small, misaligned writes
// per 256 MB; gathered, the same bytes cost a fraction of that.
//
// What a run holds reaches the file before anything can depend on it: at
// the page of a commit frame (so the commit returns the write's error, and
// the file holds every frame before the log's index names them), and
// before any read, sync, truncation, size query or close of the log and
// any shared-memory lock or barrier of its database. Registered once, on
// first use; never the process's default.
//
// A write refused for room (a full disk) keeps none of it: a log write that
// fails cuts the log back to the end of its last commit, as its transaction
// is lost anyway, and a checkpoint's copy into the database that fails part
// way cuts the database back to its size before the copy. Neither cut
// touches anything a reader reads, and the room is the disk's again.
const char* bufferedLogVfs();

// A full disk as tests make it, one write at a time. A write is a call that
// asks the disk for room or for what it holds to be lasting: xWrite on the
// database or its log (counted as SQLite makes it, before any gathering),
// xTruncate and xSync of either. The n-th such call on a file whose path
// holds `pathPart` (the store's name: its log and shared memory share it)
// fails with SQLITE_FULL once n reaches refuseFrom, as does every later one
// until refuseFrom is set back to 0 ("room"). With countedThread set, only
// that thread's writes are counted (another's, such as the log's
// checkpoints, come when they will), though all are refused alike. Only
// tests install one; with none installed a write costs one load of a null
// pointer.
//
// A disk with a little room, beside it: while `room` is not negative, the
// store's files may grow by at most that many bytes more. A write past the
// room fails with SQLITE_FULL, smaller ones go on succeeding while they fit,
// and a file cut shorter gives its bytes back. Another thread's writes (the
// log's checkpoints) take room alike.
struct WriteFaults {
    std::string pathPart;
    std::thread::id countedThread{};
    std::atomic<int64_t> counted{0};
    std::atomic<int64_t> refuseFrom{0};  // 0: every write is taken
    std::atomic<int64_t> refused{0};
    std::atomic<int64_t> refusedCounted{0};  // of the counted thread's writes
    std::atomic<int64_t> room{-1};  // bytes the files may still grow by; -1: no end
    // Each file's size as its writes have made it, by path; read from the
    // file when first met while the room is counted.
    std::mutex sizesMutex;
    std::map<std::string, int64_t> sizes;
};
// Not owned; nullptr takes it away. Set while no store write is under way.
void setWriteFaults(WriteFaults* faults);
// The room the installed faults leave the files at `path`, when they count
// one for it: what the disk's free space is to a store under test.
std::optional<int64_t> faultedRoom(const std::string& path);

// A file control of a database opened through bufferedLogVfs(): its log's
// file is cut back to the byte count the argument (an sqlite3_int64) gives,
// when longer. For the frames past the log's last commit only, with the
// writer's lock held, so that none is being written there.
inline constexpr int kCutLogTailControl = 0x51a7;

// The system VFS writes less than 128 KiB a call (it masks larger sizes).
inline constexpr int kLogRunBytes = 127 * 1024;

}  // namespace qor_editor::sql
