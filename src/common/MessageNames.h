#pragma once
// Readable names of installer message kinds, for the logs and the basic UI.

#include <windows.h>

#include <string>

namespace proxy {

// "ACTIONSTART", "PROGRESS", ..., or "kind 0xNN" for a kind without a name.
std::wstring MessageKindName(UINT messageType);

}  // namespace proxy
