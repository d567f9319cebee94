#pragma once

#include <stdexcept>
#include <string>

namespace qor_editor {

// Another live process holds the store.
class StoreInUse : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The one writer's claim on a store: an exclusive flock on "<store>.lock",
// held while the object lives. A second core on the same store, in this
// process or another, is refused, so two editors never write one store and
// take each other's map away. The kernel drops the lock with its holder, so a
// lock file left by a process that died is simply taken over; the holder's
// pid in the file only names it in the refusal.
class StoreLock {
public:
    // Throws StoreInUse naming the store and the holder, or runtime_error
    // with the system's reason when the lock file cannot be made.
    explicit StoreLock(const std::string& storePath);
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    static std::string lockPathFor(const std::string& storePath) { return storePath + ".lock"; }

private:
    int fd_ = -1;
};

}  // namespace qor_editor
