#pragma once
// The three entry points of an embedded-UI DLL as the installer calls them,
// all WINAPI, and their lookup by plain name with GetProcAddress. The proxy's
// library handler, the host and the tests' installer part look them up here;
// the packaging tool checks a DLL's exports against their names.

#include <windows.h>
#include <msi.h>

#include <string>

namespace embeddedui {

// Their plain names, in the order below; a decorated InitializeEmbeddedUI@12 is not found.
inline constexpr const char* kEntryPointNames[] = {"InitializeEmbeddedUI", "EmbeddedUIHandler", "ShutdownEmbeddedUI"};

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
        for (const auto& [found, name] : {std::pair{initialize != nullptr, kEntryPointNames[0]},
                                          std::pair{handler != nullptr, kEntryPointNames[1]},
                                          std::pair{shutdown != nullptr, kEntryPointNames[2]}})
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
    return {detail::FindEntry<InitializeEmbeddedUIEntry>(module, kEntryPointNames[0]),
            detail::FindEntry<EmbeddedUIHandlerEntry>(module, kEntryPointNames[1]),
            detail::FindEntry<ShutdownEmbeddedUIEntry>(module, kEntryPointNames[2])};
}

}  // namespace embeddedui
