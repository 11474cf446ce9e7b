#pragma once
// Whether a FileName of the MsiEmbeddedUI table may become a file in the
// resource folder: a plain name with an extension that cannot leave the
// folder or name a device.

#include "base/WideText.h"
#include "package/TableError.h"

namespace package {

// Nothing, or why the name is refused ("FileName "x" has no extension").
TableResult<void> CheckResourceFileName(const proxy::WideText& name);

}  // namespace package
