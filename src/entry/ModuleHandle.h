#pragma once
// The library's own module, recorded by DllMain.

#include <windows.h>

namespace proxy {
void SetModuleHandle(HINSTANCE instance) noexcept;
HINSTANCE ModuleHandle() noexcept;
}  // namespace proxy
