#pragma once
// The server end of the request pipe, made by the library before the UI
// program learns that it may connect.

#include "common/Holders.h"

#include <string>

namespace proxy {

// Message mode, overlapped, local clients only, the first and only instance
// of its name (no other process can add a listening instance after ours),
// and an access list that admits only the installing user and LocalSystem.
// An empty holder when the pipe or its access list cannot be made.
UniqueFile CreateRequestPipe(const std::wstring& name);

// Serves on the server end of the request pipe (not owned) once the
// program's own process has connected; any other client is turned away.
// Every wait ends when the program's process (not owned) ends.
void ServeRequestPipe(HANDLE pipe, DWORD programProcessId, HANDLE programProcess) noexcept;

}  // namespace proxy
