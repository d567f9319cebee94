#pragma once

#include <cstddef>
#include <new>

namespace qsl {

// Where the tree's operand nodes and short lists live. A parse makes them by
// the hundred thousand, one at a time, and a tree's end frees them all at
// once; the general allocator serves that slowly and scatters them. Each
// thread cuts its pieces of memory in order from blocks of its own, so the
// nodes and lists of one parse lie together, and a block goes back to the
// system when the last thing cut from it is freed, on whatever thread.
class OperandArena {
public:
    // One slot of the size of an operand node.
    static void* take();
    static void give(void* node) noexcept;

    // A run of `bytes` (at most largestRun), aligned for any tree node; give
    // it back with the same size.
    static void* take(std::size_t bytes);
    static void give(void* memory, std::size_t bytes) noexcept;

    static constexpr std::size_t blockSize = 16 * 1024;  // also the blocks' alignment
    // Longer runs are left to the general allocator, so a block's unused tail
    // stays small.
    static constexpr std::size_t largestRun = blockSize / 8;
    static constexpr std::size_t runAlignment = 8;
};

// What to do before an element of a tree list dies; see the specialisation
// for the trigger list's entries.
template <class T>
struct BeforeTreeDestroy {
    static void run(const T&) noexcept {}
};

// The tree's lists: short ones come from the arena, long ones from the heap,
// chosen by size, so any thread may free any list.
template <class T>
struct TreeAllocator {
    using value_type = T;

    TreeAllocator() noexcept = default;
    template <class U>
    TreeAllocator(const TreeAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) {
        static_assert(alignof(T) <= OperandArena::runAlignment, "the arena's runs are aligned for T");
        const std::size_t bytes = count * sizeof(T);
        if (count <= OperandArena::largestRun / sizeof(T)) {
            return static_cast<T*>(OperandArena::take(bytes));
        }
        return static_cast<T*>(::operator new(bytes));
    }
    void deallocate(T* memory, std::size_t count) noexcept {
        if (count <= OperandArena::largestRun / sizeof(T)) {
            OperandArena::give(memory, count * sizeof(T));
        } else {
            ::operator delete(memory);
        }
    }

    template <class U>
    void destroy(U* element) noexcept {
        BeforeTreeDestroy<U>::run(*element);
        element->~U();
    }

    template <class U>
    bool operator==(const TreeAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace qsl
