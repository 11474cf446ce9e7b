#pragma once
// Answers the UI program's requests one after the other until its stream
// ends, then closes the installer handles that the requests handed out.

#include "protocol/ByteStream.h"

#include <windows.h>

namespace proxy {

void RequestServer(ByteStream& stream) noexcept;

// Serves on the server end of the request pipe (not owned, overlapped) once
// the program's own process has connected; any other client is turned away.
// Every wait ends when the program's process (not owned) ends.
void RequestServer(HANDLE pipe, DWORD programProcessId, HANDLE programProcess) noexcept;

}  // namespace proxy
