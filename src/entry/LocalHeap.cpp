// The library's dynamic memory comes zero-filled from the local heap and goes
// back there: every operator new and delete of the DLL is routed here once.
// The process heap of the installer stays out of the DLL's reach (a block of
// ours is never freed by another runtime's allocator, nor one of theirs by
// us), and zero-filling means no buffer we hand to the installer or the pipe
// can carry bytes that earlier users of the memory left behind.

#include <windows.h>

#include <cstddef>
#include <new>

namespace {
void* Allocate(std::size_t size) noexcept { return LocalAlloc(LMEM_ZEROINIT, size ? size : 1); }
}  // namespace

void* operator new(std::size_t size) {
    if (void* block = Allocate(size)) return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* block = Allocate(size)) return block;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* block) noexcept { LocalFree(block); }
void operator delete[](void* block) noexcept { LocalFree(block); }
void operator delete(void* block, std::size_t) noexcept { LocalFree(block); }
void operator delete[](void* block, std::size_t) noexcept { LocalFree(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { LocalFree(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { LocalFree(block); }
