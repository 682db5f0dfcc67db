#pragma once
// Counts every heap allocation of a benchmark or test program, so it can report or check the ones its loop
// makes. Include this from exactly one source file of the program: it replaces the global operator new and
// delete. A program that must keep the standard operators (a sanitizer's own) defines
// RUSHLANE_KEEP_OPERATOR_NEW before including it: nothing is then counted and `kCountsHeap` is false.

#include <atomic>
#include <cstdlib>
#include <new>

namespace bench {

#if defined(RUSHLANE_KEEP_OPERATOR_NEW)
inline constexpr bool kCountsHeap = false;
#else
inline constexpr bool kCountsHeap = true;
#endif

inline std::atomic<long long> allocationCount{0};

inline void* CountedAlloc(std::size_t size) {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

inline void Release(void* p) noexcept {
    std::free(p);
}

/// Allocations so far.
inline long long Allocations() {
    return allocationCount.load(std::memory_order_relaxed);
}

}  // namespace bench

#if !defined(RUSHLANE_KEEP_OPERATOR_NEW)
void* operator new(std::size_t size) {
    return bench::CountedAlloc(size);
}
void* operator new[](std::size_t size) {
    return bench::CountedAlloc(size);
}
void operator delete(void* p) noexcept {
    bench::Release(p);
}
void operator delete[](void* p) noexcept {
    bench::Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    bench::Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    bench::Release(p);
}
#endif
