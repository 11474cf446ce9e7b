#pragma once
// Runs one custom action of the package by name: a property set from formatted
// text, or an export of a library stored in the Binary table.

#include "base/WideText.h"

#include <windows.h>
#include <msi.h>

#include <cstdint>
#include <string>

namespace proxy {

std::int32_t RunCustomAction(const WideText& actionName, MSIHANDLE install);

}  // namespace proxy
