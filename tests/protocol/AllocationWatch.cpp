/*
 * Replaces the plain global operator new and delete with malloc and free, and keeps the largest
 * size asked for in one atomic shared by the whole process. Making a watch sets that record back
 * to zero, so a second watch also restarts the first one's.
 */
#include "protocol/AllocationWatch.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> largest{0};

void* Allocate(std::size_t size) noexcept {
    std::size_t seen = largest.load(std::memory_order_relaxed);
    // A failed exchange reloads seen, so the loop ends once this size is stored or a size at least
    // as large is already there.
    while (size > seen && !largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
    }
    // malloc(0) may return null, which AllocateOrThrow would take for exhaustion.
    return std::malloc(size == 0 ? 1 : size);
}

void* AllocateOrThrow(std::size_t size) {
    if (void* block = Allocate(size)) return block;
    throw std::bad_alloc();
}

}  // namespace

namespace testsupport {

AllocationWatch::AllocationWatch() noexcept { largest.store(0, std::memory_order_relaxed); }

std::size_t AllocationWatch::Largest() const noexcept { return largest.load(std::memory_order_relaxed); }

}  // namespace testsupport

// Every plain form is replaced, so that each block goes back to free() by
// whichever form it came from.
void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
