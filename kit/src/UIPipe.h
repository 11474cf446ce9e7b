#pragma once
// The server end of the UI pipe.

#include "base/Holders.h"
#include "uikit/Result.h"

#include <string>

namespace uikit {

// The name's only instance: refused (PipeNameTaken) when any process already
// serves the name, since Wine creates a second instance even against
// FILE_FLAG_FIRST_PIPE_INSTANCE. Byte mode, overlapped, local clients only,
// owner-only access list.
Result<proxy::UniqueFile> CreateUIPipe(const std::wstring& name);

}  // namespace uikit
