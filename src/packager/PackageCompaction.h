#pragma once
// Leaves no data of replaced rows in a package. An installer may keep the
// stream of a deleted row in the file (Wine's does, and stores the row's
// successor beside it), so a package would grow by the replaced files at
// every add. Such streams of the MsiEmbeddedUI table are left out of a copy of
// the compound file that then takes the package's place; everything else is
// copied as it is.

#include "packager/PackagerExit.h"

#include <cstdint>
#include <string>
#include <vector>

namespace packager {

// The bytes of MsiEmbeddedUI streams whose key is not among keys, once they
// are gone from the package (0 when there were none: the file is untouched);
// a failure leaves the package as it was, with those streams.
ToolResult<std::uint64_t> DropUnusedRowStreams(const std::wstring& path, const std::vector<std::wstring>& keys);

}  // namespace packager
