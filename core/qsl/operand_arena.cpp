#include "core/qsl/operand_arena.h"

#include <atomic>
#include <cstdint>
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

constexpr std::size_t nodeSize = sizeof(Spanned<Expression>);
constexpr std::size_t nodeAlign = alignof(Spanned<Expression>);
constexpr std::align_val_t blockAlign{OperandArena::blockSize};

// A block counts its slots that are not yet freed, plus one while a thread
// still cuts from it. It is charged with all its slots when it opens (so
// cutting a slot needs no atomic step) and the slots never cut are taken off
// when the thread moves on.
struct Block {
    std::atomic<std::size_t> live;
};

constexpr std::size_t firstSlot = (sizeof(Block) + nodeAlign - 1) / nodeAlign * nodeAlign;
constexpr std::size_t slotsPerBlock = (OperandArena::blockSize - firstSlot) / nodeSize;
static_assert(slotsPerBlock >= 64, "a block holds a useful number of nodes");

void release(Block* block, std::size_t count) noexcept {
    if (block->live.fetch_sub(count, std::memory_order_acq_rel) == count) {
        block->~Block();
        ::operator delete(static_cast<void*>(block), OperandArena::blockSize, blockAlign);
    }
}

class Cutter {
public:
    Cutter() = default;
    Cutter(const Cutter&) = delete;
    Cutter& operator=(const Cutter&) = delete;
    ~Cutter() { close(); }

    void* take() {
        if (next_ == slotsPerBlock) {
            open();
        }
        char* slot = reinterpret_cast<char*>(block_) + firstSlot + next_ * nodeSize;
        ++next_;
        QSL_UNPOISON(slot, nodeSize);
        return slot;
    }

private:
    void open() {
        close();
        void* memory = ::operator new(OperandArena::blockSize, blockAlign);
        block_ = new (memory) Block{slotsPerBlock + 1};
        next_ = 0;
        QSL_POISON(static_cast<char*>(memory) + firstSlot, slotsPerBlock * nodeSize);
    }
    void close() noexcept {
        if (block_) {
            release(block_, slotsPerBlock - next_ + 1);
            block_ = nullptr;
        }
    }

    Block* block_ = nullptr;
    std::size_t next_ = slotsPerBlock;
};

thread_local Cutter cutter;

}  // namespace

void* OperandArena::take() {
    return cutter.take();
}

void OperandArena::give(void* node) noexcept {
    QSL_POISON(node, nodeSize);
    const auto address = reinterpret_cast<std::uintptr_t>(node);
    release(reinterpret_cast<Block*>(address & ~(std::uintptr_t{blockSize} - 1)), 1);
}

}  // namespace qsl
