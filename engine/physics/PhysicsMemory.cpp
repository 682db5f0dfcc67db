#include "engine/physics/PhysicsMemory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <array>
#include <bit>
#include <new>

namespace engine::PhysicsMemory {

namespace {

// Size classes of 32 bytes up to 4 KiB, then powers of two up to 4 MiB: Bullet's arrays (the pair list and
// its hash tables, the manifold pool) grow by doubling, so the next world made (a level loaded again) finds
// the blocks the last one had. Larger blocks go straight to the heap and back. Each block carries a header
// naming its class, so a free knows where the block belongs; the header keeps the block 16-aligned as
// operator new gives it (Bullet aligns further inside the block itself).
constexpr std::size_t kHeader = 16;
constexpr std::size_t kStep = 32;
constexpr std::size_t kSmallClasses = 128;  // up to 4096 bytes
constexpr int kFirstLargeBits = 13;         // 8 KiB
constexpr int kLastLargeBits = 22;          // 4 MiB
constexpr std::size_t kClasses = kSmallClasses + (kLastLargeBits - kFirstLargeBits + 1);
constexpr std::size_t kDirect = kClasses;

struct FreeBlock {
    FreeBlock* next;
};
std::array<FreeBlock*, kClasses> freeLists{};
std::size_t blocks = 0;
bool installed = false;

std::size_t ClassOf(std::size_t size) {
    if (size <= kSmallClasses * kStep)
        return size == 0 ? 0 : (size - 1) / kStep;
    const int bits = std::max(kFirstLargeBits, static_cast<int>(std::bit_width(size - 1)));
    return bits <= kLastLargeBits ? kSmallClasses + static_cast<std::size_t>(bits - kFirstLargeBits)
                                  : kDirect;
}

std::size_t BytesOf(std::size_t cls) {
    return cls < kSmallClasses ? (cls + 1) * kStep
                               : std::size_t{1} << (cls - kSmallClasses + kFirstLargeBits);
}

void* Allocate(std::size_t size) {
    const std::size_t cls = ClassOf(size);
    if (cls < kClasses) {
        if (FreeBlock* b = freeLists[cls]) {
            freeLists[cls] = b->next;
            return b;
        }
        ++blocks;
        auto* raw = static_cast<unsigned char*>(::operator new(kHeader + BytesOf(cls)));
        *reinterpret_cast<std::size_t*>(raw) = cls;
        return raw + kHeader;
    }
    ++blocks;
    auto* raw = static_cast<unsigned char*>(::operator new(kHeader + size));
    *reinterpret_cast<std::size_t*>(raw) = kDirect;
    return raw + kHeader;
}

void Free(void* p) {
    if (!p)
        return;
    unsigned char* raw = static_cast<unsigned char*>(p) - kHeader;
    const std::size_t cls = *reinterpret_cast<std::size_t*>(raw);
    if (cls < kClasses) {
        auto* b = static_cast<FreeBlock*>(p);
        b->next = freeLists[cls];
        freeLists[cls] = b;
        return;
    }
    ::operator delete(raw);
}

}  // namespace

void Install() {
    if (installed)
        return;
    installed = true;
    btAlignedAllocSetCustom(Allocate, Free);
}

std::size_t heapBlocks() {
    return blocks;
}

}  // namespace engine::PhysicsMemory
