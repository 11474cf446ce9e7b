#pragma once
// The installer's part towards an embedded-UI DLL: a copy of the DLL placed in
// a folder, loaded, and its three entry points found by their plain names.

#include "base/Holders.h"
#include "embeddedui/EmbeddedUIEntryPoints.h"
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
        entries_ = embeddedui::FindEmbeddedUIEntryPoints(module_.get());
        if (!entries_.Complete()) throw std::runtime_error("the DLL does not export " + entries_.Missing());
    }

    const std::wstring& Path() const noexcept { return path_; }

    UINT Initialize(MSIHANDLE install, LPCWSTR resourcePath, LPDWORD uiLevel) const {
        return entries_.initialize(install, resourcePath, uiLevel);
    }
    INT Message(UINT type, MSIHANDLE record) const { return entries_.handler(type, record); }
    DWORD Shutdown() const { return entries_.shutdown(); }

private:
    std::wstring path_;
    proxy::UniqueModule module_;
    embeddedui::EmbeddedUIEntryPoints entries_;
};

}  // namespace testsupport
