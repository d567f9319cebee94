#pragma once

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
const char* bufferedLogVfs();

// The system VFS writes less than 128 KiB a call (it masks larger sizes).
inline constexpr int kLogRunBytes = 127 * 1024;

}  // namespace qor_editor::sql
