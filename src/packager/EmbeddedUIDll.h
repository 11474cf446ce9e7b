#pragma once
// What the installer needs of the file in the DLL row: a DLL it can load in
// its 32-bit embedded-UI process that exports the three entry points by their
// plain names. add refuses such a proxy and check reports it as an error.

#include "packager/ImageFacts.h"

#include <optional>
#include <string>

namespace packager {

// Nothing, or why the installer cannot use the file as the embedded-UI DLL
// ("is 64-bit (machine x64) ...", "does not export ShutdownEmbeddedUI ...").
std::optional<std::wstring> EmbeddedUIDllFault(const ImageFacts& facts);

}  // namespace packager
