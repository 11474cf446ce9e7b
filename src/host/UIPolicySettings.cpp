#include "host/UIPolicySettings.h"

#include "embeddedui/InstallerProperty.h"

#include <msiquery.h>

namespace host {

UIPolicySettings ReadUIPolicySettings(MSIHANDLE install) {
    UIPolicySettings settings;
    settings.disableProperty = embeddedui::InstallerProperty(install, L"MSIDISABLEEEUI");
    settings.limitUI = embeddedui::InstallerProperty(install, L"LIMITUI");
    DWORD value = 0;
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, L"Software\\Policies\\Microsoft\\Windows\\Installer", L"MsiDisableEmbeddedUI",
                     RRF_RT_REG_DWORD, nullptr, &value, &size) == ERROR_SUCCESS)
        settings.machinePolicy = value;
    return settings;
}

}  // namespace host
