#include "core/qsl/operand_arena.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>

#include "core/qsl/syntax_tree.h"

#if defined(__SANITIZE_ADDRESS__)
#define QSL_ARENA_POISON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QSL_ARENA_POISON 1
#endif
#endif
#if defined(QSL_ARENA_POISON)
#include <sanitizer/asan_interface.h>
#define QSL_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define QSL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define QSL_POISON(p, n) ((void)(p), (void)(n))
#define QSL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace qsl {
namespace {

constexpr std::size_t grain = OperandArena::runAlignment;
constexpr std::size_t nodeSize = sizeof(Spanned<Expression>);
static_assert(alignof(Spanned<Expression>) <= grain && nodeSize % grain == 0, "nodes are whole grains");
constexpr std::size_t nodeGrains = nodeSize / grain;

constexpr std::size_t grainsOf(std::size_t bytes) {
    return bytes == 0 ? 1 : (bytes + grain - 1) / grain;
}

// Blocks are cut in order from slabs of a few, so the system's allocator
// sees one request per slab (a request aligned to the block size by itself
// would leave up to a block of waste beside every block). A block counts its
// grains (8-byte units) not yet freed, a slab its blocks not yet freed, each
// plus one while a thread still cuts from it. Each is charged in full when it
// opens (so cutting needs no atomic step) and the part never cut is taken off
// when the thread moves on.
struct Slab {
    std::atomic<std::size_t> live;
};

struct Block {
    std::atomic<std::size_t> live;
    Slab* slab;
};

// A slab wastes about one block to alignment.
constexpr std::size_t blocksPerSlab = 15;
constexpr std::size_t slabBytes = (blocksPerSlab + 1) * OperandArena::blockSize;
static_assert(sizeof(Slab) <= OperandArena::blockSize, "the slab's count fits before its first block");
constexpr std::size_t firstGrain = (sizeof(Block) + grain - 1) / grain;
constexpr std::size_t grainsPerBlock = OperandArena::blockSize / grain - firstGrain;
static_assert(grainsPerBlock / nodeGrains >= 64, "a block holds a useful number of nodes");
static_assert(grainsOf(OperandArena::largestRun) <= grainsPerBlock, "the longest run fits a block");

// Freed slabs wait here for the next tree, up to 64 MiB (the general
// allocator kept a dead tree's small pieces the same way). Given back one by
// one, they let the heap return its pages to the system, and the next parse
// paid a page fault per 4 KiB to have them again.
class SlabStore {
public:
    void* take() {
        {
            const std::lock_guard lock(mutex_);
            if (first_) {
                Free* slab = first_;
                first_ = slab->next;
                --count_;
                return slab;
            }
        }
        return ::operator new(slabBytes);
    }
    void give(void* memory) noexcept {
        {
            const std::lock_guard lock(mutex_);
            if (count_ < kept) {
                first_ = new (memory) Free{first_};
                ++count_;
                return;
            }
        }
        ::operator delete(memory, slabBytes);
    }

private:
    struct Free {
        Free* next;
    };
    static constexpr std::size_t kept = (std::size_t{64} << 20) / slabBytes;
    std::mutex mutex_;
    Free* first_ = nullptr;
    std::size_t count_ = 0;
};

// Never destroyed: trees may die on other threads while the process ends.
SlabStore& slabStore() {
    static SlabStore* const store = new SlabStore;
    return *store;
}

void releaseSlab(Slab* slab, std::size_t count) noexcept {
    if (slab->live.fetch_sub(count, std::memory_order_acq_rel) == count) {
        slab->~Slab();
        slabStore().give(slab);
    }
}

void release(Block* block, std::size_t count) noexcept {
    if (block->live.fetch_sub(count, std::memory_order_acq_rel) == count) {
        Slab* slab = block->slab;
        block->~Block();
        releaseSlab(slab, 1);
    }
}

Block* blockOf(void* memory) noexcept {
    const auto address = reinterpret_cast<std::uintptr_t>(memory);
    return reinterpret_cast<Block*>(address & ~(std::uintptr_t{OperandArena::blockSize} - 1));
}

class Cutter {
public:
    Cutter() = default;
    Cutter(const Cutter&) = delete;
    Cutter& operator=(const Cutter&) = delete;
    ~Cutter() {
        closeBlock();
        closeSlab();
    }

    void* take(std::size_t grains) {
        if (grainsPerBlock - next_ < grains) {
            openBlock();
        }
        char* run = reinterpret_cast<char*>(block_) + (firstGrain + next_) * grain;
        next_ += grains;
        QSL_UNPOISON(run, grains * grain);
        return run;
    }

private:
    void openBlock() {
        closeBlock();
        if (nextBlock_ == blocksPerSlab) {
            openSlab();
        }
        char* memory = firstBlock_ + nextBlock_ * OperandArena::blockSize;
        ++nextBlock_;
        block_ = new (memory) Block{{grainsPerBlock + 1}, slab_};
        next_ = 0;
        QSL_POISON(memory + firstGrain * grain, grainsPerBlock * grain);
    }
    void closeBlock() noexcept {
        if (block_) {
            release(block_, grainsPerBlock - next_ + 1);
            block_ = nullptr;
        }
    }
    void openSlab() {
        closeSlab();
        void* memory = slabStore().take();
        slab_ = new (memory) Slab{blocksPerSlab + 1};
        const auto after = reinterpret_cast<std::uintptr_t>(slab_ + 1);
        const std::uintptr_t mask = std::uintptr_t{OperandArena::blockSize} - 1;
        firstBlock_ = static_cast<char*>(memory) +
                      (((after + mask) & ~mask) - reinterpret_cast<std::uintptr_t>(memory));
        nextBlock_ = 0;
    }
    void closeSlab() noexcept {
        if (slab_) {
            releaseSlab(slab_, blocksPerSlab - nextBlock_ + 1);
            slab_ = nullptr;
        }
    }

    Slab* slab_ = nullptr;
    char* firstBlock_ = nullptr;
    std::size_t nextBlock_ = blocksPerSlab;
    Block* block_ = nullptr;
    std::size_t next_ = grainsPerBlock;
};

thread_local Cutter cutter;

}  // namespace

void* OperandArena::take() {
    return cutter.take(nodeGrains);
}

void OperandArena::give(void* node) noexcept {
    QSL_POISON(node, nodeSize);
    release(blockOf(node), nodeGrains);
}

void* OperandArena::take(std::size_t bytes) {
    return cutter.take(grainsOf(bytes));
}

void OperandArena::give(void* memory, std::size_t bytes) noexcept {
    QSL_POISON(memory, grainsOf(bytes) * grain);
    release(blockOf(memory), grainsOf(bytes));
}

}  // namespace qsl
