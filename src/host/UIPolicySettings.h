#pragma once
// Where the embedded-UI policy's settings come from: the package's property
// MSIDISABLEEEUI and LIMITUI and the installer's machine policy
// MsiDisableEmbeddedUI.

#include "host/UIPolicy.h"

#include <windows.h>
#include <msi.h>

namespace host {

UIPolicySettings ReadUIPolicySettings(MSIHANDLE install);

}  // namespace host
