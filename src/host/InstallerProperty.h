#pragma once
// A property of the open installation; empty when it is unset or cannot be read.

#include "embeddedui/InstallerText.h"

#include <windows.h>
#include <msi.h>
#include <msiquery.h>

#include <string>

namespace host {

inline std::wstring InstallerProperty(MSIHANDLE install, const wchar_t* name) {
    return embeddedui::ReadInstallerText([&](wchar_t* buffer, DWORD* size) {
               return MsiGetPropertyW(install, name, buffer, size);
           }).value_or(std::wstring());
}

}  // namespace host
