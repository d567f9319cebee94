#include "core/editor/freed_memory.h"

#include <mutex>  // first: it says whether this is glibc
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace qor_editor {

void keepFreedMemoryReturnable() {
#if defined(__GLIBC__)
    static std::once_flag once;
    std::call_once(once, [] {
        // The mapping threshold at glibc's own ceiling, where the dynamic one
        // ends up anyway (a chunk's mesh stays on the heap); an arena's free
        // top beyond 16 MiB goes back at once (below that, a brush stroke's
        // buffers are kept for the next: 2 MiB made a stroke 25% dearer).
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 16 << 20);
    });
#endif
}

void giveBackFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace qor_editor
