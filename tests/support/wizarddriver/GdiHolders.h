#pragma once
// The driver's holders for what it opens besides kernel handles and modules
// (base/Holders.h has those): fonts, the screen's device context, hooks
// (also of accessibility events) and views of shared memory.

#include "base/Holders.h"

namespace driver {
namespace detail {
inline void CloseFont(HFONT h) noexcept { DeleteObject(h); }
inline void CloseScreenDC(HDC h) noexcept { ReleaseDC(nullptr, h); }
inline void CloseHook(HHOOK h) noexcept { UnhookWindowsHookEx(h); }
inline void CloseEventHook(HWINEVENTHOOK h) noexcept { UnhookWinEvent(h); }
inline void CloseView(void* h) noexcept { UnmapViewOfFile(h); }
}  // namespace detail

using UniqueFont = proxy::UniqueAny<proxy::detail::HolderTraits<HFONT, detail::CloseFont, LONG_PTR{0}>>;
using UniqueScreenDC = proxy::UniqueAny<proxy::detail::HolderTraits<HDC, detail::CloseScreenDC, LONG_PTR{0}>>;
using UniqueHook = proxy::UniqueAny<proxy::detail::HolderTraits<HHOOK, detail::CloseHook, LONG_PTR{0}>>;
using UniqueEventHook = proxy::UniqueAny<proxy::detail::HolderTraits<HWINEVENTHOOK, detail::CloseEventHook, LONG_PTR{0}>>;
using UniqueView = proxy::UniqueAny<proxy::detail::HolderTraits<void*, detail::CloseView, LONG_PTR{0}>>;

}  // namespace driver
