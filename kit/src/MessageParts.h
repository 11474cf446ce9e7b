#pragma once
// A received message call as the program's Message: the type split into its parts.

#include "protocol/UICalls.h"
#include "uikit/Message.h"

namespace uikit {

Message MessageFromCall(wire::ReceivedUICall call);

}  // namespace uikit
