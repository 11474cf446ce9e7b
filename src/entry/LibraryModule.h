#pragma once
// Owns one loaded module; Free releases it once.

#include <windows.h>

namespace proxy {

class LibraryModule {
public:
    LibraryModule() noexcept = default;
    LibraryModule(const LibraryModule&) = delete;
    LibraryModule& operator=(const LibraryModule&) = delete;
    virtual ~LibraryModule() { Free(); }

    virtual void Free() noexcept;

    HMODULE Handle() const noexcept { return module_; }
    void Hold(HMODULE module) noexcept;

private:
    HMODULE module_ = nullptr;
};

}  // namespace proxy
