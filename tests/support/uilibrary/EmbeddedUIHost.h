#pragma once
// The installer's part towards an embedded-UI DLL: a copy of the DLL placed in
// a folder, loaded, and its three entry points found by their plain names.

#include "common/Holders.h"
#include "support/PackageBuilder.h"

#include <windows.h>
#include <msi.h>

#include <stdexcept>
#include <string>

namespace testsupport {

inline constexpr wchar_t kProxyFileName[] = L"EmbeddedUIProxy.dll";

class EmbeddedUIHost {
public:
    // Copies the built DLL named fileName into folder (ending in a backslash)
    // and loads the copy; throws when that is not possible.
    explicit EmbeddedUIHost(const std::wstring& folder, const std::wstring& fileName = kProxyFileName)
        : path_(folder + fileName) {
        if (!CopyFileW((BinaryFolder() + fileName).c_str(), path_.c_str(), FALSE))
            throw std::runtime_error("cannot copy the embedded-UI DLL");
        module_.reset(LoadLibraryW(path_.c_str()));
        if (!module_) throw std::runtime_error("cannot load the embedded-UI DLL");
        initialize_ = Entry<InitializeEntry>("InitializeEmbeddedUI");
        handler_ = Entry<MessageEntry>("EmbeddedUIHandler");
        shutdown_ = Entry<ShutdownEntry>("ShutdownEmbeddedUI");
    }

    const std::wstring& Path() const noexcept { return path_; }

    UINT Initialize(MSIHANDLE install, LPCWSTR resourcePath, LPDWORD uiLevel) const {
        return initialize_(install, resourcePath, uiLevel);
    }
    INT Message(UINT type, MSIHANDLE record) const { return handler_(type, record); }
    DWORD Shutdown() const { return shutdown_(); }

private:
    using InitializeEntry = UINT(WINAPI*)(MSIHANDLE, LPCWSTR, LPDWORD);
    using MessageEntry = INT(WINAPI*)(UINT, MSIHANDLE);
    using ShutdownEntry = DWORD(WINAPI*)();

    template <typename Pointer>
    Pointer Entry(const char* name) const {
        FARPROC found = GetProcAddress(module_.get(), name);
        if (!found) throw std::runtime_error(std::string("the DLL does not export ") + name);
        return reinterpret_cast<Pointer>(reinterpret_cast<void*>(found));
    }

    std::wstring path_;
    proxy::UniqueModule module_;
    InitializeEntry initialize_ = nullptr;
    MessageEntry handler_ = nullptr;
    ShutdownEntry shutdown_ = nullptr;
};

}  // namespace testsupport
