#pragma once
// The server end of the request pipe, made by the library before the UI
// program learns that it may connect.

#include "base/Holders.h"

#include <string>

namespace proxy {

// The product's bound on the program opening the request pipe (see UIProgramLimits).
inline constexpr DWORD kRequestConnectMs = 30000;

// Message mode, overlapped, local clients only, the first and only instance
// of its name (no other process can add a listening instance after ours),
// and an access list that admits only the installing user and LocalSystem.
// An empty holder when the pipe or its access list cannot be made.
UniqueFile CreateRequestPipe(const std::wstring& name);

// Serves on the server end of the request pipe (not owned) once the
// program's own process has connected; any other client is turned away.
// Every wait ends when the program's process (not owned) ends. The wait for
// the program to connect is bounded by connectMs: false when it passed. The
// wait for each next request has no bound: the program's pages make them
// while a person reads and chooses.
bool ServeRequestPipe(HANDLE pipe, DWORD programProcessId, HANDLE programProcess,
                      DWORD connectMs = kRequestConnectMs) noexcept;

}  // namespace proxy
