#include "host/UIPolicySettings.h"

#include "database/InstallerText.h"

#include <msiquery.h>

namespace host {

UIPolicySettings ReadUIPolicySettings(MSIHANDLE install) {
    UIPolicySettings settings;
    settings.disableProperty = proxy::ReadInstallerText([&](wchar_t* buffer, DWORD* size) {
                                   return MsiGetPropertyW(install, L"MSIDISABLEEEUI", buffer, size);
                               }).value_or(std::wstring());
    DWORD value = 0;
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, L"Software\\Policies\\Microsoft\\Windows\\Installer", L"MsiDisableEmbeddedUI",
                     RRF_RT_REG_DWORD, nullptr, &value, &size) == ERROR_SUCCESS)
        settings.machinePolicy = value;
    return settings;
}

}  // namespace host
