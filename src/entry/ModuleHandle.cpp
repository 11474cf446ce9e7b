/*
 * Keeps one module handle for the whole library, null until set.
 */
#include "entry/ModuleHandle.h"

namespace proxy {
namespace {
HINSTANCE ownModule = nullptr;
}
void SetModuleHandle(HINSTANCE instance) noexcept { ownModule = instance; }
HINSTANCE ModuleHandle() noexcept { return ownModule; }
}  // namespace proxy
