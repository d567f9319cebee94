#pragma once

namespace qor_editor {

// glibc raises its trim threshold with every big block freed, up to 64 MiB
// an arena: a 1024 x 1024 map read on a thread then left 40-55 MB with the
// process after a small map replaced it. Fixed thresholds keep what a
// thread's arena frees returnable. Process-wide; the first call sets them.
void keepFreedMemoryReturnable();

// A big map's terrain, undo steps and meshes are freed in many pieces that
// glibc keeps for later use; a closed map's memory goes back to the system
// instead of staying with the process for good.
void giveBackFreedMemory();

}  // namespace qor_editor
