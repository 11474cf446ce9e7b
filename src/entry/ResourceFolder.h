#pragma once
// Fills the handler chain from the embedded-UI resource folder: each file with
// a Binary row of its own name is rewritten from it and loaded as a library;
// the UI program's file becomes the UI program handler.

#include "entry/HandlerChain.h"

#include <string>

namespace proxy {

inline constexpr wchar_t kUIProgramFileName[] = L"CorvelUI.exe";

void BuildHandlerChain(HandlerChain& chain);

// Rewrites folder + fileName from the Binary row named fileName; true when the
// file now holds exactly that row's data. folder ends in a backslash.
bool RefreshFromBinaryTable(MSIHANDLE installHandle, const std::wstring& folder, const std::wstring& fileName);

}  // namespace proxy
