#pragma once
// Owning holders for the handles the library opens: one generic, move-only
// holder and one line per kernel handle kind. Installer handles have their
// line in common/MsiHandleHolder.h, so that code without the installer (the UI
// program's kit) never sees msi.h.

#include <windows.h>

#include <utility>

namespace proxy {

// Traits give the handle type, its invalid value and how to close it.
template <typename Traits>
class UniqueAny {
    using T = typename Traits::Type;
    static T Invalid() noexcept { return Traits::Invalid(); }

public:
    UniqueAny() noexcept = default;
    explicit UniqueAny(T value) noexcept : value_(value) {}
    UniqueAny(const UniqueAny&) = delete;
    UniqueAny& operator=(const UniqueAny&) = delete;
    UniqueAny(UniqueAny&& other) noexcept : value_(other.release()) {}
    UniqueAny& operator=(UniqueAny&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    ~UniqueAny() { reset(); }

    T get() const noexcept { return value_; }
    explicit operator bool() const noexcept { return value_ != Invalid(); }

    // Out-parameter access for functions that create the handle.
    T* put() noexcept {
        reset();
        return &value_;
    }

    T release() noexcept { return std::exchange(value_, Invalid()); }

    // Closing keeps the thread's last error, so a caller can still read the
    // error of the call that failed before the holder let go.
    void reset(T value = Invalid()) noexcept {
        T old = std::exchange(value_, value);
        if (old != Invalid()) {
            const DWORD lastError = GetLastError();
            Traits::Close(old);
            SetLastError(lastError);
        }
    }

private:
    T value_ = Invalid();
};

namespace detail {
template <typename T, void (*CloseFn)(T), auto InvalidValue>
struct HolderTraits {
    using Type = T;
    static T Invalid() noexcept { return reinterpret_cast<T>(InvalidValue); }
    static void Close(T value) noexcept { CloseFn(value); }
};
inline void CloseKernel(HANDLE h) noexcept { CloseHandle(h); }
inline void CloseModule(HMODULE h) noexcept { FreeLibrary(h); }
inline void CloseFind(HANDLE h) noexcept { FindClose(h); }
inline void CloseLocal(HLOCAL h) noexcept { LocalFree(h); }
inline void CloseSid(PSID h) noexcept { FreeSid(h); }
template <typename T>
void ReleaseInterface(T* p) noexcept { p->Release(); }
inline void CloseProcessHeap(void* h) noexcept { HeapFree(GetProcessHeap(), 0, h); }
}  // namespace detail

// CreateFileW and CreateNamedPipeW fail with INVALID_HANDLE_VALUE,
// CreateProcessW and CreateThread with null.
using UniqueFile = UniqueAny<detail::HolderTraits<HANDLE, detail::CloseKernel, LONG_PTR{-1}>>;
using UniqueHandle = UniqueAny<detail::HolderTraits<HANDLE, detail::CloseKernel, LONG_PTR{0}>>;
using UniqueModule = UniqueAny<detail::HolderTraits<HMODULE, detail::CloseModule, LONG_PTR{0}>>;
using UniqueFind = UniqueAny<detail::HolderTraits<HANDLE, detail::CloseFind, LONG_PTR{-1}>>;
using UniqueLocal = UniqueAny<detail::HolderTraits<HLOCAL, detail::CloseLocal, LONG_PTR{0}>>;
using UniqueSid = UniqueAny<detail::HolderTraits<PSID, detail::CloseSid, LONG_PTR{0}>>;
// A COM interface (IStorage, IEnumSTATSTG, ...), released once.
template <typename T>
using UniqueInterface = UniqueAny<detail::HolderTraits<T*, detail::ReleaseInterface<T>, LONG_PTR{0}>>;
// A block of the process heap that a function allocated for its caller.
using UniqueProcessHeap = UniqueAny<detail::HolderTraits<void*, detail::CloseProcessHeap, LONG_PTR{0}>>;

}  // namespace proxy
