#pragma once

#include <cstddef>

namespace qsl {

// Where the tree's operand nodes live. A parse makes them by the hundred
// thousand, one at a time, and a tree's end frees them all at once; the
// general allocator serves that slowly and scatters the nodes. Each thread
// cuts its nodes in order from blocks of its own, so the nodes of one parse
// lie together, and a block goes back to the system when its last node is
// freed, on whatever thread that happens.
class OperandArena {
public:
    // One slot of `nodeSize` bytes (the size of an operand node).
    static void* take();
    static void give(void* node) noexcept;

    static constexpr std::size_t blockSize = 16 * 1024;  // also the blocks' alignment
};

}  // namespace qsl
