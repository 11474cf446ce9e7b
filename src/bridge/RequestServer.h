#pragma once
// Answers the UI program's requests one after the other until its stream ends.

#include "protocol/ByteStream.h"

namespace proxy {

void RequestServer(ByteStream& stream) noexcept;

}  // namespace proxy
