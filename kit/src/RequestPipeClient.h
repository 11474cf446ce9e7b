#pragma once
// The client end of the installer's request pipe.

#include "base/Holders.h"
#include "uikit/Result.h"

#include <string>

namespace uikit {

// Opens name (overlapped, message read mode, identification level only, so
// its server cannot act with our token) once it exists, for at most
// timeoutMs; the wait ends when installerGone (not owned) is signalled.
// Refused (ServerRefused) when the server is not the process installerProcessId.
Result<proxy::UniqueFile> OpenRequestPipe(const std::wstring& name, unsigned long installerProcessId,
                                          HANDLE installerGone, DWORD timeoutMs);

}  // namespace uikit
