// The library's dynamic memory comes zero-filled from the local heap and goes
// back there: every operator new and delete of the DLL is routed here once.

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
