/*
 * Frees the held module before taking another; holding the same one again changes nothing.
 */
#include "entry/LibraryModule.h"

namespace proxy {

void LibraryModule::Free() noexcept {
    if (module_) FreeLibrary(module_);
    module_ = nullptr;
}

void LibraryModule::Hold(HMODULE module) noexcept {
    if (module == module_) return;
    Free();
    module_ = module;
}

}  // namespace proxy
