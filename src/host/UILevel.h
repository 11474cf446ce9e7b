#pragma once
// The installer's UI levels (INSTALLUILEVEL) the host is run at: the kit's own
// names for them, so that the host and the UI programs speak of one type.

#include "uikit/Handler.h"

namespace host {

using UILevel = uikit::UILevel;

}  // namespace host
