/*
 * Worker threads claim chunk indices, build them and leave the bytes or the exception in a slot
 * per index, which take() empties in rising order. The mutex guards the counters, flags and slots,
 * while the building itself runs unlocked. One condition variable tells workers that the window
 * has moved on, the other tells take() that a slot is filled.
 */
#include "core/editor/chunk_build_ahead.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace qor_editor {

namespace {

// The machine is shared with the app's own threads: a few are enough to keep
// ahead of the store's writes.
constexpr int kMostThreads = 3;

}  // namespace

ChunkBytes chunkBytes(const TerrainChunk& chunk) {
    return ChunkBytes{chunk.x, chunk.y, vertexBytes(chunk.vertices), indexBytes(chunk.indices),
                      indexBytes(chunk.impassableIndices)};
}

// Runs without the lock, on several threads at once: it only reads the terrain, layout and
// origins, and each call has its own builder. An index past the end throws from at().
ChunkBytes ChunkBuildAhead::buildAt(std::size_t i) const {
    int32_t missing = 0;
    return chunkBytes(
        TerrainChunkBuilder().build(terrain_, layout_, origins_.at(i)[0], origins_.at(i)[1], missing));
}

int ChunkBuildAhead::threadsFor(std::size_t chunks, std::size_t worth) {
    if (chunks < worth) {
        return 0;
    }
    // The count may be 0 when it is unknown, which is treated like a single core. Otherwise one
    // core is left for the caller: 2 cores give 1 thread, 4 give 3, and 16 still give 3.
    const unsigned cores = std::thread::hardware_concurrency();
    return cores < 2 ? 0 : std::min<int>(kMostThreads, static_cast<int>(cores) - 1);
}

// The window is at least 1, since with 0 no worker could start before the first take(). Threads
// start in the body, once every field they read is set up.
ChunkBuildAhead::ChunkBuildAhead(const MapTerrain& terrain, const TerrainAtlasLayout& layout,
                                 std::vector<std::array<int32_t, 2>> origins, int threads, std::size_t ahead)
    : terrain_(terrain),
      layout_(layout),
      origins_(std::move(origins)),
      ahead_(std::max<std::size_t>(ahead, 1)),
      built_(origins_.size()),
      done_(origins_.size(), false) {
    // A negative count cast to size_t would be huge and make reserve throw.
    threads_.reserve(static_cast<std::size_t>(std::max(threads, 0)));
    for (int i = 0; i < threads; ++i) {
        try {
            threads_.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            break;  // no more threads to be had: those started build, take() the rest
        }
    }
}

ChunkBuildAhead::~ChunkBuildAhead() {
    {
        // Set under the lock so that a worker about to sleep cannot miss the wake-up.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    room_.notify_all();
    for (std::thread& thread : threads_) {
        thread.join();
    }
}

void ChunkBuildAhead::work() {
    while (true) {
        std::size_t i = 0;
        {
            std::unique_lock lock(mutex_);
            // With ahead_ 4 and taken_ 2, indices up to 5 may start. When the indices run out,
            // workers sleep here until the destructor stops them.
            room_.wait(lock,
                       [&] { return stopping_ || (next_ < origins_.size() && next_ < taken_ + ahead_); });
            if (stopping_) {
                return;
            }
            // Claimed under the lock, so no two workers build the same index.
            i = next_++;
        }
        Built result;
        try {
            result.chunk = buildAt(i);
        } catch (...) {
            // An exception leaving a thread function would end the process, so it is kept for
            // take() to rethrow.
            result.failure = std::current_exception();
        }
        {
            std::lock_guard lock(mutex_);
            built_[i] = std::move(result);
            done_[i] = true;
        }
        ready_.notify_all();
    }
}

ChunkBytes ChunkBuildAhead::take(std::size_t i) {
    Built result;
    {
        std::unique_lock lock(mutex_);
        if (threads_.empty() || i >= origins_.size()) {
            lock.unlock();
            return buildAt(i);
        }
        // Raised before any waiting, so the workers can go on while this call builds or waits.
        taken_ = std::max(taken_, i + 1);
        room_.notify_all();
        // A chunk no thread has started is built here rather than waited for.
        if (!done_[i] && i >= next_) {
            // Moves the workers past this index so that none builds it again.
            next_ = std::max(next_, i + 1);
            lock.unlock();
            return buildAt(i);
        }
        ready_.wait(lock, [&] { return static_cast<bool>(done_[i]); });
        result = std::move(built_[i]);
        // Drops what the move left behind. done_ stays true although the slot is now empty, which
        // is why an index must be taken only once.
        built_[i] = Built{};
    }
    if (result.failure) {
        std::rethrow_exception(result.failure);
    }
    return std::move(*result.chunk);
}

}  // namespace qor_editor
