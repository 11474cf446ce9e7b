#pragma once
// Answers the UI program's requests one after the other until its stream
// ends, then closes the installer handles that the requests handed out.

#include "protocol/ByteStream.h"

namespace proxy {

void RequestServer(ByteStream& stream) noexcept;

}  // namespace proxy
