#pragma once
// The installer's types and functions that the request services use, for the
// native fuzz build (see windows.h beside this file).

#include <windows.h>

using MSIHANDLE = std::uint32_t;

enum INSTALLSTATE : int {
    INSTALLSTATE_INVALID = -6,
    INSTALLSTATE_BADCONFIG = -6,
    INSTALLSTATE_INCOMPLETE = -5,
    INSTALLSTATE_NOTUSED = -7,
    INSTALLSTATE_BROKEN = 0,
    INSTALLSTATE_UNKNOWN = -1,
    INSTALLSTATE_ADVERTISED = 1,
    INSTALLSTATE_ABSENT = 2,
    INSTALLSTATE_LOCAL = 3,
    INSTALLSTATE_SOURCE = 4,
    INSTALLSTATE_DEFAULT = 5,
};

enum INSTALLMESSAGE : int {
    INSTALLMESSAGE_SHOWDIALOG = 0x0E000000,
};

UINT WINAPI MsiCloseHandle(MSIHANDLE handle);
UINT WINAPI MsiCloseAllHandles();
