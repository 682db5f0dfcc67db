#pragma once
/// Bullet's heap: blocks that Bullet frees are kept by size and handed out again, so bodies that leave and
/// rejoin the world while the game runs (road segments parked and brought back, contact pairs forming and
/// breaking) take nothing new from the heap once their sizes have been seen. Memory comes from operator new
/// and is kept for the life of the process. Main thread only, as all physics is.

#include <cstddef>

namespace engine::PhysicsMemory {

/// Routes Bullet's allocations here; called before the first Bullet object is made, later calls do nothing.
void Install();
/// Blocks taken from the heap so far (tests and benchmarks).
std::size_t heapBlocks();

}  // namespace engine::PhysicsMemory
