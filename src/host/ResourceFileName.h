#pragma once
// Whether a FileName of the MsiEmbeddedUI table may become a file in the
// resource folder: a plain name with an extension that cannot leave the
// folder or name a device.

#include <optional>
#include <string>

namespace host {

// Why the name is refused, or nothing when it is acceptable.
std::optional<std::wstring> RefusalOfResourceFileName(const std::wstring& name);

}  // namespace host
