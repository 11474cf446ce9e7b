#pragma once
// A property of the open installation; empty when it is unset or cannot be
// read. The DLL's entry and bridge, the request service that serves it and
// the host all read properties so, through this one function.

#include "embeddedui/InstallerText.h"

#include <windows.h>
#include <msi.h>
#include <msiquery.h>

#include <string>

namespace embeddedui {

inline std::basic_string<WCHAR> InstallerProperty(MSIHANDLE install, const WCHAR* name) {
    return ReadInstallerText([&](WCHAR* buffer, DWORD* length) { return MsiGetPropertyW(install, name, buffer, length); })
        .value_or(std::basic_string<WCHAR>());
}

}  // namespace embeddedui
