#pragma once
// list: the package's MsiEmbeddedUI rows, one line each: key, FileName,
// Attributes, MessageFilter, the size of its data and the version of a binary.

#include "packager/PackagerExit.h"

#include <string>

namespace packager {

PackagerExit RunList(const std::wstring& path);

}  // namespace packager
