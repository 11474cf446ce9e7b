#pragma once
// The standard actions a UI program asked for in its answer to the initialize
// call, run on the install handle before its requests are served, so that
// what it shows first (costs, feature states, found products) is there: only
// those a UI sequence runs before its first dialog and that change nothing on
// the system (protocol/PreparationReport.h). Runs on the installer's thread,
// inside InitializeEmbeddedUI.

#include "base/WideText.h"

#include <windows.h>
#include <msi.h>

namespace proxy {

// Runs the asked names in order with MsiDoActionW: a name outside the set is
// refused, an action whose effect is already there is skipped, and a failing
// action does not stop the rest, each being reported on its own. Then sets the
// private report property. With nothing asked, it does nothing at all.
void Prepare(MSIHANDLE install, const WideTextList& asked) noexcept;

}  // namespace proxy
