#pragma once
// The three entry points of an embedded-UI DLL as the installer calls them,
// all WINAPI, and their lookup by plain name with GetProcAddress. The proxy's
// library handler, the host and the tests' installer part look them up here.

#include <windows.h>
#include <msi.h>

#include <string>

namespace embeddedui {

using InitializeEmbeddedUIEntry = UINT(WINAPI*)(MSIHANDLE install, LPCWSTR resourcePath, LPDWORD internalUILevel);
using EmbeddedUIHandlerEntry = INT(WINAPI*)(UINT messageType, MSIHANDLE record);
using ShutdownEmbeddedUIEntry = DWORD(WINAPI*)();

struct EmbeddedUIEntryPoints {
    InitializeEmbeddedUIEntry initialize = nullptr;
    EmbeddedUIHandlerEntry handler = nullptr;
    ShutdownEmbeddedUIEntry shutdown = nullptr;

    bool Complete() const noexcept { return initialize && handler && shutdown; }

    // The names of those not found, in the order above, separated by ", ";
    // empty when all three are there.
    std::string Missing() const {
        std::string missing;
        for (const auto& [found, name] : {std::pair{initialize != nullptr, "InitializeEmbeddedUI"},
                                          std::pair{handler != nullptr, "EmbeddedUIHandler"},
                                          std::pair{shutdown != nullptr, "ShutdownEmbeddedUI"}})
            if (!found) missing += (missing.empty() ? "" : ", ") + std::string(name);
        return missing;
    }
};

namespace detail {
template <typename Entry>
Entry FindEntry(HMODULE module, const char* name) noexcept {
    return reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}
}  // namespace detail

// The module's three entry points; each one it does not export stays null.
inline EmbeddedUIEntryPoints FindEmbeddedUIEntryPoints(HMODULE module) noexcept {
    return {detail::FindEntry<InitializeEmbeddedUIEntry>(module, "InitializeEmbeddedUI"),
            detail::FindEntry<EmbeddedUIHandlerEntry>(module, "EmbeddedUIHandler"),
            detail::FindEntry<ShutdownEmbeddedUIEntry>(module, "ShutdownEmbeddedUI")};
}

}  // namespace embeddedui
