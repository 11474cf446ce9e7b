#pragma once
// The installer's UI levels (INSTALLUILEVEL) the host is run at: the one type
// the UI programs speak of too.

#include "embeddedui/UILevel.h"

namespace host {

using embeddedui::UILevel;

}  // namespace host
