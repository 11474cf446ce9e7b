#pragma once
// Runs one custom action of the package by name: a property set from formatted
// text, or an export of a library stored in the Binary table.

#include <windows.h>
#include <msi.h>

#include <cstdint>
#include <string>

namespace proxy {

std::int32_t RunCustomAction(const std::wstring& actionName, MSIHANDLE install);

}  // namespace proxy
